#include "screens/staff/StaffScreen.h"

#include "widgets/PlaceholderPanel.h"

#include <QStringList>
#include <QVBoxLayout>

namespace {

QString knownPage(const QString& page) {
    static const QStringList pages{QStringLiteral("directory"),   QStringLiteral("attendance"),
                                   QStringLiteral("leaves"),      QStringLiteral("leave_balances"),
                                   QStringLiteral("leave_types"), QStringLiteral("leave_settings"),
                                   QStringLiteral("salary"),      QStringLiteral("roles")};
    return pages.contains(page) ? page : QStringLiteral("directory");
}

} // namespace

StaffScreen::StaffScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : ModuleScreen(parent)
    , _context(context) {
    setObjectName(QStringLiteral("StaffScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _panel = new PlaceholderPanel(QStringLiteral("Staff"), this);
    layout->addWidget(_panel);
    _showPage(initialSubpage);
}

void StaffScreen::setSubpage(const QString& subpage) {
    _showPage(subpage);
}

void StaffScreen::_showPage(const QString& page) {
    _subpage = knownPage(page);
    _panel->setPage(_subpage);
}
