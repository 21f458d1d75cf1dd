#include "screens/system/SystemScreen.h"

#include "widgets/PlaceholderPanel.h"

#include <QStringList>
#include <QVBoxLayout>

namespace {

QString knownPage(const QString& page) {
    static const QStringList pages{QStringLiteral("settings"), QStringLiteral("backups"),
                                   QStringLiteral("bin")};
    return pages.contains(page) ? page : QStringLiteral("settings");
}

} // namespace

SystemScreen::SystemScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : ModuleScreen(parent)
    , _context(context) {
    setObjectName(QStringLiteral("SystemScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _panel = new PlaceholderPanel(QStringLiteral("System"), this);
    layout->addWidget(_panel);
    _showPage(initialSubpage);
}

void SystemScreen::setSubpage(const QString& subpage) {
    _showPage(subpage);
}

void SystemScreen::_showPage(const QString& page) {
    _subpage = knownPage(page);
    _panel->setPage(_subpage);
}
