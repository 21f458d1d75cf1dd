#include "screens/fees/FeesScreen.h"

#include "widgets/PlaceholderPanel.h"

#include <QStringList>
#include <QVBoxLayout>

namespace {

QString knownPage(const QString& page) {
    static const QStringList pages{
        QStringLiteral("collections"),       QStringLiteral("pending"),    QStringLiteral("types"),
        QStringLiteral("durations"),         QStringLiteral("structures"), QStringLiteral("requests"),
        QStringLiteral("finance_dashboard"), QStringLiteral("income"),     QStringLiteral("expense"),
        QStringLiteral("categories"),        QStringLiteral("accounts"),   QStringLiteral("history")};
    return pages.contains(page) ? page : QStringLiteral("collections");
}

} // namespace

FeesScreen::FeesScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : ModuleScreen(parent)
    , _context(context) {
    setObjectName(QStringLiteral("FeesScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _panel = new PlaceholderPanel(QStringLiteral("Fees & Finance"), this);
    layout->addWidget(_panel);
    _panel->addLink(QStringLiteral("pageFinanceDashboard"), QStringLiteral("Finance Dashboard"),
                    [this] { _showPage(QStringLiteral("finance_dashboard")); });
    _panel->addLink(QStringLiteral("pageIncome"), QStringLiteral("Income"),
                    [this] { _showPage(QStringLiteral("income")); });
    _panel->addLink(QStringLiteral("pageHistory"), QStringLiteral("History"),
                    [this] { _showPage(QStringLiteral("history")); });
    _showPage(initialSubpage);
}

void FeesScreen::setSubpage(const QString& subpage) {
    _showPage(subpage);
}

void FeesScreen::_showPage(const QString& page) {
    _subpage = knownPage(page);
    _panel->setPage(_subpage);
}
