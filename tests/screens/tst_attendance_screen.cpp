// The attendance pages driven through their widgets against the fake school server: the daily
// registers of the attendance and students screens (loading, marking, saving sent, queued and
// refused), the reports, and the sheet import.
#include "core/attendance/AttendanceImport.h"
#include "core/json/Record.h"
#include "core/navigation/Navigation.h"
#include "core/result/OutcomeText.h"
#include "core/storage/LocalStorage.h"
#include "print/DocumentPrinter.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StudentsStore.h"
#include "screens/attendance/AttendanceScreen.h"
#include "screens/main_layout/MainLayoutScreen.h"
#include "screens/students/StudentsScreen.h"
#include "support/TestSupport.h"
#include "support/screen/PrintProbe.h"
#include "support/screen/ScreenDrivers.h"
#include "support/screen/ScreenFixture.h"
#include "widgets/attendance/AttendanceParts.h"
#include "widgets/attendance/AttendanceSheetActions.h"
#include "widgets/attendance/DailyRegisterPanel.h"
#include "widgets/attendance/ReportPanel.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/DateField.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/ErpTableBody.h"
#include "widgets/table/ErpTableModel.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QtCore/qfloat16.h>

#include <QCoroTask>

using namespace ScreenDrivers;

namespace {

constexpr int kStatusCol = 3;
constexpr int kRemarksCol = 4;

Json dayView() {
    return Json::parse(R"({"data":{
      "students":[{"id":11,"name":"Eskil Torvan","roll_number":1,"admission_number":"A-11"},
                  {"id":"12","name":"Mira Solen","roll_number":"","admission_number":"A-12"},
                  {"id":13,"name":"Ola Venn"}],
      "attendance":{"11":{"status":"Late","remarks":"bus"},"12":{"status":"Half Day","remarks":null}},
      "is_already_marked":false}})");
}

Json reportView() {
    return Json::parse(R"({"data":{
      "stats":{"total_present":30,"total_absent":4,"total_late":2,"total_half_day":2,"overall_rate":87.46},
      "summary":[{"student":{"name":"Eskil Torvan","roll_number":1,"admission_number":"A-11"},
                  "present":10,"absent":2,"late":2,"half_day":2,"total":16},
                 {"student":{"name":"Mira Solen","roll_number":2},"present":20,"absent":2,"total":22,
                  "percentage":74.96}]}})");
}

QColor halfTint(QRgb rgb) {
    QColor tint(rgb);
    tint.setAlphaF(0.5);
    return tint;
}

// The colour inside a count chip's border, left of its text.
QColor chipFill(QLabel* chip) {
    const QImage image = chip->grab().toImage();
    return image.pixelColor(4, image.height() / 2);
}

struct Fixture : ScreenWindowFixture {
    AttendanceScreen* screen = nullptr;
    StudentsScreen* students = nullptr;
    // The routes the screen reports: its own pages as the main layout follows them, other
    // screens' as route requests.
    QStringList routes;

    bool setUp() {
        if (!setUpLists(QStringLiteral("academics"), QStringList{"sessions", "classes", "sections"}))
            return false;
        seed("classes", Json::parse(R"([{"id":3,"class_name":"Class 5"},{"id":4,"class_name":"Class 6"}])"));
        seed("sections", Json::parse(R"([{"id":7,"class_id":4,"section_name":"B"},
                                         {"id":8,"class_id":3,"section_name":"A"}])"));
        server().on("GET", "/students/attendance", ScriptedResponse::json(200, dayView()));
        server().on("POST", "/students/attendance", ScriptedResponse::json(200, Json{{"message", "ok"}}));
        server().on("GET", "/students/attendance/report", ScriptedResponse::json(200, reportView()));
        return true;
    }
    void tearDown() override {
        screen = nullptr;
        students = nullptr;
        ScreenWindowFixture::tearDown();
    }

    // Shows `content` alone in a fresh window.
    bool openWindow(QWidget* content, int width) {
        newWindow();
        return showInWindow(content, width, 900);
    }
    bool openAttendance(const QString& page = QStringLiteral("daily_attendance"), int width = 1280) {
        screen = new AttendanceScreen(signedIn.context(), page);
        QObject::connect(screen, &ModuleScreen::routeRequested, screen,
                         [this](const QString& route) { routes << route; });
        QObject::connect(screen, &ModuleScreen::pageChosen, screen, [this](const QString& subpage) {
            const NavRoute* route = Navigation::pageRoute(ScreenId::attendance, subpage);
            routes << (route ? route->key : QStringLiteral("<no route: %1>").arg(subpage));
        });
        return openWindow(screen, width);
    }
    bool openStudents(const QString& page, int width = 1280) {
        students = new StudentsScreen(signedIn.context(), page);
        return openWindow(students, width);
    }
    DailyRegisterPanel* daily() const { return window->findChild<DailyRegisterPanel*>(); }
    AppErpTable* table(const QString& name) const { return find<AppErpTable>(name); }
    // A badge as the user sees it: the name of the icon before it, "|" and its text, every
    // character of which the label's fonts can draw.
    QString badge(const QString& name) const {
        auto* label = find<QLabel>(name);
        if (!label)
            return QStringLiteral("<none: %1>").arg(name);
        const QFontMetrics metrics(label->font());
        for (const uint c : label->text().toUcs4())
            if (!metrics.inFontUcs4(c))
                return QStringLiteral("<no glyph for U+%1 in \"%2\">")
                    .arg(c, 4, 16, QChar(u'0'))
                    .arg(label->text());
        return label->property("leadingIcon").toString() + u'|' + label->text();
    }
    int posts() { return static_cast<int>(server().requests("POST", "/students/attendance").size()); }
};

} // namespace

class AttendanceScreenTest final : public QObject {
    Q_OBJECT

    Fixture f;

private:
    // Once the day's three students are in, the network goes and the sheet is imported offline.
    void importOffline(const char* tableName, const char* importButton, const QString& text) {
        QTRY_COMPARE(f.table(tableName)->rowCount(), 3);
        QTRY_VERIFY(!f.daily()->isLoading());
        f.signedIn.cutNetwork();
        QTest::mouseClick(f.find<QPushButton>(importButton), Qt::LeftButton);
        AppModalDialog* dialog = ScreenDrivers::dialog(f.window.get(), QStringLiteral("attendanceImport"));
        QVERIFY(dialog);
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("csvTextArea"))->setPlainText(text);
        confirm(dialog);
    }

private Q_SLOTS:
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    // The first class and its first section are chosen once the classes arrive; the day loads with
    // its saved marks ("Half Day" on the half-day pill) and the chips count the whole roster.
    void dailyRegisterLoads() {
        QVERIFY(f.openAttendance());
        AppErpTable* table = f.table("attendanceDailyTable");
        QTRY_COMPARE(table->rowCount(), 3);
        QCOMPARE(Record::id(f.daily()->classId()), QStringLiteral("3"));
        QCOMPARE(Record::id(f.daily()->sectionId()), QStringLiteral("8"));
        const QList<RecordedRequest> gets = f.server().requests("GET", "/students/attendance");
        QVERIFY(!gets.isEmpty());
        QVERIFY(gets.last().query.contains("class_id=3&section_id=8"));
        QCOMPARE(f.text("attendanceDailyChip_total"), QStringLiteral("Total: 3"));
        QCOMPARE(f.text("attendanceDailyChip_present"), QStringLiteral("Present: 1"));
        QCOMPARE(f.text("attendanceDailyChip_late"), QStringLiteral("Late: 1"));
        QCOMPARE(f.text("attendanceDailyChip_half_day"), QStringLiteral("Half-Day: 1"));
        QCOMPARE(f.badge("attendanceDailyBadge"), QStringLiteral("info|Not Yet Saved"));
        const std::vector<AppCellItem> pills = items(table, 1, kStatusCol);
        QCOMPARE(pills.size(), std::size_t(4));
        QVERIFY(pills[3].checked && !pills[0].checked);
        // This register keeps plain rows, white chips and the grey half-day pill.
        QCOMPARE(pills[3].color, QColor(AppColors::slate600));
        QVERIFY(!table->model()->rowColor(0, false).isValid());
        QCOMPARE(chipFill(f.find<QLabel>("attendanceDailyChip_present")), QColor(AppColors::white));
        QCOMPARE(cellText(table, 1, 1), QStringLiteral("N/A"));
        QCOMPARE(cellText(table, 2, 2), QStringLiteral("Ola Venn Adm No: N/A"));
        // The search narrows the rows, not the counts; "All Absent" marks the whole roster.
        typeInto(table->searchBox(), QStringLiteral("mira"));
        QTRY_COMPARE(table->rowCount(), 1);
        QCOMPARE(cellText(table, 0, 0), QStringLiteral("1"));
        QTest::mouseClick(f.find<QPushButton>("attendanceDailyAllAbsent"), Qt::LeftButton);
        QCOMPARE(f.text("attendanceDailyChip_absent"), QStringLiteral("Absent: 3"));
    }

    // Save sends the day in one request, in key order, with the ids as held and remarks trimmed;
    // online it reloads the day. Offline it is queued, told as saved on this computer (never as saved
    // successfully), and the reloaded day shows it recorded.
    void dailySave_data() {
        QTest::addColumn<bool>("offline");
        QTest::newRow("sent") << false;
        QTest::newRow("queued") << true;
    }
    void dailySave() {
        QFETCH(bool, offline);
        QVERIFY(f.openAttendance());
        AppErpTable* table = f.table("attendanceDailyTable");
        QTRY_COMPARE(table->rowCount(), 3);
        clickNamed(table, 2, kStatusCol, QStringLiteral("status_Absent"));
        QCOMPARE(f.text("attendanceDailyChip_absent"), QStringLiteral("Absent: 1"));
        QTest::mouseClick(table->paneForColumn(kRemarksCol), Qt::LeftButton, {},
                          table->cellRect(2, kRemarksCol).center());
        QLineEdit* editor = table->cellEditor();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("  sick  "));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(f.text("attendanceDailyChip_absent"), QStringLiteral("Absent: 1"));
        if (offline)
            f.signedIn.cutNetwork();
        const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QTest::mouseClick(f.find<QPushButton>("attendanceDailySave"), Qt::LeftButton);
        QTRY_COMPARE(f.toast(), offline ? OutcomeText::queuedText
                                        : QStringLiteral("Attendance saved successfully for 3 students on ") +
                                              date + u'.');
        QVERIFY(!f.toastIsError());
        if (offline) {
            QCOMPARE(f.posts(), 0);
            QTRY_COMPARE(f.badge("attendanceDailyBadge"),
                         QStringLiteral("check|Attendance Recorded (Editing)"));
            QVERIFY(items(table, 2, kStatusCol)[1].checked);
            return;
        }
        QCOMPARE(f.posts(), 1);
        const Json body = f.server().requests("POST", "/students/attendance").last().json();
        QCOMPARE(QString::fromStdString(body.dump()),
                 QStringLiteral(R"({"class_id":3,"section_id":8,"date":")") + date +
                     QStringLiteral(R"(","attendances":[{"student_id":11,"status":"Late","remarks":"bus"},)"
                                    R"({"student_id":"12","status":"Half Day","remarks":""},)"
                                    R"({"student_id":13,"status":"Absent","remarks":"sick"}]})"));
    }

    // A refusal shows the server's message in red and keeps every mark.
    void dailySaveRefused() {
        f.server().on("POST", "/students/attendance",
                      ScriptedResponse::json(422, Json{{"message", "The register of that day is closed."}}));
        QVERIFY(f.openAttendance());
        AppErpTable* table = f.table("attendanceDailyTable");
        QTRY_COMPARE(table->rowCount(), 3);
        clickNamed(table, 0, kStatusCol, QStringLiteral("status_Absent"));
        QTest::mouseClick(f.find<QPushButton>("attendanceDailySave"), Qt::LeftButton);
        QTRY_COMPARE(f.toast(), QStringLiteral("The register of that day is closed."));
        QVERIFY(f.toastIsError());
        QVERIFY(items(table, 0, kStatusCol)[1].checked);
        QVERIFY(f.find<QPushButton>("attendanceDailySave")->isEnabled());
    }

    // A register whose students come from the saved list cannot be saved: Save is disabled with
    // the reason.
    void fallbackRosterCannotBeSaved() {
        f.server().on(
            "GET", "/students/attendance",
            ScriptedResponse::json(200, Json{{"students", Json::array()}, {"attendance", Json::object()}}));
        const Json saved = Json::parse(R"([{"id":21,"name":"Tor Amsel","class_id":3,"section_id":8}])");
        LocalStorage::setCachedData(QStringLiteral("students_list"), saved);
        f.server().on("GET", "/students", ScriptedResponse::json(200, Json{{"data", saved}}));
        QVERIFY(f.openAttendance());
        AppErpTable* table = f.table("attendanceDailyTable");
        QTRY_COMPARE(table->rowCount(), 1);
        QVERIFY(!f.find<QPushButton>("attendanceDailySave")->isEnabled());
        QTRY_VERIFY(
            f.text("attendanceDailySaveNote").contains(QStringLiteral("fetch the register before saving")));
    }

    // The report: figures from the stats, each row's percentage and band, the grand totals; the
    // sub-page switch reports its route.
    void report() {
        QVERIFY(f.openAttendance());
        QTRY_VERIFY(f.daily() && f.daily()->attendanceRegister().size() == 3);
        QTest::mouseClick(f.find<QPushButton>("attendanceOpenReport"), Qt::LeftButton);
        QCOMPARE(f.routes.last(), QStringLiteral("attendance_report"));
        AppErpTable* table = f.table("attendanceReportTable");
        QTRY_COMPARE(table->rowCount(), 3);
        const QDate today = QDate::currentDate();
        QCOMPARE(
            f.server().requests("GET", "/students/attendance/report").last().query,
            QStringLiteral("class_id=3&section_id=8&date_from=%1&date_to=%2")
                .arg(QDate(today.year(), today.month(), 1).toString(Qt::ISODate), today.toString(Qt::ISODate))
                .toLatin1());
        QCOMPARE(f.text("attendanceReportValue_OVERALL_RATE"), QStringLiteral("87.5%"));
        QCOMPARE(f.text("attendanceReportValue_STUDENTS"), QStringLiteral("2"));
        // The figure cards are drawn on the page (a white card where the window shows them).
        auto* card = f.find<QFrame>("attendanceReportCard_PRESENT");
        QVERIFY(card);
        const QImage shown =
            f.window->grab(QRect(card->mapTo(f.window.get(), QPoint(0, 0)), card->size())).toImage();
        QCOMPARE(shown.pixelColor(card->width() / 2, 4), QColor(AppColors::white));
        QCOMPARE(cellText(table, 0, 8), QStringLiteral("75% Good"));
        QCOMPARE(cellText(table, 1, 8), QStringLiteral("75.0% Average"));
        QCOMPARE(cellText(table, 2, 2), QStringLiteral("Grand Totals:"));
        QCOMPARE(cellText(table, 2, 3), QStringLiteral("30"));
        QCOMPARE(cellText(table, 2, 7), QStringLiteral("38"));
        QCOMPARE(cellText(table, 2, 8), QStringLiteral("Avg: 87.5%"));
        // Each percentage cell holds a bar filled to its share in the band colour.
        const AppTableCell good = cell(table, 0, 8);
        QCOMPARE(good.lines.size(), std::size_t(2));
        QCOMPARE(good.lines[0][0].background, QColor(AppColors::green100));
        QCOMPARE(good.lines[1][0].kind, AppCellItem::Kind::Bar);
        QCOMPARE(good.lines[1][0].fraction, 0.75);
        QCOMPARE(good.lines[1][0].color, QColor(AppColors::green600));
        const AppTableCell average = cell(table, 1, 8);
        QCOMPARE(average.lines[1][0].fraction, 0.7496);
        QCOMPARE(average.lines[1][0].color, QColor(AppColors::amber600));
        // Striped rows, slate under the pointer, and the always shaded totals row with its label at
        // the right.
        QCOMPARE(table->model()->rowColor(0, false), QColor(AppColors::white));
        QCOMPARE(table->model()->rowColor(1, false), QColor(AppColors::zinc50));
        QCOMPARE(table->model()->rowColor(1, true), QColor(AppColors::slate100));
        QCOMPARE(table->model()->rowColor(2, false), QColor(AppColors::slate100));
        QVERIFY(cell(table, 2, 2).alignmentOr(Qt::AlignLeft) & Qt::AlignRight);
        QVERIFY(!(cell(table, 0, 2).alignmentOr(Qt::AlignLeft) & Qt::AlignRight));
        typeInto(table->searchBox(), QStringLiteral("eskil"));
        QTRY_COMPARE(table->rowCount(), 2);
        QCOMPARE(cellText(table, 1, 2), QStringLiteral("Grand Totals:"));
        QTest::mouseClick(f.find<QPushButton>("attendanceReportCrumbs_StudentAttendance"), Qt::LeftButton);
        QCOMPARE(f.routes.last(), QStringLiteral("attendance_daily"));
    }

    // The students screen's register is reached by its key, sends whole-number ids and null
    // remarks, and after a save the same day loaded again shows the saved marks.
    void studentsDailyRegister() {
        QVERIFY(f.openStudents(QStringLiteral("daily_attendance")));
        QCOMPARE(f.students->currentPage()->key(), QStringLiteral("daily_attendance"));
        AppErpTable* table = f.table("studentsDailyTable");
        QTRY_COMPARE(table->rowCount(), 3);
        QVERIFY(items(table, 1, kStatusCol)[3].checked);
        // Rows are tinted by their status at half strength (slate under the pointer), the count
        // chips are filled and the half-day pill is grey, as on the attendance screen.
        QCOMPARE(table->model()->rowColor(0, false), halfTint(AppColors::amber50));
        QCOMPARE(table->model()->rowColor(1, false), halfTint(AppColors::slate100));
        QCOMPARE(table->model()->rowColor(2, false), halfTint(AppColors::green50));
        QCOMPARE(table->model()->rowColor(1, true), QColor(AppColors::slate100));
        QCOMPARE(items(table, 1, kStatusCol)[3].color, QColor(AppColors::slate600));
        QCOMPARE(chipFill(f.find<QLabel>("studentsDailyChip_present")), QColor(AppColors::green100));
        QCOMPARE(chipFill(f.find<QLabel>("studentsDailyChip_half_day")), QColor(AppColors::slate100));
        clickNamed(table, 2, kStatusCol, QStringLiteral("status_Late"));
        QCOMPARE(table->model()->rowColor(2, false), halfTint(AppColors::amber50));
        QTest::mouseClick(f.find<QPushButton>("studentsDailySave"), Qt::LeftButton);
        const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QTRY_COMPARE(f.toast(),
                     QStringLiteral("Attendance successfully saved for 3 students on ") + date + u'.');
        const Json body = f.server().requests("POST", "/students/attendance").last().json();
        QCOMPARE(QString::fromStdString(body["attendances"].dump()),
                 QStringLiteral(R"([{"student_id":11,"status":"Late","remarks":"bus"},)"
                                R"({"student_id":"12","status":"Half-Day","remarks":null},)"
                                R"({"student_id":13,"status":"Late","remarks":null}])"));
        QCOMPARE(QString::fromStdString(body["class_id"].dump()), QStringLiteral("3"));
        QCOMPARE(f.badge("studentsDailyBadge"), QStringLiteral("check|Attendance Recorded (Editing)"));
        const JsonPtr cached = LocalStorage::getCachedData(QStringLiteral("student_attendance_3_8_") + date);
        QVERIFY(cached);
        QCOMPARE(QString::fromStdString((*cached)["attendance"]["13"]["status"].get<std::string>()),
                 QStringLiteral("Late"));
        QCOMPARE((*cached)["is_already_marked"], Json(true));
    }

    // The students register's "Staff Attendance" asks the main layout for the staff attendance page,
    // as the attendance screen's own button does.
    void studentsStaffAttendanceReachesTheLayout() {
        auto* layout = new MainLayoutScreen(f.signedIn.context());
        QVERIFY(f.openWindow(layout, 1280));
        layout->onRouteSelected(QStringLiteral("students_list"), QStringLiteral("Students List"));
        auto* students = qobject_cast<StudentsScreen*>(layout->currentPage());
        QVERIFY(students);
        students->showSubpage(QStringLiteral("daily_attendance"));
        auto* staff = f.find<QPushButton>("studentsStaffAttendance");
        QVERIFY(staff);
        QTRY_VERIFY(staff->isVisible());
        QTest::mouseClick(staff, Qt::LeftButton);
        QCOMPARE(layout->currentRoute(), QStringLiteral("staff_attendance"));
        QCOMPARE(layout->currentTitle(), QStringLiteral("Staff Attendance"));
        QCOMPARE(layout->currentScreen(), ScreenId::staff);
        QCOMPARE(layout->currentPage()->subpage(), QStringLiteral("attendance"));
    }

    // The import's confirm button shows its ampersand (no mnemonic eats it).
    void importConfirmShowsItsAmpersand() {
        QVERIFY(f.openAttendance());
        QTest::mouseClick(f.find<QPushButton>("attendanceImportCsv"), Qt::LeftButton);
        AppModalDialog* dialog = ScreenDrivers::dialog(f.window.get(), QStringLiteral("attendanceImport"));
        QVERIFY(dialog);
        const QString text = dialog->findChild<QPushButton*>(QStringLiteral("dialogConfirm"))->text();
        QString shown = text;
        shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
        shown.replace(QStringLiteral("\x01"), QStringLiteral("&"));
        QCOMPARE(shown, QStringLiteral("Import & Process"));
        QVERIFY(QKeySequence::mnemonic(text).isEmpty());
    }

    // The sheet import reads the pasted rows, saves each day through the store and says what it did.
    void studentsImport() {
        QVERIFY(f.openStudents(QStringLiteral("daily_attendance")));
        AppErpTable* table = f.table("studentsDailyTable");
        QTRY_COMPARE(table->rowCount(), 3);
        QTest::mouseClick(f.find<QPushButton>("studentsImportCsv"), Qt::LeftButton);
        AppModalDialog* dialog = ScreenDrivers::dialog(f.window.get(), QStringLiteral("attendanceImport"));
        QVERIFY(dialog);
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("csvTextArea"))
            ->setPlainText(QStringLiteral("Admission Number,Date,Status,Remarks\nA-11,2026-03-02,A,fever\n"
                                          "A-99,2026-03-02,P,\nA-12,2026-03-02,HD,\n"));
        confirm(dialog);
        QTRY_COMPARE(f.toast(),
                     QStringLiteral("Imported 2 attendance marks. 1 line left out: line 3 (no student "
                                    "A-99 in this class and section)."));
        QVERIFY(!f.toastIsError());
        QVERIFY(!ScreenDrivers::dialog(f.window.get(), QStringLiteral("attendanceImport"))); // done: not kept
        const Json body = f.server().requests("POST", "/students/attendance").last().json();
        QCOMPARE(QString::fromStdString(body.dump()),
                 QStringLiteral(R"({"class_id":3,"section_id":8,"date":"2026-03-02","attendances":[)"
                                R"({"student_id":11,"status":"Absent","remarks":"fever"},)"
                                R"({"student_id":"12","status":"Half-Day","remarks":null}]})"));
    }

    // A one-row import saves one student's mark: the others keep theirs on the register, and the
    // next Save sends them as they were, not as Present.
    void partialImportKeepsTheOtherMarks() {
        QVERIFY(f.openStudents(QStringLiteral("daily_attendance")));
        AppErpTable* table = f.table("studentsDailyTable");
        QTRY_COMPARE(table->rowCount(), 3);
        QTest::mouseClick(f.find<QPushButton>("studentsImportCsv"), Qt::LeftButton);
        AppModalDialog* dialog = ScreenDrivers::dialog(f.window.get(), QStringLiteral("attendanceImport"));
        QVERIFY(dialog);
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("csvTextArea"))
            ->setPlainText(QStringLiteral("Admission Number,Status\nA-12,A\n"));
        confirm(dialog);
        QTRY_VERIFY2(f.toast().startsWith(QStringLiteral("1 attendance mark imported.")),
                     qPrintable(f.toast()));
        QTRY_VERIFY(items(table, 1, kStatusCol)[1].checked);
        QVERIFY(items(table, 0, kStatusCol)[2].checked); // Late, as saved before
        QCOMPARE(f.text("studentsDailyChip_late"), QStringLiteral("Late: 1"));
        QCOMPARE(f.text("studentsDailyChip_absent"), QStringLiteral("Absent: 1"));
        QTest::mouseClick(f.find<QPushButton>("studentsDailySave"), Qt::LeftButton);
        QTRY_COMPARE(f.posts(), 2);
        const Json body = f.server().requests("POST", "/students/attendance").last().json();
        QCOMPARE(QString::fromStdString(body["attendances"].dump()),
                 QStringLiteral(R"([{"student_id":11,"status":"Late","remarks":"bus"},)"
                                R"({"student_id":"12","status":"Absent","remarks":null},)"
                                R"({"student_id":13,"status":"Present","remarks":null}])"));
    }

    // An import made offline is queued: the notice counts the marks as saved on this computer, never
    // as imported.
    void offlineImportIsToldQueued() {
        QVERIFY(f.openStudents(QStringLiteral("daily_attendance")));
        importOffline("studentsDailyTable", "studentsImportCsv",
                      QStringLiteral("Admission Number,Status\nA-12,A\n"));
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(f.toast(), QStringLiteral("1 attendance mark was saved on this "
                                               "computer; it will be sent when the server can be reached."));
        QVERIFY(!f.toastIsError());
        QCOMPARE(int(LocalStorage::getSyncQueue().size()), 1);
    }

    // A sheet of three days: the first is answered, the second is sent and answered 503 (the server
    // may hold it), the third waits behind it unsent. The notice counts them apart: imported, sent
    // but not confirmed yet (not to be entered again), and saved on this computer; nothing is given
    // back to enter again, and both waiting days stay in the queue.
    void importWithAnUnconfirmedDay() {
        QVERIFY(f.openStudents(QStringLiteral("daily_attendance")));
        QTRY_COMPARE(f.table("studentsDailyTable")->rowCount(), 3);
        QTRY_VERIFY(!f.daily()->isLoading());
        f.server().on("POST", "/students/attendance",
                      ScriptedResponse::json(503, Json{{"message", "Service Unavailable"}}));
        f.server().enqueue("POST", "/students/attendance",
                           ScriptedResponse::json(200, Json{{"message", "ok"}}));
        QTest::mouseClick(f.find<QPushButton>("studentsImportCsv"), Qt::LeftButton);
        AppModalDialog* dialog = ScreenDrivers::dialog(f.window.get(), QStringLiteral("attendanceImport"));
        QVERIFY(dialog);
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("csvTextArea"))
            ->setPlainText(QStringLiteral("Admission Number,Date,Status\nA-11,2026-03-02,A\n"
                                          "A-11,2026-03-03,A\nA-11,2026-03-04,P\n"));
        confirm(dialog);
        QTRY_COMPARE(
            f.toast(),
            QStringLiteral("Imported 1 attendance mark. 1 attendance mark was sent, but the server's "
                           "answer did not come, so it is not confirmed yet. It is kept on this "
                           "computer and sent again until the server confirms it; do not enter it "
                           "again. 1 attendance mark was saved on this computer; it will be sent when "
                           "the server can be reached."));
        QVERIFY(!f.toastIsError());
        QVERIFY(!ScreenDrivers::dialog(f.window.get(), QStringLiteral("attendanceImport")));
        const auto queued = LocalStorage::getSyncQueue();
        QCOMPARE(int(queued.size()), 2);
        QCOMPARE(queued[0]["payload"]["date"], Json("2026-03-03"));
        QCOMPARE(queued[1]["payload"]["date"], Json("2026-03-04"));
    }

    // With the server stopped mid-session (the network up, the connection refused) a save is kept in
    // the queue on this computer and told so: never as done, never as failed; nothing reached the
    // server.
    void saveWhileTheServerIsDown_data() {
        QTest::addColumn<bool>("students");
        QTest::addColumn<bool>("import");
        QTest::newRow("attendance screen") << false << false;
        QTest::newRow("students screen") << true << false;
        QTest::newRow("attendance screen import") << false << true;
        QTest::newRow("students screen import") << true << true;
    }
    void saveWhileTheServerIsDown() {
        QFETCH(bool, students);
        QFETCH(bool, import);
        const QString p = students ? QStringLiteral("studentsDaily") : QStringLiteral("attendanceDaily");
        QVERIFY(students ? f.openStudents(QStringLiteral("daily_attendance")) : f.openAttendance());
        AppErpTable* table = f.table(p + QStringLiteral("Table"));
        QTRY_COMPARE(table->rowCount(), 3);
        QTRY_VERIFY(!f.daily()->isLoading());
        clickNamed(table, 2, kStatusCol, QStringLiteral("status_Absent"));
        const int before = f.posts();
        f.server().stop();
        if (import) {
            QTest::mouseClick(f.find<QPushButton>(students ? "studentsImportCsv" : "attendanceImportCsv"),
                              Qt::LeftButton);
            AppModalDialog* dialog =
                ScreenDrivers::dialog(f.window.get(), QStringLiteral("attendanceImport"));
            QVERIFY(dialog);
            dialog->findChild<QPlainTextEdit*>(QStringLiteral("csvTextArea"))
                ->setPlainText(QStringLiteral("Admission Number,Status\nA-11,A\n"));
            confirm(dialog);
        } else {
            QTest::mouseClick(f.find<QPushButton>(p + QStringLiteral("Save")), Qt::LeftButton);
        }
        QTRY_VERIFY2(f.toast().contains(QStringLiteral("saved on this computer")) ||
                         f.toast().contains(QStringLiteral("Saved on this computer")),
                     qPrintable(f.toast()));
        QVERIFY(!f.toastIsError());
        QCOMPARE(f.posts(), before);
        QCOMPARE(int(LocalStorage::getSyncQueue().size()), 1);
    }

    // A refused import (nothing saved) opens the dialog again with the pasted text and the chosen
    // date, the reason shown.
    void refusedImportKeepsTheText_data() {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<bool>("serverRefuses");
        QTest::newRow("no status column") << "Admission Number,Remarks\nA-11,late\n" << false;
        QTest::newRow("no student of the register") << "Admission Number,Status\nA-99,P\n" << false;
        QTest::newRow("refused by the server") << "Admission Number,Status\nA-11,A\n" << true;
    }
    void refusedImportKeepsTheText() {
        QFETCH(QString, csv);
        QFETCH(bool, serverRefuses);
        if (serverRefuses)
            f.server().on(
                "POST", "/students/attendance",
                ScriptedResponse::json(422, Json{{"message", "The register of that day is closed."}}));
        QVERIFY(f.openStudents(QStringLiteral("daily_attendance")));
        QTRY_COMPARE(f.table("studentsDailyTable")->rowCount(), 3);
        QTest::mouseClick(f.find<QPushButton>("studentsImportCsv"), Qt::LeftButton);
        QPointer<AppModalDialog> first =
            ScreenDrivers::dialog(f.window.get(), QStringLiteral("attendanceImport"));
        QVERIFY(first);
        const QDate date(2026, 3, 4);
        first->findChild<DateField*>(QStringLiteral("attendanceImportDate"))->setDate(date);
        first->findChild<QPlainTextEdit*>(QStringLiteral("csvTextArea"))->setPlainText(csv);
        confirm(first);
        QTRY_VERIFY(!first || !first->isVisible());
        AppModalDialog* again = nullptr;
        QTRY_VERIFY((again = ScreenDrivers::dialog(f.window.get(), QStringLiteral("attendanceImport"))));
        QCOMPARE(again->findChild<QPlainTextEdit*>(QStringLiteral("csvTextArea"))->toPlainText(), csv);
        QCOMPARE(again->findChild<DateField*>(QStringLiteral("attendanceImportDate"))->date(), date);
        QTRY_VERIFY(f.toastIsError());
        QCOMPARE(f.posts(), serverRefuses ? 1 : 0);
        if (serverRefuses)
            QVERIFY2(
                f.toast().contains(QStringLiteral("line 2 (2026-03-04 not saved: The register of that day "
                                                  "is closed)")),
                qPrintable(f.toast()));
    }

    // Attendance imported offline for a day never loaded marks only the imported students: the
    // others stay unmarked, the day reads "Partly Recorded", and a later save sends only the marks
    // entered, never "Present" for the others.
    void offlineImportMarksOnlyTheImported() {
        const Json cached = Json::parse(R"([{"id":11,"name":"Eskil Torvan","admission_number":"A-11",
            "class_id":3,"section_id":8},{"id":"12","name":"Mira Solen","admission_number":"A-12","class_id":3,
            "section_id":8},{"id":13,"name":"Ola Venn","class_id":3,"section_id":8}])");
        LocalStorage::setCachedData(QStringLiteral("students_list"), cached);
        f.server().on("GET", "/students", ScriptedResponse::json(200, Json{{"data", cached}}));
        QVERIFY(f.openAttendance());
        AppErpTable* table = f.table("attendanceDailyTable");
        importOffline("attendanceDailyTable", "attendanceImportCsv",
                      QStringLiteral("Admission Number,Date,Status,Remarks\nA-12,2026-03-02,A,sick\n"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY2(f.toast().startsWith(QStringLiteral("1 attendance mark was saved on this computer")),
                     qPrintable(f.toast()));
        QCOMPARE(f.posts(), 0);
        QCOMPARE(int(LocalStorage::getSyncQueue().size()), 1);
        QCOMPARE(QString::fromStdString(LocalStorage::getSyncQueue()[0]["payload"]["attendances"].dump()),
                 QStringLiteral(R"([{"student_id":"12","status":"Absent","remarks":"sick"}])"));

        // The imported day, opened offline.
        f.daily()->setDate(QDate(2026, 3, 2));
        f.daily()->fetch();
        QTRY_COMPARE(f.badge("attendanceDailyBadge"), QStringLiteral("info|Partly Recorded"));
        QTRY_VERIFY(!f.daily()->isLoading());
        QCOMPARE(table->rowCount(), 3);
        const auto checked = [table](int row) {
            QStringList on;
            for (const AppCellItem& item : items(table, row, kStatusCol))
                if (item.checked)
                    on << item.text;
            return on.join(u',');
        };
        QCOMPARE(checked(0), QString());
        QCOMPARE(checked(1), QStringLiteral("A"));
        QCOMPARE(checked(2), QString());
        QCOMPARE(f.text("attendanceDailyChip_present"), QStringLiteral("Present: 0"));
        QCOMPARE(f.text("attendanceDailyChip_absent"), QStringLiteral("Absent: 1"));
        QCOMPARE(f.badge("attendanceDailyBadge"), QStringLiteral("info|Partly Recorded"));

        // One more mark entered, then saved: only the two entered marks go.
        clickNamed(table, 0, kStatusCol, QStringLiteral("status_Late"));
        QTest::mouseClick(f.find<QPushButton>("attendanceDailySave"), Qt::LeftButton);
        QTRY_COMPARE(
            f.toast(),
            QStringLiteral("Saved on this computer; it will be sent when the server can be reached."));
        QCOMPARE(int(LocalStorage::getSyncQueue().size()), 2);
        Json sent = Json::array();
        const Json queued = LocalStorage::getSyncQueue()[1];
        for (const Json& mark : queued["payload"]["attendances"])
            sent.push_back(mark["student_id"]);
        QCOMPARE(QString::fromStdString(sent.dump()), QStringLiteral(R"([11,"12"])"));
        QTRY_VERIFY(!f.daily()->isLoading());
        QTRY_COMPARE(checked(0), QStringLiteral("L"));
        QCOMPARE(checked(2), QString());
        QCOMPARE(f.badge("attendanceDailyBadge"), QStringLiteral("info|Partly Recorded"));
    }

    // A day built offline starts unmarked with Save disabled; the first mark entered (a pill or
    // "All Present") enables Save at once, and the save is queued with only the marks entered.
    void offlineDaySavesOnceMarked_data() {
        QTest::addColumn<bool>("students");
        QTest::addColumn<bool>("allPresent");
        QTest::addColumn<QString>("sent");
        QTest::newRow("attendance screen, one pill") << false << false << R"(["12"])";
        QTest::newRow("attendance screen, all present") << false << true << R"([11,"12",13])";
        QTest::newRow("students screen, one pill") << true << false << R"(["12"])";
        QTest::newRow("students screen, all present") << true << true << R"([11,"12",13])";
    }
    void offlineDaySavesOnceMarked() {
        QFETCH(bool, students);
        QFETCH(bool, allPresent);
        QFETCH(QString, sent);
        LocalStorage::setCachedData(QStringLiteral("academics_classes"),
                                    Json::parse(R"([{"id":3,"class_name":"Class 5"}])"));
        LocalStorage::setCachedData(QStringLiteral("academics_sections"),
                                    Json::parse(R"([{"id":8,"class_id":3,"section_name":"A"}])"));
        LocalStorage::setCachedData(QStringLiteral("students_list"), Json::parse(R"([
            {"id":11,"name":"Eskil Torvan","class_id":3,"section_id":8},
            {"id":"12","name":"Mira Solen","class_id":3,"section_id":8},
            {"id":13,"name":"Ola Venn","class_id":3,"section_id":8}])"));
        f.signedIn.cutNetwork();
        const QString p = students ? QStringLiteral("studentsDaily") : QStringLiteral("attendanceDaily");
        QVERIFY(students ? f.openStudents(QStringLiteral("daily_attendance")) : f.openAttendance());
        if (!students) {
            f.daily()->selectDefault(Json(3), Json(8));
            f.daily()->fetch();
        }
        AppErpTable* table = f.table(p + QStringLiteral("Table"));
        QTRY_COMPARE(table->rowCount(), 3);
        QTRY_VERIFY(!f.daily()->isLoading());
        auto* save = f.find<QPushButton>(p + QStringLiteral("Save"));
        QCOMPARE(f.text(p + QStringLiteral("Chip_present")), QStringLiteral("Present: 0"));
        QVERIFY(!save->isEnabled());
        if (allPresent)
            QTest::mouseClick(f.find<QPushButton>(p + QStringLiteral("AllPresent")), Qt::LeftButton);
        else
            clickNamed(table, 1, kStatusCol, QStringLiteral("status_Absent"));
        QVERIFY(save->isEnabled());
        QVERIFY(f.text(p + QStringLiteral("SaveNote")).isEmpty());
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_COMPARE(f.toast(), OutcomeText::queuedText);
        QCOMPARE(f.posts(), 0);
        QCOMPARE(int(LocalStorage::getSyncQueue().size()), 1);
        Json ids = Json::array();
        const Json queued = LocalStorage::getSyncQueue()[0];
        for (const Json& mark : queued["payload"]["attendances"])
            ids.push_back(mark["student_id"]);
        QCOMPARE(QString::fromStdString(ids.dump()), sent);
    }

    // A student deleted and one promoted elsewhere from this client leave the kept day at once
    // (the marks entered for the others stay); "Fetch Students" asks the server again and shows
    // neither even while the server still lists them; Save never sends a mark for them.
    void leftStudentsLeaveTheKeptDay_data() {
        QTest::addColumn<bool>("students");
        QTest::addColumn<bool>("offline");
        QTest::newRow("students screen") << true << false;
        QTest::newRow("students screen, offline") << true << true;
        QTest::newRow("attendance screen") << false << false;
        QTest::newRow("attendance screen, offline") << false << true;
    }
    void leftStudentsLeaveTheKeptDay() {
        QFETCH(bool, students);
        QFETCH(bool, offline);
        const Json cached = Json::parse(R"([{"id":11,"name":"Eskil Torvan","class_id":3,"section_id":8},
            {"id":"12","name":"Mira Solen","class_id":3,"section_id":8},
            {"id":13,"name":"Ola Venn","class_id":3,"section_id":8}])");
        LocalStorage::setCachedData(QStringLiteral("students_list"), cached);
        f.server().on("GET", "/students", ScriptedResponse::json(200, Json{{"data", cached}}));
        const QString p = students ? QStringLiteral("studentsDaily") : QStringLiteral("attendanceDaily");
        QVERIFY(students ? f.openStudents(QStringLiteral("daily_attendance")) : f.openAttendance());
        AppErpTable* table = f.table(p + QStringLiteral("Table"));
        QTRY_COMPARE(table->rowCount(), 3);
        QTRY_VERIFY(!f.daily()->isLoading());
        clickNamed(table, 1, kStatusCol, QStringLiteral("status_Absent"));
        if (offline)
            f.signedIn.cutNetwork();

        // On the students list: Ola Venn deleted, Eskil Torvan promoted to Class 6 / B.
        if (students)
            f.students->showSubpage(QStringLiteral("list"));
        StudentsStore& store = f.signedIn.store().students();
        QVERIFY(!QCoro::waitFor(store.deleteStudent(2)).isRefused());
        QVERIFY(
            !QCoro::waitFor(store.promoteStudents(Json::array({11}), Json(4), Json(7), Json(1))).isRefused());
        if (students)
            f.students->showSubpage(QStringLiteral("daily_attendance"));
        QTRY_COMPARE(table->rowCount(), 1);
        QCOMPARE(cellText(table, 0, 2), QStringLiteral("Mira Solen Adm No: A-12"));
        QVERIFY(items(table, 0, kStatusCol)[1].checked);
        QCOMPARE(f.text(p + QStringLiteral("Chip_total")), QStringLiteral("Total: 1"));
        const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const JsonPtr kept = LocalStorage::getCachedData(QStringLiteral("student_attendance_3_8_") + date);
        QVERIFY(kept);
        QCOMPARE((*kept)["students"].size(), std::size_t(1));

        if (!offline) {
            // The server still lists all three.
            const auto asked = f.server().requests("GET", "/students/attendance").size();
            QTest::mouseClick(f.find<QPushButton>(p + QStringLiteral("Fetch")), Qt::LeftButton);
            QTRY_COMPARE(f.server().requests("GET", "/students/attendance").size(), asked + 1);
            QTRY_VERIFY(!f.daily()->isLoading());
            QCOMPARE(table->rowCount(), 1);
            clickNamed(table, 0, kStatusCol, QStringLiteral("status_Absent"));
        }
        const int before = f.posts();
        QTest::mouseClick(f.find<QPushButton>(p + QStringLiteral("Save")), Qt::LeftButton);
        QTRY_VERIFY(!f.toast().isEmpty() && f.find<QPushButton>(p + QStringLiteral("Save"))->isEnabled());
        Json body;
        if (offline) {
            QTRY_COMPARE(f.toast(), OutcomeText::queuedText);
            for (const Json& entry : LocalStorage::getSyncQueue())
                if (entry["endpoint"] == Json("/students/attendance"))
                    body = entry["payload"];
        } else {
            QTRY_COMPARE(f.posts(), before + 1);
            body = f.server().requests("POST", "/students/attendance").last().json();
        }
        QCOMPARE(QString::fromStdString(body["attendances"].dump()),
                 students ? QStringLiteral(R"([{"student_id":"12","status":"Absent","remarks":null}])")
                          : QStringLiteral(R"([{"student_id":"12","status":"Absent","remarks":""}])"));
    }

    // The students screen's register opened from its daily page loads when it is shown.
    // The students screen's refresh fetches the day shown from the server again, so that a student
    // admitted meanwhile is listed (the store would answer the day it holds).
    void studentsRefreshFetchesTheDay() {
        QVERIFY(f.openStudents(QStringLiteral("daily_attendance")));
        AppErpTable* table = f.table("studentsDailyTable");
        QTRY_COMPARE(table->rowCount(), 3);
        QCoro::waitFor(f.students->refresh());
        QTRY_VERIFY(!f.daily()->isLoading());
        Json admitted = dayView();
        admitted["data"]["students"].push_back(Json{{"id", 14}, {"name", "Tove Arn"}});
        f.server().on("GET", "/students/attendance", ScriptedResponse::json(200, admitted));
        const auto asked = f.server().requests("GET", "/students/attendance").size();
        QCoro::waitFor(f.students->refresh());
        QTRY_COMPARE(table->rowCount(), 4);
        QCOMPARE(f.server().requests("GET", "/students/attendance").size(), asked + 1);
        const QUrlQuery query(
            QString::fromUtf8(f.server().requests("GET", "/students/attendance").last().query));
        QCOMPARE(query.queryItemValue("class_id"), QStringLiteral("3"));
        QCOMPARE(query.queryItemValue("date"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }

    void studentsRegisterLoadsWhenShown() {
        QVERIFY(f.openStudents(QStringLiteral("daily_attendance")));
        QTRY_COMPARE(f.table("studentsDailyTable")->rowCount(), 3);
        const int asked = static_cast<int>(f.server().requests("GET", "/students/attendance/report").size());
        QTest::mouseClick(f.find<QPushButton>("studentsOpenReport"), Qt::LeftButton);
        // The report's table is built after the page's first frame, or once its report came.
        AppErpTable* table = nullptr;
        QTRY_VERIFY((table = f.table("studentsReportTable")));
        QTRY_COMPARE(table->rowCount(), 3);
        QCOMPARE(static_cast<int>(f.server().requests("GET", "/students/attendance/report").size()),
                 asked + 1);
        QCOMPARE(f.text("studentsReportValue_STUDENTS"), QStringLiteral("2"));
    }

    // Sheets are named by class, section and date, never overwrite each other (a number is added),
    // go into a folder made when missing, and the notice says where.
    void exportsNeverOverwrite() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString folder = temp.filePath(QStringLiteral("Downloads"));
        AttendanceSheetActions::setSheetFolder(folder);
        QVERIFY(f.openAttendance());
        QTRY_COMPARE(f.table("attendanceDailyTable")->rowCount(), 3);
        const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QStringList names{
            QStringLiteral("student_attendance_Class_5_A_") + date + QStringLiteral(".csv"),
            QStringLiteral("student_attendance_Class_5_A_") + date + QStringLiteral("_2.csv"),
            QStringLiteral("student_attendance_Class_6_B_") + date + QStringLiteral(".csv")};
        const auto written = [&] { return QDir(folder).entryList(QDir::Files, QDir::Name); };
        const auto exportNow = [&](const QString& className, int files) {
            QTest::mouseClick(f.find<QPushButton>("attendanceExportCsv"), Qt::LeftButton);
            AppModalDialog* dialog =
                ScreenDrivers::dialog(f.window.get(), QStringLiteral("attendanceExport"));
            QVERIFY(dialog);
            if (!className.isEmpty()) {
                auto* box = dialog->findChild<JsonComboBox*>(QStringLiteral("exportClass"));
                QVERIFY(box);
                const int index = box->findText(className);
                QVERIFY(index >= 0);
                box->setCurrentIndex(index);
                Q_EMIT box->activated(index);
            }
            confirm(dialog);
            QTRY_COMPARE(written().size(), files);
        };
        exportNow(QString(), 1);
        QTRY_VERIFY2(f.toast().endsWith(QStringLiteral("Attendance sheet saved to ") +
                                        QDir::toNativeSeparators(QDir(folder).filePath(names[0]))),
                     qPrintable(f.toast()));
        exportNow(QString(), 2);
        exportNow(QStringLiteral("Class 6"), 3);
        QStringList expected = names;
        expected.sort();
        QCOMPARE(written(), expected);
        AttendanceSheetActions::setSheetFolder(QString());
    }

    // "Sample CSV" fills the text area on both screens; the students dialog's "Target / Fallback
    // Date *" dates the sample and every row without a date.
    void importSampleAndFallbackDate_data() {
        QTest::addColumn<bool>("students");
        QTest::newRow("attendance screen") << false;
        QTest::newRow("students screen") << true;
    }
    void importSampleAndFallbackDate() {
        QFETCH(bool, students);
        QVERIFY(students ? f.openStudents(QStringLiteral("daily_attendance")) : f.openAttendance());
        const QString p = students ? QStringLiteral("studentsDaily") : QStringLiteral("attendanceDaily");
        QTRY_COMPARE(f.table(p + QStringLiteral("Table"))->rowCount(), 3);
        QTest::mouseClick(f.find<QPushButton>(students ? "studentsImportCsv" : "attendanceImportCsv"),
                          Qt::LeftButton);
        AppModalDialog* dialog = ScreenDrivers::dialog(f.window.get(), QStringLiteral("attendanceImport"));
        QVERIFY(dialog);
        auto* dateField = dialog->findChild<DateField*>(QStringLiteral("attendanceImportDate"));
        QCOMPARE(dateField != nullptr, students);
        QDate date = QDate::currentDate();
        if (dateField) {
            QCOMPARE(dateField->date(), date);
            QCOMPARE(dateField->lastDate(), QDate::currentDate());
            date = QDate(2026, 3, 4);
            dateField->setDate(date);
        }
        auto* area = dialog->findChild<QPlainTextEdit*>(QStringLiteral("csvTextArea"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("csvSampleButton")), Qt::LeftButton);
        QCOMPARE(area->toPlainText(),
                 AttendanceImport::sampleText(date.toString(QStringLiteral("yyyy-MM-dd"))));
        QTRY_COMPARE(f.toast(), QStringLiteral("Sample CSV loaded into text box."));
        area->setPlainText(QStringLiteral("Admission Number,Date,Status\nA-11,,A\nA-12,2026-03-02,P\n"));
        confirm(dialog);
        QTRY_VERIFY(f.toast().startsWith(QStringLiteral("2 attendance marks imported.")));
        QStringList dates;
        for (const RecordedRequest& request : f.server().requests("POST", "/students/attendance"))
            dates << QString::fromStdString(request.json()["date"].get<std::string>());
        QCOMPARE(dates,
                 (QStringList{date.toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("2026-03-02")}));
    }

    // Opened on the report, the screen chooses the report's class at once and leaves the register
    // behind it for after the first frame; both then have the first class and load.
    void reportFirstLeavesTheRegisterForLater() {
        QCoro::waitFor(f.store().fetchAcademics());
        auto* screen = new AttendanceScreen(f.signedIn.context(), QStringLiteral("attendance_report"));
        QVERIFY(!screen->findChild<DailyRegisterPanel*>());
        auto* report = screen->findChild<ReportPanel*>();
        QVERIFY(report);
        QCOMPARE(report->classId(), Json(3));
        QVERIFY(f.openWindow(screen, 1280));
        DailyRegisterPanel* daily = nullptr;
        QTRY_VERIFY((daily = screen->findChild<DailyRegisterPanel*>()) != nullptr);
        QTRY_COMPARE(daily->classId(), Json(3));
        QTRY_VERIFY(!f.server().requests("GET", "/students/attendance/report").isEmpty());
        QTRY_VERIFY(!f.server().requests("GET", "/students/attendance").isEmpty());
    }

    // The report's footer counts the students, not the grand-totals row; the range chip names the
    // range of the figures shown.
    void reportCountsStudentsOfTheRange() {
        QVERIFY(f.openAttendance(QStringLiteral("attendance_report")));
        AppErpTable* table = f.table("attendanceReportTable");
        QTRY_COMPARE(table->rowCount(), 3);
        QVERIFY2(table->footerText().startsWith(QStringLiteral("Showing 2 records")),
                 qPrintable(table->footerText()));
        auto* panel = f.window->findChild<ReportPanel*>();
        f.server().enqueue("GET", "/students/attendance/report",
                           ScriptedResponse::json(200, Json::parse(R"({"data":{"stats":{"total_present":5,
                               "overall_rate":50},"summary":[{"student":{"name":"Ola Venn"},"present":5,
                               "absent":5,"total":10}]}})")));
        panel->setRange(QDate(2026, 2, 1), QDate(2026, 2, 28));
        panel->fetch();
        QTRY_COMPARE(table->rowCount(), 2);
        QCOMPARE(f.server().requests("GET", "/students/attendance/report").last().queryValue("date_from"),
                 QStringLiteral("2026-02-01"));
        QCOMPARE(f.text("attendanceReportValue_PRESENT"), QStringLiteral("5"));
        QCOMPARE(f.text("attendanceReportValue_STUDENTS"), QStringLiteral("1"));
        QCOMPARE(table->countLabel(), QStringLiteral("01 Feb 2026 — 28 Feb 2026"));
        QVERIFY(table->footerText().startsWith(QStringLiteral("Showing 1 records")));
    }

    // A long day and a long report are read off the UI thread and shown as a short one is: every
    // student a row, the chips and figures counted over the whole roster, the saved marks checked.
    void longDayAndReportAreShown() {
        constexpr int kStudents = 1500;
        Json roster = Json::array();
        Json marks = Json::object();
        Json summary = Json::array();
        for (int i = 0; i < kStudents; ++i) {
            const std::string name = "Student " + std::to_string(i);
            roster.push_back(Json{{"id", 100 + i}, {"name", name}, {"roll_number", i + 1}});
            if (i % 3 == 0)
                marks[std::to_string(100 + i)] = Json{{"status", "Absent"}, {"remarks", ""}};
            summary.push_back(Json{{"student", {{"name", name}, {"roll_number", i + 1}}},
                                   {"present", 3},
                                   {"absent", 1},
                                   {"total", 4}});
        }
        f.server().on(
            "GET", "/students/attendance",
            ScriptedResponse::json(
                200,
                Json{{"data", {{"students", roster}, {"attendance", marks}, {"is_already_marked", true}}}}));
        f.server().on(
            "GET", "/students/attendance/report",
            ScriptedResponse::json(
                200, Json{{"data", {{"stats", {{"total_present", 3 * kStudents}}}, {"summary", summary}}}}));
        QVERIFY(f.openAttendance());
        AppErpTable* table = f.table("attendanceDailyTable");
        QTRY_COMPARE(table->rowCount(), kStudents);
        QCOMPARE(f.text("attendanceDailyChip_total"), QStringLiteral("Total: 1500"));
        QCOMPARE(f.text("attendanceDailyChip_absent"), QStringLiteral("Absent: 500"));
        QCOMPARE(f.badge("attendanceDailyBadge"), QStringLiteral("check|Attendance Recorded (Editing)"));
        QCOMPARE(cellText(table, 1499, 2), QStringLiteral("Student 1499 Adm No: N/A"));
        QVERIFY(items(table, 3, kStatusCol)[1].checked);
        f.screen->showSubpage(QStringLiteral("attendance_report"));
        AppErpTable* report = nullptr;
        QTRY_VERIFY((report = f.table("attendanceReportTable")) != nullptr);
        QTRY_COMPARE(report->rowCount(), kStudents + 1); // and the totals row
        QCOMPARE(f.text("attendanceReportValue_STUDENTS"), QStringLiteral("1500"));
    }

    // The register below the filter (summary, table, footer) is built after the panel's first
    // frame, hidden until a day is shown; a day shown before that builds it at once.
    void registerIsBuiltAfterTheFirstFrame() {
        DailyRegisterPanel panel(f.signedIn.context().data, AttendanceRegister::Policy::attendanceScreen(),
                                 DailyRegisterPanel::Options::attendanceScreen());
        QVERIFY(!panel.table());
        QVERIFY(!panel.findChild<AppErpTable*>());
        QVERIFY(panel.findChild<JsonComboBox*>(QStringLiteral("attendanceDailyClass")));
        QTRY_VERIFY(panel.table());
        QCOMPARE(panel.table()->objectName(), QStringLiteral("attendanceDailyTable"));
        QVERIFY(panel.findChild<QPushButton*>(QStringLiteral("attendanceDailySave")));
        QVERIFY(!panel.table()->isVisibleTo(&panel));
    }

    // The students screen's report loads by itself and computes every row's percentage.
    // The sections of a class: ids matched by their text (a number and its digits alike), only the
    // members a drop-down reads, one list kept for every drop-down asking for that class.
    void sectionsOfAClass() {
        const auto sections = std::make_shared<const Json>(Json::parse(R"([
            {"id": 7, "class_id": 3, "section_name": "A", "room": "12"},
            {"id": 8, "class_id": "3", "name": "B"},
            {"id": 9, "class_id": 4, "section_name": "C"},
            {"id": 10, "section_name": "D"},
            "not a section"])"));
        const JsonPtr ofThree = AttendanceParts::sectionsOf(sections, Json(3));
        QCOMPARE(QString::fromStdString(ofThree->dump()),
                 QStringLiteral(
                     R"([{"id":7,"class_id":3,"section_name":"A"},{"id":8,"class_id":"3","name":"B"}])"));
        QCOMPARE(AttendanceParts::sectionsOf(sections, Json("3")).get(), ofThree.get());
        QCOMPARE(AttendanceParts::sectionsOf(sections, Json(4))->size(), std::size_t(1));
        QCOMPARE(AttendanceParts::sectionsOf(sections, Json()).get(), sections.get());
        QCOMPARE(AttendanceParts::firstSectionOf(*sections, Json("4")), Json(9));
    }

    // A whole school's sections are grouped by class off the UI thread: nothing is answered at first,
    // the drop-down asking is told once the groups are in, and then each class has its sections in
    // the list's order; a class without any has none.
    void sectionsOfABigListComeWhenGrouped() {
        Json list = Json::array();
        for (int i = 0; i < 6000; ++i)
            list.push_back(
                Json{{"id", 100 + i}, {"class_id", i % 3}, {"section_name", "S" + std::to_string(i)}});
        const auto sections = std::make_shared<const Json>(std::move(list));
        QObject receiver;
        int told = 0;
        QCOMPARE(AttendanceParts::sectionsWhenGrouped(sections, Json(1), &receiver, [&told] { ++told; }),
                 JsonPtr());
        QTRY_COMPARE(told, 1);
        const JsonPtr ofOne = AttendanceParts::sectionsWhenGrouped(sections, Json("1"), &receiver, [] {});
        QVERIFY(ofOne);
        QCOMPARE(ofOne->size(), std::size_t(2000));
        QCOMPARE(ofOne->front(), Json({{"id", 101}, {"class_id", 1}, {"section_name", "S1"}}));
        QCOMPARE(ofOne->back().value("id", 0), 100 + 5998);
        QCOMPARE(AttendanceParts::sectionsOf(sections, Json(1)).get(), ofOne.get());
        QCOMPARE(AttendanceParts::sectionsWhenGrouped(sections, Json(7), &receiver, [] {})->size(),
                 std::size_t(0));
        // The first section of a class is read from the groups, as a walk over the list finds it.
        for (const Json& classId : {Json(2), Json("1"), Json(7), Json()})
            QCOMPARE(AttendanceParts::firstSectionOf(sections, classId),
                     AttendanceParts::firstSectionOf(*sections, classId));
        QCOMPARE(AttendanceParts::firstSectionOf(sections, Json("2")), Json(102));
    }

    // A whole school's classes, read for the drop-downs off the UI thread, keep their ids and names
    // only; a short list is given as it is.
    void classesOfABigListComeWhenRead() {
        Json list = Json::array();
        for (int i = 0; i < 5000; ++i)
            list.push_back(Json{{"id", 3 + i}, {"class_name", "C" + std::to_string(i)}, {"room", "R"}});
        list.push_back("not a class");
        const auto classes = std::make_shared<const Json>(std::move(list));
        int told = 0;
        QObject receiver;
        QCOMPARE(AttendanceParts::classesWhenRead(classes, &receiver, [&told] { ++told; }), JsonPtr());
        QTRY_COMPARE(told, 1);
        const JsonPtr read = AttendanceParts::classesWhenRead(classes, &receiver, [] {});
        QVERIFY(read);
        QCOMPARE(read->size(), std::size_t(5000));
        QCOMPARE(read->front(), Json({{"id", 3}, {"class_name", "C0"}}));
        // The drop-down shows the list read, one entry per class, and finds a class by its id.
        JsonComboBox box;
        AttendanceParts::showGroups(&box, read, {"class_name"}, QString(), QStringLiteral("Select Class"));
        QCOMPARE(box.count(), 5000);
        QCOMPARE(box.itemText(1), QStringLiteral("C1"));
        AttendanceParts::selectGroup(&box, Json("4"));
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(box.currentValue(), Json(4));
        const auto few = std::make_shared<const Json>(Json::parse(R"([{"id":1,"class_name":"A"}])"));
        QCOMPARE(AttendanceParts::classesWhenRead(few, &receiver, [] {}).get(), few.get());
    }

    // A whole school's classes and sections fill the drop-downs with one entry each, labelled when
    // shown; reloading the shown page (as every store notice does) with no list changed refills no
    // drop-down and sets no rows again.
    void reloadWithoutChangesRebuildsNothing_data() {
        QTest::addColumn<bool>("studentsScreen");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("attendance daily") << false << "daily_attendance"
                                          << "attendanceDaily";
        QTest::newRow("attendance report") << false << "attendance_report"
                                           << "attendanceReport";
        QTest::newRow("students daily") << true << "daily_attendance"
                                        << "studentsDaily";
        QTest::newRow("students report") << true << "attendance_report"
                                         << "studentsReport";
    }
    void reloadWithoutChangesRebuildsNothing() {
        QFETCH(bool, studentsScreen);
        QFETCH(QString, page);
        QFETCH(QString, prefix);
        constexpr int kGroups = 20000;
        Json classes = Json::array();
        Json sections = Json::array();
        for (int i = 0; i < kGroups; ++i) {
            classes.push_back(Json{{"id", 3 + i}, {"class_name", "Class " + std::to_string(5 + i)}});
            sections.push_back(
                Json{{"id", 8 + i}, {"class_id", 3 + i / 2}, {"section_name", "S" + std::to_string(i)}});
        }
        f.seed("classes", classes);
        f.seed("sections", sections);
        QVERIFY(studentsScreen ? f.openStudents(page) : f.openAttendance(page));
        AppErpTable* table = f.table(prefix + QStringLiteral("Table"));
        QTRY_COMPARE(table->rowCount(), 3);
        auto* classBox = f.find<JsonComboBox>(prefix + QStringLiteral("Class"));
        auto* sectionBox = f.find<JsonComboBox>(prefix + QStringLiteral("Section"));
        QTRY_COMPARE(classBox->count(), kGroups);
        QCOMPARE(classBox->currentText(), QStringLiteral("Class 5"));
        QCOMPARE(classBox->itemText(kGroups - 1), QStringLiteral("Class %1").arg(4 + kGroups));
        if (!studentsScreen) {
            // The sections of the chosen class only (a big list is grouped by class off the UI thread).
            QTRY_COMPARE(sectionBox->count(), 2);
            QCOMPARE(sectionBox->currentText(), QStringLiteral("S0"));
        }
        QSignalSpy classesRefilled(classBox->model(), &QAbstractItemModel::modelReset);
        QSignalSpy sectionsRefilled(sectionBox->model(), &QAbstractItemModel::modelReset);
        QSignalSpy rowsSet(table->model(), &QAbstractItemModel::modelReset);
        SubPage* shown = studentsScreen ? f.students->currentPage() : f.screen->currentPage();
        shown->reload();
        shown->reload();
        QCOMPARE(classesRefilled.count(), 0);
        QCOMPARE(sectionsRefilled.count(), 0);
        QCOMPARE(rowsSet.count(), 0);
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(classBox->currentText(), QStringLiteral("Class 5"));
    }

    void studentsReport() {
        QVERIFY(f.openStudents(QStringLiteral("attendance_report")));
        AppErpTable* table = f.table("studentsReportTable");
        QTRY_COMPARE(table->rowCount(), 3);
        QCOMPARE(cellText(table, 1, 8), QStringLiteral("90.9% Good"));
        QCOMPARE(f.text("studentsReportValue_OVERALL_RATE"), QStringLiteral("87.5%"));
        QTest::mouseClick(f.find<QPushButton>("studentsPrintRegister"), Qt::LeftButton);
        AppModalDialog* dialog =
            ScreenDrivers::dialog(f.window.get(), QStringLiteral("attendanceRegisterPrint"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("registerPrintRate"))->text(),
                 QStringLiteral("Overall Attendance: 87.5%"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("registerPrintStudents"))->text(),
                 QStringLiteral("Total Students: 2"));
        dialog->closeWith();
    }

    // "Print / Export PDF" prints the register through the print dialog (which also saves a PDF):
    // the school, the title, the session, the days, the class and section above the table, a row
    // per student and the totals under it; the notice follows where it went.
    void registerPrints_data() {
        QTest::addColumn<bool>("studentsTab");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("toast");
        const QString exported = QStringLiteral("Attendance Register exported for Class 5 (");
        QTest::newRow("attendance screen, printer")
            << false << int(DocumentPrinter::Sent::To::printer)
            << "Print format ready. Generating attendance register PDF...";
        QTest::newRow("students tab, printer") << true << int(DocumentPrinter::Sent::To::printer) << exported;
        QTest::newRow("students tab, file") << true << int(DocumentPrinter::Sent::To::file) << exported;
        QTest::newRow("cancelled") << false << int(DocumentPrinter::Sent::To::nothing) << QString();
    }
    void registerPrints() {
        QFETCH(bool, studentsTab);
        QFETCH(int, to);
        QFETCH(QString, toast);
        LocalStorage::setSchool(Json{{"id", 7}, {"name", "Greenfield Public School"}});
        f.seed("sessions", Json::parse(R"([{"id":1,"name":"2026-2027","is_current_session":true}])"));
        QVERIFY(studentsTab ? f.openStudents(QStringLiteral("attendance_report"))
                            : f.openAttendance(QStringLiteral("attendance_report")));
        AppErpTable* table = f.table(studentsTab ? "studentsReportTable" : "attendanceReportTable");
        QTRY_VERIFY(table->rowCount() >= 2);
        PrintProbe probe;
        QString titled;
        DocumentPrinter::setSentHook([&](const QString& title, const DocumentPrinter::PagePainter& paint) {
            titled = title;
            paint(probe);
            return DocumentPrinter::Sent{static_cast<DocumentPrinter::Sent::To>(to),
                                         QStringLiteral("/tmp/register.pdf")};
        });
        const auto unhook = qScopeGuard([] { DocumentPrinter::setSentHook({}); });
        QTest::mouseClick(f.find<QPushButton>(studentsTab ? "studentsPrintRegister" : "attendancePrint"),
                          Qt::LeftButton);
        if (studentsTab) {
            AppModalDialog* dialog =
                ScreenDrivers::dialog(f.window.get(), QStringLiteral("attendanceRegisterPrint"));
            QVERIFY(dialog);
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        }
        QCOMPARE(titled, QStringLiteral("Student Attendance Register"));
        QCOMPARE(probe.countOn(1, QStringLiteral("Greenfield Public School")), 1);
        QCOMPARE(probe.countOn(1, QStringLiteral("Student Attendance Register")), 1);
        QCOMPARE(probe.countOn(1, QStringLiteral("Academic Session: 2026-2027")), 1);
        QCOMPARE(probe.countOn(1, QStringLiteral("Filters: Class: Class 5 · Section: A")), 1);
        QVERIFY(probe.drewWhole(QStringLiteral("Torvan")));
        QString printed;
        for (const PrintProbe::Text& text : probe.texts())
            printed += text.text + u'\n';
        QVERIFY2(printed.contains(QStringLiteral("Period: ")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("Overall Attendance: 87.5%")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("Grand Totals: Present 30")), qPrintable(printed));
        if (toast.isEmpty()) {
            QVERIFY(f.toast().isEmpty());
            return;
        }
        QVERIFY2(f.toast().startsWith(toast), qPrintable(f.toast()));
        QCOMPARE(f.toast().endsWith(QStringLiteral(" — saved to /tmp/register.pdf.")),
                 to == int(DocumentPrinter::Sent::To::file));
    }
};

QTEST_MAIN(AttendanceScreenTest)
#include "tst_attendance_screen.moc"
