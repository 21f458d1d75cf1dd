/*
 * Drives the staff screen as a user would, against a scripted local server, and checks what
 * tables, dialogs, toasts and the clipboard show and which requests go out. A screen test usually
 * seeds the server's lists, opens a subpage, waits for the rows, acts by clicks and typed text and
 * then reads the outcome. Seeding comes before opening because the pages get their records from
 * the server. Recorded requests are often cleared just before an action, so that what is read
 * afterwards belongs to that action. The CSV, leave name and permission helpers are also called
 * directly, with no page involved.
 */
#include "core/staff/StaffAttendanceCsv.h"
#include "core/staff/StaffLeaves.h"
#include "core/staff/StaffPayroll.h"
#include "core/staff/StaffRecord.h"
#include "core/storage/LocalStorage.h"
#include "core/storage/SecretProtector.h"
#include "providers/school_data/StaffStore.h"
#include "screens/staff/StaffAttendancePage.h"
#include "screens/staff/StaffCsv.h"
#include "screens/staff/StaffDirectoryPage.h"
#include "screens/staff/StaffLeavesPage.h"
#include "screens/staff/StaffPolicyPages.h"
#include "screens/staff/StaffSalaryPage.h"
#include "screens/staff/StaffScreen.h"
#include "support/CsvColumns.h"
#include "support/TestSupport.h"
#include "support/screen/ScreenDrivers.h"
#include "support/screen/ScreenFixture.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/CsvImportDialog.h"
#include "widgets/forms/DateTimePicker.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/frame/PlaceholderPage.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/KpiCard.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QtCore/qfloat16.h>

using namespace ScreenDrivers;

namespace {

// Holds the signed-in session, the scripted server and the screen for one test. setUp() must have
// succeeded before open() is called, since the page's first requests need both the sign-in and the
// list routes registered there.
struct Fixture : ScreenFixture<StaffScreen> {
    bool setUp() {
        tearDown();
        if (!signedIn.setUp())
            return false;
        // Routes that no test scripts answer 200 with an empty "data" array, so a page that asks
        // for something unseeded sees an empty list and raises no error toast. Several tests
        // compare the toast text exactly and would be upset by a stray one.
        server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        // Ties each collection path to the cache name its list is kept under. The name
        // "staff_leaves" has to stay as it is: two tests write a new list under that very key
        // through LocalStorage::setCachedData to play a finished sync.
        lists = std::make_unique<ListServer>(
            server(),
            ListServer::Collections{{QStringLiteral("/staff"), QStringLiteral("staff_list")},
                                    {QStringLiteral("/staff/roles"), QStringLiteral("staff_roles")},
                                    {QStringLiteral("/staff/leaves"), QStringLiteral("staff_leaves")}});
        return true;
    }
    // Counts the screen as open once a GET of /staff/leaves has been recorded, whichever subpage
    // was asked for. That says the request arrived, not that the table is filled, so tests go on
    // to wait for a row count with QTRY_COMPARE.
    bool open(const QString& subpage, int width = 1280, int height = 860) {
        return openScreen(subpage, width, height,
                          [this] { return server().requests("GET", "/staff/leaves").size() >= 1; });
    }
    StaffDirectoryPage* directory() const { return page<StaffDirectoryPage>(); }
};

// Three applications in different shapes: the first nests its staff member and leave type as
// objects, the second has flat fields and a fixed date in 2019, the third uses "type" and
// "start_date" and has neither days nor status. The current year is put in for every %1, so the
// default year filter keeps the first and third and drops the 2019 one. The id "L 42" holds a
// space, which has to be escaped in a request path.
Json leaveList() {
    const QString year = QString::number(QDate::currentDate().year());
    Json list = Json::parse(QStringLiteral(R"([
        {"id":40,"staff_id":"1","staff":{"id":1,"name":"Asha","employee_id":"EMP-0042","department":"Science"},
         "leave_type":{"name":"Sick Leave","is_paid":"0"},"from_date":"%1-03-02","to_date":"%1-03-04",
         "number_of_days":3,"reason":"Fever","status":"pending"},
        {"id":41,"staff_name":"Mala","leave_type":"Casual Leave","from_date":"2019-05-01","status":"Approved"},
        {"id":"L 42","staff_id":7,"type":"Earned","start_date":"%1-07-10","reason":"Travel, family"}
    ])")
                                .arg(year)
                                .toStdString());
    // Quotes inside a name exercise the CSV escaping: leaveExport expects this value as "Mala
    // ""M""", with each inner quote doubled.
    list[1]["staff_name"] = "Mala \"M\"";
    return list;
}

// Four members, each lacking something different. Asha is complete; Kiran has split names, a role
// but no designation and no employee code; number 3 has no name or salary; Mala has a text id, a
// salary with a comma, a day-first date and no status. Tests address them by position 0 to 3, and
// many expected counts and texts rest on this order, so a new member belongs at the end and still
// changes the counts.
Json staffList() {
    return Json::parse(R"([
        {"id":1,"employee_id":"EMP-0042","name":"Asha Liberman","designation":"Teacher","department":"Science",
         "mobile":"9876543210","email":"asha@school.in","salary":42000,"status":"Active",
         "father_husband_name":"Ravi","qualification":"M.Sc","joining_date":"2024-04-01","address":"12 Hill Rd"},
        {"id":2,"first_name":"Kiran","last_name":"Rao","role":"Librarian","email":"kiran@LIBrary.org",
         "status":"INACTIVE","salary":25000.0},
        {"id":3,"department":"Accounts","status":"On Leave","qualification":"libra"},
        {"id":"T 4","name":"Mala","email":"mala@school.in","salary":"45,000","joining_date":"01/04/2024"}
    ])");
}

} // namespace

// One fixture serves the whole class and is rebuilt around each test, so no test may rely on what
// another left behind. Tables are addressed by view row and column number: in the directory,
// column 0 is the code, 1 the name, 4 the salary and 6 the row buttons. A moved column therefore
// shows up here as wrong text or a click that finds nothing.
class StaffScreenTest final : public QObject {
    Q_OBJECT

    Fixture f;

private Q_SLOTS:
    // Qt Test calls init() before every test function and again before every data row, so each row
    // starts with a new server and session. When the QVERIFY here fails, the test body is not run.
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    // Every page opens under its own header (an unknown key shows the directory); the pills follow
    // the page table.
    void pagesAndHeaders_data() {
        // The columns have to be declared before the first newRow(), which Qt Test insists on.
        // Each row then gives the key to open, the page key expected, the title and the header
        // buttons in order.
        f.pageColumns();
        const QStringList none;
        QTest::newRow("directory") << "directory"
                                   << "directory"
                                   << "Staff Directory"
                                   << QStringList{"Export", "Import", "Add Staff Member"};
        QTest::newRow("unknown key") << "nothing_here"
                                     << "directory"
                                     << "Staff Directory"
                                     << QStringList{"Export", "Import", "Add Staff Member"};
        QTest::newRow("attendance") << "attendance"
                                    << "attendance"
                                    << "Staff Daily Attendance" << QStringList{"Export", "Import"};
        QTest::newRow("leaves") << "leaves"
                                << "leaves"
                                << "Leave Applications" << QStringList{"Export", "New Application"};
        QTest::newRow("leave_balances") << "leave_balances"
                                        << "leave_balances"
                                        << "Staff Leave Balances" << QStringList{"Export"};
        QTest::newRow("leave_types") << "leave_types"
                                     << "leave_types"
                                     << "Leave Types Configuration" << none;
        QTest::newRow("leave_settings") << "leave_settings"
                                        << "leave_settings"
                                        << "Leave Policy Settings" << none;
        QTest::newRow("salary") << "salary"
                                << "salary"
                                << "Staff Salary & Payroll Management" << QStringList{"Export"};
        QTest::newRow("roles") << "roles"
                               << "roles"
                               << "Roles & RBAC Permissions" << none;
    }
    void pagesAndHeaders() {
        QFETCH(QString, key);
        // Only "key" is fetched here; the page key, title and buttons of the row are left to
        // verifyPage(). The PlaceholderPage check catches a key that is in the page table but has
        // no real page behind it.
        QVERIFY(f.open(key));
        QVERIFY(!qobject_cast<PlaceholderPage*>(f.screen->currentPage()));
        f.verifyPage(f.screen->currentPage());
        // The order counts as well as the content, and the same eight pills are expected for every
        // row, including the unknown key. A page added to the screen needs its key here and a row
        // in the data function.
        QCOMPARE(f.screen->pillKeys(), QStringList({"directory", "attendance", "leaves", "leave_balances",
                                                    "leave_types", "leave_settings", "salary", "roles"}));
    }

    void directoryTableAndSearch() {
        f.seed("/staff", staffList());
        QVERIFY(f.open("directory"));
        AppErpTable* table = f.directory()->table();
        QTRY_COMPARE(table->rowCount(), 4);
        QCOMPARE(table->countLabel(), QStringLiteral("4 Members"));
        QCOMPARE(cellText(table, 0, 0), QStringLiteral("EMP-0042"));
        // A member without an employee code (one added here, not yet answered) gets none invented.
        QCOMPARE(cellText(table, 1, 0), QStringLiteral("—"));
        // Fallbacks for incomplete records: the name is joined from "first_name" and "last_name",
        // "role" stands in for a missing designation, and a record with no name at all is called
        // by its id, so id 3 gives "Staff Member 3".
        QVERIFY(cellText(table, 1, 1).contains(QStringLiteral("Kiran Rao")));
        QVERIFY(cellText(table, 1, 1).contains(QStringLiteral("Librarian")));
        QVERIFY(cellText(table, 2, 1).contains(QStringLiteral("Staff Member 3")));
        QVERIFY(cellText(table, 2, 1).contains(QStringLiteral("Faculty Teacher")));
        QCOMPARE(cellText(table, 0, 4), QStringLiteral("₹42000"));
        // A whole salary is shown whole whatever the server's number type (25000.0 here).
        QCOMPARE(cellText(table, 1, 4), QStringLiteral("₹25000"));
        QCOMPARE(cellText(table, 3, 4), QStringLiteral("₹45,000"));
        // A missing salary is not invented.
        QCOMPARE(cellText(table, 2, 4), QStringLiteral("—"));

        // Name parts or e-mail, any letter case; not the qualification.
        typeInto(table->searchBox(), QStringLiteral("LiB"));
        QTRY_COMPARE(table->rowCount(), 2);
        QCOMPARE(table->sourceRow(0), 0);
        QCOMPARE(table->sourceRow(1), 1);
        QCOMPARE(cellText(table, 1, 0), QStringLiteral("—"));
        // A search of blanks only counts as no search, so all four rows return. Without trimming,
        // the space would be looked for literally and members with no space in the searched fields
        // would vanish.
        typeInto(table->searchBox(), QStringLiteral(" "));
        QTRY_COMPARE(table->rowCount(), 4);
        typeInto(table->searchBox(), QStringLiteral("rao"));
        QTRY_COMPARE(table->rowCount(), 1);
        // No placeholder code by position either.
        QCOMPARE(cellText(table, 0, 0), QStringLiteral("—"));
        // The search survives a visit to another staff page.
        f.screen->showSubpage(QStringLiteral("roles"));
        // The directory is asked for again after the switch, because the table pointer taken
        // earlier belongs to the page as it was before leaving. Both the text in the box and its
        // effect on the rows are checked, since either could be restored without the other.
        f.screen->showSubpage(QStringLiteral("directory"));
        QTRY_COMPARE(f.directory()->table()->rowCount(), 1);
        QCOMPARE(f.directory()->table()->searchBox()->text(), QStringLiteral("rao"));
    }

    // A school of a few hundred staff is listed after the page's first frame, then searched as
    // a small one is; a search that finds nobody says so. The salary register follows its frame too.
    void directoryOfAFewHundredStaff() {
        // Ids start at 1, so view row 299 holds "Member 300". The records have no salary, which
        // the salary register further down has to list all the same.
        Json staff = Json::array();
        for (int i = 1; i <= 300; ++i)
            staff.push_back(Json{{"id", i}, {"name", "Member " + std::to_string(i)}, {"status", "Active"}});
        f.seed("/staff", staff);
        QVERIFY(f.open("directory"));
        AppErpTable* table = f.directory()->table();
        QTRY_COMPARE(table->rowCount(), 300);
        QCOMPARE(table->countLabel(), QStringLiteral("300 Members"));
        QVERIFY(cellText(table, 299, 1).contains(QStringLiteral("Member 300")));
        // "member 299" occurs in one name only. A shorter text such as "member 29" would match 29
        // and 290 to 299, eleven rows in all.
        typeInto(table->searchBox(), QStringLiteral("member 299"));
        QTRY_COMPARE(table->rowCount(), 1);
        typeInto(table->searchBox(), QStringLiteral("nobody"));
        QTRY_COMPARE(table->rowCount(), 0);
        QCOMPARE(table->emptyText(), QStringLiteral("No records found"));

        // The salary register the same way.
        f.screen->showSubpage(QStringLiteral("salary"));
        // Changing the subpage brings in a table of its own, and the search for "nobody" typed in
        // the directory does not carry over to it: all 300 members are listed.
        AppErpTable* salaries = f.page<StaffSalaryPage>()->table();
        QTRY_COMPARE(salaries->rowCount(), 300);
        QCOMPARE(salaries->countLabel(), QStringLiteral("300 Staff"));
        QCOMPARE(salaries->emptyText(), QStringLiteral("No records found"));
    }

    // Opens the profile of a complete record and of a nearly empty one, to pin the fallback texts.
    // The dialog has placeholders of its own: member 3 is "Faculty Member" here, but "Faculty
    // Teacher" in the directory table.
    void profileDialog() {
        f.seed("/staff", staffList());
        QVERIFY(f.open("directory"));
        AppErpTable* table = f.directory()->table();
        QTRY_COMPARE(table->rowCount(), 4);
        clickNamed(table, 0, 6, "view");
        AppModalDialog* d = f.dialog("staffProfile");
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Asha Liberman"));
        QCOMPARE(d->subtitleLabel()->text(), QStringLiteral("Employee Code: EMP-0042 • Status: Active"));
        QCOMPARE(d->findChild<QLabel*>("profileDesignation")->text(), QStringLiteral("Teacher | Science"));
        QCOMPARE(d->findChild<QLabel*>("profileJoiningDate")->text(), QStringLiteral("01 Apr, 2024"));
        // Both profiles are looked up under the name "staffProfile", so the first is closed before
        // the second opens; otherwise the next lookup could hand back Asha's dialog.
        d->closeWith();
        clickNamed(table, 2, 6, "view");
        d = f.dialog("staffProfile");
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Staff Member Profile"));
        QCOMPARE(d->subtitleLabel()->text(), QStringLiteral("Employee Code: - • Status: On Leave"));
        QCOMPARE(d->findChild<QLabel*>("profileDesignation")->text(),
                 QStringLiteral("Faculty Member | Accounts"));
        QCOMPARE(d->findChild<QLabel*>("profileSalary")->text(), QStringLiteral("—"));
        QCOMPARE(d->findChild<QLabel*>("profileJoiningDate")->text(), QStringLiteral("—"));
    }

    // Under a search the removal acts on the chosen record; a refusal shows the server's message
    // and brings the row back.
    void deleteUnderSearch() {
        // The search "lib" leaves Asha and Kiran, so view row 1 is Kiran with id 2. The dialog's
        // message and the request path /staff/2 are both checked against him.
        f.seed("/staff", staffList());
        QVERIFY(f.open("directory"));
        AppErpTable* table = f.directory()->table();
        QTRY_COMPARE(table->rowCount(), 4);
        typeInto(table->searchBox(), QStringLiteral("lib"));
        QTRY_COMPARE(table->rowCount(), 2);
        clickNamed(table, 1, 6, "delete");
        AppModalDialog* d = f.dialog("deleteStaff");
        QVERIFY(d);
        QCOMPARE(
            d->findChild<QLabel*>("deleteStaffMessage")->text(),
            QStringLiteral("Are you sure you want to remove staff member \"Kiran Rao\"? This record will be "
                           "archived locally and synchronized with the server."));
        // The refusal is set for the next matching request only, so the second attempt below goes
        // through. clear() then empties the record of requests but leaves the scripted refusal in
        // place, as the error toast shows.
        f.refuseNext("DELETE", "/staff/2", 422, "Staff has open payroll");
        f.server().clear();
        confirm(d);
        QTRY_COMPARE(f.toast(), QStringLiteral("Staff has open payroll"));
        QVERIFY(f.toastIsError());
        QTRY_COMPARE(f.directory()->table()->rowCount(), 2);
        // The count of 2 just above shows that the row came back with the search still applied;
        // without it there would be 4. The table is fetched anew from the page for the second
        // attempt instead of reusing the earlier pointer.
        clickNamed(f.directory()->table(), 1, 6, "delete");
        confirm(f.dialog("deleteStaff"));
        QTRY_COMPARE(f.toast(), QStringLiteral("Staff \"Kiran Rao\" deleted."));
        QVERIFY(changesSent(f.server()).contains(QStringLiteral("DELETE /staff/2")));
    }

    // Confirms an untouched form first, then one with three malformed values. In the first pass
    // six fields complain, in the order findChildren() meets them, so moving a field in the form
    // can change the expected list. Salary, designation, department and date raise no error there,
    // as the form opens with values for them.
    void registerChecksFields() {
        QVERIFY(f.open("directory"));
        QTest::mouseClick(f.directory()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("registerStaff");
        QVERIFY(d);
        f.server().clear();
        confirm(d);
        QVERIFY(f.dialog("registerStaff"));
        QStringList errors;
        for (FormField* field : d->findChildren<FormField*>())
            if (!field->error().isEmpty())
                errors << field->error();
        QCOMPARE(errors, QStringList({"Full Name is required", "Father's / Husband's Name is required",
                                      "Email is required", "Mobile is required", "Qualification is required",
                                      "Address is required"}));
        typeInto(d->findChild<QLineEdit*>("staffField_email"), "no-at-sign");
        // Nine digits between two spaces make eleven characters, yet the field is refused: it is
        // the digits that are counted, not the length of the text.
        typeInto(d->findChild<QLineEdit*>("staffField_mobile"), " 987654321 ");
        typeInto(d->findChild<QLineEdit*>("staffField_salary"), "-5");
        confirm(d);
        errors.clear();
        for (FormField* field : d->findChildren<FormField*>())
            if (!field->error().isEmpty())
                errors << field->error();
        QVERIFY(errors.contains("Invalid email"));
        QVERIFY(errors.contains("Must be at least 10 digits"));
        QVERIFY(errors.contains("Must be > 0"));
        QVERIFY(changesSent(f.server()).isEmpty());
    }

    // A value no reader takes is told under its field and nothing is sent, in both forms.
    void refusesUnreadableValues_data() {
        // Ten bad values, each run through the register form and the edit form, give twenty rows.
        // Every row names one field, the text put into it and the one message expected under it.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const QString digits = QStringLiteral("Use digits only, with a leading +, spaces, - or brackets");
        const QString date = QStringLiteral("Enter a real date as YYYY-MM-DD, from 1970-01-01 to 2100-01-01");
        const QString amount = QStringLiteral("Enter the amount in rupees as digits, e.g. 150 or 150.50");
        const QString ceiling = QStringLiteral("Enter an amount of at most ₹99,99,99,99,999.99");
        // The text is decoded as UTF-8 and the field name as Latin-1, so a row may hold non-ASCII
        // input while field names stay plain. The field name is later appended to "staffField_" to
        // find the input.
        const auto row = [](const char* name, bool edit, const char* field, const char* text,
                            const QString& e) {
            QTest::newRow(name) << edit << QString::fromLatin1(field) << QString::fromUtf8(text) << e;
        };
        for (const bool edit : {false, true}) {
            const QByteArray form = edit ? "edit: " : "register: ";
            // Returns a std::string by value, and the c_str() taken from it in each call stays
            // valid until that row() call has ended. That is long enough, because newRow() makes
            // its own copy of the tag.
            const auto named = [&form](const char* name) { return QByteArray(form + name).toStdString(); };
            row(named("salary exponent").c_str(), edit, "salary", "1e5", amount);
            row(named("salary thousandth").c_str(), edit, "salary", "0.001",
                QStringLiteral("Enter at most two decimals (paise), e.g. 150.50"));
            // Seventeen digits against a ceiling of 99,99,99,99,999.99, which has eleven before
            // the point. The value is well formed, so it gets the message about the limit and not
            // the one about digits.
            row(named("salary seventeen nines").c_str(), edit, "salary", "99999999999999999", ceiling);
            // "12,50" could be meant as 12.50 or as 1250. A comma is taken only as a thousands
            // separator with three digits after it, as in 1,250, so the text is refused with a
            // hint and not read as either amount.
            row(named("salary decimal comma").c_str(), edit, "salary", "12,50",
                QStringLiteral(
                    "Write paise after a point, e.g. 12.50: a comma only groups thousands (1,250)"));
            row(named("mobile letters").c_str(), edit, "mobile", "abcdefghij", digits);
            row(named("mobile plus signs").c_str(), edit, "mobile", "++++++++++", digits);
            row(named("alternate mobile letters").c_str(), edit, "alternate_mobile", "call office", digits);
            row(named("no such day").c_str(), edit, "joining_date", "2026-02-30", date);
            row(named("a word for a day").c_str(), edit, "joining_date", "yesterday", date);
            row(named("day first").c_str(), edit, "joining_date", "31/12/2026", date);
        }
    }
    void refusesUnreadableValues() {
        QFETCH(bool, edit);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, error);
        // Seeded for both forms, though only the edit path needs the list: it opens Asha's record,
        // whose other fields are all acceptable. The register path fills its required fields with
        // good values instead. Either way the field under test is the only one that can complain.
        f.seed("/staff", staffList());
        QVERIFY(f.open("directory"));
        AppModalDialog* d = nullptr;
        if (edit) {
            QTRY_COMPARE(f.directory()->table()->rowCount(), 4);
            clickNamed(f.directory()->table(), 0, 6, "edit");
            d = f.dialog("editStaff");
        } else {
            QTest::mouseClick(f.directory()->header()->actionButton(), Qt::LeftButton);
            d = f.dialog("registerStaff");
            QVERIFY(d);
            typeInto(d->findChild<QLineEdit*>("staffField_name"), "Aster Pell");
            typeInto(d->findChild<QLineEdit*>("staffField_father_husband_name"), "Bastor Pell");
            typeInto(d->findChild<QLineEdit*>("staffField_email"), "a@b.in");
            typeInto(d->findChild<QLineEdit*>("staffField_mobile"), "98765 43210");
            typeInto(d->findChild<QLineEdit*>("staffField_qualification"), "B.Ed");
            typeInto(d->findChild<QLineEdit*>("staffField_address"), "1 Lane");
        }
        QVERIFY(d);
        // The joining date is picked, not typed: the test writes it as a stored record could hold it.
        auto* input = d->findChild<QLineEdit*>(QStringLiteral("staffField_") + field);
        QVERIFY(input);
        // setText() replaces whatever the field holds and works where typing would not. It also
        // puts the stored date of the edit form out of the way, so the bad text stands alone.
        input->setText(text);
        f.server().clear();
        confirm(d);
        QVERIFY(f.dialog(edit ? "editStaff" : "registerStaff"));
        QStringList errors;
        for (FormField* box : d->findChildren<FormField*>())
            if (!box->error().isEmpty())
                errors << box->error();
        // Compares the whole list, not just one entry: exactly one field may complain. A second
        // message would mean that the check has spread to a neighbouring field or that the
        // prepared form is no longer valid.
        QCOMPARE(errors, QStringList{error});
        QVERIFY(changesSent(f.server()).isEmpty());
    }

    // Expected bodies are compared byte for byte, so key order, the number form (25000, not
    // "25000") and empty strings all count. "Senior Teacher", "Academics" and 25000 are never
    // entered by the test; they are what the form starts with.
    void registerBody_data() {
        QTest::addColumn<bool>("login");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("without login")
            << false
            << QByteArray(
                   R"({"name":"Aster Pell","father_husband_name":"Bastor Pell","email":"a@b.in",)"
                   R"("mobile":"98765-43210","alternate_mobile":"","qualification":"B.Ed",)"
                   R"("designation":"Senior Teacher","department":"Academics","joining_date":"2025-06-02",)"
                   R"("salary":25000,"address":"1 Lane","status":"Active","login_access":false})");
        // With login access the body gains "role" and "password" at its end, and the label
        // "General Staff" is sent as "Staff". The password keeps its outer spaces, while the name
        // typed as " Aster Pell " is sent trimmed.
        QTest::newRow("general staff login")
            << true
            << QByteArray(
                   R"({"name":"Aster Pell","father_husband_name":"Bastor Pell","email":"a@b.in",)"
                   R"("mobile":"98765-43210","alternate_mobile":"","qualification":"B.Ed",)"
                   R"("designation":"Senior Teacher","department":"Academics","joining_date":"2025-06-02",)"
                   R"("salary":25000,"address":"1 Lane","status":"Active","login_access":true,)"
                   R"("role":"Staff","password":" pass word "})");
    }
    void registerBody() {
        QFETCH(bool, login);
        QFETCH(QByteArray, body);
        // Replaces the calendar with a function that answers at once with 2 June 2025, which the
        // body holds as "2025-06-02". The replacement is static, not tied to this dialog, so it is
        // undone with an empty function once the form has been confirmed.
        DateTimePicker::setDatePicker(
            [](QWidget*, QDate, std::function<void(QDate)> chosen) { chosen(QDate(2025, 6, 2)); });
        QVERIFY(f.open("directory"));
        QTest::mouseClick(f.directory()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("registerStaff");
        QVERIFY(d);
        typeInto(d->findChild<QLineEdit*>("staffField_name"), " Aster Pell ");
        typeInto(d->findChild<QLineEdit*>("staffField_father_husband_name"), "Bastor Pell");
        typeInto(d->findChild<QLineEdit*>("staffField_email"), "a@b.in");
        typeInto(d->findChild<QLineEdit*>("staffField_mobile"), "98765-43210");
        typeInto(d->findChild<QLineEdit*>("staffField_qualification"), "B.Ed");
        typeInto(d->findChild<QLineEdit*>("staffField_address"), "1 Lane");
        QTest::mouseClick(d->findChild<QToolButton*>("staffJoiningDatePick"), Qt::LeftButton);
        if (login) {
            d->findChild<QCheckBox*>("staffLoginSwitch")->setChecked(true);
            f.choose("staffRoleField", "General Staff");
            // "short" has five characters and keeps the dialog open; the eleven characters of "
            // pass word " are accepted, inner and outer spaces included. typeInto() replaces the
            // old text, otherwise the body would hold both passwords run together.
            typeInto(d->findChild<QLineEdit*>("staffPasswordField"), "short");
            confirm(d);
            QVERIFY(f.dialog("registerStaff"));
            typeInto(d->findChild<QLineEdit*>("staffPasswordField"), " pass word ");
        }
        // Cleared after the refused attempt and right before the good one, so that bodyOf() reads
        // the POST this confirmation causes.
        f.server().clear();
        confirm(d);
        DateTimePicker::setDatePicker({});
        QTRY_VERIFY(!f.dialog("registerStaff"));
        QCOMPARE(bodyOf(f.server(), "POST", "/staff"), body);
        QTRY_COMPARE(f.toast(), QStringLiteral("Staff member registered successfully!"));
    }

    // Offline, the registration is queued once with its password sealed, and the row shows at once.
    void registerOfflineSealsThePassword() {
        // The page is opened while the server can still be reached, since open() waits for a
        // recorded request. Only then is the network cut, so the registration is the first thing
        // to meet the missing connection.
        QVERIFY(f.open("directory"));
        f.cutNetwork();
        QTest::mouseClick(f.directory()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("registerStaff");
        typeInto(d->findChild<QLineEdit*>("staffField_name"), "Aster");
        typeInto(d->findChild<QLineEdit*>("staffField_father_husband_name"), "B");
        typeInto(d->findChild<QLineEdit*>("staffField_email"), "a@b.in");
        typeInto(d->findChild<QLineEdit*>("staffField_mobile"), "9876543210");
        typeInto(d->findChild<QLineEdit*>("staffField_qualification"), "B.Ed");
        typeInto(d->findChild<QLineEdit*>("staffField_address"), "1 Lane");
        d->findChild<QCheckBox*>("staffLoginSwitch")->setChecked(true);
        typeInto(d->findChild<QLineEdit*>("staffPasswordField"), "secret99");
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("registerStaff"));
        QVERIFY(changesSent(f.server()).isEmpty());
        QCOMPARE(f.signedIn.sync().queueCount(), 1);
        const Json entry = LocalStorage::getSyncQueue().front();
        // The whole queue entry is searched as text, not just its password field, so a plain copy
        // anywhere in the entry would be found. The next check makes sure that the sealed value
        // can still be opened to the original, which sending it later depends on.
        QVERIFY(!QByteArray::fromStdString(entry.dump()).contains("secret99"));
        QCOMPARE(SecretProtector::unprotect(toQString(entry["payload"]["password"].get<std::string>())),
                 std::optional<QString>(QStringLiteral("secret99")));
        QTRY_COMPARE(f.directory()->table()->rowCount(), 1);
        // The row shown while offline comes from the store, and the record there must have no
        // "password" key at all, sealed or not.
        QVERIFY(!f.store().staff().staff()->front().contains("password"));
    }

    // The edit form shows only what the record holds; what the user did not touch goes back as
    // stored, and an unreadable date keeps its text.
    void editSendsStoredValues() {
        // Two records are opened in turn. Mala's has gaps and odd formats and shows how the form
        // loads; Asha's is complete and shows what an edit of one field sends.
        f.seed("/staff", staffList());
        QVERIFY(f.open("directory"));
        AppErpTable* table = f.directory()->table();
        QTRY_COMPARE(table->rowCount(), 4);
        clickNamed(table, 3, 6, "edit");
        AppModalDialog* d = f.dialog("editStaff");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLineEdit*>("staffField_designation")->text(), QString());
        QCOMPARE(d->findChild<QLineEdit*>("staffField_department")->text(), QString());
        QCOMPARE(d->findChild<QLineEdit*>("staffField_joining_date")->text(), QStringLiteral("01/04/2024"));
        QCOMPARE(d->findChild<QLineEdit*>("staffField_salary")->text(), QStringLiteral("45,000"));
        d->closeWith();

        clickNamed(table, 0, 6, "edit");
        d = f.dialog("editStaff");
        QVERIFY(d);
        // Only the department is touched, and it is sent trimmed as "Physics". The PUT still
        // carries every form field: "alternate_mobile" goes out as "" although the stored record
        // lacks it, and the salary stays the number 42000. The login keys of the register form are
        // not part of this body.
        typeInto(d->findChild<QLineEdit*>("staffField_department"), " Physics ");
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("editStaff"));
        QCOMPARE(
            bodyOf(f.server(), "PUT", "/staff/1"),
            QByteArray(
                R"({"id":1,"name":"Asha Liberman","father_husband_name":"Ravi","email":"asha@school.in",)"
                R"("mobile":"9876543210","alternate_mobile":"","qualification":"M.Sc",)"
                R"("designation":"Teacher","department":"Physics","joining_date":"2024-04-01",)"
                R"("salary":42000,"address":"12 Hill Rd","status":"Active"})"));
        QTRY_COMPARE(f.toast(), QStringLiteral("Staff member details updated!"));
    }

    // Confirms the form without any change, which still sends the PUT. The refusal is written into
    // the dialog's own "formError" label and the dialog stays, so the user's entries are not lost;
    // a refused delete, by contrast, is told by toast.
    void editRefusedKeepsTheDialog() {
        f.seed("/staff", staffList());
        QVERIFY(f.open("directory"));
        AppErpTable* table = f.directory()->table();
        QTRY_COMPARE(table->rowCount(), 4);
        clickNamed(table, 0, 6, "edit");
        AppModalDialog* d = f.dialog("editStaff");
        f.refuseNext("PUT", "/staff/1", 422, "Email already taken");
        confirm(d);
        QTRY_COMPARE(d->findChild<QLabel*>("formError")->text(), QStringLiteral("Email already taken"));
        QVERIFY(f.dialog("editStaff"));
    }

    void directoryExport() {
        f.seed("/staff", staffList());
        QVERIFY(f.open("directory"));
        QTRY_COMPARE(f.directory()->table()->rowCount(), 4);
        QTest::mouseClick(f.directory()->header()->exportButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("exportStaffCsv");
        QVERIFY(d);
        QCOMPARE(d->subtitleLabel()->text(), QStringLiteral("4 staff records exported (1:1 website schema)"));
        const QString csv = QGuiApplication::clipboard()->text();
        const QStringList lines = csv.split('\n');
        // The text begins with a byte order mark, which is part of the first header cell; a reader
        // that compares header names has to take it off first. These are thirteen columns, and the
        // import test staffExportReadsBack relies on their names.
        QCOMPARE(lines[0],
                 QStringLiteral("\uFEFFEmployee ID,Name,Father/Husband Name,Mobile,Alternate Mobile,Email,"
                                "Designation,Department,Joining Date,Qualification,Salary,Address,Status"));
        QCOMPARE(lines[1],
                 QStringLiteral(R"("EMP-0042","Asha Liberman","Ravi","9876543210","","asha@school.in",)"
                                R"("Teacher","Science","2024-04-01","M.Sc",42000,"12 Hill Rd","Active")"));
        // Unknown values stay empty: no code, salary or status is made up.
        QCOMPARE(lines[3], QStringLiteral(R"("","","","","","","","Accounts","","libra",,"","On Leave")"));
        QCOMPARE(
            lines[4],
            QStringLiteral(R"("","Mala","","","","mala@school.in","","","01/04/2024","","45,000","","")"));
    }

    // The selected chip of each register row, in row order.
    static QStringList selectedMarks(AppErpTable* table) {
        // A row with no checked chip gives "-", so the result has one entry for each row and can
        // be compared with a plain list. The function takes a parameter and returns a value, so Qt
        // Test does not run it as a test even though it stands among the private slots.
        QStringList marks;
        for (int row = 0; row < table->rowCount(); ++row) {
            QString mark = QStringLiteral("-");
            for (const AppCellItem& item : items(table, row, 3))
                if (item.checked)
                    mark = item.text;
            marks << mark;
        }
        return marks;
    }

    // Marks stay with the staff member when a fetch reorders the list.
    void registerMarksFollowTheStaffMember() {
        // Kiran (row 1) is marked A and Mala (row 3) L. After the list is turned round Mala is row
        // 0 and Kiran row 2, so "-, A, -, L" has to become "L, -, A, -". Marks kept by row number
        // would stay at 1 and 3.
        f.seed("/staff", staffList());
        QVERIFY(f.open("attendance"));
        auto* page = f.page<StaffAttendancePage>();
        QVERIFY(page);
        AppErpTable* table = page->table();
        QTRY_COMPARE(table->rowCount(), 4);
        QCOMPARE(table->countLabel(), QStringLiteral("4 Faculty"));
        QCOMPARE(cellText(table, 2, 0), QStringLiteral("—"));
        QCOMPARE(cellText(table, 2, 1), QStringLiteral("Faculty Member 3"));
        QCOMPARE(cellText(table, 0, 2), QStringLiteral("Teacher"));
        QCOMPARE(cellText(table, 1, 2), QStringLiteral("Librarian"));
        clickNamed(table, 1, 3, "A");
        clickNamed(table, 3, 3, "L");
        // Unmarked rows whose staff member the server holds no mark for show no chip.
        QCOMPARE(selectedMarks(table), QStringList({"-", "A", "-", "L"}));
        Json reordered = staffList();
        std::reverse(reordered.begin(), reordered.end());
        f.seed("/staff", reordered);
        // waitFor() runs the event loop until the fetch has finished. The page may repaint a
        // little later, which is why the marks are then polled with QTRY_COMPARE.
        QCoro::waitFor(f.store().fetchStaff());
        QTRY_COMPARE(selectedMarks(table), QStringList({"L", "-", "A", "-"}));
        // The marks survive a visit to another staff page; nothing was sent.
        f.screen->showSubpage(QStringLiteral("directory"));
        f.screen->showSubpage(QStringLiteral("attendance"));
        QCOMPARE(selectedMarks(f.page<StaffAttendancePage>()->table()), QStringList({"L", "-", "A", "-"}));
        QVERIFY(changesSent(f.server()).isEmpty());
    }

    // "Mark All Present" marks every row and records the day through the attendance import.
    void markAllPresentRecordsTheDay() {
        // The marks set by hand are A, A, L and none. Asha turns to P, and so does Mala, who has
        // no status: a missing status counts as active. Kiran, stored as "INACTIVE", keeps his A,
        // so the status is compared without regard to case.
        f.seed("/staff", staffList());
        QVERIFY(f.open("attendance"));
        AppErpTable* table = f.page<StaffAttendancePage>()->table();
        QTRY_COMPARE(table->rowCount(), 4);
        clickNamed(table, 0, 3, "A");
        clickNamed(table, 1, 3, "A");
        clickNamed(table, 2, 3, "L");
        f.server().clear();
        QTest::mouseClick(f.find<QPushButton>("staffMarkAllPresent"), Qt::LeftButton);
        // Active staff only: the inactive member and the one on leave keep their marks.
        QCOMPARE(selectedMarks(table), QStringList({"P", "A", "L", "P"}));
        QTRY_COMPARE(f.toast(), QStringLiteral("All staff marked present for today!"));
        // The request is read after the success toast, when it must have been recorded. Exactly
        // one POST is expected: the whole day travels in one import and not as one request per
        // member.
        const QList<RecordedRequest> posts = f.server().requests("POST", "/staff/attendance/import");
        QCOMPARE(posts.size(), 1);
        const Json body = posts.first().json();
        QCOMPARE(keysOf(body), QStringList({"date", "update_existing", "records"}));
        QCOMPARE(body["date"], Json(toStd(QDate::currentDate().toString("yyyy-MM-dd"))));
        // The record with neither a code nor a name cannot be named to the server.
        QCOMPARE(body["records"].size(), std::size_t(2));
        QCOMPARE(body["records"][0]["staff_code"], Json("EMP-0042"));
        QCOMPARE(body["records"][0]["status"], Json("Present"));
        // The import carries a non-empty idempotency key, by which a server can tell a repeated
        // delivery of the same request from a new one.
        QVERIFY(!posts.first().header("Idempotency-Key").isEmpty());
        // A refusal shows the server's message.
        f.refuseNext("POST", "/staff/attendance/import", 422, "Attendance is locked for today");
        QTest::mouseClick(f.find<QPushButton>("staffMarkAllPresent"), Qt::LeftButton);
        QTRY_COMPARE(f.toast(), QStringLiteral("Attendance is locked for today"));
        QVERIFY(f.toastIsError());
    }

    // The register shows the server's mark for today where none was made here (none at all when
    // the server holds none). A "Mark All Present" that is refused, or that cannot reach the
    // server, takes its marks back: the server's and the ones made before show again; a screen
    // opened afresh shows what the server holds, never the refused marks.
    void markAllPresentRefusedTakesItsMarksBack_data() {
        // Three ways for the import to fail: the server answers with a refusal, the server is
        // gone, or the network is cut. The value in "how", not the row's tag, picks the branch, so
        // the row "server stopped" carries "stopped".
        QTest::addColumn<QString>("how");
        QTest::newRow("refused") << "refused";
        QTest::newRow("server stopped") << "stopped";
        QTest::newRow("offline") << "offline";
    }
    void markAllPresentRefusedTakesItsMarksBack() {
        QFETCH(QString, how);
        Json staff = staffList();
        // "Absent" shows as A and the lower-case "late" as L, so the server's words are read in
        // any letter case. Rows 2 and 3 have no mark from the server and start empty.
        staff[0]["today_attendance"] = "Absent";
        staff[1]["today_attendance"] = "late";
        f.seed("/staff", staff);
        QVERIFY(f.open("attendance"));
        AppErpTable* table = f.page<StaffAttendancePage>()->table();
        QTRY_COMPARE(table->rowCount(), 4);
        QCOMPARE(selectedMarks(table), QStringList({"A", "L", "-", "-"}));
        clickNamed(table, 3, 3, "L");
        if (how == "refused")
            f.refuseNext("POST", "/staff/attendance/import", 422, "Attendance is locked for today");
        else if (how == "stopped")
            f.server().stop();
        else
            f.cutNetwork();
        QTest::mouseClick(f.find<QPushButton>("staffMarkAllPresent"), Qt::LeftButton);
        // A server that is not there can answer within the click's own events; a refusal takes a
        // round trip, so the marks are seen before it comes.
        if (how == "refused")
            QCOMPARE(selectedMarks(table), QStringList({"P", "L", "-", "P"}));
        QTRY_VERIFY(!f.toast().isEmpty());
        QVERIFY(f.toastIsError());
        if (how == "refused")
            QCOMPARE(f.toast(), QStringLiteral("Attendance is locked for today"));
        // Back to the state before the button: A and L from the server for rows 0 and 1, and for
        // row 3 the L clicked by hand. For Asha the P must give way to the server's A and not to
        // an empty row.
        QCOMPARE(selectedMarks(table), QStringList({"A", "L", "-", "L"}));
        if (how != "refused")
            return;
        // Only the refused case gets here, since a new screen has to fetch its list from a server
        // that still answers. Mala's L was made on the screen and never accepted by the server, so
        // it is gone, while A and L come from the seeded records again.
        QVERIFY(f.open("attendance"));
        table = f.page<StaffAttendancePage>()->table();
        QTRY_COMPARE(table->rowCount(), 4);
        QCOMPARE(selectedMarks(table), QStringList({"A", "L", "-", "-"}));
    }

    // The client's own attendance export reads back.
    void attendanceExportReadsBack() {
        // The toast is compared without waiting, so the export has to be finished when the click
        // returns. Member 3 is the record to watch: only the date and "Accounts" are known, and
        // the other seven of the nine cells stay empty although the register shows a made-up label
        // for the name.
        f.seed("/staff", staffList());
        QVERIFY(f.open("attendance"));
        QTRY_COMPARE(f.page<StaffAttendancePage>()->table()->rowCount(), 4);
        QTest::mouseClick(f.page<StaffAttendancePage>()->header()->exportButton(), Qt::LeftButton);
        const QString csv = QGuiApplication::clipboard()->text();
        QCOMPARE(f.toast(), QStringLiteral("Staff Attendance CSV (4 staff) copied to clipboard!"));
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        const QStringList lines = csv.split('\n');
        QCOMPARE(lines[0],
                 QStringLiteral("\uFEFFDate,Employee ID,Staff Name,Department,Designation,Status,In Time,"
                                "Out Time,Remarks"));
        // No invented department, designation, status, times or remarks.
        QCOMPARE(lines[3],
                 QStringLiteral("\"%1\",\"\",\"\",\"Accounts\",\"\",\"\",\"\",\"\",\"\"").arg(today));
    }

    // An accepted import marks the register rows it names; the file is read from the toolkit's
    // dialog and the sample goes to the text area.
    void attendanceImportMarksTheRegister() {
        // The pasted text has a good line for Asha, one for Mala and one with an unknown status.
        // Codes are matched in any letter case: "emp-0042" marks the row of EMP-0042.
        f.seed("/staff", staffList());
        QVERIFY(f.open("attendance"));
        AppErpTable* table = f.page<StaffAttendancePage>()->table();
        QTRY_COMPARE(table->rowCount(), 4);
        QTest::mouseClick(f.page<StaffAttendancePage>()->header()->importButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("csvImport");
        if (!d)
            d = ScreenDrivers::anyDialog(f.window.get());
        QVERIFY(d);
        auto* area = d->findChild<QPlainTextEdit*>("csvTextArea");
        area->setPlainText(
            QStringLiteral("Employee ID,Staff Name,Status\nemp-0042,,Absent\n,MALA,hd\nX,,Gone"));
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.server().requests("POST", "/staff/attendance/import").isEmpty());
        const Json body = f.server().requests("POST", "/staff/attendance/import").first().json();
        QCOMPARE(body["records"].size(), std::size_t(2));
        QCOMPARE(body["update_existing"], Json(true));
        // A line left out: the counts and the line, not in green.
        QTRY_COMPARE(f.toast(), QStringLiteral("Imported 2 staff records. 1 line left out: line 4 (unknown "
                                               "status \"Gone\")."));
        QCOMPARE(AppToast::current(f.window.get())->kind(), AppToast::Kind::Info);
        // Asha's row shows A. Mala's "hd" is accepted and counted among the two records, but it
        // selects no chip in her row, so "-" there does not mean that the line was dropped.
        QCOMPARE(selectedMarks(table), QStringList({"A", "-", "-", "-"}));
    }

    // Walks through the year, status and text filters one after the other. They apply together, so
    // each step sets back what the next one must not inherit.
    void leavesFilterAndSearch() {
        f.seed("/staff", staffList());
        f.seed("/staff/leaves", leaveList());
        QVERIFY(f.open("leaves"));
        auto* page = f.page<StaffLeavesPage>();
        QVERIFY(page);
        AppErpTable* table = page->table();
        // The current year by default.
        QTRY_COMPARE(table->rowCount(), 2);
        QCOMPARE(table->countLabel(), QStringLiteral("2 records"));
        QCOMPARE(cellText(table, 0, 1), QStringLiteral("Asha"));
        // "is_paid" arrives as the text "0" and has to count as unpaid; a test for a non-empty
        // string would call it paid. The third application gives no number of days and shows 1.0.
        QVERIFY(cellText(table, 0, 2).contains(QStringLiteral("Unpaid")));
        QCOMPARE(cellText(table, 0, 5), QStringLiteral("3.0"));
        QCOMPARE(cellText(table, 0, 7), QStringLiteral("Pending"));
        QCOMPARE(cellText(table, 1, 5), QStringLiteral("1.0"));
        auto* year = f.find<QLineEdit>("leaveYearFilter");
        year->clear();
        // What the field keeps of "20x5" is not a four-digit year, and such a year does not
        // filter: all three applications show, the one from 2019 included. Typing a year must not
        // empty the table halfway.
        QTest::keyClicks(year, "20x5");
        QTRY_COMPARE(table->rowCount(), 3);
        // The first application is stored as "pending" and matches "Pending". The third has no
        // status and is not taken for pending by this filter, so one row is left out of three.
        f.choose("leaveStatusFilter", "Pending");
        QTRY_COMPARE(table->rowCount(), 1);
        f.choose("leaveStatusFilter", "All Status");
        // The search is trimmed and ignores case, and it reads the reason: "Travel, family"
        // belongs to list position 2. The clear button then also brings the current year back,
        // which is why two rows show and not three.
        typeInto(table->searchBox(), QStringLiteral("  FAMILY "));
        QTRY_COMPARE(table->rowCount(), 1);
        QCOMPARE(table->sourceRow(0), 2);
        QTest::mouseClick(f.find<QPushButton>("leaveFilterClear"), Qt::LeftButton);
        QTRY_COMPARE(table->rowCount(), 2);
    }

    // More applications than a window shows follow the page's first frame.
    void leavesBeyondAWindowFollowTheFirstFrame() {
        // All 150 applications are dated in the current year, so the default year filter drops
        // none and the final count equals the number seeded.
        const std::string year = std::to_string(QDate::currentDate().year());
        Json leaves = Json::array();
        for (int i = 1; i <= 150; ++i)
            leaves.push_back(Json{{"id", i},
                                  {"staff_name", "Member " + std::to_string(i)},
                                  {"leave_type", "Casual Leave"},
                                  {"from_date", year + "-03-02"},
                                  {"status", "Approved"}});
        f.seed("/staff", staffList());
        f.seed("/staff/leaves", leaves);
        QCoro::waitFor(f.store().fetchStaff());
        // Built by hand instead of through open(), so that the page can be looked at before it has
        // been shown. The staff list is fetched first, which lets the staff filter fill with its
        // five entries: "All Staff" and the four members.
        auto* screen = new StaffScreen(f.signedIn.context(), QStringLiteral("leaves"));
        auto* page = qobject_cast<StaffLeavesPage*>(screen->currentPage());
        QVERIFY(page);
        AppErpTable* table = page->table();
        QCOMPARE(table->rowCount(), 0);
        // Before the first frame the empty text is blank as well. Otherwise the page would claim
        // that there are no records while 150 are still to be listed.
        QCOMPARE(table->emptyText(), QString());
        QVERIFY(f.showInWindow(screen, 1280, 860));
        QTRY_COMPARE(table->rowCount(), 150);
        QVERIFY(!table->emptyText().isEmpty());
        QCOMPARE(f.find<JsonComboBox>("leaveStaffFilter")->count(), 5);
    }

    // The staff filter offers every staff member; a new list from a sync is filtered afresh.
    void leavesFollowANewList() {
        // Entry 0 of the staff filter carries a null value and means no filter. The members follow
        // in list order with their ids unchanged in type, so Mala's value is the text "T 4".
        f.seed("/staff", staffList());
        f.seed("/staff/leaves", leaveList());
        QVERIFY(f.open("leaves"));
        auto* page = f.page<StaffLeavesPage>();
        AppErpTable* table = page->table();
        QTRY_COMPARE(table->rowCount(), 2);
        auto* staff = f.find<JsonComboBox>("leaveStaffFilter");
        QCOMPARE(staff->count(), 5);
        QCOMPARE(staff->itemText(0), QStringLiteral("All Staff"));
        QVERIFY(staff->valueAt(0).is_null());
        QCOMPARE(staff->itemText(4), QStringLiteral("Mala"));
        QCOMPARE(staff->valueAt(4), Json("T 4"));
        typeInto(table->searchBox(), QStringLiteral("zoya"));
        QTRY_COMPARE(table->rowCount(), 0);
        Json leaves = leaveList();
        leaves.push_back(Json{{"id", 43},
                              {"staff_name", "Zoya"},
                              {"from_date", QDate::currentDate().toString(Qt::ISODate).toStdString()},
                              {"status", "Pending"}});
        // Plays a finished sync: the new list is put in the cache and the page is told to reload.
        // The search for "zoya" is still in the box, so only the added application shows, at list
        // position 3. QCOMPARE does not wait, so reload() has to have filtered by the time it
        // returns.
        LocalStorage::setCachedData(QStringLiteral("staff_leaves"), leaves);
        page->reload();
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->sourceRow(0), 3);
    }

    // A whole school's lists are read off the UI thread: the pages show every record at once and
    // answer searches and filters as they do for a short list.
    void wholeSchoolLists() {
        Json staff = Json::array();
        Json leaves = Json::array();
        const std::string year = QString::number(QDate::currentDate().year()).toStdString();
        // The values are spread by remainders so that every count can be worked out. The e-mail
        // has "NEEDLE" for i = 7, 1007 up to 5007, six members. Every third application is from
        // 2019, which leaves 4000 of the 6000 for the current year.
        for (int i = 0; i < 6000; ++i) {
            const std::string n = std::to_string(i);
            staff.push_back(Json{{"id", i + 1},
                                 {"name", "Member " + n},
                                 {"email", i % 1000 == 7 ? "NEEDLE@x.in" : "m@x.in"},
                                 {"salary", "100"},
                                 {"status", i % 2 ? "Active" : "Inactive"}});
            leaves.push_back(Json{{"id", i + 1},
                                  {"staff_id", 1 + i % 100},
                                  {"staff_name", "Member " + std::to_string(i % 100)},
                                  {"from_date", (i % 3 ? year : std::string("2019")) + "-01-02"},
                                  {"status", i % 2 ? "Approved" : "Pending"},
                                  {"reason", i == 4322 ? "Needle trip" : "Rest"}});
        }
        f.seed("/staff", staff);
        f.seed("/staff/leaves", leaves);
        QVERIFY(f.open("directory"));
        AppErpTable* table = f.directory()->table();
        QTRY_COMPARE(table->rowCount(), 6000);
        typeInto(table->searchBox(), QStringLiteral("needle"));
        // Six matches at list positions 7 to 5007, in list order. listedStaff() must agree with
        // the filtered table and not give back the whole list.
        QTRY_COMPARE(table->rowCount(), 6);
        QCOMPARE(table->sourceRow(0), 7);
        QCOMPARE(table->sourceRow(5), 5007);
        QCOMPARE(f.directory()->listedStaff().size(), std::size_t(6));

        f.screen->showSubpage(QStringLiteral("leaves"));
        AppErpTable* applications = f.page<StaffLeavesPage>()->table();
        // "All Staff" at once; the members once the list is indexed.
        auto* members = f.find<JsonComboBox>("leaveStaffFilter");
        QVERIFY(members->count() >= 1);
        QCOMPARE(members->currentText(), QStringLiteral("All Staff"));
        QTRY_COMPARE(applications->rowCount(), 4000);
        // "All Staff" plus 6000 members. The last member has i = 5999 and id 6000, so the entry at
        // index 6000 reads "Member 5999" but has the value 6000.
        QTRY_COMPARE(members->count(), 6001);
        QCOMPARE(members->currentText(), QStringLiteral("All Staff"));
        QCOMPARE(members->itemText(6000), QStringLiteral("Member 5999"));
        QCOMPARE(members->valueAt(6000), Json(6000));
        typeInto(applications->searchBox(), QStringLiteral("NEEDLE"));
        QTRY_COMPARE(applications->rowCount(), 1);
        QCOMPARE(applications->sourceRow(0), 4322);
        // The text search has to go first. Application 4322 is itself pending, so with "NEEDLE"
        // still in the box the status filter would show 1 row and not 2000. The 2000 are the 3000
        // even positions less the 1000 of them that are divisible by 3 and so from 2019.
        typeInto(applications->searchBox(), QString());
        f.choose("leaveStatusFilter", "Pending");
        QTRY_COMPARE(applications->rowCount(), 2000);
        QTest::mouseClick(f.find<QPushButton>("leaveFilterClear"), Qt::LeftButton);
        f.choose("leaveStaffFilter", "Member 5");
        // "Member 5" has id 6, and "staff_id" is 1 + i % 100, so positions 5, 105 up to 5905 are
        // hers: 60 applications. A third of them, such as 105, fall in 2019, which leaves 40.
        QTRY_COMPARE(applications->rowCount(), 40);
        QCOMPARE(applications->sourceRow(0), 5);

        // A new list from a sync is filtered afresh, the staff filter kept.
        leaves[6]["staff_id"] = 6;
        // Position 6 was dated 2019 and belonged to id 7. With both fields changed it passes the
        // year and the staff filter, so 40 rows become 41, and it comes right after position 5.
        // That shows the reload looks at the changed record again and does not reuse the earlier
        // result.
        leaves[6]["from_date"] = year + "-02-02";
        LocalStorage::setCachedData(QStringLiteral("staff_leaves"), leaves);
        f.page<StaffLeavesPage>()->reload();
        QCOMPARE(applications->rowCount(), 41);
        QCOMPARE(applications->sourceRow(1), 6);

        // The payroll card sums the active half: 3000 × ₹105.
        f.screen->showSubpage(QStringLiteral("salary"));
        QTRY_COMPARE(f.page<StaffSalaryPage>()->payrollCard()->value(), QStringLiteral("₹3.15L"));
    }

    // A decision acts on the shown application; a refusal shows the server's message.
    void leaveDecision() {
        // No staff are seeded, so the dialog works from the application alone. View row 1 is list
        // position 2, the one with id "L 42", because the 2019 application between them is
        // filtered out.
        f.seed("/staff/leaves", leaveList());
        QVERIFY(f.open("leaves"));
        AppErpTable* table = f.page<StaffLeavesPage>()->table();
        QTRY_COMPARE(table->rowCount(), 2);
        clickNamed(table, 1, 8, "view");
        AppModalDialog* d = f.dialog("leaveDetails");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>("leaveDays")->text(), QStringLiteral("1.0 day(s)"));
        // The space in the id is sent as %20, so the path is L%2042. With an unescaped id neither
        // the scripted refusal nor the body check below would match the request.
        f.refuseNext("PUT", "/staff/leaves/L%2042", 403, "Not your team");
        QTest::mouseClick(d->findChild<QPushButton*>("leaveApprove"), Qt::LeftButton);
        QTRY_COMPARE(f.toast(), QStringLiteral("Not your team"));
        clickNamed(table, 1, 8, "view");
        d = f.dialog("leaveDetails");
        // The details are opened again after the refusal and the same button is used, so a refused
        // decision leaves the application undecided. The requests are cleared so that the body
        // read next is that of the accepted attempt.
        f.server().clear();
        QTest::mouseClick(d->findChild<QPushButton*>("leaveApprove"), Qt::LeftButton);
        QTRY_COMPARE(f.toast(), QStringLiteral("Leave application approved successfully!"));
        QCOMPARE(bodyOf(f.server(), "PUT", "/staff/leaves/L%2042"), QByteArray(R"({"status":"Approved"})"));
        // A decided application offers no buttons.
        QTRY_COMPARE(cellText(table, 1, 7), QStringLiteral("Approved"));
        clickNamed(table, 1, 8, "view");
        QVERIFY(!f.dialog("leaveDetails")->findChild<QPushButton*>("leaveApprove"));
    }

    // Confirms once with the dates the wrong way round and no reason, then puts both right. 8
    // March lies before 10 March, so the end date is refused and the request is held back until
    // the form is valid.
    void applyLeave() {
        f.seed("/staff", staffList());
        QVERIFY(f.open("leaves"));
        QTest::mouseClick(f.page<StaffLeavesPage>()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("applyLeave");
        QVERIFY(d);
        d->findChild<QLineEdit*>("leaveFromField")->setText("2026-03-10");
        d->findChild<QLineEdit*>("leaveToField")->setText("2026-03-08");
        f.server().clear();
        confirm(d);
        QVERIFY(f.dialog("applyLeave"));
        QStringList errors;
        for (FormField* field : d->findChildren<FormField*>())
            if (!field->error().isEmpty())
                errors << field->error();
        QCOMPARE(errors, QStringList({"End date cannot be before the start date", "Reason is required"}));
        d->findChild<QLineEdit*>("leaveToField")->setText("2026-03-12");
        typeInto(d->findChild<QLineEdit*>("leaveReasonField"), " Fever ");
        // The label shown and the value sent differ: "Sick / Medical Leave" goes out as "Sick
        // Leave". The member is sent by id, "T 4" for Mala, and the reason is trimmed.
        f.choose("leaveTypeField", "Sick / Medical Leave");
        f.choose("leaveStaffField", "Mala");
        confirm(d);
        QTRY_VERIFY(!f.dialog("applyLeave"));
        QCOMPARE(bodyOf(f.server(), "POST", "/staff/leaves"),
                 QByteArray(R"({"leave_type":"Sick Leave","from_date":"2026-03-10","to_date":"2026-03-12",)"
                            R"("reason":"Fever","staff_id":"T 4"})"));
        QTRY_COMPARE(f.toast(),
                     QStringLiteral("Leave application submitted successfully for administration review!"));
    }

    // A leave applied offline names its staff member, found by its "staff_id".
    void leaveAppliedOfflineNamesItsMember() {
        // The staff list has to be loaded before the network is cut. The offline row holds only a
        // "staff_id", and its name can be found only in a list that is already there.
        f.seed("/staff", staffList());
        QVERIFY(f.open("leaves"));
        f.cutNetwork();
        QTest::mouseClick(f.page<StaffLeavesPage>()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("applyLeave");
        QVERIFY(d);
        d->findChild<QLineEdit*>("leaveFromField")->setText("2026-03-10");
        d->findChild<QLineEdit*>("leaveToField")->setText("2026-03-12");
        typeInto(d->findChild<QLineEdit*>("leaveReasonField"), "Fever");
        f.choose("leaveStaffField", "Mala");
        confirm(d);
        QTRY_VERIFY(!f.dialog("applyLeave"));
        AppErpTable* table = f.page<StaffLeavesPage>()->table();
        QTRY_COMPARE(table->rowCount(), 1);
        QCOMPARE(cellText(table, 0, 1), QStringLiteral("Mala"));
        // The lookup works on the bare record as well: id 2 has no "name", so "Kiran Rao" is put
        // together from the first and last name. Id 9 is in none of the four records and gets a
        // general label instead of another member's name.
        QCOMPARE(StaffLeaves::staffName(Json::parse(R"({"staff_id":2})"), staffList()),
                 QStringLiteral("Kiran Rao"));
        QCOMPARE(StaffLeaves::staffName(Json::parse(R"({"staff_id":9})"), staffList()),
                 QStringLiteral("Staff 1"));
    }

    // "downloaded" only when the sample file was written; else where and why not.
    void sampleFileSaysWhereItWent() {
        QVERIFY(f.open("directory"));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString missing = folder.filePath(QStringLiteral("no such folder"));
        // The folder is static state shared by every import dialog. It points first to a path
        // inside the temporary folder that was never created, so that saving is bound to fail.
        StaffCsv::setSampleFolder(missing);
        // Resets the folder however the test ends, since a failing QVERIFY returns early. The
        // guard is declared after the temporary folder and so runs before that folder is deleted,
        // and the setting never names a folder that is gone.
        const auto back = qScopeGuard([] { StaffCsv::setSampleFolder(QString()); });
        AppModalDialog* d = StaffCsv::showStaffImport(f.screen, f.store());
        QVERIFY(d);
        auto* sample = d->findChild<QPushButton*>(QStringLiteral("csvSampleButton"));
        QVERIFY(sample);
        sample->click();
        QCOMPARE(f.toast(),
                 QStringLiteral("Sample CSV template loaded into the editor. It could not be saved to ") +
                     QDir(missing).filePath(QStringLiteral("staff_import_sample.csv")) +
                     QStringLiteral(": the folder does not exist."));
        QVERIFY(f.toastIsError());
        StaffCsv::setSampleFolder(folder.path());
        // The same button in the same dialog is used again, so the folder must be looked up at
        // each click and not once when the dialog opens. The file on disk is checked as well as
        // the toast.
        sample->click();
        QTRY_COMPARE(f.toast(), QStringLiteral("Sample CSV template downloaded & loaded into file chooser!"));
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("staff_import_sample.csv"))));
        d->close();
    }

    // The export covers all three applications although the table lists only two: the year filter
    // does not apply to it. It also keeps to what is stored, so a missing number of days is an
    // empty cell here while the table shows 1.0.
    void leaveExport() {
        f.seed("/staff/leaves", leaveList());
        QVERIFY(f.open("leaves"));
        QTRY_COMPARE(f.page<StaffLeavesPage>()->table()->rowCount(), 2);
        QTest::mouseClick(f.page<StaffLeavesPage>()->header()->exportButton(), Qt::LeftButton);
        QCOMPARE(f.toast(), QStringLiteral("Staff Leaves CSV (3 records) copied to clipboard!"));
        const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
        QCOMPARE(lines[0],
                 QStringLiteral("\uFEFFEmployee ID,Staff Name,Leave Type,Start Date,End Date,Total Days,"
                                "Reason,Status"));
        // Unknown days, end date and status stay empty.
        QCOMPARE(lines[2],
                 QStringLiteral(R"("","Mala ""M""","Casual Leave","2019-05-01","",,"","Approved")"));
        // The start date is taken from "start_date" when there is no "from_date". Staff id 7
        // cannot be resolved, so code and name stay empty, and the comma in the reason is harmless
        // inside quotes.
        QCOMPARE(lines[3], QStringLiteral(R"("","","","%1-07-10","",,"Travel, family","")")
                               .arg(QDate::currentDate().year()));
    }

    // Only active staff count; the page and the register share one net pay and claim no payment.
    void payrollPageAndRegister() {
        // Three cases: an active member with a numeric salary, an inactive one, and one with no
        // status whose salary is the text "25,000".
        Json staff = Json::parse(R"([
            {"id":1,"employee_id":"E1","name":"Asha","salary":100000,"status":"Active"},
            {"id":2,"name":"Kiran","salary":25000,"status":"Inactive"},
            {"id":3,"salary":"25,000"}])");
        staff[0]["name"] = "Asha \"A\"";
        f.seed("/staff", staff);
        QVERIFY(f.open("salary"));
        auto* page = f.page<StaffSalaryPage>();
        QTRY_COMPARE(page->table()->rowCount(), 3);
        // Net pay is the salary plus 10 % less 5 %: 100000 + 10000 - 5000 = 105000, shown on the
        // card as 1.05 lakh. Kiran is inactive, and the text "25,000" is not counted as an amount,
        // so neither adds to the total.
        QCOMPARE(page->payrollCard()->value(), QStringLiteral("₹1.05L"));
        QCOMPARE(cellText(page->table(), 0, 5), QStringLiteral("₹105000.00"));
        // Two different dashes are expected: an en dash in column 2 and an em dash in column 0.
        // They look alike in an editor, so take care when retyping them.
        QCOMPARE(cellText(page->table(), 2, 2), QStringLiteral("–"));
        QCOMPARE(cellText(page->table(), 2, 0), QStringLiteral("—"));
        QTest::mouseClick(f.find<QPushButton>("salaryProcessPayroll"), Qt::LeftButton);
        QCOMPARE(f.toast(), StaffSalaryPage::notAvailableText());
        QVERIFY(changesSent(f.server()).isEmpty());
        QTest::mouseClick(page->header()->exportButton(), Qt::LeftButton);
        QTRY_COMPARE(f.toast(), QStringLiteral("Payroll Register CSV (2 staff) copied to clipboard!"));
        const QDate today = QDate::currentDate();
        const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
        QCOMPARE(lines.size(), 4); // header, two active records, the closing line feed
        // The amounts stand in the order salary, addition, deduction and net, each with two
        // decimals, and the month is written without a leading zero. Both dates come from one
        // "today" value.
        QCOMPARE(lines[1],
                 QStringLiteral(R"("E1","Asha ""A""","","",%1,%2,100000.00,10000.00,5000.00,105000.00,"","")")
                     .arg(today.month())
                     .arg(today.year()));
        // The member without a status is in the register, as a missing status counts as active,
        // but all four amount cells are empty: "25,000" is not read as a number here, and no zero
        // is put in its place.
        QCOMPARE(lines[2],
                 QStringLiteral(R"("","","","",%1,%2,,,,,"","")").arg(today.month()).arg(today.year()));
    }

    // The pending cards, the four tiles and each row's "Set Structure" are there and say that the
    // server offers no such operation; nothing is sent.
    void payrollControlsWithoutAnOperation_data() {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("what");
        QTest::newRow("payouts") << "salaryTilePayouts"
                                 << "Payout management";
        QTest::newRow("advances") << "salaryTileAdvances"
                                  << "Advance management";
        QTest::newRow("structures") << "salaryTileStructures"
                                    << "Salary structure management";
        QTest::newRow("settings") << "salaryTileSettings"
                                  << "Payroll settings management";
    }
    void payrollControlsWithoutAnOperation() {
        QFETCH(QString, tile);
        QFETCH(QString, what);
        // Member 2 has neither a name nor a salary, so the toast for the row's action has to fall
        // back to "Staff Member 2". The two records are enough to have a second row to click.
        f.seed("/staff", Json::parse(R"([{"id":1,"name":"Asha","salary":1000},{"id":2}])"));
        QVERIFY(f.open("salary"));
        auto* page = f.page<StaffSalaryPage>();
        QTRY_COMPARE(page->table()->rowCount(), 2);
        for (const char* card : {"salaryPayoutsCard", "salaryAdvancesCard"}) {
            auto* kpi = f.find<KpiCard>(card);
            QVERIFY2(kpi && kpi->isVisible(), card);
            QCOMPARE(kpi->value(), QStringLiteral("—"));
        }
        // Cleared once the page has loaded, so the closing check covers the tile and the row
        // action together: neither may send a change.
        f.server().clear();
        auto* button = f.find<QToolButton>(tile);
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(f.toast(), StaffSalaryPage::notAvailableText(what));
        // The action column is found as the last one and not by a fixed number, so columns may be
        // added before it. The label and isAction are checked before the click relies on them.
        const int last = int(page->table()->columns().size()) - 1;
        QCOMPARE(page->table()->columns()[last].label, QStringLiteral("Action"));
        QVERIFY(page->table()->columns()[last].isAction);
        clickNamed(page->table(), 1, last, QStringLiteral("setStructure"));
        QTRY_COMPARE(f.toast(), StaffSalaryPage::notAvailableText(
                                    QStringLiteral("Setting the salary structure for Staff Member 2")));
        QVERIFY(changesSent(f.server()).isEmpty());
    }

    // Each name once; the figures the server gives, else a dash: none is made up.
    void leaveBalancesShowTheServersFigures() {
        // Meera has a full name as well as its two parts, which must not be joined on and shown
        // twice. Her total is 9 although the single balances give 4 + 2.5 = 6.5: the total is the
        // server's own figure and is not added up here.
        f.seed("/staff", Json::parse(R"([
            {"id":1,"name":"Meera Saxena","first_name":"Meera","last_name":"Saxena","casual_leave_balance":4,
             "casual_leave_quota":12,"sick_leave_balance":2.5,"leave_balance":9},
            {"id":2,"first_name":"Kiran","last_name":"Rao"},
            {"id":3}])"));
        QVERIFY(f.open("leave_balances"));
        auto* table = f.find<AppErpTable>("leaveBalancesTable");
        QTRY_COMPARE(table->rowCount(), 3);
        QCOMPARE(cellText(table, 0, 1), QStringLiteral("Meera Saxena"));
        QCOMPARE(cellText(table, 1, 1), QStringLiteral("Kiran Rao"));
        QCOMPARE(cellText(table, 2, 1), QStringLiteral("Staff 3"));
        // With a quota the cell reads "4 / 12 left"; without one it is just "2.5 left". Column 4
        // has no figure in the record and gets a dash, not a zero, which would wrongly say that
        // nothing is left.
        QCOMPARE(cellText(table, 0, 2), QStringLiteral("4 / 12 left"));
        QCOMPARE(cellText(table, 0, 3), QStringLiteral("2.5 left"));
        QCOMPARE(cellText(table, 0, 4), QStringLiteral("—"));
        QCOMPARE(cellText(table, 0, 5), QStringLiteral("9 Days Available"));
        for (int column = 2; column <= 5; ++column)
            QCOMPARE(cellText(table, 1, column), QStringLiteral("—"));
        // The green "available" chip holds a balance; a member without one gets a plain dash.
        const auto remaining = [table](int row) {
            // Builds the cell straight from the column definition, because cellText() gives only
            // the text and not the kind or colour. It takes the first item of the first line, so
            // every cell of this column has to have at least one, the dash included.
            return table->columns()[5].cellFor(table->record(row), {}, 5).lines.at(0).at(0);
        };
        QCOMPARE(remaining(0).kind, AppCellItem::Kind::Pill);
        QCOMPARE(remaining(0).background, QColor(AppColors::green100));
        for (int row = 1; row <= 2; ++row) {
            QCOMPARE(remaining(row).kind, AppCellItem::Kind::Text);
            QVERIFY(remaining(row).background != QColor(AppColors::green100));
        }
    }

    // Four direct calls pin the order of sources: a permission list is cut to six of its eight
    // entries, objects give their "display_name" while numbers and empty texts are dropped, an
    // empty list falls back to the description split at commas, and a role with neither gets a
    // fixed text.
    void rolesAndPolicy() {
        QCOMPARE(StaffRolesPage::permissionsOf(
                     Json::parse(R"({"permissions":["a","b","c","d","e","f","g","h"]})")),
                 QStringList({"a", "b", "c", "d", "e", "f"}));
        QCOMPARE(
            StaffRolesPage::permissionsOf(Json::parse(R"({"permissions":[{"display_name":"Fees"},5,""]})")),
            QStringList({"Fees"}));
        QCOMPARE(StaffRolesPage::permissionsOf(
                     Json::parse(R"({"permissions":[],"description":"Students, Fees, , Exams"})")),
                 QStringList({"Students", "Fees", "Exams"}));
        QCOMPARE(StaffRolesPage::permissionsOf(Json::object()), QStringList({"Assigned permissions"}));
        f.seed("/staff/roles",
               Json::parse(R"([{"id":1,"name":"Accountant","permissions":["Fees"]},{"id":2}])"));
        QVERIFY(f.open("roles"));
        auto* roles = f.page<StaffRolesPage>();
        QTRY_COMPARE(roles->table()->rowCount(), 2);
        QCOMPARE(roles->table()->countLabel(), QStringLiteral("2 Roles"));
        // The second role has only an id. It still counts in "2 Roles" and is shown with the
        // general label "Role".
        QCOMPARE(cellText(roles->table(), 1, 0), QStringLiteral("Role"));
        f.screen->showSubpage(QStringLiteral("leave_settings"));
        auto* off = f.find<QCheckBox>("leavePolicySwitch0");
        QVERIFY(off->isChecked());
        // The switch starts on and is turned off before saving, which the page reports as not
        // available. The choice still has to be there after a visit to another page, so it is kept
        // outside the page's widgets; the checkbox is looked up again for that reason.
        off->setChecked(false);
        QTest::mouseClick(f.find<QPushButton>("leavePolicySave"), Qt::LeftButton);
        QCOMPARE(f.toast(), StaffLeaveSettingsPage::notAvailableText());
        f.screen->showSubpage(QStringLiteral("roles"));
        f.screen->showSubpage(QStringLiteral("leave_settings"));
        QVERIFY(!f.find<QCheckBox>("leavePolicySwitch0")->isChecked());
    }

    // Checks the parser on the built-in sample, then on text without a header, where cells are
    // taken by position in the order of the key list below.
    void staffCsvParse() {
        const Json sample = StaffCsv::parseStaff(StaffCsv::staffSample());
        QCOMPARE(sample.size(), std::size_t(2));
        QCOMPARE(sample[1]["alternate_mobile"], Json(""));
        // Both cells contain a comma and must arrive whole: commas inside quotes do not separate.
        // The blank alternate mobile is kept here as an empty string; it is left out only later,
        // when the dialog builds its request.
        QCOMPARE(sample[1]["address"], Json("45 Park Street, Mumbai"));
        QCOMPARE(sample[1]["qualification"], Json("M.A., B.Ed"));
        // A whole salary goes out whole, so an unchanged import rewrites nothing (85000, not 85000.0).
        QCOMPARE(sample[0]["salary"].dump(), std::string("35000"));
        QCOMPARE(keysOf(sample[0]), QStringList({"name", "father_husband_name", "mobile", "alternate_mobile",
                                                 "email", "address", "designation", "department",
                                                 "joining_date", "salary", "qualification", "status"}));
        // Four lines with no header. The first stops after six cells and gets defaults for the
        // rest, the second has no mobile and is skipped, the third holds only commas and is passed
        // over without a report. In the last, the salary is the tenth cell and "35,000.50" becomes
        // 35000.5.
        const StaffCsv::Import read =
            StaffCsv::readStaff(QStringLiteral("Aster,B,9876543210,,name@b.in,Lane\n"
                                               "NoMobile,B,,,,\n,,,,\n"
                                               "Ravi,K,9988776655,,,,,,,\"35,000.50\""));
        const Json& rows = read.records;
        QCOMPARE(rows.size(), std::size_t(2));
        // A first line of data stays data, whatever words its cells hold.
        QCOMPARE(rows[0]["email"], Json("name@b.in"));
        QCOMPARE(rows[0]["designation"], Json("Teacher"));
        QCOMPARE(rows[0]["department"], Json("Academics"));
        QCOMPARE(rows[0]["salary"].dump(), std::string("0"));
        QCOMPARE(rows[0]["status"], Json("Active"));
        QCOMPARE(rows[1]["salary"], Json(35000.5));
        QCOMPARE(CsvImportTable::skippedText(read.skipped),
                 QStringLiteral("Skipped 1 line: line 2 (Mobile is required)."));
    }

    // Each cell is read with the staff form's rule; a refused row is reported with its line.
    void staffImportChecksCells_data() {
        // Each row changes one cell of an otherwise valid line. An empty reason means that the
        // line must be taken, so every column has at least one accepted value to show that the
        // rule is not too strict.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("reason"); // "" when taken
        const QString salary = QStringLiteral("Salary must be an amount in rupees with at most two decimals");
        const QString date = QStringLiteral(
            "Joining Date must be a real date written YYYY-MM-DD, from 1970-01-01 to 2100-01-01");
        const QString mobile = QStringLiteral("Mobile must have at least 10 digits");
        // All bad salaries share one reason, unlike the form, which has a separate message for
        // decimals, commas and the ceiling. Here "12,50" and "99999999999999999" are refused with
        // the same words.
        for (const char* bad : {"35k", "1e5", "12/03", "abc", "-5000", "Rs. 35000", "12.345", "12,50",
                                "0.001", "99999999999999999"})
            QTest::addRow("salary %s", bad) << "Salary" << bad << salary;
        QTest::newRow("salary paise") << "Salary"
                                      << "35000.75" << QString();
        for (const char* bad :
             {"2026-02-30", "0000-00-00", "01-04-2024", "0001-01-01", "yesterday", "31/12/2026"})
            QTest::addRow("date %s", bad) << "Joining Date" << bad << date;
        QTest::newRow("date") << "Joining Date"
                              << "2024-04-01" << QString();
        // "abcdefghij" and "++++++++++" are ten characters long but contain no digit, so counting
        // characters would let them through. The accepted "+91 98765 43210" has twelve digits
        // besides its sign and spaces.
        for (const char* bad : {"abc", "98765", "abcdefghij", "++++++++++"})
            QTest::addRow("mobile %s", bad) << "Mobile" << bad << mobile;
        QTest::newRow("mobile") << "Mobile"
                                << "+91 98765 43210" << QString();
        for (const char* bad : {"Maybe", "Retired"})
            QTest::addRow("status %s", bad)
                << "Status" << bad << QStringLiteral("Status must be Active or Inactive");
        QTest::newRow("status") << "Status"
                                << "inactive" << QString();
    }
    void staffImportChecksCells() {
        QFETCH(QString, column);
        QFETCH(QString, cell);
        QFETCH(QString, reason);
        // The base line is valid as it stands, with the status left blank, which is allowed. Only
        // the cell under test can therefore be the cause of a refusal.
        QMap<QString, QString> row{{"Name", "Asha"},
                                   {"Mobile", "9876543210"},
                                   {"Salary", "35000"},
                                   {"Joining Date", "2024-04-01"},
                                   {"Status", ""}};
        row[column] = cell;
        const QString text =
            QStringLiteral("Name,Mobile,Salary,Joining Date,Status\n\n\"%1\",\"%2\",\"%3\",\"%4\",\"%5\"\n")
                .arg(row["Name"], row["Mobile"], row["Salary"], row["Joining Date"], row["Status"]);
        const StaffCsv::Import read = StaffCsv::readStaff(text);
        QCOMPARE(read.error, QString());
        if (reason.isEmpty()) {
            QCOMPARE(read.records.size(), std::size_t(1));
            QVERIFY(read.skipped.empty());
            return;
        }
        QVERIFY(read.records.empty());
        QCOMPARE(CsvImportTable::skippedText(read.skipped),
                 QStringLiteral("Skipped 1 line: line 3 (%1).").arg(reason));
    }

    // The directory export, edited in a spreadsheet and imported again, gives back the same
    // members, whatever the order of its columns; the Employee ID column is not shifted into
    // another field.
    void staffExportReadsBack_data() {
        QTest::addColumn<bool>("reordered");
        QTest::newRow("as exported") << false;
        QTest::newRow("columns reordered") << true;
    }
    void staffExportReadsBack() {
        QFETCH(bool, reordered);
        const Json stored = Json::parse(R"([
            {"id":1,"employee_id":"EMP-0042","name":"Asha \u0022A\u0022 Liberman","father_husband_name":"Ravi",
             "mobile":"9876543210","alternate_mobile":"","email":"asha@school.in","address":"12 Hill Rd, Pune",
             "designation":"Teacher","department":"Science","joining_date":"2024-04-01","salary":42000.5,
             "qualification":"M.Sc, B.Ed","status":"Active"},
            {"id":2,"employee_id":"EMP-0043","name":"Kiran Rao","father_husband_name":"Mohan",
             "mobile":"+91 99887 76655","alternate_mobile":"9988776654","email":"kiran@school.in",
             "address":"4 Lake View","designation":"Librarian","department":"Library",
             "joining_date":"2023-06-01","salary":25000,"qualification":"B.Lib","status":"Inactive"}])");
        // The export is passed to the reader as it is, byte order mark included. Reversing the
        // columns makes sure that cells are assigned by header name: by position, the status would
        // land in the name.
        QString csv = StaffCsv::directoryCsv({stored[0], stored[1]});
        if (reordered)
            csv = CsvColumns::reversed(csv);
        const StaffCsv::Import read = StaffCsv::readStaff(csv);
        QCOMPARE(read.error, QString());
        QVERIFY(read.skipped.empty());
        QCOMPARE(read.records.size(), std::size_t(2));
        // Goes over the keys that were read, not the stored ones, since the import returns no "id"
        // or "employee_id". at() throws for a key the stored member does not have, so a field
        // invented by the reader cannot pass either.
        for (std::size_t i = 0; i < 2; ++i)
            for (const auto& [key, value] : read.records[i].items())
                QVERIFY2(value == stored[i].at(key), key.c_str()); // 25000 reads back as 25000.0
    }

    void staffImportRefusesOtherFiles_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("skipped");
        // "Type,Code,Desc" has no known column name, yet it is taken for the header of another
        // kind of list and the whole file is refused. Reading it by position would turn "A,B,C"
        // into a member.
        QTest::newRow("another list's header")
            << "Type,Code,Desc\nA,B,C"
            << "The header line lacks the columns Name, Mobile. Nothing was imported."
            << "";
        QTest::newRow("a header of other columns only")
            << "Employee ID,Designation\n"
            << "The header line lacks the columns Name, Mobile. Nothing was imported."
            << "";
        QTest::newRow("no header: a line that is no member")
            << "Asha,Ravi,not a number\nMala,K,9876543210"
            << ""
            << "Skipped 1 line: line 1 (Mobile must have at least 10 digits).";
    }
    void staffImportRefusesOtherFiles() {
        QFETCH(QString, text);
        const StaffCsv::Import read = StaffCsv::readStaff(text);
        // QTEST compares with the column of that name in the current data row, so "error" and
        // "skipped" need no QFETCH of their own.
        QTEST(read.error, "error");
        QTEST(CsvImportTable::skippedText(read.skipped), "skipped");
    }

    // A 200 answer is told by the server's own counts and reasons, by the file's lines; only an
    // import that took every row is green.
    void staffImportTellsTheServersCounts_data() {
        // The kind of toast is stored as an int and cast back and forth, so the enum need not be a
        // column type of its own. The three rows cover success, error and info.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("all in") << QByteArray(
                                       R"({"data":{"imported_count":2,"skipped_count":0,"errors":[]}})")
                                << "Successfully imported 2 staff records!" << int(AppToast::Kind::Success);
        QTest::newRow("all refused by the server")
            << QByteArray(R"({"message":"Import completed","data":{"imported_count":0,"skipped_count":2,)"
                          R"("errors":["Row 1: mobile in use","Row 2: e-mail in use"]}})")
            << "Nothing was imported. 2 lines left out: line 2 (mobile in use), line 3 (e-mail in use)."
            << int(AppToast::Kind::Error);
        QTest::newRow("one in, one skipped unnamed")
            << QByteArray(R"({"data":{"imported_count":1,"skipped_count":1}})")
            << "Imported 1 staff record. 1 line left out by the server, which gave no reason."
            << int(AppToast::Kind::Info);
    }
    void staffImportTellsTheServersCounts() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, text);
        QFETCH(int, kind);
        f.seed("/staff", staffList());
        QVERIFY(f.open("directory"));
        // The answer has to be in place before the dialog is confirmed. The built-in sample serves
        // as the file because its two members fit the counts in the answers, which each add up to
        // 2.
        f.server().on("POST", "/staff/import",
                      ScriptedResponse::json(200, Json::parse(answer.toStdString())));
        AppModalDialog* d = StaffCsv::showStaffImport(f.screen, f.signedIn.store());
        d->findChild<QPlainTextEdit*>("csvTextArea")->setPlainText(StaffCsv::staffSample());
        confirm(d);
        QTRY_COMPARE(f.toast(), text);
        QCOMPARE(int(AppToast::current(f.window.get())->kind()), kind);
    }

    // The sample sends its body as it always did, but for its blank cell (an update of existing
    // members leaves it as held); a file separated by ";" sends the same; a file with refused rows
    // is given back with the reasons, and nothing is sent when no row is left.
    void staffImportDialog() {
        f.seed("/staff", staffList());
        QVERIFY(f.open("directory"));
        // Compared as bytes, so the order of keys and of members is fixed. The second member has
        // no "alternate_mobile" at all: sending it as "" could wipe a number already held, because
        // "update_existing" is true.
        const QByteArray expected =
            R"({"staff":[{"name":"Hosvar Drusk","father_husband_name":"Tormik Drusk","mobile":"9876543210",)"
            R"("alternate_mobile":"9876543211","email":"hosvar.drusk@example.org","address":"123 MG Road, Delhi",)"
            R"("designation":"Teacher","department":"Academics","joining_date":"2024-04-01","salary":35000,)"
            R"("qualification":"B.Ed","status":"Active"},{"name":"Nerys Varlo","father_husband_name":"Ulvan Varlo",)"
            R"("mobile":"9988776655","email":"nerys.varlo@example.org",)"
            R"("address":"45 Park Street, Mumbai","designation":"Principal","department":"Administration",)"
            R"("joining_date":"2023-06-01","salary":75000,"qualification":"M.A., B.Ed","status":"Active"}],)"
            R"("update_existing":true})";
        // Every comma is turned into a semicolon first, and the three commas that belong inside
        // cells are then put back. If the sample gains another cell with a comma, it needs a
        // further replace() here, or the two bodies will differ.
        QString semicolons = StaffCsv::staffSample();
        semicolons.replace(QStringLiteral(","), QStringLiteral(";"))
            .replace(QStringLiteral("Road; Delhi"), QStringLiteral("Road, Delhi"))
            .replace(QStringLiteral("Street; Mumbai"), QStringLiteral("Street, Mumbai"))
            .replace(QStringLiteral("M.A.; B.Ed"), QStringLiteral("M.A., B.Ed"));
        for (const QString& text : {StaffCsv::staffSample(), semicolons}) {
            AppModalDialog* d = StaffCsv::showStaffImport(f.screen, f.signedIn.store());
            d->findChild<QPlainTextEdit*>("csvTextArea")->setPlainText(text);
            f.server().clear();
            confirm(d);
            QTRY_VERIFY(!f.server().requests("POST", "/staff/import").isEmpty());
            QCOMPARE(f.server().requests("POST", "/staff/import").first().body, expected);
            QTRY_COMPARE(f.toast(), QStringLiteral("Successfully imported 2 staff records!"));
        }
        AppModalDialog* d = StaffCsv::showStaffImport(f.screen, f.signedIn.store());
        const QString bad = QStringLiteral("Name,Mobile,Salary\nAsha,9876543210,35k\n");
        d->findChild<QPlainTextEdit*>("csvTextArea")->setPlainText(bad);
        // The pointer turns null if the dialog is deleted, so the check below holds whether it is
        // deleted or just hidden. A plain pointer could not be asked after a deletion.
        QPointer<AppModalDialog> first(d);
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(f.toast().startsWith(QStringLiteral("Please select a valid CSV file")));
        QVERIFY(f.toast().contains(QStringLiteral("line 2 (Salary must be an amount")));
        QVERIFY(f.toastIsError());
        QVERIFY(f.server().requests("POST", "/staff/import").isEmpty());
        QTRY_VERIFY(!first || !first->isVisible());
        AppModalDialog* again = nullptr;
        // Looked up only after the first dialog has gone, so what is found is the newly opened
        // one. The assignment is repeated on each poll until a dialog exists, and the text area
        // must then hold the user's text unchanged, ready to be corrected.
        QTRY_VERIFY((again = ScreenDrivers::anyDialog(f.window.get())));
        QCOMPARE(again->findChild<QPlainTextEdit*>("csvTextArea")->toPlainText(), bad);
    }
};

// Provides main() with an application object and runs the test slots. The class is declared in a
// .cpp file, so the moc output for its Q_OBJECT macro has to be included at the end, after the
// class is complete.
QTEST_MAIN(StaffScreenTest)
#include "tst_staff_screen.moc"
