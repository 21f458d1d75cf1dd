#include "screens/library/LibraryScreen.h"

#include "widgets/PlaceholderPanel.h"

#include <QStringList>
#include <QVBoxLayout>

namespace {

QString knownPage(const QString& page) {
    static const QStringList pages{QStringLiteral("books"), QStringLiteral("categories"),
                                   QStringLiteral("issues"), QStringLiteral("settings")};
    return pages.contains(page) ? page : QStringLiteral("books");
}

} // namespace

LibraryScreen::LibraryScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : ModuleScreen(parent)
    , _context(context) {
    setObjectName(QStringLiteral("LibraryScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _panel = new PlaceholderPanel(QStringLiteral("Library"), this);
    layout->addWidget(_panel);
    _showPage(initialSubpage);
}

void LibraryScreen::setSubpage(const QString& subpage) {
    _showPage(subpage);
}

void LibraryScreen::_showPage(const QString& page) {
    _subpage = knownPage(page);
    _panel->setPage(_subpage);
}
