#include "screens/attendance/AttendanceScreen.h"

#include "widgets/PlaceholderPanel.h"

#include <QStringList>
#include <QVBoxLayout>

namespace {

QString knownPage(const QString& page) {
    static const QStringList pages{QStringLiteral("daily_attendance"), QStringLiteral("attendance_report")};
    return pages.contains(page) ? page : QStringLiteral("daily_attendance");
}

} // namespace

AttendanceScreen::AttendanceScreen(const AppContext& context, QString initialSubpage,
                                   RouteCallback onNavigate, QWidget* parent)
    : ModuleScreen(parent)
    , _context(context)
    , _onNavigate(std::move(onNavigate)) {
    setObjectName(QStringLiteral("AttendanceScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _panel = new PlaceholderPanel(QStringLiteral("Attendance"), this);
    layout->addWidget(_panel);
    _panel->addLink(QStringLiteral("pageDaily"), QStringLiteral("Daily Attendance"),
                    [this] { _openPage(QStringLiteral("daily_attendance")); });
    _panel->addLink(QStringLiteral("pageReport"), QStringLiteral("Attendance Report"),
                    [this] { _openPage(QStringLiteral("attendance_report")); });
    _panel->addLink(QStringLiteral("linkDashboard"), QStringLiteral("Dashboard"), [this] {
        if (_onNavigate)
            _onNavigate(QStringLiteral("dashboard"), QStringLiteral("Dashboard"));
    });
    _panel->addLink(QStringLiteral("linkStaffAttendance"), QStringLiteral("Staff Attendance"), [this] {
        if (_onNavigate)
            _onNavigate(QStringLiteral("staff_attendance"), QStringLiteral("Staff Attendance"));
    });
    _showPage(initialSubpage);
}

void AttendanceScreen::setSubpage(const QString& subpage) {
    _showPage(subpage);
}

void AttendanceScreen::_showPage(const QString& page) {
    _subpage = knownPage(page);
    _panel->setPage(_subpage);
}

void AttendanceScreen::_openPage(const QString& page) {
    _showPage(page);
    if (!_onNavigate)
        return;
    if (_subpage == QLatin1String("attendance_report"))
        _onNavigate(QStringLiteral("attendance_report"), QStringLiteral("Attendance Report"));
    else
        _onNavigate(QStringLiteral("attendance_daily"), QStringLiteral("Student Attendance"));
}
