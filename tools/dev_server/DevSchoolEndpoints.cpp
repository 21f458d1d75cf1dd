/*
 * Holds the routing data of the development API: rows that pair an HTTP method and a path pattern
 * with the DevSchoolApi member function that answers them and the sign-in they need. A request's
 * path, taken without the "/api/v1" prefix, is compared with the rows from top to bottom, and the
 * first fit decides the handler. The text its placeholders matched travels in Call::args, so a
 * pattern and its handler must agree on how many placeholders there are and in what order. The
 * rows keep no state; handlers run on a DevSchoolApi object, whose held lists and sign-ins they
 * share.
 */
#include "DevSchoolApi.h"

namespace dev {

// Every path the client sends, one row each: method, path pattern, who may call, handler and what
// it plays (the README's list). To play a new operation, declare its handler in DevSchoolApi.h,
// write it (one file per module, like DevAcademicsEndpoints.cpp) and add its row here, in its
// module's group; the generic rows for any held list stay last.
const std::vector<DevSchoolApi::Endpoint>& DevSchoolApi::endpoints() {
    using A = Access;
    using D = DevSchoolApi;
    // Order matters because "{list}" can span several segments: PUT "/students/12" fits both
    // "/students/{id}" and "{list}/{id}", and only the earlier row reaches _updateStudent, with
    // "12" as its one argument. Methods without their own row fall through on purpose: DELETE
    // "/students/12" ends at _deleteRecord, and GET "/library/books" at _readList. Two "{id}" give
    // two arguments, so "/finance/categories/income/7" yields "income", then "7". Incomes and
    // expenses post to one handler without placeholders, so the path tells them apart. Access also
    // decides what a handler receives: an "anyone" row, logout included, gets no signIn, only the
    // token.
    static const std::vector<Endpoint> table = {
        // Sign-in
        {"POST", "/auth/login", A::anyone, &D::_staffLogin, "staff sign-in (e-mail, password, school code)"},
        {"POST", "/auth/student/login", A::anyone, &D::_studentLogin,
         "student sign-in (admission number, date of birth, school code)"},
        {"POST", "/auth/logout", A::anyone, &D::_logout, "sign-out (the token stops working)"},

        // Dashboard
        {"GET", "/dashboard/stats", A::staff, &D::_dashboardStats,
         "key figures, charts, recent admissions and fees, the working session"},

        // Academics
        {"POST", "/academics/sessions/switch", A::staff, &D::_switchSession,
         "switch the working session (per sign-in)"},
        {"POST", "/academics/sessions/{id}/set-current", A::staff, &D::_setCurrentSession,
         "make a session the school's current one"},
        {"POST", "/academics/classes/import", A::staff, &D::_importClasses, "import classes"},
        {"POST", "/academics/sections/import", A::staff, &D::_importSections,
         "import sections (classes made by name when missing)"},
        {"POST", "/academics/subjects/import", A::staff, &D::_importSubjects,
         "import subjects (classes and teachers found by name)"},
        {"POST", "/academics/schedules/import", A::staff, &D::_importSchedules,
         "import timetable periods (section \"All\" fills every section)"},

        // Finance
        {"GET", "/finance/dashboard", A::staff, &D::_financeDashboard,
         "the finance dashboard of a period (preset, date_from, date_to), worked out from the held entries"},
        {"GET", "/finance/transactions", A::staff, &D::_financeTransactions,
         "the ledger: fee receipts, incomes and expenses, newest first"},
        {"GET", "/finance/incomes", A::staff, &D::_financeIncomes,
         "incomes, with the fee receipts counted as income"},
        {"GET", "/finance/expenses", A::staff, &D::_financeExpenses, "expenses (no salary payouts)"},
        {"POST", "/finance/incomes", A::staff, &D::_createFinanceEntry,
         "record an income (title, amount above 0 and an income category checked)"},
        {"POST", "/finance/expenses", A::staff, &D::_createFinanceEntry,
         "record an expense (title, amount above 0 and an expense category checked)"},
        {"POST", "/finance/accounts", A::staff, &D::_createBankAccount,
         "add a bank or cash account (its balance starts at the opening balance)"},
        {"GET", "/finance/categories", A::staff, &D::_financeCategories,
         "income and expense categories, in two lists"},
        {"POST", "/finance/categories", A::staff, &D::_createFinanceCategory,
         "add an income or expense category"},
        {"PUT", "/finance/categories/{id}/{id}", A::staff, &D::_updateFinanceCategory,
         "update a category (type and id in the path)"},
        {"DELETE", "/finance/categories/{id}/{id}", A::staff, &D::_deleteFinanceCategory,
         "delete a category that no entry uses"},
        // Students
        {"GET", "/students/attendance", A::staff, &D::_attendanceDay,
         "a class and section's register of a day: its students and the marks saved"},
        {"POST", "/students/attendance", A::staff, &D::_saveAttendanceDay,
         "save a day's marks (each student's latest mark of the day is kept)"},
        {"GET", "/students/attendance/report", A::staff, &D::_attendanceReport,
         "each student's marks over a date range, with the totals and the overall rate"},
        {"POST", "/students/admit", A::staff, &D::_admitStudent,
         "admit a student (the server gives the admission number)"},
        {"POST", "/students/promote", A::staff, &D::_promoteStudents,
         "move students to a session, class and section"},
        {"GET", "/students", A::staff, &D::_listStudents,
         "the students of the caller's working session (else the current one)"},
        {"PUT", "/students/{id}", A::staff, &D::_updateStudent,
         "update a student (a new class or section brings its name)"},
        // Fees
        {"POST", "/fees/collect", A::staff, &D::_collectFee,
         "record a fee payment (a receipt in the register)"},
        {"POST", "/fees/types/import", A::staff, &D::_importFeeTypes, "import fee types"},
        {"POST", "/fees/durations/import", A::staff, &D::_importFeeDurations, "import fee durations"},
        {"POST", "/fees/structures/import", A::staff, &D::_importFeeStructures,
         "import class fee structures (classes made by name when missing)"},
        {"POST", "/fees/payment-requests/{id}/approve", A::staff, &D::_approvePaymentRequest,
         "approve a pending payment request (a receipt is made)"},
        {"POST", "/fees/payment-requests/{id}/reject", A::staff, &D::_rejectPaymentRequest,
         "reject a pending payment request"},

        // Staff
        {"POST", "/staff/import", A::staff, &D::_importStaff,
         "import staff records (name and mobile required; a member with the same mobile digits or e-mail "
         "is updated when asked)"},
        {"POST", "/staff/attendance/import", A::staff, &D::_importStaffAttendance,
         "record a day's staff attendance (rows matched by employee code or name)"},
        // Mark sheets
        {"GET", "/exams/marksheets", A::staff, &D::_marksheetRoster,
         "a class's mark sheet roster of an examination, each student's result worked out from the held "
         "marks"},
        {"GET", "/exams/{id}/marksheets/{id}", A::staff, &D::_singleMarksheet,
         "one student's mark sheet (school, exam, student, subjects, result, the class's design)"},
        {"GET", "/exams/{id}/marksheets-bulk/{id}", A::staff, &D::_bulkMarksheets,
         "the mark sheets of a class (optionally a section)"},
        {"GET", "/exams/marksheets-templates", A::staff, &D::_marksheetTemplates,
         "the mark sheet design in force for a class, else the school default"},
        {"POST", "/exams/marksheets-templates/reset", A::staff, &D::_resetMarksheetTemplate,
         "put a class back on the school's default design"},
        {"POST", "/exams/marksheets-templates", A::staff, &D::_saveMarksheetTemplate,
         "save the school default design, or a class's own (template name checked)"},
        // Library
        {"POST", "/library/books", A::staff, &D::_createBook, "add a book (its book number is unique)"},
        {"PUT", "/library/books/{id}", A::staff, &D::_updateBook,
         "update a book (its book number stays unique)"},
        {"POST", "/library/issue", A::staff, &D::_issueBook,
         "lend a book (a copy must be on the shelf; the book's shelf count goes down)"},
        {"POST", "/library/return/{id}", A::staff, &D::_returnBook,
         "take a loan back with its date, fine and remark (a second return is refused)"},
        {"POST", "/library/books/import", A::staff, &D::_importBooks,
         "import books (matched by book number, else ISBN; copies on loan stay off the shelf)"},
        // Examinations
        {"GET", "/exams/{id}/schedule", A::staff, &D::_examSchedule,
         "an examination's timetable for a class: its subjects and the rows saved"},
        {"POST", "/exams/{id}/schedule", A::staff, &D::_saveExamSchedule,
         "save a class's timetable rows (pass marks above full marks refused)"},
        {"GET", "/exams/marks", A::staff, &D::_examMarks,
         "a class's students for an examination and subject, with the marks saved and the subject's "
         "timetable row"},
        {"POST", "/exams/marks", A::staff, &D::_saveExamMarks,
         "save a subject's marks (the exam's marks count follows)"},
        {"GET", "/exams/results", A::staff, &D::_examResults,
         "a class's results: totals, percentages, grades, pass status and ranks once calculated"},
        {"POST", "/exams/{id}/results/calculate", A::staff, &D::_calculateExamResults,
         "calculate a class's results from the saved marks"},
        {"POST", "/exams/{id}/results/publish", A::staff, &D::_publishExamResults,
         "publish or unpublish an examination's results"},

        // Communication
        {"GET", "/communication/send-data", A::staff, &D::_communicationSendData,
         "the send form's classes, sections, active templates, channels and credit balances"},
        {"POST", "/communication/send", A::staff, &D::_sendMessage,
         "send a message (recipients counted, credits of an outside channel spent, a delivery log kept)"},
        {"GET", "/communication/templates", A::staff, &D::_communicationTemplates,
         "message templates, under \"templates\""},
        {"POST", "/communication/templates", A::staff, &D::_createTemplate,
         "add a template (name, type and message checked; its placeholders listed)"},
        {"PUT", "/communication/templates/{id}", A::staff, &D::_updateTemplate,
         "update a school's own template (global ones are refused)"},
        {"DELETE", "/communication/templates/{id}", A::staff, &D::_deleteTemplate,
         "delete a school's own template (global ones are refused)"},
        {"POST", "/communication/credits/request", A::staff, &D::_requestCredits,
         "ask for messaging credits (10 to 100,000; one pending request per channel)"},
        {"GET", "/communication/logs", A::staff, &D::_communicationLogs,
         "delivery logs under \"logs\", narrowed by type, category and status"},

        // Reports
        {"GET", "/reports/generate", A::staff, &D::_generateReport,
         "the student directory, fee collection or salary summary report of the filters asked for"},

        // System settings
        {"GET", "/system/settings", A::staff, &D::_readSettings,
         "the school's settings: profile, numbering, payment, ID card design and login OTP switches"},
        {"GET", "/system/bin", A::staff, &D::_readBin,
         "the records bin: deleted students and staff, cancelled fee receipts"},
        {"POST", "/system/settings", A::staff, &D::_saveSettings,
         "save the settings form (its flat members put back in their groups)"},
        {"POST", "/system/settings/toggle-otp", A::staff, &D::_toggleLoginOtp,
         "turn the admin or staff login OTP on or off"},

        // Student portal (staff see the sample student's)
        {"GET", "/portal/dashboard", A::signedIn, &D::_portalDashboard, "the student's overview"},
        {"GET", "/portal/timetable", A::signedIn, &D::_portalTimetable, "the student's class routine"},
        {"GET", "/portal/attendance", A::signedIn, &D::_portalAttendance, "the student's attendance"},
        {"GET", "/portal/fees", A::signedIn, &D::_portalFees, "the student's dues and receipts"},
        {"GET", "/portal/exams", A::signedIn, &D::_portalExams, "the student's results"},
        {"POST", "/portal/fees/pay-proof", A::signedIn, &D::_portalPayProof,
         "a student's payment proof (becomes a pending payment request)"},

        // Any list or object the server holds (keep last)
        {"GET", "{list}", A::staff, &D::_readList, "every list and settings object the client syncs"},
        {"POST", "{list}", A::staff, &D::_createInList, "create a record (201 with the new record)"},
        {"GET", "{list}/{id}", A::staff, &D::_readRecord, "read one record"},
        {"PUT", "{list}/{id}", A::staff, &D::_updateRecord, "update a record"},
        {"PATCH", "{list}/{id}", A::staff, &D::_updateRecord, "update a record"},
        {"DELETE", "{list}/{id}", A::staff, &D::_deleteRecord, "delete a record"},
    };
    // The vector is built on the first call and lives until the program ends, so callers may keep
    // references to its rows, and each later call returns the same object without copying. Its
    // strings are literals, so the const char* members stay valid as long. The table sits inside a
    // member function because the handlers are private: taking their addresses from a free
    // function or a namespace-level table would not compile. Each handler is a pointer to a
    // non-static member, so a row can only be run on a DevSchoolApi object, and one with another
    // signature than Handler is refused by the compiler.
    return table;
}

} // namespace dev
