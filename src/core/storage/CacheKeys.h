#pragma once

#include <QString>

#include <vector>

// The names under which the cache box keeps each list and view. The full sync and the module
// stores read and write the same keys, so they are spelled here once.
namespace CacheKeys {

inline const QString dashboardStats = QStringLiteral("dashboard_stats");

inline const QString academicsSessions = QStringLiteral("academics_sessions");
inline const QString academicsClasses = QStringLiteral("academics_classes");
inline const QString academicsSections = QStringLiteral("academics_sections");
inline const QString academicsSubjects = QStringLiteral("academics_subjects");
inline const QString academicsSchedules = QStringLiteral("academics_schedules");
inline const QString workingSession = QStringLiteral("active_working_session_id");

inline const QString studentsList = QStringLiteral("students_list");
inline const QString certificateLogs = QStringLiteral("certificate_logs");
inline const QString certificateTemplates = QStringLiteral("certificate_templates");

inline const QString staffList = QStringLiteral("staff_list");
inline const QString staffRoles = QStringLiteral("staff_roles");
inline const QString staffLeaves = QStringLiteral("staff_leaves");

inline const QString feeStructures = QStringLiteral("fees_structures");
inline const QString feeTypes = QStringLiteral("fees_types");
inline const QString feeDurations = QStringLiteral("fee_durations");
inline const QString feeCollections = QStringLiteral("fees_collections");
inline const QString feePaymentRequests = QStringLiteral("fees_payment_requests");

inline const QString financeDashboard = QStringLiteral("finance_dashboard");
inline const QString financeTransactions = QStringLiteral("finance_transactions");
inline const QString financeAccounts = QStringLiteral("finance_accounts");
inline const QString financeCategories = QStringLiteral("finance_categories");
inline const QString financeExpenses = QStringLiteral("finance_expenses");
inline const QString financeIncomes = QStringLiteral("finance_incomes");

inline const QString examsList = QStringLiteral("exams_list");

inline const QString libraryBooks = QStringLiteral("library_books");
inline const QString libraryCategories = QStringLiteral("library_categories");
inline const QString libraryIssues = QStringLiteral("library_issues");

inline const QString portalDashboard = QStringLiteral("portal_dashboard");
inline const QString portalTimetable = QStringLiteral("portal_timetable");
inline const QString portalAttendance = QStringLiteral("portal_attendance");
inline const QString portalFees = QStringLiteral("portal_fees");
inline const QString portalExams = QStringLiteral("portal_exams");

inline const QString communicationCredits = QStringLiteral("communication_credits");
inline const QString communicationTemplates = QStringLiteral("communication_templates");
inline const QString communicationLogs = QStringLiteral("communication_logs");
inline const QString communicationSendData = QStringLiteral("communication_send_data");

inline const QString systemSettings = QStringLiteral("system_settings");
inline const QString systemBin = QStringLiteral("system_bin");

inline const QString reportsMeta = QStringLiteral("reports_meta");

// Views kept per record or per filter: the prefix, then the parts of the request (ids, dates, the
// query). The logs kept per filter are communicationLogs, "_" and the query.
inline const QString examSchedulePrefix = QStringLiteral("exam_schedule_");
inline const QString examMarksPrefix = QStringLiteral("exam_marks_");
inline const QString examResultsPrefix = QStringLiteral("exam_results_");
inline const QString examMarksheetsPrefix = QStringLiteral("exam_marksheets_");
inline const QString marksheetPreviewPrefix = QStringLiteral("marksheet_preview_");
inline const QString marksheetBulkPrefix = QStringLiteral("marksheet_bulk_");
inline const QString marksheetTemplatesPrefix = QStringLiteral("marksheet_templates_");
inline const QString attendanceDayPrefix = QStringLiteral("student_attendance_");
inline const QString attendanceReportPrefix = QStringLiteral("student_attendance_report_");
inline const QString reportPrefix = QStringLiteral("reports_generate_");

// One GET of the full sync: the path it asks and the key its answer is cached under.
struct SyncedView {
    QString path;
    QString key;
};

} // namespace CacheKeys
