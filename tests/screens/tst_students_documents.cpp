// The students screen's documents driven through its widgets against the fake school server:
// certificate issuing (with the transfer's status change sent, queued or refused), the printable
// sheet, the registry, ID cards, the printable directory and the template designer.
#include "core/storage/LocalStorage.h"
#include "core/students/CertificateTemplate.h"
#include "core/utils/Clock.h"
#include "print/DocumentPrinter.h"
#include "screens/students/BulkIdCardsPage.h"
#include "screens/students/CertTemplatesPage.h"
#include "screens/students/CertificateLogsPage.h"
#include "screens/students/IdCardDialogs.h"
#include "screens/students/IdCardFace.h"
#include "screens/students/IssueCertificatesPage.h"
#include "screens/students/StudentDirectoryPage.h"
#include "screens/students/StudentsScreen.h"
#include "support/TestSupport.h"
#include "support/screen/ScreenDrivers.h"
#include "support/screen/ScreenFixture.h"
#include "theme/AppIcons.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/DateField.h"
#include "widgets/forms/DateTimePicker.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/table/AppErpTable.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QtCore/qfloat16.h>

#include <memory>

using namespace ScreenDrivers;

namespace {

// These are the column indexes of the action buttons, handed to clickNamed with a row and a button
// name. On the issuing page the buttons come right after the status in column 5. A column added
// before them in one of these tables means raising its constant.
constexpr int kCertActions = 6;
constexpr int kLogActions = 5;
constexpr int kDirectoryActions = 7;

// The three students differ in shape on purpose of the checks below: the first has split names and
// nested class and section objects, the second uses "admission_no", a flat section_id and a name
// with markup in it, the third has no section. Students 1 and 2 are in class 3, student 3 in class
// 4. Tests address rows 0 to 2 in this order, so new students belong at the end.
Json roster() {
    return Json::parse(R"([
      {"id":1,"admission_number":"A-1","first_name":"Eskil","last_name":"Torvan","roll_number":4,
       "class_id":3,"school_class":{"id":3,"name":"Class 5"},"section":{"id":8,"name":"A"},"status":"Active",
       "father_name":"Brann Torvan","dob":"2015-05-15","admission_date":"2024-04-01","gender":"Male"},
      {"id":2,"admission_no":"A-2","name":"Mira <b>Solen</b>","class_id":3,"section_id":9,"status":"Inactive"},
      {"id":3,"admission_number":"A-3","name":"Ola Venn","class_id":4,"status":"Promoted"}
    ])");
}

// Records what was printed: the title of each print and the pages each painter drew.
struct Printed {
    // Both lists grow by one entry per print, so the same index in each means the same print.
    QStringList titles;
    QList<int> pages;
};

// The buffer sits in a base class of its own because bases are built before members: PageCounter
// lists it first, so it exists when QPdfWriter receives its address and is destroyed only after
// the writer.
struct BufferHolder {
    QBuffer buffer;
};

// A PDF writer into memory that counts its pages.
class PageCounter final : private BufferHolder, public QPdfWriter {
public:
    PageCounter()
        : QPdfWriter(&buffer) {}
    // Painters break pages through this virtual call, so counting here needs no look into the PDF.
    // The count goes up before the writer answers, so a break that fails is counted too.
    bool newPage() override {
        ++pages;
        return QPdfWriter::newPage();
    }
    // Starts at one because the first page needs no newPage call: a painter that breaks twice
    // gives 3, and one that draws nothing still gives 1.
    int pages = 1;
};

// A paint device that keeps the texts drawn on it.
class TextRecorder final : public QPaintDevice {
public:
    const QStringList& texts() const { return _engine.texts; }
    // QPaintDevice declares this method const yet wants a writable engine, which is why _engine is
    // mutable.
    QPaintEngine* paintEngine() const override { return &_engine; }

protected:
    // Describes a surface of 350 by 224 pixels at 96 dpi, 32 bits deep, with a pixel ratio of one.
    // The logical and physical dpi agree, so fonts are not scaled between them.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return 350;
        case PdmHeight:
            return 224;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects the ratio multiplied by its fixed scale here, so returning the bare scale
            // means a ratio of 1.0, in line with the case above.
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 1000;
        }
    }

private:
    // Claiming all features keeps QPainter from emulating what the engine lacks. The drawing
    // overrides below drop pixmaps and polygons, and only text leaves a trace.
    struct Engine final : QPaintEngine {
        Engine()
            : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        // Texts are kept in drawing order, one entry per text item. A string that Qt splits into
        // several items would come as several entries, so an exact match needs the whole string
        // drawn in one piece.
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        Type type() const override { return QPaintEngine::User; }
        QStringList texts;
    };
    mutable Engine _engine;
};

// QDesktopServices calls its handler by slot name on a QObject, so a plain lambda would not do.
// The class only borrows the list it fills, and the list must outlive it.
class UrlCatcher final : public QObject {
    Q_OBJECT
public:
    explicit UrlCatcher(QList<QUrl>* into)
        : _into(into) {}
public Q_SLOTS:
    void open(const QUrl& url) { _into->append(url); }

private:
    QList<QUrl>* _into;
};

struct Fixture : ScreenFixture<StudentsScreen> {
    Printed printed;
    QTemporaryDir folder;

    // The base set-up comes first, then the stored data and server answers that tests may override
    // before they open a page. A false result fails the QVERIFY in init, and the test does not
    // run.
    bool setUp() {
        if (!setUpLists(QStringLiteral("academics"), QStringList{"sessions", "classes", "sections"}))
            return false;
        // The printed sheets are checked against this school: the certificate opens with its name
        // in capitals, followed by "Pune, MH".
        LocalStorage::setSchool(
            Json::parse(R"({"id":7,"name":"Morvesk Academy","city":"Pune","state":"MH"})"));
        seed("sessions", Json::parse(R"([{"id":1,"name":"2025-2026","is_current_session":true}])"));
        seed("classes", Json::parse(R"([{"id":3,"name":"Class 5"},{"id":4,"name":"Class 6"}])"));
        // The ids tie in with the roster: section 8 is "A" for student 1 and section 9 is "C" for
        // student 2. Class 6 has no sections.
        seed("sections",
             Json::parse(R"([{"id":8,"class_id":3,"name":"A"},{"id":9,"class_id":3,"name":"C"}])"));
        // Cache and server hold the same students, so the screen shows the same rows before and
        // after its fetch. A test that changes one has to change the other as well.
        LocalStorage::setCachedData(QStringLiteral("students_list"), roster());
        server().on("GET", "/students", ScriptedResponse::json(200, Json{{"data", roster()}}));
        // One fixture object serves all the tests, so the prints of the test before must be
        // dropped here.
        printed = {};
        // Takes the place of the real printer: the painter runs at once against a page counter,
        // and the print is reported as done. The hook keeps a pointer to this fixture until
        // tearDown clears it.
        DocumentPrinter::setPagesHook(
            [this](const QString& title, const DocumentPrinter::PagePainter& paint) {
                PageCounter device;
                paint(device);
                printed.titles << title;
                printed.pages << device.pages;
                return true;
            });
        return true;
    }
    // The hooks are static and would carry over into the next test, so they are cleared before the
    // base takes the rest down. The save chooser is cleared even for tests that never set one.
    void tearDown() override {
        DocumentPrinter::setPagesHook({});
        IdCardDialogs::setSaveChooser({});
        ScreenFixture::tearDown();
    }

    // The condition given to openScreen holds once the fake server has counted two requests, so a
    // page that asks for less at opening would not meet it.
    bool open(const QString& page, int width = 1280, int height = 860) {
        return openScreen(page, width, height, [this] { return server().requestCount() >= 2; });
    }
    // Dialogs and sheets of their own are found too.
    template <typename T> T* find(const QString& name) const { return findAnywhere<T>(name); }
    // Gives a copy of the stored registry, or an empty array when none was stored, so size() works
    // before the first certificate. Later changes to the cache do not show in a copy already
    // taken.
    Json logs() const {
        const JsonPtr value = LocalStorage::getCachedData(QStringLiteral("certificate_logs"));
        return value ? *value : Json::array();
    }
};

} // namespace

class StudentsDocumentsTest final : public QObject {
    Q_OBJECT

    Fixture f;

private Q_SLOTS:
    // Runs before each test function and again before each data row, so the rows of one test share
    // no storage or server answers.
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    void headerButtonsSwitchPagesInsideTheScreen() {
        QVERIFY(f.open("cert_logs"));
        QTest::mouseClick(f.find<QPushButton>("certIssueNew"), Qt::LeftButton);
        QCOMPARE(f.screen->currentPage()->key(), QStringLiteral("certificates"));
        QTest::mouseClick(f.find<QPushButton>("certTemplatesButton"), Qt::LeftButton);
        QCOMPARE(f.screen->currentPage()->key(), QStringLiteral("cert_templates"));
        QTest::mouseClick(f.find<QPushButton>("certTemplatesReload"), Qt::LeftButton);
        QCOMPARE(f.toast(), QStringLiteral("Certificate templates reloaded successfully."));
        // The ID cards page is reached by its key here, and only the way back goes through a
        // button.
        f.screen->showSubpage(QStringLiteral("idcards"));
        QTest::mouseClick(f.find<QPushButton>("idCardsBack"), Qt::LeftButton);
        QCOMPARE(f.screen->currentPage()->key(), QStringLiteral("list"));
        // The first page asked for stays on record however often the current page has changed
        // since.
        QCOMPARE(f.screen->initialSubpage(), QStringLiteral("cert_logs"));
    }

    // Walks the filters from wide to narrow and back: 3 students, 2 in Class 5, 1 in its section
    // C, 1 in Class 6, none for the search, and 3 again after the reset.
    void issuingListsEveryStudentWithItsStatus() {
        QVERIFY(f.open("certificates"));
        AppErpTable* table = f.page<IssueCertificatesPage>()->table();
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->countLabel(), QStringLiteral("3 Students"));
        QCOMPARE(cellText(table, 1, 5), QStringLiteral("INACTIVE"));
        QCOMPARE(cellText(table, 2, 5), QStringLiteral("PROMOTED"));
        f.choose("certClassFilter", "Class 5");
        QCOMPARE(table->rowCount(), 2);
        f.choose("certSectionFilter", "C");
        QCOMPARE(table->rowCount(), 1);
        // Ola Venn, the only student of Class 6, has no section. She would be missing if "C" were
        // still applied, so the single row shows that a new class drops the section filter.
        f.choose("certClassFilter", "Class 6");
        QCOMPARE(table->rowCount(), 1);
        typeInto(f.find<QLineEdit>("certSearchField"), "  zz ");
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(table->emptyText(), QStringLiteral("No records found"));
        // One click must clear both the class and the search text: with either left in place fewer
        // than 3 rows would show.
        QTest::mouseClick(f.find<QPushButton>("certResetFilters"), Qt::LeftButton);
        QCOMPARE(table->rowCount(), 3);
    }

    // A whole school's rows come after the page's first frame and filter as a small school's do.
    void issuingAWholeSchoolFillsAfterTheFirstFrame() {
        // Odd ids go to class 3 and even ids to class 4. Class 6 therefore holds 2500 students,
        // and its first row is A-2.
        Json students = Json::array();
        for (int i = 1; i <= 5000; ++i)
            students.push_back(Json{{"id", i},
                                    {"admission_number", "A-" + std::to_string(i)},
                                    {"name", "N"},
                                    {"class_id", i % 2 == 1 ? 3 : 4},
                                    {"status", "Active"}});
        LocalStorage::setCachedData(QStringLiteral("students_list"), students);
        f.server().on("GET", "/students", ScriptedResponse::json(200, Json{{"data", students}}));
        QVERIFY(f.open("certificates"));
        AppErpTable* table = f.page<IssueCertificatesPage>()->table();
        // Waits for the rows, since they are not there yet when the page opens. The later counts
        // are compared without waiting, because filtering the filled table takes effect at once.
        QTRY_COMPARE(table->rowCount(), 5000);
        QCOMPARE(table->countLabel(), QStringLiteral("5000 Students"));
        QCOMPARE(cellText(table, 4999, 0), QStringLiteral("A-5000"));
        f.choose("certClassFilter", "Class 6");
        QCOMPARE(table->rowCount(), 2500);
        QCOMPARE(cellText(table, 0, 0), QStringLiteral("A-2"));
        // Student 4999 exists but is odd and so in Class 5. With Class 6 still chosen the search
        // finds nothing, which shows that the two filters narrow together.
        typeInto(f.find<QLineEdit>("certSearchField"), "A-4999");
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(table->emptyText(), QStringLiteral("No records found"));
        QTest::mouseClick(f.find<QPushButton>("certResetFilters"), Qt::LeftButton);
        QCOMPARE(table->rowCount(), 5000);
    }

    // The status column is what the cached student must hold afterwards, and the notice is the
    // toast shown. An empty notice stands for the ordinary success message, which the test fills
    // in.
    void transferCertificate_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("notice");
        QTest::newRow("sent") << "sent"
                              << "Transferred"
                              << "";
        QTest::newRow("queued offline")
            << "queued"
            << "Transferred"
            << "The student's status change to Transferred is queued and will be sent "
               "when the connection returns.";
        QTest::newRow("refused") << "refused"
                                 << "Active"
                                 << "The student's status was not changed to Transferred: Fees are due";
    }
    // The three modes differ in what happens to the student's status. In each of them the
    // certificate is stored, its sheet opens and it can be printed, even when the server refuses
    // the status change.
    void transferCertificate() {
        QFETCH(QString, mode);
        QFETCH(QString, status);
        QFETCH(QString, notice);
        QVERIFY(f.open("certificates"));
        if (mode == "sent") {
            f.server().on(
                "PUT", "/students/1",
                ScriptedResponse::json(200, Json::parse(R"({"data":{"id":1,"status":"Transferred"}})")));
            // The module is fetched again after the answer: the server holds the change by then.
            Json transferred = roster();
            transferred[0]["status"] = "Transferred";
            f.server().on("GET", "/students", ScriptedResponse::json(200, Json{{"data", transferred}}));
        } else if (mode == "refused")
            f.server().on("PUT", "/students/1",
                          ScriptedResponse::json(422, Json{{"message", "Fees are due"}}));
        else {
            // Two things are set: the app is told it is offline, and requests without a scripted
            // answer are dropped. The status change then has no way to the server and must land in
            // the queue.
            f.signedIn.env().connectivity().setOnline(false);
            f.server().setDefault(ScriptedResponse::dropped());
        }
        AppErpTable* table = f.page<IssueCertificatesPage>()->table();
        clickNamed(table, 0, kCertActions, "issueTc");
        AppModalDialog* d = f.dialog("issueCertificate");
        QVERIFY(d);
        // One ampersand shown: the dialog escapes its button texts itself.
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("dialogConfirm"))->text(),
                 QStringLiteral("Issue && Print Certificate"));
        auto* serial = d->findChild<QLineEdit*>("certSerial");
        // Only the ending is compared, as this test leaves the clock running and does not pin the
        // rest of the suggested number.
        QCOMPARE(serial->text().right(4), QStringLiteral("-101"));
        // An empty serial must be stopped in the form: the dialog stays open and its first field
        // carries the error. The same dialog is then filled in and confirmed again.
        serial->clear();
        confirm(d);
        QVERIFY(f.dialog("issueCertificate"));
        QVERIFY(d->findChildren<FormField*>().first()->error() ==
                QStringLiteral("Serial Number is required"));
        typeInto(serial, "TC-9");
        confirm(d);
        // The sheet may open only after the server's answer has come in, so the test waits for it
        // instead of looking once.
        QTRY_VERIFY(f.dialog("certificateSheet"));
        QCOMPARE(f.logs().size(), std::size_t(1));
        const Json log = f.logs()[0];
        QCOMPARE(log["certificate_number"], Json("TC-9"));
        // The roster's "2015-05-15" is written out in words when the certificate is issued and
        // stored with it, so the registry does not depend on the student's later data.
        QCOMPARE(log["dob_in_words"], Json("Fifteenth May Two Thousand Fifteen"));
        // Pins the number of fields in a stored certificate, so a field added or dropped fails
        // here and this number has to follow.
        QCOMPARE(log.size(), std::size_t(22));
        if (mode == "queued") {
            // The queue holds exactly one change, so issuing offline neither repeats the status
            // change nor queues the certificate itself.
            QCOMPARE(int(LocalStorage::getSyncQueue().size()), 1);
            QCOMPARE(LocalStorage::getSyncQueue()[0]["payload"]["status"], Json("Transferred"));
        } else {
            // The request carries the student's other fields too, such as the gender, and not just
            // the new status. The id comes first as in the roster: an object with sorted keys
            // would put the admission fields before it.
            const Json body = Json::parse(bodyOf(f.server(), "PUT", "/students/1").toStdString());
            QCOMPARE(body.begin().key(), std::string("id"));
            QCOMPARE(body["status"], Json("Transferred"));
            QCOMPARE(body["gender"], Json("Male"));
        }
        const JsonPtr students = LocalStorage::getCachedData(QStringLiteral("students_list"));
        // After a refusal the cached student must read Active, so the list does not show a
        // transfer the server turned down. In the other two modes it reads Transferred, even while
        // the change is still queued.
        QCOMPARE((*students)[0]["status"], Json(status.toStdString()));
        QTRY_COMPARE(f.toast(),
                     notice.isEmpty()
                         ? QStringLiteral("Transfer Certificate TC-9 successfully issued for Eskil Torvan!")
                         : notice);
        AppModalDialog* sheet = f.dialog("certificateSheet");
        QCOMPARE(sheet->titleLabel()->text(), QStringLiteral("Official Transfer Certificate (TC-9)"));
        const QString text = sheet->findChild<QTextBrowser*>("certificateSheetView")->toPlainText();
        QVERIFY(text.startsWith("MORVESK ACADEMY"));
        QVERIFY(text.contains("Pune, MH"));
        QVERIFY(text.contains("15 May, 2015 (Fifteenth May Two Thousand Fifteen)"));
        confirm(sheet);
        QCOMPARE(f.printed.titles, QStringList{"Official Transfer Certificate (TC-9)"});
        // Printing leaves the sheet open, so the same certificate can be printed again.
        QVERIFY(f.dialog("certificateSheet"));
    }

    // The issue form's dates are the kit's date fields: they show the day as "dd/MM/yyyy", open the
    // picker at that day, take a day from 1 January 2020 to a year ahead and ignore one outside.
    void certificateDates_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        // The second column is the key under which the stored certificate keeps the field's day.
        QTest::newRow("issuance") << "certIssueDate"
                                  << "issue_date";
        QTest::newRow("leaving") << "certLeavingDate"
                                 << "leaving_date";
    }
    void certificateDates() {
        QFETCH(QString, field);
        QFETCH(QString, key);
        // With today fixed at 15 September 2026, the default text and the last day allowed, 15
        // September 2027, are known values.
        Clock::setFixed(QDateTime(QDate(2026, 9, 15), QTime(10, 0)));
        // A failed check returns from the test at once, so the clock and the picker are put back
        // by a guard and not by lines at the end.
        const auto release = qScopeGuard([] {
            Clock::reset();
            DateTimePicker::setDatePicker({});
        });
        QVERIFY(f.open("certificates"));
        clickNamed(f.page<IssueCertificatesPage>()->table(), 0, kCertActions, "issueTc");
        AppModalDialog* d = f.dialog("issueCertificate");
        QVERIFY(d);
        auto* date = d->findChild<DateField*>(field);
        QVERIFY(date);
        QCOMPARE(date->text(), QStringLiteral("15/09/2026"));
        QVERIFY(!date->icon().isNull());
        QCOMPARE(date->firstDate(), QDate(2020, 1, 1));
        QCOMPARE(date->lastDate(), QDate(2027, 9, 15));
        QDate opened;
        // One day before the first day allowed, to try the edge of the range.
        QDate answer(2019, 12, 31);
        // Stands in for the calendar: it notes the day the picker was opened at and answers at
        // once. It holds references to local variables, and reading answer at each click lets the
        // test change the reply between clicks.
        DateTimePicker::setDatePicker([&](QWidget*, QDate start, std::function<void(QDate)> chosen) {
            opened = start;
            chosen(answer);
        });
        QTest::mouseClick(date, Qt::LeftButton);
        QCOMPARE(opened, QDate(2026, 9, 15));
        // The picker did answer, but with a day out of range, so the field keeps its old day.
        QCOMPARE(date->text(), QStringLiteral("15/09/2026"));
        answer = QDate(2026, 6, 30);
        QTest::mouseClick(date, Qt::LeftButton);
        QCOMPARE(date->text(), QStringLiteral("30/06/2026"));
        // The third click is there for the opening day: the picker must start at the day chosen
        // last, not at today.
        QTest::mouseClick(date, Qt::LeftButton);
        QCOMPARE(opened, QDate(2026, 6, 30));
        confirm(d);
        QTRY_VERIFY(f.dialog("certificateSheet"));
        QCOMPARE(f.logs()[0][key.toStdString()], Json("2026-06-30"));
        // The field left alone must still hold today. This catches a form that writes one date
        // into both keys or swaps them.
        const QString other = key == QLatin1String("issue_date") ? QStringLiteral("leaving_date")
                                                                 : QStringLiteral("issue_date");
        QCOMPARE(f.logs()[0][other.toStdString()], Json("2026-09-15"));
    }

    // Uses Mira, whose record has "admission_no" and no date of birth: the first must still reach
    // the certificate as A-2, and the second becomes an empty text. No transfer notice is shown
    // and no change goes to the server.
    void characterCertificateSendsNothing() {
        QVERIFY(f.open("certificates"));
        clickNamed(f.page<IssueCertificatesPage>()->table(), 1, kCertActions, "issueCc");
        AppModalDialog* d = f.dialog("issueCertificate");
        QVERIFY(d);
        QVERIFY(!d->findChild<QLabel*>("certTransferNotice"));
        confirm(d);
        QTRY_VERIFY(f.dialog("certificateSheet"));
        QCOMPARE(f.logs()[0]["certificate_type"], Json("Character Certificate"));
        QCOMPARE(f.logs()[0]["student_adm"], Json("A-2"));
        QCOMPARE(f.logs()[0]["dob_formatted"], Json(""));
        QCOMPARE(changesSent(f.server()), QStringList());
    }

    void registryListsOnlyStoredCertificates() {
        QVERIFY(f.open("cert_logs"));
        AppErpTable* table = f.page<CertificateLogsPage>()->table();
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(table->countLabel(), QStringLiteral("0 Issued Records"));
        // The first record has an id but a date that cannot be read, and names its type under
        // "type". The second has no id. They are stored while the page is open, so it shows them
        // only after the reload.
        LocalStorage::setCachedData(QStringLiteral("certificate_logs"), Json::parse(R"([
            {"id":171,"certificate_number":"CC-1","student_name":"Ola Venn","type":"Character Certificate",
             "issue_date":"next week"},
            {"certificate_number":"TC-0","student_name":"No Id"}])"));
        f.screen->currentPage()->reload();
        QCOMPARE(table->rowCount(), 2);
        // A date that cannot be read is shown as it was stored, and a record that names no issuer
        // falls back to "Admin / System".
        QCOMPARE(cellText(table, 0, 3), QStringLiteral("next week"));
        QCOMPARE(cellText(table, 0, 4), QStringLiteral("Admin / System"));

        clickNamed(table, 0, kLogActions, "printCertificate");
        AppModalDialog* sheet = f.dialog("certificateSheet");
        QVERIFY(sheet);
        QCOMPARE(sheet->titleLabel()->text(), QStringLiteral("Official Character Certificate (CC-1)"));
        sheet->closeWith();

        // Without an id there is nothing to find the record by, so the click ends in a message.
        clickNamed(table, 1, kLogActions, "revokeCertificate");
        QCOMPARE(f.toast(), QStringLiteral("This certificate record has no id and cannot be revoked."));
        clickNamed(table, 0, kLogActions, "revokeCertificate");
        AppModalDialog* d = f.dialog("revokeCertificate");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>("revokeMessage")->text(),
                 QStringLiteral("WARNING: Are you sure you want to revoke and delete this certificate record "
                                "\"CC-1\" for Ola Venn? This action cannot be undone!"));
        confirm(d);
        QTRY_COMPARE(f.toast(), QStringLiteral("Certificate CC-1 revoked and removed from registry."));
        QTRY_COMPARE(table->rowCount(), 1);
        // Revoking changes the local registry only: the row is gone and the server was sent
        // nothing.
        QCOMPARE(changesSent(f.server()), QStringList());
    }

    void bulkIdCards() {
        QVERIFY(f.open("idcards"));
        auto* page = f.page<BulkIdCardsPage>();
        QVERIFY(!f.find<QPushButton>("idCardsPrintAll")->isVisible());
        QVERIFY(f.find<QLabel>("idCardsHint")->isVisible());
        // The sheet of cards is made when a class first has cards, and once.
        QVERIFY(!f.find<QWidget>("idCardsSheet"));
        f.choose("idCardsClass", "Class 5");
        // Class 5 has two students, but Mira is Inactive and gets no card.
        QCOMPARE(page->cardStudents().size(), std::size_t(1));
        QVERIFY(f.find<QWidget>("idCardsSheet")->isVisible());
        QCOMPARE(f.find<QLabel>("idCardsTitle")->text(), QStringLiteral("BULK STUDENT ID CARDS — CLASS 5"));
        QCOMPARE(f.find<QPushButton>("idCardsPrintAll")->text(), QStringLiteral("Print All (1 cards)"));
        f.choose("idCardsSection", "C");
        // Section C holds only Mira, so no cards remain, and the print button hides again behind
        // the explaining text.
        QCOMPARE(page->cardStudents().size(), std::size_t(0));
        QCOMPARE(f.find<QLabel>("idCardsNoneText")->text(),
                 QStringLiteral("No active students found for the selected class/section."));
        QVERIFY(!f.find<QPushButton>("idCardsPrintAll")->isVisible());
        f.choose("idCardsClass", "Class 6");
        // Ola's status is Promoted, which still earns a card. She has no section, so the count of
        // one also shows that section C was dropped with the class change.
        QCOMPARE(page->cardStudents().size(), std::size_t(1));
        QCOMPARE(page->findChildren<QWidget*>("idCardsSheet").size(), 1);
        QVERIFY(f.find<QWidget>("idCardsSheet")->isVisible());

        QTest::mouseClick(f.find<QPushButton>("idCardsPrintAll"), Qt::LeftButton);
        AppModalDialog* print = f.dialog("printIdCards");
        QVERIFY(print);
        confirm(print);
        QCOMPARE(f.printed.titles, QStringList{"Bulk ID Cards (Class 6)"});
        QTRY_COMPARE(f.toast(), QStringLiteral("Print job sent for 1 ID cards (Class 6)"));

        const QString path = f.folder.filePath("cards.pdf");
        // Answers with a path in the test's own folder in place of the save dialog, which would
        // wait for a user.
        IdCardDialogs::setSaveChooser([path](QWidget*, const QString&) { return path; });
        QTest::mouseClick(f.find<QPushButton>("idCardsDownload"), Qt::LeftButton);
        confirm(f.dialog("downloadIdCards"));
        // A missing file has size 0, so this checks both that the file exists and that it holds
        // more than a bare stub.
        QVERIFY(QFile(path).size() > 1000);
        QTRY_VERIFY(f.toast().startsWith("ID Cards PDF saved for Class 6"));
    }

    // Pages the print dialog wrote into a file are said to be saved there, not sent to a printer.
    void printIntoAFileSaysSo_data() {
        // The "%1" in each message is filled with the file's path once the test knows it.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("toast");
        QTest::newRow("row's ID card") << "idCard"
                                       << "ID card saved to %1.";
        QTest::newRow("class's ID cards") << "idCards"
                                          << "1 ID cards (Class 6) saved to %1.";
        QTest::newRow("directory") << "directory"
                                   << "Students directory saved to %1.";
        QTest::newRow("certificate") << "certificate"
                                     << "Certificate TC-2026-101 saved to %1.";
    }
    void printIntoAFileSaysSo() {
        QFETCH(QString, what);
        QFETCH(QString, toast);
        const QString file = f.folder.filePath(QStringLiteral("printed.pdf"));
        QStringList titles;
        // Unlike the pages hook this one also says where the pages went, here into a file, and the
        // toast is worded from that. The painter still runs, against a counter whose result is not
        // used.
        DocumentPrinter::setSentHook([&](const QString& title, const DocumentPrinter::PagePainter& paint) {
            PageCounter device;
            paint(device);
            titles << title;
            return DocumentPrinter::Sent{DocumentPrinter::Sent::To::file, file};
        });
        // The fixture's tearDown does not clear this hook, and it refers to local variables, so it
        // must be gone when the test returns.
        const auto release = qScopeGuard([] { DocumentPrinter::setSentHook({}); });
        AppModalDialog* printing = nullptr;
        if (what == "idCard") {
            QVERIFY(f.open("list"));
            clickNamed(f.page<StudentDirectoryPage>()->table(), 0, kDirectoryActions, "idCard");
            printing = f.dialog("idCardPreview");
        } else if (what == "idCards") {
            QVERIFY(f.open("idcards"));
            f.choose("idCardsClass", "Class 6");
            QTest::mouseClick(f.find<QPushButton>("idCardsPrintAll"), Qt::LeftButton);
            printing = f.dialog("printIdCards");
        } else if (what == "directory") {
            QVERIFY(f.open("list"));
            QTest::mouseClick(f.find<QPushButton>("studentsPrint"), Qt::LeftButton);
            printing = f.dialog("printDirectory");
        } else {
            QVERIFY(f.open("certificates"));
            clickNamed(f.page<IssueCertificatesPage>()->table(), 0, kCertActions, "issueCc");
            AppModalDialog* issue = f.dialog("issueCertificate");
            QVERIFY(issue);
            // Sets a fixed number because the toast repeats it. The number need not match the
            // certificate type, which is a character certificate here.
            issue->findChild<QLineEdit*>("certSerial")->setText(QStringLiteral("TC-2026-101"));
            confirm(issue);
            QTRY_VERIFY(f.dialog("certificateSheet"));
            printing = f.dialog("certificateSheet");
        }
        QVERIFY(printing);
        confirm(printing);
        QCOMPARE(titles.size(), 1);
        QTRY_COMPARE(f.toast(), toast.arg(file));
        // The fixture's own hook recorded nothing, so the sent hook takes the print before it.
        QVERIFY(f.printed.titles.isEmpty());
    }

    // A click beside the issue dialog does not close it: what was typed stays.
    void issueDialogStaysOnAClickBesideIt() {
        QVERIFY(f.open("certificates"));
        clickNamed(f.page<IssueCertificatesPage>()->table(), 0, kCertActions, "issueTc");
        AppModalDialog* d = f.dialog("issueCertificate");
        QVERIFY(d);
        typeInto(d->findChild<QLineEdit*>("certSerial"), "-X");
        // Makes sure the card starts to the right of the point clicked below. Otherwise the click
        // at (1, 1) could hit the card and prove nothing.
        QVERIFY(d->card()->x() > 2);
        // Becomes null if the dialog is deleted, so the check after the click does not touch a
        // dead object.
        QPointer<AppModalDialog> open(d);
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(1, 1));
        QCoreApplication::processEvents();
        QVERIFY(open && open->isVisible());
        QVERIFY(d->findChild<QLineEdit*>("certSerial")->text().endsWith("-X"));
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        // Closed may mean hidden or already deleted, and either counts. Cancel has to work, or the
        // dialog could not be left at all.
        QTRY_VERIFY(!open || !open->isVisible());
    }

    // The back of the ID card draws its phone and web marks from the icon font, never as
    // characters the text fonts lack.
    void idCardContactMarksAreIcons() {
        TextRecorder device;
        {
            // The inner block ends the painter, and with it the drawing, before the texts are
            // read.
            QPainter painter(&device);
            IdCardFace::paint(painter, QRectF(0, 0, IdCardFace::canvasWidth, IdCardFace::canvasHeight),
                              IdCardFace::Side::Back, roster()[0],
                              Json::parse(R"({"name":"Morvesk Academy","phone":"020-1234",
                                  "website":"morvesk.example"})"),
                              QDateTime(QDate(2026, 9, 15), QTime(10, 0)));
        }
        const QStringList& texts = device.texts();
        QVERIFY2(texts.contains(QStringLiteral("020-1234")), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(QStringLiteral("morvesk.example")));
        for (const QString& text : texts)
            for (const QString& lacking : {QStringLiteral("📞"), QStringLiteral("🌐")})
                QVERIFY2(!text.contains(lacking), qPrintable(text));
        // Without the icon font there are no glyphs to look for, and only the check for the
        // unwanted characters applies.
        if (AppIcons::available()) {
            QVERIFY(texts.contains(AppIcons::glyph(QStringLiteral("phone"))));
            QVERIFY(texts.contains(AppIcons::glyph(QStringLiteral("language"))));
        }
    }

    // Cards print at card size: an A4 page holds four pairs (front above back), as the print dialog
    // says; a larger sheet holds more.
    void idCardPagesHoldWhatFits_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("pages");
        // Nine cards at four pairs a page fill 4, 4 and 1, hence 3 pages. All nine fit on a single
        // A3 page.
        QTest::newRow("A4") << int(QPageSize::A4) << 3;
        QTest::newRow("A3") << int(QPageSize::A3) << 1;
    }
    void idCardPagesHoldWhatFits() {
        QFETCH(int, size);
        QFETCH(int, pages);
        // The students are empty objects, since the page count depends on the number of cards and
        // not on what is on them.
        std::vector<Json> students(9, Json::object());
        PageCounter device;
        // The size has to be set before painting, because the pages are laid out for the device as
        // it is then.
        device.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(size)));
        IdCardDialogs::paintPages(device, students, Json(), QDateTime::currentDateTime());
        QCOMPARE(device.pages, pages);
    }

    void rowPrintsItsIdCard() {
        QVERIFY(f.open("list"));
        clickNamed(f.page<StudentDirectoryPage>()->table(), 0, kDirectoryActions, "idCard");
        AppModalDialog* d = f.dialog("idCardPreview");
        QVERIFY(d);
        QVERIFY(d->findChild<QWidget*>("idCardFront"));
        confirm(d);
        QCOMPARE(f.printed.titles, QStringList{"Student ID Card"});
        QTRY_COMPARE(f.toast(), QStringLiteral("ID card sent to the printer."));
    }

    void printableDirectory() {
        QVERIFY(f.open("list"));
        QTest::mouseClick(f.find<QPushButton>("studentsPrint"), Qt::LeftButton);
        AppModalDialog* d = f.dialog("printDirectory");
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(),
                 QStringLiteral("Students Directory — Print / PDF Preview (3 records)"));
        // The tags show up in the plain text, so the name was escaped on its way into the preview.
        // Taken as markup, they would have vanished.
        QVERIFY(d->findChild<QTextBrowser*>("directoryPreview")->toPlainText().contains("Mira <b>Solen</b>"));

        QTest::mouseClick(d->findChild<QPushButton*>("directoryCopyTable"), Qt::LeftButton);
        const QStringList lines = QApplication::clipboard()->text().split('\n');
        QCOMPARE(lines[0], QStringLiteral("Students Directory — Morvesk Academy"));
        // One line for each of the three students and four others, with the title line first.
        QCOMPARE(lines.size(), 3 + 3 + 1);

        QList<QUrl> opened;
        UrlCatcher catcher(&opened);
        // Catches the file link so that no browser starts. The handler is called during the click
        // itself, so it can be removed right after it, while the catcher still exists.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        QTest::mouseClick(d->findChild<QPushButton*>("directoryOpenBrowser"), Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(opened.size(), 1);
        QFile page(opened[0].toLocalFile());
        QVERIFY(page.fileName().contains("students_directory_print_"));
        // The page holds personal data of students, so neither the group nor other users may read
        // the file.
        QCOMPARE(page.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        QVERIFY(html.contains("Mira &lt;b&gt;Solen&lt;/b&gt;"));
        // The test has to delete the page itself. QFile closes the file before removing it.
        page.remove();

        confirm(d);
        QCOMPARE(f.printed.titles, QStringList{"Students Directory"});
        QCOMPARE(f.printed.pages, QList<int>{1});
        // A short directory is previewed whole and so has no note about a limit.
        QVERIFY(!d->findChild<QLabel*>("directoryPreviewNote"));
    }

    void longDirectoryPreviewsItsFirstRows() {
        // 700 students are well past the preview's limit of 300, so the preview and the full
        // output differ.
        Json many = Json::array();
        for (int i = 0; i < 700; ++i)
            many.push_back(Json{{"id", i + 1}, {"name", "Student " + std::to_string(i)}, {"class_id", 3}});
        LocalStorage::setCachedData(QStringLiteral("students_list"), many);
        f.server().on("GET", "/students", ScriptedResponse::json(200, Json{{"data", many}}));
        QVERIFY(f.open("list"));
        QTest::mouseClick(f.find<QPushButton>("studentsPrint"), Qt::LeftButton);
        AppModalDialog* d = f.dialog("printDirectory");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>("directoryPreviewNote")->text(),
                 QStringLiteral("The preview shows the first 300 of 700 students; printing, copying and the "
                                "browser page hold all."));
        // The total still counts everyone, although the rows stop at 300.
        QVERIFY(
            d->findChild<QTextBrowser*>("directoryPreview")->toPlainText().contains("Total: 700 student(s)"));
        confirm(d);
        // Only a lower bound is checked, as the exact page count depends on fonts. If nothing was
        // printed, value(0) gives 0 and the check fails in the normal way.
        QVERIFY(f.printed.pages.value(0) > 10);
    }

    void templateDesigner() {
        QVERIFY(f.open("cert_templates"));
        auto* page = f.page<CertTemplatesPage>();
        QCOMPARE(page->type(), QStringLiteral("tc"));
        QPlainTextEdit* editor = page->editor();
        QCOMPARE(editor->toPlainText(), CertificateTemplate::defaultBody("tc"));
        QTest::mouseClick(f.find<QPushButton>("certToolParagraph"), Qt::LeftButton);
        QVERIFY(page->current().body.endsWith("<p>Text here</p>"));
        editor->setPlainText("abc");
        QTextCursor cursor = editor->textCursor();
        // textCursor() hands out a copy, so moving it has no effect until it is set back. The
        // caret then stands between "a" and "b".
        cursor.setPosition(1);
        editor->setTextCursor(cursor);
        QTest::mouseClick(f.find<QPushButton>("certToolBold"), Qt::LeftButton);
        QCOMPARE(page->current().body, QStringLiteral("a<strong>Text here</strong>bc"));
        // The caret ends behind the inserted text: 1 for the "a", 8 for the opening tag, 9 for the
        // words and 9 for the closing tag make 27.
        QCOMPARE(editor->textCursor().position(), 27);

        QTest::mouseClick(f.find<QPushButton>("certTabCc"), Qt::LeftButton);
        QCOMPARE(page->current().title, QStringLiteral("Character Certificate"));
        QVERIFY(f.find<QPushButton>("certVariable_conduct_rating"));
        QTest::mouseClick(f.find<QPushButton>("certViewPreview"), Qt::LeftButton);
        // The landscape sample is at most the paper's 680 wide, narrower where its column is.
        auto* sheet = f.find<QWidget>("certSampleSheet");
        QCOMPARE(sheet->maximumWidth(), 680);
        QTRY_VERIFY(sheet->width() > 300 && sheet->width() <= 680);
        QTest::mouseClick(f.find<QPushButton>("certTabTc"), Qt::LeftButton);
        // The template has not been saved at this point, so the edit must survive a change of tabs
        // in the page's own memory.
        QCOMPARE(page->current().body, QStringLiteral("a<strong>Text here</strong>bc"));

        QTest::mouseClick(f.find<QPushButton>("certSaveTemplate"), Qt::LeftButton);
        QCOMPARE(f.toast(), QStringLiteral("Transfer Certificate layout template saved successfully!"));
        const JsonPtr saved = LocalStorage::getCachedData(CertificateTemplate::cacheKey());
        QVERIFY(saved);
        // Templates are stored under their type, so saving one tab writes its body below "tc".
        QCOMPARE((*saved)["tc"]["body"], Json("a<strong>Text here</strong>bc"));

        // A new screen (as after a restart) starts from the saved template.
        f.window.reset();
        QVERIFY(f.open("cert_templates"));
        QCOMPARE(f.page<CertTemplatesPage>()->editor()->toPlainText(),
                 QStringLiteral("a<strong>Text here</strong>bc"));
    }
};

// Supplies main() with an application object for the widgets. The moc output is included after it
// because the classes with Q_OBJECT are defined in this source and not in a header.
QTEST_MAIN(StudentsDocumentsTest)
#include "tst_students_documents.moc"
