/*
 * Connects the students pages to the shared store: page factories by key, a reload on each store
 * change, and a fetch of students and then academics. showEvent() leaves a mark that the next
 * fetch() takes, and that mark decides whether the attendance day is fetched again too.
 */
#include "screens/students/StudentsScreen.h"

#include "providers/SchoolDataProvider.h"
#include "screens/students/BulkIdCardsPage.h"
#include "screens/students/CertTemplatesPage.h"
#include "screens/students/CertificateLogsPage.h"
#include "screens/students/IssueCertificatesPage.h"
#include "screens/students/StudentAttendancePages.h"
#include "screens/students/StudentDirectoryPage.h"
#include "widgets/attendance/DailyRegisterPanel.h"

#include <QPointer>

#include <utility>

StudentsScreen::StudentsScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : PillModuleScreen(QStringLiteral("students"), pillsOf(ScreenId::students), std::move(initialSubpage),
                       parent)
    , _context(context) {
    setObjectName(QStringLiteral("StudentsScreen"));
    connect(&_context.data, &SchoolDataProvider::changed, this, &StudentsScreen::scheduleReload);
    // Pages of the table without a pill are reached by their keys.
    setPages(
        {
            {QStringLiteral("list"), [this] { return new StudentDirectoryPage(*this); }},
            {QStringLiteral("idcards"), [this] { return new BulkIdCardsPage(*this); }},
            {QStringLiteral("certificates"), [this] { return new IssueCertificatesPage(*this); }},
            {QStringLiteral("cert_logs"), [this] { return new CertificateLogsPage(*this); }},
            {QStringLiteral("cert_templates"), [this] { return new CertTemplatesPage(*this); }},
            {QStringLiteral("daily_attendance"), [this] { return new StudentDailyAttendancePage(*this); }},
            {QStringLiteral("attendance_report"), [this] { return new StudentAttendanceReportPage(*this); }},
        },
        QStringLiteral("Students"));
    // Comes last, when the store connection and the page factories are in place.
    start();
}

StudentsScreen::~StudentsScreen() = default;

void StudentsScreen::showEvent(QShowEvent* event) {
    // Set before the base handler runs, so a fetch started from there already sees it.
    _fetchAfterShowing = true;
    PillModuleScreen::showEvent(event);
}

QCoro::Task<void> StudentsScreen::fetch() {
    // The screen can be destroyed while a fetch is suspended, so this pointer is checked after
    // each wait before a member is used.
    QPointer<StudentsScreen> self(this);
    // Read and cleared before the first wait: the fetch after a showing gets false here, and a
    // later one without a new showing gets true.
    const bool refreshing = !std::exchange(_fetchAfterShowing, false);
    SchoolDataProvider* data = &_context.data;
    co_await data->fetchStudents();
    if (!self)
        co_return;
    co_await data->fetchAcademics();
    if (!self)
        co_return;
    // The day shown is fetched again too: its roster may have changed (a student admitted today).
    if (auto* daily = qobject_cast<StudentDailyAttendancePage*>(currentPage()); daily && refreshing)
        daily->panel()->refetch();
}
