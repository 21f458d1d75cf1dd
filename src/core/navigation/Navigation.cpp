/*
 * Answers questions about route keys from one constant table that is built on first use. find()
 * looks a key up in a hash over that table, and resolve() and title() build on it. The menus and
 * page pills come from filtering the rows in table order, so the order of the rows is the order on
 * screen. The pointers and references handed out point into the table, so callers borrow them and
 * never free them. staffGroups(), screenName() and groupOf() keep lists of their own, so a new
 * group or screen has to be entered there too.
 */
#include "core/navigation/Navigation.h"

#include <QHash>

namespace {

using Kind = NavRoute::Kind;
using S = ScreenId;

// Builds a row from plain literals so that the table stays readable; page() and alias() pass
// through here with another kind. Five of the parameters are strings of the same type, so two
// swapped arguments still compile and only show up as a wrong label or a page that is not found.
NavRoute link(const char* key, const char* title, const char* icon, S screen, const char* subpage,
              const char* group, Kind kind = Kind::link) {
    // Aggregate initialisation goes by position, so this list has to follow the order in which
    // NavRoute declares its fields.
    return {QString::fromUtf8(key),
            QString::fromUtf8(title),
            QString::fromUtf8(icon),
            screen,
            QString::fromUtf8(subpage),
            QString::fromUtf8(group),
            kind};
}

// The group is filled in although groupLinks() skips this kind, so the row still tells which
// sidebar group its page belongs to.
NavRoute page(const char* key, const char* title, const char* icon, S screen, const char* subpage,
              const char* group) {
    return link(key, title, icon, screen, subpage, group, Kind::page);
}

// Title, icon and group stay empty: title() borrows the label from the page the alias opens, and
// screenPages() and groupLinks() pass over the row by its kind.
NavRoute alias(const char* key, S screen, const char* subpage) {
    return link(key, "", "", screen, subpage, "", Kind::alias);
}

} // namespace

// The vector is const and lives until the program ends, so the addresses of its rows stay fixed.
// The index in find() and the pointer lists of the other methods depend on that.
const std::vector<NavRoute>& Navigation::routes() {
    // Row order carries meaning. The dashboard has to stay first because dashboardLink() takes the
    // front row, and the first non-alias row of a screen lends its title to aliases whose page has
    // no row. Keys have to be unique, and so does each pair of screen and sub-page among the
    // non-alias rows, since pageRoute() stops at the first match. A sub-page name alone may
    // repeat: "categories" exists under both fees and library.
    static const std::vector<NavRoute> table{
        link("dashboard", "Dashboard", "speed", S::dashboard, "", ""),

        link("academics_sessions", "Sessions", "today", S::academics, "sessions", "academics"),
        link("academics_classes", "Classes", "layers", S::academics, "classes", "academics"),
        link("academics_sections", "Sections", "grid_view", S::academics, "sections", "academics"),
        link("academics_subjects", "Subjects", "menu_book", S::academics, "subjects", "academics"),
        link("academics_schedules", "Class Schedule", "calendar_month", S::academics, "schedules",
             "academics"),

        link("exams_list", "Exams & Timetable", "event_note", S::exams, "list", "exams"),
        page("exams_schedule", "Timetable & Max Marks", "schedule", S::exams, "schedule", "exams"),
        link("exams_marks", "Offline Marks Entry", "edit_note", S::exams, "marks", "exams"),
        link("exams_results", "Results & Ranking", "bar_chart", S::exams, "results", "exams"),
        link("exams_marksheets", "Marksheets", "description", S::exams, "marksheets", "exams"),
        link("exams_designer", "Marksheet Designer", "palette", S::exams, "designer", "exams"),

        link("attendance_daily", "Student Attendance", "how_to_reg", S::attendance, "daily_attendance",
             "attendance"),
        link("attendance_report", "Attendance Report", "analytics", S::attendance, "attendance_report",
             "attendance"),

        link("students_list", "Students List", "people_outline", S::students, "list", "students"),
        link("students_idcards", "Bulk ID Cards", "badge", S::students, "idcards", "students"),
        link("students_certificates", "Issue Certificates", "verified", S::students, "certificates",
             "students"),
        link("students_cert_logs", "Certificate Logs", "history", S::students, "cert_logs", "students"),
        link("students_cert_templates", "Cert. Templates", "tune", S::students, "cert_templates", "students"),
        page("students_daily_attendance", "Student Attendance", "how_to_reg", S::students, "daily_attendance",
             "students"),
        page("students_attendance_report", "Attendance Register", "analytics", S::students,
             "attendance_report", "students"),

        link("staff_directory", "Staff Directory", "contacts", S::staff, "directory", "hrms"),
        link("staff_attendance", "Staff Attendance", "fingerprint", S::staff, "attendance", "hrms"),
        link("staff_leaves", "Leave Applications", "event_available", S::staff, "leaves", "hrms"),
        link("staff_leave_balances", "Leave Balances", "pie_chart_outline", S::staff, "leave_balances",
             "hrms"),
        link("staff_leave_types", "Leave Types", "list", S::staff, "leave_types", "hrms"),
        link("staff_leave_settings", "Leave Settings", "settings_suggest", S::staff, "leave_settings",
             "hrms"),
        link("staff_salary", "Salary Management", "payments", S::staff, "salary", "hrms"),
        link("staff_roles", "Custom Roles", "shield", S::staff, "roles", "hrms"),

        link("fees_types", "Fee Types", "toll", S::fees, "types", "fees"),
        link("fees_durations", "Durations", "hourglass_empty", S::fees, "durations", "fees"),
        link("fees_structures", "Fee Structures", "account_tree", S::fees, "structures", "fees"),
        link("fees_collections", "Fee Collection", "receipt_long", S::fees, "collections", "fees"),
        link("fees_requests", "Payment Requests", "pending_actions", S::fees, "requests", "fees"),
        link("fees_pending", "Pending Fees", "warning_amber", S::fees, "pending", "fees"),

        link("finance_dashboard", "Finance Dashboard", "dashboard", S::fees, "finance_dashboard", "finance"),
        link("finance_income", "Income", "arrow_downward", S::fees, "income", "finance"),
        link("finance_expense", "Expenses", "arrow_upward", S::fees, "expense", "finance"),
        link("finance_accounts", "Bank Accounts", "account_balance", S::fees, "accounts", "finance"),
        link("finance_categories", "Categories", "label_outline", S::fees, "categories", "finance"),
        page("finance_history", "Transaction History", "history", S::fees, "history", "finance"),

        link("library_books", "Books Catalog", "menu_book", S::library, "books", "library"),
        link("library_categories", "Book Categories", "bookmarks", S::library, "categories", "library"),
        link("library_issues", "Issued Records", "auto_stories", S::library, "issues", "library"),
        link("library_settings", "Library Settings", "settings_applications", S::library, "settings",
             "library"),

        link("comm_send", "Send Messages", "send", S::communication, "send", "comm"),
        link("comm_logs", "Message Logs", "speaker_notes", S::communication, "logs", "comm"),
        link("comm_templates", "Templates", "article", S::communication, "templates", "comm"),
        link("comm_credits", "SMS/WhatsApp Credits", "toll", S::communication, "credits", "comm"),

        link("system_settings", "Settings", "settings", S::system, "settings", "system"),
        link("system_reports", "Reports", "assessment", S::reports, "hub", "system"),
        link("system_backups", "Backups", "backup", S::system, "backups", "system"),
        link("system_bin", "Bin / Deleted", "delete_outline", S::system, "bin", "system"),
        page("system_reports_center", "Reports Center", "summarize", S::system, "reports", "system"),

        link("student_dashboard", "Dashboard", "dashboard", S::studentPortal, "dashboard", ""),
        link("student_timetable", "Class Routine", "schedule", S::studentPortal, "timetable", ""),
        link("student_attendance", "Attendance History", "calendar_month", S::studentPortal, "attendance",
             ""),
        link("student_fees", "Fee Dues & Receipts", "receipt", S::studentPortal, "fees", ""),
        link("student_exams", "Exams & Results", "assignment_turned_in", S::studentPortal, "exams", ""),
        link("student_messages", "School Notices", "notifications_active", S::studentPortal, "messages", ""),

        alias("exams", S::exams, "list"),
        alias("examinations", S::exams, "list"),
        alias("attendance", S::attendance, "daily_attendance"),
        alias("students_admission", S::students, "list"),
        alias("library_issue_book", S::library, "issues"),
        alias("reports", S::reports, "hub"),
        alias("reports_students", S::reports, "students"),
        alias("reports_fees", S::reports, "fees"),
        alias("reports_salary", S::reports, "salary"),
    };
    return table;
}

// Keys are matched exactly, including case. An alias comes back as its own row, not as the page it
// opens, so a caller that needs the page goes on to pageRoute() with the row's screen and
// sub-page.
const NavRoute* Navigation::find(const QString& key) {
    // The index is built once, on the first lookup, and holds addresses of table rows rather than
    // copies.
    static const QHash<QString, const NavRoute*> byKey = [] {
        // Inserting a key twice keeps the later row, so a duplicate key would hide the earlier row
        // from find() while screenPages() still listed both.
        QHash<QString, const NavRoute*> index;
        for (const NavRoute& route : routes())
            index.insert(route.key, &route);
        return index;
    }();
    return byKey.value(key, nullptr);
}

// Never fails, which suits callers that must open something. An alias is returned unchanged:
// "exams" gives a row with the exams screen and sub-page "list" but an empty title, so the text to
// show comes from title() instead.
const NavRoute& Navigation::resolve(const QString& key) {
    const NavRoute* route = find(key);
    return route ? *route : dashboardLink();
}

QString Navigation::title(const QString& key) {
    const NavRoute* route = find(key);
    // Links and pages carry their own title and unknown keys give an empty text; past this point
    // the route is an alias.
    if (!route || route->kind != Kind::alias)
        return route ? route->title : QString();
    // "library_issue_book" opens the library screen at "issues", which is the page of
    // "library_issues", so its title is "Issued Records".
    if (const NavRoute* page = pageRoute(route->screen, route->subpage))
        return page->title;
    // "reports_fees" opens sub-page "fees" of the reports screen, which no link or page row names.
    // The first page of that screen is "system_reports", so the title becomes "Reports".
    const std::vector<const NavRoute*> pages = screenPages(route->screen);
    return pages.empty() ? QString() : pages.front()->title;
}

const NavRoute& Navigation::dashboardLink() {
    // Relies on the dashboard being the first row; putting another row before it would also change
    // what resolve() falls back to.
    return routes().front();
}

const std::vector<NavGroup>& Navigation::staffGroups() {
    // Each key here has to equal the group text of the rows it gathers, because groupLinks()
    // compares the two exactly. The group is not always named after the screen: the staff screen's
    // links sit under "hrms", and the fees screen's links are split between "fees" and "finance".
    static const std::vector<NavGroup> groups{
        {QStringLiteral("academics"), QStringLiteral("Academics"), QStringLiteral("school")},
        {QStringLiteral("exams"), QStringLiteral("Examinations"), QStringLiteral("checklist")},
        {QStringLiteral("attendance"), QStringLiteral("Attendance"), QStringLiteral("how_to_reg")},
        {QStringLiteral("students"), QStringLiteral("Students"), QStringLiteral("groups")},
        {QStringLiteral("hrms"), QStringLiteral("HRMS"), QStringLiteral("badge")},
        {QStringLiteral("fees"), QStringLiteral("Fees"), QStringLiteral("account_balance_wallet")},
        {QStringLiteral("finance"), QStringLiteral("Finance"), QStringLiteral("sell")},
        {QStringLiteral("library"), QStringLiteral("Library"), QStringLiteral("chrome_reader_mode")},
        {QStringLiteral("comm"), QStringLiteral("Communication"), QStringLiteral("mark_email_read")},
        {QStringLiteral("system"), QStringLiteral("System"), QStringLiteral("settings_suggest")},
    };
    return groups;
}

// Keeps only rows of kind link, so "finance" yields five links and leaves out "finance_history",
// which is a page. An unknown group gives an empty list.
std::vector<const NavRoute*> Navigation::groupLinks(const QString& groupKey) {
    std::vector<const NavRoute*> links;
    // The check for an empty key matters because the dashboard and the student links have an empty
    // group; without it, an empty key would return all of them as one group.
    for (const NavRoute& route : routes())
        if (route.kind == Kind::link && !groupKey.isEmpty() && route.group == groupKey)
            links.push_back(&route);
    return links;
}

std::vector<const NavRoute*> Navigation::studentLinks() {
    // The student links have no group, so they are gathered by screen. A row of kind page added to
    // the student portal would therefore appear in this menu as well.
    return screenPages(ScreenId::studentPortal);
}

// Goes by screen, not by sidebar group: the fees screen gets twelve pages, six from "fees" and six
// from "finance", "finance_history" among them.
std::vector<const NavRoute*> Navigation::screenPages(ScreenId screen) {
    std::vector<const NavRoute*> pages;
    // Aliases repeat pages that are already listed; if they were kept, the exams screen would show
    // its "list" page three times.
    for (const NavRoute& route : routes())
        if (route.screen == screen && route.kind != Kind::alias)
            pages.push_back(&route);
    return pages;
}

// Both arguments are needed, since "daily_attendance" is a sub-page of the attendance screen and
// of the students screen. The result is never an alias, so following an alias takes one step and
// cannot loop. The pointer outlives the temporary list because it refers to the table.
const NavRoute* Navigation::pageRoute(ScreenId screen, const QString& subpage) {
    for (const NavRoute* route : screenPages(screen))
        if (route->subpage == subpage)
            return route;
    return nullptr;
}

QString Navigation::screenName(ScreenId screen) {
    // There is no default branch, so compilers that check switches over enums can point out a
    // screen added without a name.
    switch (screen) {
    case ScreenId::dashboard:
        return QStringLiteral("DashboardScreen");
    case ScreenId::academics:
        return QStringLiteral("AcademicsScreen");
    case ScreenId::exams:
        return QStringLiteral("ExamsScreen");
    case ScreenId::attendance:
        return QStringLiteral("AttendanceScreen");
    case ScreenId::students:
        return QStringLiteral("StudentsScreen");
    case ScreenId::staff:
        return QStringLiteral("StaffScreen");
    case ScreenId::fees:
        return QStringLiteral("FeesScreen");
    case ScreenId::library:
        return QStringLiteral("LibraryScreen");
    case ScreenId::communication:
        return QStringLiteral("CommunicationScreen");
    case ScreenId::system:
        return QStringLiteral("SystemScreen");
    case ScreenId::reports:
        return QStringLiteral("ReportsScreen");
    case ScreenId::studentPortal:
        return QStringLiteral("StudentPortalScreen");
    }
    // Reached only by a value outside the listed screens, such as one cast from an integer; the
    // name is then empty.
    return {};
}

// Looks at the text of the key alone, so it also answers for keys whose row has no group: the
// alias "library_issue_book" gives "library".
QString Navigation::groupOf(const QString& routeKey) {
    // The trailing underscore is part of the match: "student_fees" does not begin with "students_"
    // and gets no group, and neither does the bare alias "exams". No prefix here begins another,
    // so their order does not affect the result.
    static const std::vector<std::pair<QString, QString>> prefixes{
        {QStringLiteral("academics_"), QStringLiteral("academics")},
        {QStringLiteral("exams_"), QStringLiteral("exams")},
        {QStringLiteral("attendance_"), QStringLiteral("attendance")},
        {QStringLiteral("students_"), QStringLiteral("students")},
        {QStringLiteral("staff_"), QStringLiteral("hrms")},
        {QStringLiteral("fees_"), QStringLiteral("fees")},
        {QStringLiteral("finance_"), QStringLiteral("finance")},
        {QStringLiteral("library_"), QStringLiteral("library")},
        {QStringLiteral("comm_"), QStringLiteral("comm")},
        {QStringLiteral("system_"), QStringLiteral("system")},
    };
    for (const auto& [prefix, group] : prefixes)
        if (routeKey.startsWith(prefix))
            return group;
    return {};
}
