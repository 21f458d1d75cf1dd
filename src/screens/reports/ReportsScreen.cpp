#include "screens/reports/ReportsScreen.h"

#include "widgets/PlaceholderPanel.h"

#include <QStringList>
#include <QVBoxLayout>

namespace {

QString knownPage(const QString& page) {
    static const QStringList pages{QStringLiteral("hub"), QStringLiteral("students"), QStringLiteral("fees"),
                                   QStringLiteral("salary")};
    return pages.contains(page) ? page : QStringLiteral("hub");
}

} // namespace

ReportsScreen::ReportsScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : ModuleScreen(parent)
    , _context(context) {
    setObjectName(QStringLiteral("ReportsScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _panel = new PlaceholderPanel(QStringLiteral("Reports"), this);
    layout->addWidget(_panel);
    _panel->addLink(QStringLiteral("pageHub"), QStringLiteral("Reports Hub"),
                    [this] { _showPage(QStringLiteral("hub")); });
    _panel->addLink(QStringLiteral("pageStudents"), QStringLiteral("Student Directory"),
                    [this] { _showPage(QStringLiteral("students")); });
    _panel->addLink(QStringLiteral("pageFees"), QStringLiteral("Fee Collection"),
                    [this] { _showPage(QStringLiteral("fees")); });
    _panel->addLink(QStringLiteral("pageSalary"), QStringLiteral("Salary Summary"),
                    [this] { _showPage(QStringLiteral("salary")); });
    _showPage(initialSubpage);
}

void ReportsScreen::setSubpage(const QString& subpage) {
    // The page is taken only when the screen opens; later moves happen inside it.
    Q_UNUSED(subpage);
}

void ReportsScreen::_showPage(const QString& page) {
    _subpage = knownPage(page);
    _panel->setPage(_subpage);
}
