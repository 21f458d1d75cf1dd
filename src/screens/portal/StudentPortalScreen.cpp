#include "screens/portal/StudentPortalScreen.h"

#include "widgets/PlaceholderPanel.h"

#include <QStringList>
#include <QVBoxLayout>

namespace {

QString knownPage(const QString& page) {
    static const QStringList pages{QStringLiteral("dashboard"),  QStringLiteral("timetable"),
                                   QStringLiteral("attendance"), QStringLiteral("fees"),
                                   QStringLiteral("exams"),      QStringLiteral("messages")};
    return pages.contains(page) ? page : QStringLiteral("dashboard");
}

} // namespace

StudentPortalScreen::StudentPortalScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : ModuleScreen(parent)
    , _context(context) {
    setObjectName(QStringLiteral("StudentPortalScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _panel = new PlaceholderPanel(QStringLiteral("Student Portal"), this);
    layout->addWidget(_panel);
    _showPage(initialSubpage);
}

void StudentPortalScreen::setSubpage(const QString& subpage) {
    _showPage(subpage);
}

void StudentPortalScreen::_showPage(const QString& page) {
    _subpage = knownPage(page);
    _panel->setPage(_subpage);
}
