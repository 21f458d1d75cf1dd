/*
 * Tells which cached lists a page reads, so that a caller can know them from the route key alone.
 * A key is first turned into its page through the navigation table, and that page's key then
 * selects a row of a constant table. The result separates a known set of reads from no knowledge
 * at all: an empty optional means the page may read anything, not that it reads nothing. The table
 * is kept by hand, so a page that starts reading another list needs its row extended here.
 */
#include "core/navigation/RouteCacheKeys.h"

#include "core/navigation/Navigation.h"
#include "core/storage/CacheKeys.h"

#include <QHash>

namespace {

using namespace CacheKeys;

// What each page reads when built, its screen's own reads included (the fees screen reads the
// finance dashboard for every page). A page left out may read any key; one that reads a list this
// table does not name decodes it on the UI thread when it is still in the file, which
// tst_route_readiness finds.
const QHash<QString, QStringList>& table() {
    // Built once, on the first lookup, and never changed afterwards. The keys have to match those
    // of the link and page rows in the navigation table letter for letter; a misspelt one raises
    // no error and merely leaves its page without a known set. Aliases need no row, because of()
    // replaces them with their page first. A read made by a whole screen has to be repeated in the
    // row of each of its pages: the four library rows all name the students and staff lists, even
    // "library_settings", and the academic sessions stand in every row.
    static const QHash<QString, QStringList> reads{
        {QStringLiteral("dashboard"),
         {dashboardStats, academicsSessions, studentsList, staffList, feeCollections}},

        {QStringLiteral("academics_sessions"), {academicsSessions}},
        {QStringLiteral("academics_classes"), {academicsSessions, academicsClasses, staffList}},
        {QStringLiteral("academics_sections"),
         {academicsSessions, academicsClasses, academicsSections, staffList}},
        {QStringLiteral("academics_subjects"),
         {academicsSessions, academicsClasses, academicsSubjects, staffList}},
        {QStringLiteral("academics_schedules"),
         {academicsSessions, academicsClasses, academicsSections, academicsSubjects, academicsSchedules,
          staffList}},

        {QStringLiteral("exams_list"), {academicsSessions, academicsClasses, examsList}},
        {QStringLiteral("exams_schedule"),
         {academicsSessions, academicsClasses, academicsSubjects, examsList}},
        {QStringLiteral("exams_marks"),
         {academicsSessions, academicsClasses, academicsSections, academicsSubjects, examsList,
          studentsList}},
        {QStringLiteral("exams_results"),
         {academicsSessions, academicsClasses, academicsSections, examsList}},
        {QStringLiteral("exams_marksheets"),
         {academicsSessions, academicsClasses, academicsSections, examsList, studentsList}},
        {QStringLiteral("exams_designer"), {academicsSessions, academicsClasses}},

        {QStringLiteral("attendance_daily"),
         {academicsSessions, academicsClasses, academicsSections, studentsList}},
        {QStringLiteral("attendance_report"),
         {academicsSessions, academicsClasses, academicsSections, studentsList}},

        {QStringLiteral("students_list"), {academicsSessions, academicsClasses, studentsList}},
        {QStringLiteral("students_idcards"), {academicsSessions, academicsClasses, academicsSections}},
        {QStringLiteral("students_certificates"),
         {academicsSessions, academicsClasses, academicsSections, studentsList}},
        {QStringLiteral("students_cert_logs"), {academicsSessions, certificateLogs}},
        {QStringLiteral("students_cert_templates"), {academicsSessions, certificateTemplates}},
        {QStringLiteral("students_daily_attendance"),
         {academicsSessions, academicsClasses, academicsSections, studentsList}},
        {QStringLiteral("students_attendance_report"),
         {academicsSessions, academicsClasses, academicsSections, studentsList}},

        {QStringLiteral("staff_directory"), {academicsSessions, staffList}},
        {QStringLiteral("staff_attendance"), {academicsSessions, staffList}},
        {QStringLiteral("staff_leaves"), {academicsSessions, staffList, staffLeaves}},
        {QStringLiteral("staff_leave_balances"), {academicsSessions, staffList}},
        {QStringLiteral("staff_leave_types"), {academicsSessions, staffList}},
        {QStringLiteral("staff_leave_settings"), {academicsSessions, staffList}},
        {QStringLiteral("staff_salary"), {academicsSessions, staffList}},
        {QStringLiteral("staff_roles"), {academicsSessions, staffList, staffRoles}},

        {QStringLiteral("fees_types"), {academicsSessions, feeTypes, financeDashboard}},
        {QStringLiteral("fees_durations"), {academicsSessions, feeDurations, financeDashboard}},
        {QStringLiteral("fees_structures"),
         {academicsSessions, academicsClasses, academicsSections, feeTypes, feeDurations, feeStructures,
          financeDashboard}},
        {QStringLiteral("fees_collections"), {academicsSessions, feeCollections, financeDashboard}},
        {QStringLiteral("fees_requests"), {academicsSessions, feePaymentRequests, financeDashboard}},
        {QStringLiteral("fees_pending"), {academicsSessions, studentsList, financeDashboard}},
        {QStringLiteral("finance_dashboard"), {academicsSessions, financeDashboard}},
        {QStringLiteral("finance_income"), {academicsSessions, financeIncomes, financeDashboard}},
        {QStringLiteral("finance_expense"), {academicsSessions, financeExpenses, financeDashboard}},
        {QStringLiteral("finance_accounts"), {academicsSessions, financeAccounts, financeDashboard}},
        {QStringLiteral("finance_categories"), {academicsSessions, financeCategories, financeDashboard}},
        {QStringLiteral("finance_history"), {academicsSessions, financeTransactions, financeDashboard}},

        {QStringLiteral("library_books"),
         {academicsSessions, libraryCategories, libraryBooks, studentsList, staffList}},
        {QStringLiteral("library_categories"),
         {academicsSessions, libraryCategories, studentsList, staffList}},
        {QStringLiteral("library_issues"),
         {academicsSessions, libraryBooks, libraryIssues, studentsList, staffList}},
        {QStringLiteral("library_settings"), {academicsSessions, studentsList, staffList}},

        {QStringLiteral("comm_send"), {academicsSessions, communicationSendData}},
        {QStringLiteral("comm_logs"), {academicsSessions, communicationLogs}},
        {QStringLiteral("comm_templates"), {academicsSessions, communicationTemplates}},
        {QStringLiteral("comm_credits"), {academicsSessions, communicationCredits}},

        {QStringLiteral("system_settings"), {academicsSessions, systemSettings}},
        {QStringLiteral("system_reports"), {academicsSessions, reportsMeta}},
        {QStringLiteral("system_backups"), {academicsSessions}},
        {QStringLiteral("system_bin"), {academicsSessions, systemBin}},
        {QStringLiteral("system_reports_center"), {academicsSessions, staffList}},

        {QStringLiteral("student_dashboard"),
         {academicsSessions, portalDashboard, portalFees, portalAttendance}},
        // Every portal page's banner reads the dashboard.
        {QStringLiteral("student_timetable"),
         {academicsSessions, portalDashboard, portalFees, portalAttendance, portalTimetable}},
        {QStringLiteral("student_attendance"),
         {academicsSessions, portalDashboard, portalFees, portalAttendance}},
        {QStringLiteral("student_fees"), {academicsSessions, portalDashboard, portalFees, portalAttendance}},
        {QStringLiteral("student_exams"),
         {academicsSessions, portalDashboard, portalFees, portalAttendance, portalExams}},
        {QStringLiteral("student_messages"),
         {academicsSessions, portalDashboard, portalFees, portalAttendance}},
    };
    return reads;
}

} // namespace

// Works in two steps, from key to page and from page to row, and gives up with an empty optional
// when either fails. "library_issue_book", for example, leads to "library_issues" and returns its
// five lists: sessions, books, issues, students and staff. The caller gets its own QStringList, so
// changing it does not touch the table.
std::optional<QStringList> RouteCacheKeys::of(const QString& routeKey) {
    // find() is used rather than resolve(), because resolve() would answer an unknown key with the
    // dashboard, and the dashboard's lists would then pass for those of a page nobody identified.
    const NavRoute* route = Navigation::find(routeKey);
    // An alias has no row of its own, so it takes the reads of the page it opens: "reports"
    // becomes "system_reports". This can set the route back to null, as for "reports_salary",
    // whose sub-page "salary" has no link or page row on the reports screen.
    if (route && route->kind == NavRoute::Kind::alias)
        route = Navigation::pageRoute(route->screen, route->subpage);
    // Covers both an unknown key and an alias without a page, so this test has to come after the
    // alias step and before the route's key is read.
    if (!route)
        return std::nullopt;
    // Looks up the page's key, not the one passed in, which may still be the alias. constFind()
    // keeps a missing row apart from an empty one; value() would return an empty list for both,
    // and a page with unknown reads would look like one that reads nothing.
    const auto it = table().constFind(route->key);
    // Both iterators may be compared because table() returns the same static hash on each call. A
    // link or page added to the navigation table without a row here ends at this point, and its
    // reads count as unknown until the row is written.
    if (it == table().constEnd())
        return std::nullopt;
    return *it;
}
