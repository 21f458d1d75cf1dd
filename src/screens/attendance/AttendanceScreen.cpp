#include "screens/attendance/AttendanceScreen.h"

#include "core/attendance/AttendanceFields.h"
#include "core/json/Record.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "screens/attendance/AttendancePages.h"
#include "widgets/attendance/AttendanceParts.h"
#include "widgets/attendance/DailyRegisterPanel.h"
#include "widgets/attendance/ReportPanel.h"
#include "widgets/page/PageParts.h"

#include <QPointer>

namespace {

const QString kDaily = QStringLiteral("daily_attendance");
const QString kReport = QStringLiteral("attendance_report");

} // namespace

AttendanceScreen::AttendanceScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : PillModuleScreen(QStringLiteral("attendance"), pillsOf(ScreenId::attendance), std::move(initialSubpage),
                       parent)
    , _context(context) {
    setObjectName(QStringLiteral("AttendanceScreen"));
    connect(&_context.data, &SchoolDataProvider::changed, this, [this] {
        _selectDefaults();
        scheduleReload();
    });
    setPages({{kDaily, [this] { return new AttendanceDailyPage(*this); }},
              {kReport, [this] { return new AttendanceReportPage(*this); }}},
             QStringLiteral("Attendance"));
    // The classes cached already choose the register's class before it first fills its drop-downs.
    _selectDefaults();
    start();
}

AttendanceScreen::~AttendanceScreen() = default;

void AttendanceScreen::showSubpage(const QString& key) {
    ReportPanel* report = reportPanel();
    const bool wasLoaded = report->hasReport() || report->isLoading();
    PillModuleScreen::showSubpage(key);
    if (key == kReport && !wasLoaded)
        report->fetch();
}

DailyRegisterPanel* AttendanceScreen::dailyPanel() {
    return static_cast<AttendanceDailyPage*>(page(kDaily))->panel();
}

ReportPanel* AttendanceScreen::reportPanel() {
    return static_cast<AttendanceReportPage*>(page(kReport))->panel();
}

void AttendanceScreen::_selectDefaults() {
    if (_defaultsChosen)
        return;
    const JsonPtr classes = _context.data.academics().classes();
    if (!classes->is_array() || classes->empty() || !classes->front().is_object())
        return;
    const Json classId = Record::value(classes->front(), "id");
    if (classId.is_null())
        return;
    _defaultsChosen = true;
    const Json sectionId = AttendanceParts::firstSectionOf(_context.data.academics().sections(), classId);
    if (currentSubpage() == kReport) {
        // The report shown chooses its class at once and loads after its first frame; the register
        // behind it is built and loads in the turn after that.
        reportPanel()->selectDefault(classId, sectionId);
        PageParts::afterNextFrame(this, [this, classId, sectionId] {
            reportPanel()->fetch();
            PageParts::afterNextFrame(this, [this, classId, sectionId] {
                dailyPanel()->selectDefault(classId, sectionId);
                dailyPanel()->fetch();
            });
        });
        return;
    }
    dailyPanel()->selectDefault(classId, sectionId);
    dailyPanel()->fetch();
    // The report's page is built once the page shown has had its first frame, and loads in the
    // turn after, so that the page shown is not held up by the one behind it.
    PageParts::afterNextFrame(this, [this, classId, sectionId] {
        reportPanel();
        PageParts::afterNextFrame(this, [this, classId, sectionId] {
            reportPanel()->selectDefault(classId, sectionId);
            reportPanel()->fetch();
        });
    });
}

QCoro::Task<void> AttendanceScreen::fetch() {
    QPointer<AttendanceScreen> self(this);
    _selectDefaults();
    SchoolDataProvider* data = &_context.data;
    co_await data->fetchAcademics();
    if (!self)
        co_return;
    _selectDefaults();
    co_await data->fetchStudents();
}
