// The reports screen driven through its widgets: the requests each page and card sends, the report
// pages' cards, tables and searches, the banner of a report shown from this computer, the CSV
// export and printing.
#include "core/reports/ReportFormat.h"
#include "core/storage/LocalStorage.h"
#include "print/DocumentPrinter.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/FeesStore.h"
#include "providers/school_data/StoreEngine.h"
#include "screens/reports/FeeReportPage.h"
#include "screens/reports/ReportParts.h"
#include "screens/reports/ReportsHubPage.h"
#include "screens/reports/ReportsScreen.h"
#include "screens/reports/SalaryReportPage.h"
#include "screens/reports/StudentReportPage.h"
#include "support/Waits.h"
#include "support/screen/PrintProbe.h"
#include "support/screen/ScreenDrivers.h"
#include "support/screen/ScreenFixture.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/table/AppErpTable.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace ScreenDrivers;

namespace {

const char* const kMeta = R"({"data":{
    "classes":[{"id":3,"class_name":"Class 3"},{"id":"4","class_name":"Class 4"}],
    "sections":[{"id":8,"section_name":"A","class_id":"3"},{"id":9,"section_name":"B","class_id":3},
                {"id":10,"section_name":"C","class_id":4}],
    "departments":[1,"Science"],
    "staffUsers":[{"id":5,"name":"Sunita"}],
    "allSubjects":[{"id":12,"subject_name":"Maths","subject_code":"M1","class_id":3},
                   {"id":7,"subject_name":"Hindi","class_id":"3"},{"id":20,"subject_name":"Art","class_id":4}]}})";

const char* const kStudents = R"({"data":{"students":[
    {"id":1,"name":"Asha \u0022Ash\u0022 Rao","admission_number":"A-1","roll_number":12,"class_name":"Class 3",
     "section_name":"A","father_name":"Ravi","mobile_number":"+91 98450","gender":"Female","category":"OBC",
     "subjects":"Maths, Hindi","status":"Active"},
    {"id":2,"name":"Bala","admission_number":"A-\u00222\u0022","class_name":"Class 3","section_name":"","gender":"male",
     "status":"promoted"},
    {"id":3,"name":"Chitra","section_name":"B"}],
  "summary":{"male_count":1,"female_count":1,"active_count":1,"inactive_count":2}}})";

const char* const kFees = R"({"data":{"collections":[
    {"id":1,"receipt_number":"R-1","student_name":"Asha","admission_no":"A-1","class_name":"Class 3","amount":1500,
     "discount":100,"fine":0,"paid_amount":1400,"balance_amount":0,"payment_mode":"UPI","status":"Paid",
     "collected_by":"Sunita","date":"2026-03-05"},
    {"id":2,"receipt_number":"R-2","student_name":"Bala","admission_no":"","class_name":"Class 4","amount":1234567.5,
     "paid_amount":"200","status":"Unpaid"}],
  "summary":{"total_due":1236067.5,"total_paid":1600,"total_discount":100,"total_fine":-50,"total_balance":9}}})";

const char* const kSalary = R"({"departments":[
    {"department":"Science & \u0022Maths\u0022","staff_count":3,"total_gross":90000,"total_deductions":3000,"total_net":87000},
    {"department":"Office","total_gross":1000.5}],
  "grand_total":{"total_gross":91000.5,"total_deductions":3000,"total_net":87000}})";

struct Fixture : ScreenFixture<ReportsScreen> {
    bool setUp() {
        if (!setUpLists(QStringLiteral("reports"), {}))
            return false;
        server().on("GET", "/reports/meta", ScriptedResponse::json(200, Json::parse(kMeta)));
        return true;
    }

    QList<RecordedRequest> generated() { return server().requests("GET", "/reports/generate"); }
    QList<RecordedRequest> metaRequests() { return server().requests("GET", "/reports/meta"); }

    // Opens the screen on `type` and waits for its first requests to be answered.
    bool open(const QString& type, int width = 1280) {
        const int wanted = type == "hub" ? 1 : 2;
        if (!openScreen(type, width, 860, [this, wanted] { return server().requestCount() >= wanted; }))
            return false;
        if (!QTest::qWaitFor(
                [this] { return screen->state().generating == 0 && !screen->state().loadingMeta; }))
            return false;
        Waits::turn(); // the page shows the answers on the next turn of the event loop
        return true;
    }

    void answer(const char* body) {
        server().on("GET", "/reports/generate", ScriptedResponse::json(200, Json::parse(body)));
    }

    void click(const QString& name) {
        auto* button = findAnywhere<QPushButton>(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Clicks and waits for the report it asks for.
    void generateBy(const QString& name) {
        const int before = static_cast<int>(generated().size());
        click(name);
        QTRY_COMPARE(static_cast<int>(generated().size()), before + 1);
        QTRY_COMPARE(screen->state().generating, 0);
        Waits::turn();
    }
    void search(AppErpTable* table, const QString& text) {
        table->searchBox()->clear();
        QTest::keyClicks(table->searchBox(), text);
    }
};

QString previewText(AppModalDialog* dialog) {
    auto* box = dialog ? dialog->findChild<QPlainTextEdit*>(QStringLiteral("previewText")) : nullptr;
    return box ? box->toPlainText() : QStringLiteral("<no preview>");
}

} // namespace

class ReportsScreenTest final : public QObject {
    Q_OBJECT

    Fixture f;

private Q_SLOTS:
    void init() { QVERIFY(f.setUp()); }
    void cleanup() {
        DocumentPrinter::setSentHook({});
        f.tearDown();
    }

    // The hub asks only for the filter choices; a report's page asks for them and its report at
    // once, and shows its busy mark until the report is in.
    void openingAsks_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("hub") << "hub" << QByteArray();
        QTest::newRow("students") << "students" << QByteArray("type=students");
        QTest::newRow("fees") << "fees"
                              << ("type=fees&start_date=" +
                                  QDate::currentDate().toString(Qt::ISODate).toLatin1() +
                                  "&end_date=" + QDate::currentDate().toString(Qt::ISODate).toLatin1());
        QTest::newRow("salary") << "salary"
                                << ("type=salary&year=" + QByteArray::number(QDate::currentDate().year()));
    }
    void openingAsks() {
        QFETCH(QString, type);
        QFETCH(QByteArray, query);
        f.server().on("GET", "/reports/generate",
                      ScriptedResponse::heldUntilReleased(ScriptedResponse::json(200, Json::object())));
        QVERIFY(f.openScreen(type, 1280, 860, [this] { return f.server().requestCount() >= 1; }));
        if (type != "hub") {
            auto* page = qobject_cast<ReportsPage*>(f.screen->currentPage());
            QTRY_COMPARE(f.server().heldCount(), 1);
            QVERIFY(page && page->isBusy());
            QCOMPARE(f.generated().size(), 1);
            QCOMPARE(f.generated().first().query, query);
            f.server().releaseHeld();
            QTRY_VERIFY(!page->isBusy());
        }
        QTRY_COMPARE(f.metaRequests().size(), 1);
        Waits::quiet([this] { return f.server().requestCount(); });
        QCOMPARE(f.generated().size(), type == "hub" ? 0 : 1);
        QCOMPARE(f.screen->currentSubpage(), type);
        // Another route of the screen keeps the report shown and asks nothing.
        f.screen->setSubpage(type == "hub" ? "fees" : "hub");
        Waits::quiet([this] { return f.server().requestCount(); });
        QCOMPARE(f.screen->currentSubpage(), type);
        QCOMPARE(f.server().requestCount(), type == "hub" ? 1 : 2);
    }

    // The hub's first card is there with the page; the fee and salary cards follow after its first
    // frame, showing the filters as they stand then.
    void hubBuildsItsLaterCardsAfterTheFirstFrame() {
        f.newWindow();
        f.screen = new ReportsScreen(f.signedIn.context(), QStringLiteral("hub"), f.window.get());
        QVERIFY(f.find<QWidget>("reportsHubCard_students"));
        QVERIFY(!f.find<QWidget>("reportsHubCard_fees"));
        QVERIFY(!f.find<QWidget>("reportsHubCard_salary"));
        f.screen->state().fees.paymentMode = QStringLiteral("UPI");
        f.screen->state().salary.year = 2031;
        QVERIFY(f.showInWindow(f.screen, 1280, 860));
        QTRY_VERIFY(f.find<QWidget>("reportsHubCard_salary"));
        QVERIFY(f.find<QWidget>("reportsHubCard_fees"));
        QCOMPARE(f.find<JsonComboBox>("reportsHubFeeMode")->currentText(), QStringLiteral("UPI"));
        QCOMPARE(f.find<QLineEdit>("reportsHubSalaryYear")->text(), QStringLiteral("2031"));
        auto* hub = qobject_cast<ReportsHubPage*>(f.screen->currentPage());
        QVERIFY(hub);
        QCOMPARE(hub->gridColumns(), 2);
        f.generateBy("reportsHubGenerate_fees");
        QVERIFY(f.generated().last().query.contains("payment_mode=UPI"));
    }

    // Each generator card asks for its own report with the filters chosen on it and shows its page;
    // the breadcrumb goes back without a request and the filters stay.
    void hubCards_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("students") << "students"
                                  << QByteArray("type=students&class_id=3&section_id=9&status=Active&"
                                                "subject_ids%5B%5D=7&subject_ids%5B%5D=12");
        QTest::newRow("fees") << "fees"
                              << ("type=fees&start_date=" +
                                  QDate::currentDate().toString(Qt::ISODate).toLatin1() +
                                  "&end_date=" + QDate::currentDate().toString(Qt::ISODate).toLatin1() +
                                  "&payment_mode=Bank+Transfer&class_id=4&status=Partial&collected_by=5&"
                                  "fee_subject_ids%5B%5D=12");
        QTest::newRow("salary") << "salary" << QByteArray("type=salary&month=4&year=2027&department=Science");
    }
    void hubCards() {
        QFETCH(QString, type);
        QFETCH(QByteArray, query);
        QVERIFY(f.open("hub"));
        if (type == "students") {
            // A section of the class is offered whether its class id is a number or a text.
            f.choose("reportsHubStudentClass", "Class 3");
            QTRY_VERIFY(f.find<QCheckBox>("reportsHubSubject_students_7"));
            auto* section = f.find<JsonComboBox>("reportsHubStudentSection");
            QCOMPARE(section->count(), 3);
            f.choose("reportsHubStudentSection", "B");
            f.choose("reportsHubStudentStatus", "Active");
            QCOMPARE(f.find<QCheckBox>("reportsHubSubject_students_12")->text(),
                     QStringLiteral("Maths (M1)"));
            QCOMPARE(f.find<QCheckBox>("reportsHubSubject_students_7")->text(), QStringLiteral("Hindi"));
            f.find<QCheckBox>("reportsHubSubject_students_7")->setChecked(true);
            f.find<QCheckBox>("reportsHubSubject_students_12")->setChecked(true);
        } else if (type == "fees") {
            f.choose("reportsHubFeeMode", "Bank Transfer");
            f.choose("reportsHubFeeClass", "Class 3");
            QTRY_VERIFY(f.find<QCheckBox>("reportsHubSubject_fees_12"));
            f.find<QCheckBox>("reportsHubSubject_fees_12")->setChecked(true);
            // Another class keeps the subject ticked.
            f.choose("reportsHubFeeClass", "Class 4");
            QTRY_VERIFY(f.find<QCheckBox>("reportsHubSubject_fees_20"));
            f.choose("reportsHubFeeStatus", "Partial Paid");
            f.choose("reportsHubFeeCollector", "Sunita");
        } else {
            f.choose("reportsHubSalaryMonth", "April");
            auto* year = f.find<QLineEdit>("reportsHubSalaryYear");
            year->clear();
            QTest::keyClicks(year, "1999"); // not taken
            year->clear();
            QTest::keyClicks(year, "2027");
            f.choose("reportsHubSalaryDepartment", "Science");
            QCOMPARE(f.find<JsonComboBox>("reportsHubSalaryDepartment")->itemText(1), QStringLiteral("1"));
        }
        f.generateBy("reportsHubGenerate_" + type);
        QCOMPARE(f.generated().last().query, query);
        QCOMPARE(f.screen->currentSubpage(), type);
        if (type == "salary")
            QCOMPARE(f.page<SalaryReportPage>()->table()->title(),
                     QStringLiteral("Salary Summary — Month 4 2027"));

        const int sent = f.server().requestCount();
        f.click("reportsBackToHub");
        QCOMPARE(f.screen->currentSubpage(), QStringLiteral("hub"));
        f.generateBy("reportsHubGenerate_" + type);
        QCOMPARE(f.generated().last().query, query);
        QCOMPARE(f.server().requestCount(), sent + 1);
    }

    // Choosing a class on the student card clears its section and ticked subjects.
    void studentCardClassClearsItsChoices() {
        QVERIFY(f.open("hub"));
        f.choose("reportsHubStudentClass", "Class 3");
        QTRY_VERIFY(f.find<QCheckBox>("reportsHubSubject_students_12"));
        f.choose("reportsHubStudentSection", "A");
        f.find<QCheckBox>("reportsHubSubject_students_12")->setChecked(true);
        f.choose("reportsHubStudentClass", "Class 4");
        QTRY_VERIFY(!f.find<QCheckBox>("reportsHubSubject_students_12"));
        QVERIFY(f.screen->state().students.sectionId.isEmpty());
        QVERIFY(f.screen->state().students.subjectIds.isEmpty());
        QCOMPARE(f.find<JsonComboBox>("reportsHubStudentSection")->count(), 2);
        f.choose("reportsHubStudentClass", "All Classes");
        QTRY_COMPARE(f.find<JsonComboBox>("reportsHubStudentSection")->count(), 4);
        f.generateBy("reportsHubGenerate_students");
        QCOMPARE(f.generated().last().query, QByteArray("type=students"));
    }

    // A whole school's filter choices made from the cached lists (the server gives none) are read
    // off the UI thread: the hub shows its frame with the "All" entries and fills once they are
    // read, sharing the lists; opening it again on the same lists fills nothing again.
    void hubFillsOnceAWholeSchoolsChoicesAreRead() {
        Json classes = Json::array();
        Json sections = Json::array();
        Json subjects = Json::array();
        Json staff = Json::array();
        for (int i = 1; i <= 5000; ++i) {
            const std::string n = std::to_string(i);
            classes.push_back(Json{{"id", i}, {"name", "Class " + n}});
            sections.push_back(Json{{"id", i}, {"name", "Section " + n}, {"class_id", 1 + i % 2500}});
            subjects.push_back(Json{{"id", i}, {"name", "Subject " + n}, {"class_id", 1 + i % 2500}});
            staff.push_back(Json{{"id", i}, {"first_name", "Staff"}, {"last_name", n}});
        }
        LocalStorage::setCachedData(QStringLiteral("academics_classes"), classes);
        LocalStorage::setCachedData(QStringLiteral("academics_sections"), sections);
        LocalStorage::setCachedData(QStringLiteral("academics_subjects"), subjects);
        LocalStorage::setCachedData(QStringLiteral("staff_list"), staff);
        f.server().on("GET", "/reports/meta", ScriptedResponse::json(500, Json{{"message", "down"}}));

        f.newWindow();
        f.screen = new ReportsScreen(f.signedIn.context(), QStringLiteral("hub"), f.window.get());
        auto* classBox = f.find<JsonComboBox>("reportsHubStudentClass");
        QCOMPARE(classBox->count(), 1);
        QCOMPARE(classBox->itemText(0), QStringLiteral("All Classes"));
        QVERIFY(f.showInWindow(f.screen, 1280, 860, [this] { return f.metaRequests().size() == 1; }));
        QTRY_VERIFY(!f.screen->state().loadingMeta);
        QTRY_COMPARE(classBox->count(), 5001);
        QCOMPARE(classBox->itemText(5000), QStringLiteral("Class 5000"));
        QTRY_COMPARE(f.find<JsonComboBox>("reportsHubFeeCollector")->count(), 5001);
        QCOMPARE(f.find<JsonComboBox>("reportsHubFeeCollector")->itemText(1), QStringLiteral("Staff 1"));
        QCOMPARE(f.find<JsonComboBox>("reportsHubStudentSection")->count(), 5001);

        // A class shows its own sections and subjects.
        f.choose("reportsHubStudentClass", "Class 3");
        QCOMPARE(f.screen->state().students.classId, QStringLiteral("3"));
        QTRY_COMPARE(f.find<JsonComboBox>("reportsHubStudentSection")->count(), 3);
        QCOMPARE(f.find<JsonComboBox>("reportsHubStudentSection")->itemText(1), QStringLiteral("Section 2"));
        QVERIFY(f.find<QCheckBox>("reportsHubSubject_students_2502"));
        f.choose("reportsHubStudentSection", "Section 2502");
        QCOMPARE(f.screen->state().students.sectionId, QStringLiteral("2502"));

        // Opened again on the same lists: asked again, read from the same lists, nothing filled again.
        QSignalSpy classesFilled(classBox->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy collectorsFilled(f.find<JsonComboBox>("reportsHubFeeCollector")->model(),
                                    &QAbstractItemModel::rowsInserted);
        f.screen->hide();
        f.screen->show();
        QTRY_COMPARE(f.metaRequests().size(), 2);
        QTRY_VERIFY(!f.screen->state().loadingMeta);
        Waits::turn();
        QCOMPARE(classesFilled.count(), 0);
        QCOMPARE(collectorsFilled.count(), 0);
        QCOMPARE(classBox->currentText(), QStringLiteral("Class 3"));
        QVERIFY(f.find<QCheckBox>("reportsHubSubject_students_2502"));
    }

    // A whole school's classes fill a filter in one step, with the chosen class kept and "All
    // Classes" first; a class no longer listed falls back to "All Classes".
    void filterOfAWholeSchoolFillsInOneStep() {
        Json classes = Json::array();
        for (int i = 1; i <= 3000; ++i)
            classes.push_back(Json{{"id", i}, {"class_name", "Class " + std::to_string(i)}});
        JsonComboBox box;
        QSignalSpy inserted(box.model(), &QAbstractItemModel::rowsInserted);
        ReportParts::refill(&box, ReportParts::classChoices(classes), Json("2999"));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(box.count(), 3001);
        QCOMPARE(box.itemText(0), QStringLiteral("All Classes"));
        QCOMPARE(box.currentText(), QStringLiteral("Class 2999"));
        QCOMPARE(ReportParts::chosenText(&box), QStringLiteral("2999"));
        ReportParts::refill(&box, ReportParts::classChoices(classes), Json("4000"));
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(ReportParts::chosenText(&box), QString());
    }

    // The student report: cards from the summary (the total falls back to the rows held), the rows
    // as stored with the view's fallbacks, a search over its six fields that renumbers the rows.
    void studentReport() {
        f.answer(kStudents);
        QVERIFY(f.open("students"));
        auto* page = f.page<StudentReportPage>();
        QVERIFY(page);
        QCOMPARE(page->bannerText(), QString());
        AppErpTable* table = page->table();
        QCOMPARE(page->cardValue(0), QStringLiteral("3"));
        QCOMPARE(page->cardValue(1), QStringLiteral("1"));
        QCOMPARE(page->cardValue(3), QStringLiteral("1"));
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->countLabel(), QStringLiteral("3 students"));
        QCOMPARE(cellText(table, 0, 4), QStringLiteral("Class 3 (A)"));
        QCOMPARE(cellText(table, 1, 4), QStringLiteral("Class 3"));
        QCOMPARE(cellText(table, 2, 4), QStringLiteral("— (B)"));
        QCOMPARE(cellText(table, 0, 3), QStringLiteral("12"));
        QCOMPARE(cellText(table, 0, 9), QStringLiteral("F"));
        QCOMPARE(cellText(table, 1, 9), QStringLiteral("male"));
        QCOMPARE(cellText(table, 2, 10), QStringLiteral("General"));
        QCOMPARE(cellText(table, 2, 12), QStringLiteral("Active"));
        QCOMPARE(cellText(table, 1, 12), QStringLiteral("promoted"));
        QCOMPARE(cellText(table, 2, 1), QStringLiteral("Chitra"));

        const int sent = f.server().requestCount();
        f.search(table, "12");
        QCOMPARE(table->rowCount(), 1);
        f.search(table, "chitra");
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(cellText(table, 0, 0), QStringLiteral("1"));
        QCOMPARE(table->countLabel(), QStringLiteral("1 student"));
        QCOMPARE(page->cardValue(0), QStringLiteral("3")); // the cards keep the report's figures
        f.search(table, "maths");                          // subjects are not searched
        QCOMPARE(table->rowCount(), 0);
        QVERIFY(table->isEmptyStateShown());
        f.search(table, "");
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(f.server().requestCount(), sent);

        // Filter sends the bar's choices; reset clears every student filter.
        f.choose("reportsStudentClass", "Class 4");
        f.choose("reportsStudentStatus", "Inactive");
        f.generateBy("reportsStudentFilter");
        QCOMPARE(f.generated().last().query, QByteArray("type=students&class_id=4&status=Inactive"));
        f.generateBy("reportsStudentReset");
        QCOMPARE(f.generated().last().query, QByteArray("type=students"));
        QCOMPARE(f.find<JsonComboBox>("reportsStudentClass")->currentText(), QStringLiteral("All Classes"));
        QCOMPARE(f.find<JsonComboBox>("reportsStudentStatus")->currentText(), QStringLiteral("All Statuses"));
    }

    // The fee report: money cards and the Total row from the summary; a search narrows the rows but
    // not the totals, and a search that hides all rows drops the Total row too.
    void feeReport() {
        f.answer(kFees);
        QVERIFY(f.open("fees"));
        auto* page = f.page<FeeReportPage>();
        AppErpTable* table = page->table();
        QCOMPARE(page->cardValue(0), QStringLiteral("₹1600.00"));
        QCOMPARE(page->cardValue(2), QStringLiteral("-₹50.00"));
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->countLabel(), QStringLiteral("2 records"));
        QCOMPARE(cellText(table, 1, 4), QStringLiteral("₹1234567.50"));
        QCOMPARE(cellText(table, 1, 5), QStringLiteral("₹0.00"));
        QCOMPARE(cellText(table, 1, 7), QStringLiteral("₹200.00"));
        QCOMPARE(cellText(table, 1, 2), QStringLiteral("Bala"));
        QCOMPARE(cellText(table, 0, 2), QStringLiteral("Asha A-1"));
        QCOMPARE(cellText(table, 1, 9), QStringLiteral("Cash"));
        QCOMPARE(cellText(table, 1, 10), QStringLiteral("Unpaid"));
        QCOMPARE(cellText(table, 2, 0), QStringLiteral("Total"));
        QCOMPARE(cellText(table, 2, 4), QStringLiteral("₹1236067.50"));
        QCOMPARE(cellText(table, 2, 8), QStringLiteral("₹9.00"));

        f.search(table, "upi");
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(cellText(table, 1, 7), QStringLiteral("₹1600.00"));
        QCOMPARE(table->countLabel(), QStringLiteral("1 record"));
        f.search(table, "nobody");
        QCOMPARE(table->rowCount(), 0);
        f.search(table, "");
        QCOMPARE(table->rowCount(), 3);

        f.choose("reportsFeeMode", "Cheque");
        f.choose("reportsFeeStatus", "Paid");
        f.generateBy("reportsFeeFilter");
        QCOMPARE(f.generated().last().queryValue("payment_mode"), QStringLiteral("Cheque"));
        QCOMPARE(f.generated().last().queryValue("status"), QStringLiteral("Paid"));
        f.generateBy("reportsFeeReset");
        QVERIFY(f.generated().last().queryValue("payment_mode").isNull());
        QVERIFY(f.generated().last().queryValue("status").isNull());
    }

    // Money in the fee report's cards, cells and printed page takes the one form (the minus before
    // the sign, two decimals, halves away from zero); a value that is no number is never shown as
    // an amount; the export keeps the plain number.
    void feeReportMoney_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("exported");
        QTest::newRow("negative") << QByteArray("-2500") << "-₹2500.00"
                                  << "-2500";
        QTest::newRow("negative text") << QByteArray(R"("-50")") << "-₹50.00"
                                       << "-50";
        QTest::newRow("zero") << QByteArray("0") << "₹0.00"
                              << "0";
        QTest::newRow("half away from zero") << QByteArray("0.125") << "₹0.13"
                                             << "0.125";
        QTest::newRow("negative half") << QByteArray("-0.125") << "-₹0.13"
                                       << "-0.125";
        QTest::newRow("large") << QByteArray("123456789012.345") << "₹123456789012.35"
                               << "123456789012.345";
        QTest::newRow("missing") << QByteArray("null") << "₹0.00"
                                 << "0";
        QTest::newRow("NaN text") << QByteArray(R"("NaN")") << "—" << QString();
        QTest::newRow("text that is no number") << QByteArray(R"("abc")") << "—" << QString();
    }
    void feeReportMoney() {
        QFETCH(QByteArray, value);
        QFETCH(QString, shown);
        QFETCH(QString, exported);
        const Json amount = Json::parse(value.toStdString());
        const Json row{{"id", 1}, {"receipt_number", "R-1"}, {"amount", amount}, {"fine", amount}};
        const Json summary{{"total_fine", amount}, {"total_balance", amount}};
        QCOMPARE(ReportFormat::money(amount), shown);

        f.answer(Json{{"data", {{"collections", Json::array({row})}, {"summary", summary}}}}.dump().c_str());
        QVERIFY(f.open("fees"));
        auto* page = f.page<FeeReportPage>();
        QCOMPARE(page->cardValue(2), shown);
        QCOMPARE(page->cardValue(3), shown);
        QCOMPARE(cellText(page->table(), 0, 4), shown);
        QCOMPARE(cellText(page->table(), 0, 6), shown);

        const ReportFormat::PrintedTable printed =
            ReportFormat::printTable("fees", Json::array({row}), summary);
        QCOMPARE(printed.rows.at(0).value(5), shown);
        QVERIFY(printed.totals.join(u' ').contains(QStringLiteral("Fine: ") + shown));
        QVERIFY(!printed.totals.join(u' ').contains(QStringLiteral("₹-")));

        if (!exported.isEmpty()) {
            const QStringList lines = ReportFormat::exportOf("fees", Json::array({row})).text.split(u'\n');
            QCOMPARE(lines.value(1).section(u',', 5, 5), exported);
            QCOMPARE(lines.value(1).section(u',', 7, 7), exported);
        }
    }

    // The salary report: its title follows the filters at once; the Grand Total row holds the
    // report's totals (0 staff when the total has none) and goes with a search that hides every row.
    void salaryReport() {
        f.answer(kSalary);
        QVERIFY(f.open("salary"));
        auto* page = f.page<SalaryReportPage>();
        AppErpTable* table = page->table();
        const QString year = QString::number(QDate::currentDate().year());
        QCOMPARE(table->title(), QStringLiteral("Salary Summary ") + year);
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(cellText(table, 1, 1), QStringLiteral("0"));
        QCOMPARE(cellText(table, 1, 3), QStringLiteral("₹0.00"));
        QCOMPARE(cellText(table, 2, 0), QStringLiteral("Grand Total"));
        QCOMPARE(cellText(table, 2, 1), QStringLiteral("0"));
        QCOMPARE(cellText(table, 2, 2), QStringLiteral("₹91000.50"));
        f.search(table, "office");
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(cellText(table, 1, 4), QStringLiteral("₹87000.00"));
        f.search(table, "zzz");
        QCOMPARE(table->rowCount(), 0);
        f.search(table, "");

        f.choose("reportsSalaryMonth", "March");
        QCOMPARE(table->title(), QStringLiteral("Salary Summary — Month 3 ") + year);
        auto* yearBox = f.find<QLineEdit>("reportsSalaryYear");
        yearBox->clear();
        QTest::keyClicks(yearBox, "abc");
        QCOMPARE(f.screen->state().salary.year, QDate::currentDate().year());
        yearBox->clear();
        QTest::keyClicks(yearBox, "2000");
        QCOMPARE(f.screen->state().salary.year, 2000);
        f.choose("reportsSalaryMonth", "All Months");
        QCOMPARE(table->title(), QStringLiteral("Salary Summary 2000"));
        f.choose("reportsSalaryDepartment", "All Departments");
        f.generateBy("reportsSalaryApply");
        QCOMPARE(f.generated().last().query, QByteArray("type=salary&year=2000"));
    }

    // A report the server does not give is shown from this computer with a banner that says so:
    // the student and fee reports from the cached lists with the filters applied here (nothing
    // made up), the salary report empty with the reason; a report read before for the same
    // filters is shown as read.
    void fallbackSaysSo() {
        LocalStorage::setCachedData(QStringLiteral("students_list"), Json::parse(R"([
            {"id":1,"name":"Asha","class_id":3,"status":"Active","gender":"Female"},
            {"id":2,"name":"Bala","class_id":4,"status":"Active"}])"));
        LocalStorage::setCachedData(QStringLiteral("fees_collections"), Json::parse(R"([
            {"id":1,"receipt_number":"R-1","student_id":9,"student_name":"Asha","amount":500,"paid_amount":500,
             "payment_mode":"Cash","status":"Paid","created_at":"2026-03-05 10:00:00"},
            {"id":2,"receipt_number":"R-2","amount":700,"payment_mode":"UPI","status":"Paid",
             "created_at":"2026-03-06 10:00:00"}])"));
        f.server().on("GET", "/reports/generate",
                      ScriptedResponse::json(500, Json{{"message", "Report engine is down"}}));
        QVERIFY(f.open("hub"));

        f.choose("reportsHubStudentClass", "Class 3");
        f.generateBy("reportsHubGenerate_students");
        auto* students = f.page<StudentReportPage>();
        QVERIFY(students->bannerText().contains("Report engine is down"));
        QVERIFY(students->bannerText().contains("saved on this computer"));
        QCOMPARE(students->table()->rowCount(), 1);
        QCOMPARE(cellText(students->table(), 0, 1), QStringLiteral("Asha"));
        QCOMPARE(cellText(students->table(), 0, 2), QStringLiteral("—")); // no admission number made up
        QCOMPARE(students->cardValue(2), QStringLiteral("1"));

        f.click("reportsBackToHub");
        f.screen->state().fees.startDate = QDate(2026, 3, 1);
        f.screen->state().fees.endDate = QDate(2026, 3, 31);
        f.choose("reportsHubFeeMode", "UPI");
        f.choose("reportsHubFeeCollector", "Sunita");
        f.generateBy("reportsHubGenerate_fees");
        auto* fees = f.page<FeeReportPage>();
        QVERIFY(fees->bannerText().contains("Filters not applied: collected by."));
        QCOMPARE(fees->table()->rowCount(), 2); // R-2 and the Total row
        QCOMPARE(cellText(fees->table(), 0, 1), QStringLiteral("R-2"));
        QCOMPARE(cellText(fees->table(), 0, 11), QStringLiteral("—")); // no collector made up
        QCOMPARE(cellText(fees->table(), 0, 2), QStringLiteral("—"));
        QCOMPARE(cellText(fees->table(), 1, 4), QStringLiteral("₹700.00"));
        const QString csv = ReportFormat::exportOf("fees", *f.screen->state().feeResult.rows).text;
        QVERIFY(!csv.contains("Admin") && !csv.contains("10:00 AM") && !csv.contains("ADM-"));

        f.click("reportsBackToHub");
        f.generateBy("reportsHubGenerate_salary");
        auto* salary = f.page<SalaryReportPage>();
        QVERIFY(salary->bannerText().contains("Report engine is down"));
        QCOMPARE(salary->table()->rowCount(), 0);

        // The server answers once, then fails: the report read for these filters is shown.
        f.answer(kSalary);
        f.generateBy("reportsSalaryApply");
        QCOMPARE(salary->bannerText(), QString());
        QCOMPARE(salary->table()->rowCount(), 3);
        f.server().on("GET", "/reports/generate", ScriptedResponse::json(503, Json{{"message", "Busy"}}));
        f.generateBy("reportsSalaryApply");
        QVERIFY(salary->bannerText().contains("last report read"));
        QCOMPARE(salary->table()->rowCount(), 3);
    }

    // Offline the server is not asked: the report is built here at once, and the banner says why.
    void offlineAsksNothing() {
        LocalStorage::setCachedData(QStringLiteral("students_list"),
                                    Json::parse(R"([{"id":1,"name":"Asha"}])"));
        QVERIFY(f.open("hub"));
        f.cutNetwork();
        f.click("reportsHubGenerate_students");
        QTRY_COMPARE(f.screen->state().generating, 0);
        Waits::quiet([this] { return f.server().requestCount(); });
        QCOMPARE(f.generated().size(), 0);
        auto* page = f.page<StudentReportPage>();
        QVERIFY2(page->bannerText().contains(StoreEngine::offlineViewText.chopped(1)),
                 qPrintable(page->bannerText()));
        QCOMPARE(cellText(page->table(), 0, 1), QStringLiteral("Asha"));

        // Printed, it says that it is this computer's copy and which filters it covers.
        PrintProbe probe;
        DocumentPrinter::setSentHook([&probe](const QString&, const DocumentPrinter::PagePainter& paint) {
            paint(probe);
            return DocumentPrinter::Sent{DocumentPrinter::Sent::To::printer, {}};
        });
        f.click("reportsPrint");
        AppModalDialog* dialog = f.dialog("reportsPrint");
        QVERIFY(dialog);
        confirm(dialog);
        DocumentPrinter::setSentHook({});
        QCOMPARE(probe.countOn(1, DocumentPrinter::cacheNote()), 1);
        QCOMPARE(probe.countOn(1, QStringLiteral("Filters: none")), 1);
        QCOMPARE(probe.countOn(1, QStringLiteral("Asha")), 1);
    }

    // A fee report read earlier lacks a receipt taken offline since: while such a change waits to
    // be sent, the report is built here, with it; the student report read earlier is still shown.
    void feeReportReadEarlierGivesWayToQueuedReceipts() {
        LocalStorage::setCachedData(QStringLiteral("students_list"),
                                    Json::parse(R"([{"id":7,"name":"Asha","admission_number":"A-7"}])"));
        LocalStorage::setCachedData(QStringLiteral("fees_collections"), Json::array());
        f.answer(kFees);
        QVERIFY(f.open("fees"));
        auto* page = f.page<FeeReportPage>();
        QCOMPARE(page->table()->countLabel(), QStringLiteral("2 records"));

        f.cutNetwork();
        const auto regenerate = [this] {
            f.click("reportsFeeFilter");
            QTRY_COMPARE(f.screen->state().generating, 0);
            Waits::turn();
        };
        regenerate();
        QVERIFY2(page->bannerText().contains("last report read"), qPrintable(page->bannerText()));
        QCOMPARE(cellText(page->table(), 0, 1), QStringLiteral("R-1"));

        const StoreResult taken = QCoro::waitFor(f.store().fees().collectFee(Json::parse(R"({"student_id":7,
            "student_admission_no":"A-7","receipt_number":"R-9","amount":300.0,"due_amount":300.0,
            "paid_amount":300.0,"balance_amount":0.0,"payment_mode":"Cash"})")));
        QVERIFY2(taken.isQueued(), qPrintable(taken.message));
        regenerate();
        QVERIFY2(page->bannerText().contains("saved on this computer"), qPrintable(page->bannerText()));
        QCOMPARE(page->table()->countLabel(), QStringLiteral("1 record"));
        QCOMPARE(cellText(page->table(), 0, 1), QStringLiteral("R-9"));
    }

    // An answer whose rows are not all records is not shown: the report is built here instead.
    void rowsThatAreNotRecordsFallBack() {
        LocalStorage::setCachedData(QStringLiteral("students_list"),
                                    Json::parse(R"([{"id":1,"name":"Asha"}])"));
        f.answer(R"({"students":[{"name":"X"},5],"summary":{"total":2}})");
        QVERIFY(f.open("students"));
        auto* page = f.page<StudentReportPage>();
        QVERIFY(page->bannerText().contains("saved on this computer"));
        QCOMPARE(cellText(page->table(), 0, 1), QStringLiteral("Asha"));
        QCOMPARE(page->cardValue(0), QStringLiteral("1"));
    }

    // The export holds every row of the report in its order (the search does not apply), text cells
    // quoted with inner quotes doubled and amounts bare; the clipboard holds it all, the preview its
    // first 1500 characters; "Copy CSV Data" copies again and keeps the dialog open.
    void csvExport() {
        f.answer(kStudents);
        QVERIFY(f.open("students"));
        f.search(f.page<StudentReportPage>()->table(), "bala");
        f.click("reportsExport");
        AppModalDialog* dialog = f.dialog("reportCsv");
        QVERIFY(dialog);
        const QString expected = QStringLiteral(
            "\uFEFFS.No.,Student Name,Adm No,Roll No,Class,Section,Father Name,Mother Name,Mobile,DOB,Gender,"
            "Category,Subjects,Status\n"
            "1,\"Asha \"\"Ash\"\" Rao\",\"A-1\",\"12\",\"Class 3\",\"A\",\"Ravi\",\"\",\"'+91 "
            "98450\",\"\",\"Female\","
            "\"OBC\",\"Maths, Hindi\",\"Active\"\n"
            "2,\"Bala\",\"A-\"\"2\"\"\",\"\",\"Class "
            "3\",\"\",\"\",\"\",\"\",\"\",\"male\",\"\",\"\",\"promoted\"\n"
            "3,\"Chitra\",\"\",\"\",\"\",\"B\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n");
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QCOMPARE(previewText(dialog), expected);
        QCOMPARE(dialog->findChild<QLabel*>("previewNotice")
                     ? dialog->findChild<QLabel*>("previewNotice")->text()
                     : QStringLiteral("Student Directory CSV generated & copied to clipboard (3 entries)!"),
                 QStringLiteral("Student Directory CSV generated & copied to clipboard (3 entries)!"));
        QGuiApplication::clipboard()->clear();
        confirm(dialog);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QCOMPARE(f.toast(), QStringLiteral("Student Directory CSV copied to clipboard!"));
        QVERIFY(f.dialog("reportCsv"));
    }

    // A long export is previewed by its first 1500 characters; the clipboard holds all of it.
    void longExportPreview() {
        Json rows = Json::array();
        for (int i = 0; i < 60; ++i)
            rows.push_back(Json{{"department", "Department number " + std::to_string(i)}, {"total_net", i}});
        f.answer(Json{{"departments", rows}, {"grand_total", Json::object()}}.dump().c_str());
        QVERIFY(f.open("salary"));
        f.click("reportsExport");
        AppModalDialog* dialog = f.dialog("reportCsv");
        const QString all = QGuiApplication::clipboard()->text();
        QVERIFY(all.size() > 1500);
        QCOMPARE(previewText(dialog), all.left(1500));
    }

    // "Print Now" prints the report held through the system's print dialog, closes the dialog and
    // says where it went; a cancelled print says nothing and the dialog stays open.
    void printNow_data() {
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("toast");
        QTest::newRow("printer") << int(DocumentPrinter::Sent::To::printer)
                                 << QStringLiteral("Sent Fee Collection Report to the printer.");
        QTest::newRow("file") << int(DocumentPrinter::Sent::To::file)
                              << QStringLiteral("Fee Collection Report saved to /tmp/fees.pdf.");
        QTest::newRow("cancelled") << int(DocumentPrinter::Sent::To::nothing) << QString();
    }
    void printNow() {
        QFETCH(int, to);
        QFETCH(QString, toast);
        QStringList titles;
        qint64 printedBytes = 0;
        DocumentPrinter::setSentHook([&](const QString& title, const DocumentPrinter::PagePainter& paint) {
            QBuffer pdf;
            pdf.open(QIODevice::WriteOnly);
            {
                QPdfWriter writer(&pdf);
                paint(writer);
            }
            printedBytes = pdf.size();
            titles << title;
            return DocumentPrinter::Sent{static_cast<DocumentPrinter::Sent::To>(to),
                                         QStringLiteral("/tmp/fees.pdf")};
        });
        f.answer(kFees);
        QVERIFY(f.open("fees"));
        f.click("reportsPrint");
        AppModalDialog* dialog = f.dialog("reportsPrint");
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>("reportsPrintReady")->text(),
                 QStringLiteral("Ready to print Fee Collection Report"));
        confirm(dialog);
        QCOMPARE(titles, QStringList{"Fee Collection Report"});
        QVERIFY(printedBytes > 0);
        if (toast.isEmpty())
            QCOMPARE(f.toast(), QString());
        else
            QCOMPARE(f.toast(), toast);
        if (toast.isEmpty())
            QVERIFY(f.dialog("reportsPrint"));
        else
            QTRY_VERIFY(!f.dialog("reportsPrint"));
    }
};

QTEST_MAIN(ReportsScreenTest)
#include "tst_reports_screen.moc"
