/*
 * Drives the class timetable screen through its own widgets, then compares what the user would see
 * with what was stored and what was sent to the server. A test sets up, seeds the cached lists,
 * opens the schedule page and only then clicks, since the page reads those lists as it loads.
 * Expected ids, captions and counts are worked out from the seeded rows, so changing a seed means
 * recomputing them. Hooks for the time picker and the printer are shared by the whole process and
 * capture locals of a test, so they are taken out again before those locals can be used after
 * their end.
 */
#include "academics_fixture.h"

#include "core/academics/ScheduleEntries.h"
#include "core/academics/SchedulePeriodDialogValues.h"
#include "core/academics/TimetableLayout.h"
#include "core/academics/WeeklyRoutine.h"
#include "core/result/OutcomeText.h"
#include "core/storage/LocalStorage.h"
#include "print/DocumentPrinter.h"
#include "screens/academics/SchedulePage.h"
#include "screens/academics/SchedulePeriodDialog.h"
#include "screens/academics/TimetableGrid.h"
#include "screens/academics/TimetableSheet.h"
#include "support/PoolBlocker.h"
#include "support/screen/PrintProbe.h"
#include "widgets/forms/ChoiceRow.h"
#include "widgets/forms/DateTimePicker.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/KpiCard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QtCore/qfloat16.h>

namespace {

// Lets the tests write lists as raw JSON text, the shape in which they are cached, instead of
// nested initialisers.
Json parse(const char* text) {
    return Json::parse(text);
}

// The two classes carry their names under different keys, class_name and name, so tests that
// expect "Class 3" and "Four" cover both spellings.
const char* kClasses = R"([{"id":3,"class_name":"Class 3"},{"id":4,"name":"Four"}])";

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot of the same name without that ending. Helpers above the slots section are ordinary
// methods and are not run by themselves.
class AcademicsScheduleTest : public QObject {
    Q_OBJECT

    // ---- The page on the academics screen ----

private:
    academics_test::Fixture f;

    // Looked up afresh at each call, so no pointer to the page is held over from an earlier test.
    // The cast gives null when another page is current, which is why some tests check it before
    // using it.
    SchedulePage* page() const { return qobject_cast<SchedulePage*>(f.screen->currentPage()); }

    // Classes 3 and 4; entry 1 for section A of class 3, entry 2 for all sections of class 3,
    // entry 5 on a Sunday of class 4; the working session differs from the current one.
    void seedSchool() {
        // Session 1 is marked as current while session 2 is stored below as the working one, so a
        // routine that names 2025-2026 can only have taken the working session.
        f.seed("sessions", parse(R"([{"id":1,"name":"2024-2025","is_current_session":true},
                                     {"id":2,"name":"2025-2026"}])"));
        LocalStorage::setCachedData(QStringLiteral("active_working_session_id"), Json(2));
        f.seed("classes", parse(kClasses));
        // Each class gets one section, so the section filter of class 3 holds two rows: all
        // sections, then A.
        f.seed("sections", parse(R"([{"id":7,"class_id":3,"section_name":"A"},
                                     {"id":9,"class_id":4,"section_name":"C"}])"));
        // Maths has a code and Hindi an empty one, which gives the two label forms tested later:
        // "Maths (M1)" and plain "Hindi". Art belongs to class 4 and must not be offered for class
        // 3.
        f.seed("subjects", parse(R"([{"id":12,"class_id":3,"subject_name":"Maths","subject_code":"M1"},
                                     {"id":13,"class_id":3,"subject_name":"Hindi","subject_code":""},
                                     {"id":11,"class_id":4,"subject_name":"Art"}])"));
        // Entry 2 has no section_id, which stands for all sections. Entry 5 has no times, room or
        // status, so the page must also cope with sparse rows.
        f.seed("schedules", parse(R"([
          {"id":1,"class_id":3,"section_id":7,"subject_id":12,"day_of_week":"Monday","period_name":"Period 1",
           "subject_name":"Maths","start_time":"09:00","end_time":"09:45","room_no":"101","status":"Active"},
          {"id":2,"class_id":3,"subject_id":13,"day_of_week":"Tuesday","period_name":"Period 2",
           "subject_name":"Hindi","start_time":"09:45","end_time":"10:30","status":"Active"},
          {"id":5,"class_id":4,"section_id":9,"day_of_week":"Sunday","period_name":"Period 1","subject_name":"Art"}
        ])"));
    }

    // Keeps the page's own order, so comparing with a list checks the order as well as the
    // content. An entry without an id comes out as 0 and makes the comparison fail instead of
    // going unnoticed.
    QList<int> shownIds() const {
        QList<int> ids;
        for (const Json& entry : page()->shownEntries())
            ids << entry.value("id", 0);
        return ids;
    }

    // Clicks the edit or delete of the entry's card where the sheet draws it; false when no card
    // shows the entry.
    bool clickCard(int entryId, TimetableSheet::Button button) const {
        // The cards are drawn by the sheet and are not widgets, so there is no button to find by
        // name. The sheet is asked for the button's rectangle, keyed by the entry id as text, and
        // the click is aimed at its centre in the sheet's own coordinates.
        TimetableSheet* sheet = page()->grid()->table();
        const QRect place = sheet->buttonRect(QString::number(entryId), button);
        if (place.isEmpty())
            return false;
        QTest::mouseClick(sheet, Qt::LeftButton, {}, place.center());
        return true;
    }

    // Clicks the "Add" tile of an empty cell; false when the cell shows no tile.
    bool clickAdd(const QString& day, int row) const {
        // The row counts from zero within the grid's rows: with the default periods, row 4 is
        // "Period 5".
        TimetableSheet* sheet = page()->grid()->table();
        const QRect place = sheet->addRect(day, row);
        if (place.isEmpty())
            return false;
        QTest::mouseClick(sheet, Qt::LeftButton, {}, place.center());
        return true;
    }

    // Gives null when the dialog has no child with both this type and this name. Callers use the
    // result directly, so a renamed field stops the test at once.
    template <typename T> T* field(AppModalDialog* dialog, const QString& name) const {
        return dialog->findChild<T*>(name);
    }

    // Reads the message under one form field; the key "class" looks up "scheduleField_class". A
    // missing field gives a marker text, so the comparison fails with a readable reason where a
    // null pointer would crash.
    QString formError(AppModalDialog* dialog, const char* key) const {
        auto* field = dialog->findChild<FormField*>(QStringLiteral("scheduleField_") + QLatin1String(key));
        return field ? field->error() : QStringLiteral("<no field>");
    }

private Q_SLOTS:
    // Qt Test calls this after each test and each data row, also after a failure. The picker hook
    // must go here because tests install lambdas that hold references to their own locals, and a
    // QVERIFY that fails returns from the test before it could remove the hook itself.
    void cleanup() {
        DateTimePicker::setTimePicker({});
        f.tearDown();
    }

    void pageHeaderPillsAndFirstClass() {
        QVERIFY(f.setUp());
        seedSchool();
        QVERIFY(f.open("schedules"));
        QVERIFY(page());
        AppPageHeader* header = page()->header();
        QCOMPARE(header->title(), QStringLiteral("Class Schedule & Timetable"));
        QVERIFY(header->exportButton() && header->exportButton()->isVisible());
        QVERIFY(header->importButton() && header->importButton()->isVisible());
        QCOMPARE(header->actionButton()->text(), QStringLiteral("Add Schedule"));
        QVERIFY(f.find<QPushButton>("schedulePrintRoutine")->isVisible());

        // No class chosen: the first class is selected everywhere.
        QTRY_COMPARE(shownIds(), (QList<int>{1, 2}));
        QVERIFY(f.find<QPushButton>("scheduleClassPill_0")->isChecked());
        QVERIFY(!f.find<QPushButton>("scheduleClassPill_1")->isChecked());
        QCOMPARE(f.find<JsonComboBox>("scheduleFilterClass")->currentText(), QStringLiteral("Class 3"));
        QCOMPARE(page()->kpis().routineValue, QStringLiteral("Class 3"));
        QCOMPARE(page()->kpis().periodsValue, QStringLiteral("2 Slots"));
        // Six days, Monday to Saturday: class 3 has nothing on a Sunday, so that column is left
        // out.
        QCOMPARE(page()->grid()->days().size(), 6);
        // The rows come from the period names in use: "Period 1" and "Period 2". The size is
        // compared as std::size_t because QCOMPARE needs both sides to have the same type.
        QCOMPARE(page()->grid()->rows().size(), std::size_t(2));

        // A pill chooses its class and clears the section filter; a Sunday entry adds Sunday.
        f.screen->state().scheduleSectionId = Json(7);
        // Section 7 belongs to class 3, while entry 5 of class 4 sits in section 9. If the section
        // filter outlived the change of class, the page would come up empty.
        QTest::mouseClick(f.find<QPushButton>("scheduleClassPill_1"), Qt::LeftButton);
        QCOMPARE(f.screen->state().scheduleClassId, Json(4));
        QVERIFY(f.screen->state().scheduleSectionId.is_null());
        // Compared without waiting: for lists this small the click has already refiltered the page
        // when it returns.
        QCOMPARE(shownIds(), QList<int>{5});
        QCOMPARE(page()->grid()->days().last(), QStringLiteral("Sunday"));
        // Seven days do not fit their full columns here: narrow ones, back to full in a wider window.
        QVERIFY(page()->grid()->isCompact());
        QCOMPARE(page()->grid()->table()->minimumWidth(), TimetableLayout::compactWidth(7));
        f.window->resize(1600, 860);
        // Waits because the new window size reaches the grid through layout events. With seven
        // days, 1330 pixels is the sheet's least width when its columns are full.
        QTRY_COMPARE(page()->grid()->table()->minimumWidth(), 1330);
        QVERIFY(!page()->grid()->isCompact());
        QCOMPARE(page()->kpis().routineValue, QStringLiteral("Four"));
    }

    // A reload sets the figures of the cards made at first; it makes no new cards.
    void kpiCardsAreKeptOverReloads() {
        QVERIFY(f.setUp());
        seedSchool();
        QVERIFY(f.open("schedules"));
        QTRY_COMPARE(shownIds(), (QList<int>{1, 2}));
        // A QPointer becomes null when its object is deleted, so it tells a card that was kept
        // from a new one made in its place.
        const QPointer<KpiCard> periods = f.find<KpiCard>("scheduleKpiPeriods");
        QVERIFY(periods);
        QTest::mouseClick(f.find<QPushButton>("scheduleClassPill_1"), Qt::LeftButton);
        QCOMPARE(shownIds(), QList<int>{5});
        // Objects released with deleteLater() live on until the event loop handles their deletion.
        // Sending those events now makes sure a replaced card would really be gone before the
        // pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(periods);
        QCOMPARE(f.find<KpiCard>("scheduleKpiPeriods"), periods.data());
        // Counts the cards under the page, so a reload that kept the old ones but added more would
        // fail too.
        QCOMPARE(page()->findChildren<KpiCard*>().size(), 4);
        QCOMPARE(periods->value(), QStringLiteral("1 Slots"));
    }

    // Nothing is seeded here, so the page must fall back to its placeholder texts and to the
    // default periods for its rows.
    void emptyStoreAndDefaultPeriods() {
        QVERIFY(f.setUp());
        QVERIFY(f.open("schedules"));
        QVERIFY(page());
        QCOMPARE(page()->kpis().routineValue, QStringLiteral("All Classes"));
        QCOMPARE(page()->kpis().periodsValue, QStringLiteral("0 Slots"));
        QVERIFY(!f.find<QWidget>("scheduleClassPills")->isVisible());
        auto* classes = f.find<JsonComboBox>("scheduleFilterClass");
        // The single row is the "No Classes Found" placeholder and not a class, so choosing it
        // cannot satisfy the form's class check below.
        QCOMPARE(classes->count(), 1);
        QCOMPARE(classes->currentText(), QStringLiteral("No Classes Found"));
        QCOMPARE(page()->grid()->rows(), TimetableLayout::defaultPeriods());

        // An empty cell opens the dialog with its day and period, afternoon times on a 24-hour clock.
        QVERIFY(clickAdd(QStringLiteral("Tuesday"), 4));
        AppModalDialog* d = f.dialog("addSchedule");
        QVERIFY(d);
        QCOMPARE(field<JsonComboBox>(d, "scheduleDay")->currentText(), QStringLiteral("Tuesday"));
        QCOMPARE(field<QLineEdit>(d, "schedulePeriodName")->text(), QStringLiteral("Period 5"));
        QCOMPARE(field<QLineEdit>(d, "scheduleStartTime")->text(), QStringLiteral("13:00"));
        QCOMPARE(field<QLineEdit>(d, "scheduleEndTime")->text(), QStringLiteral("13:45"));
        // Without classes the form stops at the class.
        f.server().clear();
        academics_test::confirm(d);
        // Both fields report their error from one confirm, so the check does not end at the first
        // empty field. The dialog stays open and nothing is sent.
        QCOMPARE(formError(d, "class"), QStringLiteral("Select Class"));
        QCOMPARE(formError(d, "subject"), QStringLiteral("Select Subject"));
        QVERIFY(f.dialog("addSchedule"));
        QCOMPARE(academics_test::changesSent(f.server()), QStringList());
    }

    void filtersListViewAndSearch() {
        QVERIFY(f.setUp());
        seedSchool();
        QVERIFY(f.open("schedules"));
        QTRY_COMPARE(shownIds(), (QList<int>{1, 2}));
        auto* sections = f.find<JsonComboBox>("scheduleFilterSection");
        QCOMPARE(sections->count(), 2);
        // Qt emits activated() for a choice by the user and not for a change made in code, so the
        // tests emit it themselves. Index 1 is section A, after the row for all sections.
        Q_EMIT sections->activated(1);
        // The entry for all sections stays under a section filter.
        QCOMPARE(shownIds(), (QList<int>{1, 2}));
        QCOMPARE(page()->kpis().routineCaption, QStringLiteral("Section A"));
        auto* days = f.find<JsonComboBox>("scheduleFilterDay");
        // Index 0 stands for all days and 1 for Monday, so index 2 is Tuesday. That leaves entry 2
        // and narrows the grid to a single column.
        Q_EMIT days->activated(2);
        QCOMPARE(f.screen->state().scheduleDay, std::optional<QString>(QStringLiteral("Tuesday")));
        QCOMPARE(shownIds(), QList<int>{2});
        QCOMPARE(page()->grid()->days(), QStringList{"Tuesday"});
        Q_EMIT days->activated(0);
        QCOMPARE(shownIds(), (QList<int>{1, 2}));

        QTest::mouseClick(f.find<QPushButton>("scheduleViewList"), Qt::LeftButton);
        AppErpTable* table = page()->table();
        QVERIFY(table->isVisible());
        QVERIFY(!page()->grid()->isVisible());
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->countLabel(), QStringLiteral("2 Total"));
        // The first column joins class and section, and an entry without a section reads "All
        // Sections" there.
        QCOMPARE(academics_test::cellText(table, 1, 0), QStringLiteral("Class 3 All Sections"));
        // Upper case on purpose: "HIN" must find "Hindi", so the search ignores case, while the
        // stored search text keeps the case as typed.
        academics_test::typeInto(table->searchBox(), "HIN");
        QTRY_COMPARE(table->rowCount(), 1);
        QCOMPARE(f.screen->state().scheduleSearch, QStringLiteral("HIN"));
        // The stored search goes on filtering the grid and the KPI cards.
        QTest::mouseClick(f.find<QPushButton>("scheduleViewTimetable"), Qt::LeftButton);
        QVERIFY(page()->grid()->isVisible());
        QCOMPARE(shownIds(), QList<int>{2});
        QCOMPARE(page()->kpis().periodsValue, QStringLiteral("1 Slots"));
    }

    // Entries that carry only ids are named from the cached classes, sections, subjects and staff;
    // an id none of them holds shows "—", an entry naming no section is for all sections.
    void namesComeFromTheCachedLists() {
        QVERIFY(f.setUp());
        seedSchool();
        // The staff list is written straight to local storage under its own cache key. Staff 97,
        // which entry 2 names, is left out of it.
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("staff_list"),
                                            parse(R"([{"id":40,"name":"Tara"},{"id":41,"name":"Ravi"}])")));
        // Three cases in one seed: entry 1 has ids that are all in the lists, entry 2 has a
        // section, subject and teacher that none of them holds, and entry 3 has no section and no
        // teacher at all.
        f.seed("schedules", parse(R"([
          {"id":1,"class_id":3,"section_id":7,"subject_id":12,"teacher_id":40,"day_of_week":"Monday",
           "period_name":"Period 1","start_time":"09:00","end_time":"09:45"},
          {"id":2,"class_id":3,"section_id":99,"subject_id":98,"teacher_id":97,"day_of_week":"Tuesday",
           "period_name":"Period 2","start_time":"09:45","end_time":"10:30"},
          {"id":3,"class_id":3,"subject_id":13,"day_of_week":"Wednesday","period_name":"Period 1",
           "start_time":"09:00","end_time":"09:45"}
        ])"));
        QVERIFY(f.open("schedules"));
        QTRY_COMPARE(shownIds(), (QList<int>{1, 2, 3}));
        // Takes a pointer to a member of the card, so one lambda can read the subject, section or
        // teacher. A card that was not drawn gives a marker text and so fails the comparison
        // readably.
        const auto cardText = [this](int entryId, QString TimetableSheet::Card::*text) {
            const TimetableSheet::Card* card = page()->grid()->table()->card(QString::number(entryId));
            return card ? card->*text : QStringLiteral("<no card>");
        };
        using Card = TimetableSheet::Card;
        const QString dash = QStringLiteral("—");
        QCOMPARE(cardText(1, &Card::subject), QStringLiteral("Maths"));
        QCOMPARE(cardText(1, &Card::section), QStringLiteral("A"));
        QCOMPARE(cardText(1, &Card::teacher), QStringLiteral("Tara"));
        QCOMPARE(cardText(2, &Card::subject), dash);
        QCOMPARE(cardText(2, &Card::section), dash);
        QCOMPARE(cardText(2, &Card::teacher), dash);
        QCOMPARE(cardText(3, &Card::subject), QStringLiteral("Hindi"));
        // The card shortens the text to "All Sec", where the list view below writes "All
        // Sections".
        QCOMPARE(cardText(3, &Card::section), QStringLiteral("All Sec"));

        QTest::mouseClick(f.find<QPushButton>("scheduleViewList"), Qt::LeftButton);
        AppErpTable* table = page()->table();
        // One row per entry, holding columns 0, 3 and 4: class with section, subject, teacher. An
        // unknown teacher id gives the dash, while an entry with no teacher id gives "Unassigned";
        // the two cases must stay distinct.
        const QStringList expected[] = {{"Class 3 A", "Maths", "Tara"},
                                        {QStringLiteral("Class 3 ") + dash, dash, dash},
                                        {"Class 3 All Sections", "Hindi", "Unassigned"}};
        QCOMPARE(table->rowCount(), 3);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(
                (QStringList{academics_test::cellText(table, row, 0), academics_test::cellText(table, row, 3),
                             academics_test::cellText(table, row, 4)}),
                expected[row]);
    }

    void listDeleteUnderASearchRemovesTheChosenEntry() {
        QVERIFY(f.setUp());
        seedSchool();
        QVERIFY(f.open("schedules"));
        QTRY_COMPARE(shownIds(), (QList<int>{1, 2}));
        QTest::mouseClick(f.find<QPushButton>("scheduleViewList"), Qt::LeftButton);
        AppErpTable* table = page()->table();
        // "tues" matches through the day, not the subject. Entry 2 then moves from row 1 to row 0,
        // where entry 1 stood before, so a delete that looked up the row in the unfiltered list
        // would remove the wrong entry.
        academics_test::typeInto(table->searchBox(), "tues");
        QTRY_COMPARE(table->rowCount(), 1);
        // Row 0 of the filtered table; column 8 holds the record's action buttons.
        academics_test::clickNamed(table, 0, 8, "Delete Record");
        AppModalDialog* d = f.dialog("confirmDelete");
        QVERIFY(d);
        f.server().clear();
        academics_test::confirm(d);
        QTRY_COMPARE(f.toast(), QStringLiteral("Period \"Hindi (Tuesday)\" deleted successfully."));
        // The server must get exactly one change, for id 2. The helper's list would also show a
        // delete sent twice or for another entry.
        QCOMPARE(academics_test::changesSent(f.server()), QStringList{"DELETE /academics/schedules/2"});
    }

    void addFromHeader() {
        QVERIFY(f.setUp());
        seedSchool();
        QVERIFY(f.open("schedules"));
        QTRY_COMPARE(shownIds(), (QList<int>{1, 2}));
        QTime pickerStart;
        // Replaces the time picker for this test, so no popup waits for a user. The hook notes the
        // time it was opened with and at once answers 07:05.
        DateTimePicker::setTimePicker([&](QWidget*, QTime start, std::function<void(QTime)> chosen) {
            pickerStart = start;
            chosen(QTime(7, 5));
        });
        QTest::mouseClick(page()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("addSchedule");
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Add Class Schedule Entry"));
        QCOMPARE(d->confirmButton()->text(), QStringLiteral("Save Schedule"));
        // The form takes over the class chosen on the page, here the first one because nobody has
        // picked another.
        QCOMPARE(field<JsonComboBox>(d, "scheduleClass")->currentText(), QStringLiteral("Class 3"));
        QCOMPARE(field<JsonComboBox>(d, "scheduleSection")->currentText(), QStringLiteral("All Sections"));
        // The first subject of the class is preselected, and its label adds the code in brackets
        // when there is one. Hindi, with an empty code, shows no brackets.
        QCOMPARE(field<JsonComboBox>(d, "scheduleSubject")->currentText(), QStringLiteral("Maths (M1)"));
        QCOMPARE(field<JsonComboBox>(d, "scheduleSubject")->itemText(1), QStringLiteral("Hindi"));
        QCOMPARE(field<JsonComboBox>(d, "scheduleTeacher")->currentText(),
                 QStringLiteral("-- Unassigned --"));
        QCOMPARE(field<JsonComboBox>(d, "scheduleDay")->currentText(), QStringLiteral("Monday"));
        QCOMPARE(field<JsonComboBox>(d, "scheduleStatus")->currentText(), QStringLiteral("Active"));
        QCOMPARE(field<QLineEdit>(d, "schedulePeriodName")->text(), QStringLiteral("Period 1"));
        // The time can't be typed; it is set through the picker, which keeps the text in hh:mm
        // form, as in "07:05" for five past seven.
        QVERIFY(field<QLineEdit>(d, "scheduleStartTime")->isReadOnly());
        QTest::mouseClick(field<QToolButton>(d, "scheduleStartTimeButton"), Qt::LeftButton);
        // The picker opens at 09:00, the start that the form filled in for "Period 1".
        QCOMPARE(pickerStart, QTime(9, 0));
        QCOMPARE(field<QLineEdit>(d, "scheduleStartTime")->text(), QStringLiteral("07:05"));
        // The spaces around the room are there to be cut: the request below must carry "Lab 2".
        academics_test::typeInto(field<QLineEdit>(d, "scheduleRoom"), " Lab 2 ");
        f.server().clear();
        academics_test::confirm(d);
        QTRY_VERIFY(!f.dialog("addSchedule"));
        // Compares the exact bytes, so the order of the keys counts as well as their values. All
        // sections and no teacher go out as null and not as 0 or an empty text. The end stays at
        // 09:45 although the start moved to 07:05, since choosing one time leaves the other alone.
        QCOMPARE(academics_test::bodyOf(f.server(), "POST", "/academics/schedules"),
                 QByteArray(R"({"class_id":3,"section_id":null,"subject_id":12,"teacher_id":null,)"
                            R"("day_of_week":"Monday","period_name":"Period 1","subject_name":"Maths",)"
                            R"("start_time":"07:05","end_time":"09:45","room_no":"Lab 2","status":"Active",)"
                            R"("notes":""})"));
        QCOMPARE(f.toast(), QStringLiteral("Class schedule entry added successfully."));
    }

    void editKeepsAllSectionsUnderASectionFilter() {
        QVERIFY(f.setUp());
        seedSchool();
        QVERIFY(f.open("schedules"));
        QTRY_COMPARE(shownIds(), (QList<int>{1, 2}));
        // Filters by section A before editing entry 2, which is for all sections. If the form took
        // its section from the filter, saving unchanged would quietly limit the entry to section
        // A.
        Q_EMIT f.find<JsonComboBox>("scheduleFilterSection")->activated(1);
        QTest::mouseClick(f.find<QPushButton>("scheduleViewList"), Qt::LeftButton);
        AppErpTable* table = page()->table();
        QCOMPARE(academics_test::cellText(table, 1, 4), QStringLiteral("Unassigned"));
        academics_test::clickNamed(table, 1, 8, "Edit Record");
        AppModalDialog* d = f.dialog("editSchedule");
        QVERIFY(d);
        QCOMPARE(d->confirmButton()->text(), QStringLiteral("Update Schedule"));
        QCOMPARE(field<JsonComboBox>(d, "scheduleSection")->currentText(), QStringLiteral("All Sections"));
        QCOMPARE(field<JsonComboBox>(d, "scheduleSubject")->currentText(), QStringLiteral("Hindi"));
        QCOMPARE(field<JsonComboBox>(d, "scheduleDay")->currentText(), QStringLiteral("Tuesday"));
        f.server().clear();
        // Confirmed without any change, and the update is still sent. The body then shows what the
        // form makes of a stored entry by itself.
        academics_test::confirm(d);
        QTRY_VERIFY(!f.dialog("editSchedule"));
        QCOMPARE(academics_test::changesSent(f.server()), QStringList{"PUT /academics/schedules/2"});
        // Parsed, not compared as text, because just the id and the null section matter here.
        const Json body =
            Json::parse(academics_test::bodyOf(f.server(), "PUT", "/academics/schedules/2").toStdString());
        QCOMPARE(body["id"], Json(2));
        QVERIFY(body["section_id"].is_null());
        QCOMPARE(f.toast(), QStringLiteral("Class schedule entry updated successfully."));
    }

    void editOfAnEntryGoneMeanwhileIsRefused() {
        QVERIFY(f.setUp());
        seedSchool();
        QVERIFY(f.open("schedules"));
        QTRY_COMPARE(shownIds(), (QList<int>{1, 2}));
        QVERIFY(clickCard(1, TimetableSheet::Button::edit));
        AppModalDialog* d = f.dialog("editSchedule");
        QVERIFY(d);
        // Another change removes the entry from the store while the dialog is open.
        Json remaining = f.lists->list("schedules");
        // Entry 1 was seeded first, so erasing the first element removes the entry whose dialog is
        // open.
        remaining.erase(remaining.begin());
        // Written straight to the store behind the page's back, so the open dialog still holds the
        // old entry. The check on confirm therefore has to read the store again.
        LocalStorage::setCachedData(QStringLiteral("academics_schedules"), remaining);
        f.server().clear();
        academics_test::confirm(d);
        auto* error = d->findChild<QLabel*>("formError");
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->text(), QString::fromUtf8(SchedulePeriodDialogValues::missingEntryText));
        // The form stays open with its error showing and no update goes to the server, since there
        // is no longer an entry to change.
        QVERIFY(f.dialog("editSchedule"));
        QCOMPARE(academics_test::changesSent(f.server()), QStringList());
    }

    void deleteFromACard() {
        QVERIFY(f.setUp());
        seedSchool();
        QVERIFY(f.open("schedules"));
        QTRY_COMPARE(shownIds(), (QList<int>{1, 2}));
        QVERIFY(clickCard(1, TimetableSheet::Button::remove));
        AppModalDialog* d = f.dialog("confirmDelete");
        QVERIFY(d);
        f.server().clear();
        academics_test::confirm(d);
        // A delete from a card says "Schedule", while the same delete from the list says "Period".
        // Both name the entry by subject and day.
        QTRY_COMPARE(f.toast(), QStringLiteral("Schedule \"Maths (Monday)\" deleted successfully."));
        QCOMPARE(academics_test::changesSent(f.server()), QStringList{"DELETE /academics/schedules/1"});
        QTRY_COMPARE(shownIds(), QList<int>{2});
    }

    // Offline, a card's delete is kept on this computer and queued, and the notice says so.
    void deleteFromACardOfflineIsQueued() {
        QVERIFY(f.setUp());
        seedSchool();
        QVERIFY(f.open("schedules"));
        QTRY_COMPARE(shownIds(), (QList<int>{1, 2}));
        // Cut after the page has loaded and before the delete, so the entries are on screen and
        // just the change itself meets the missing network.
        f.cutNetwork();
        QVERIFY(clickCard(1, TimetableSheet::Button::remove));
        AppModalDialog* d = f.dialog("confirmDelete");
        QVERIFY(d);
        academics_test::confirm(d);
        QTRY_COMPARE(f.toast(), OutcomeText::queuedText);
        // A queued change counts as done for the user, so the notice must not look like an error.
        QVERIFY(!f.toastIsError());
        const auto queue = LocalStorage::getSyncQueue();
        QCOMPARE(queue.size(), std::size_t(1));
        QCOMPARE(queue[0]["method"], Json("DELETE"));
        // The entry leaves the page although the server has not heard of the delete yet; the queue
        // holds the one request still to be sent.
        QTRY_COMPARE(shownIds(), QList<int>{2});
    }

    void timePickerStartsAtTheFieldsTime_data() {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("start");
        // Hour and minute are read as numbers around the colon, so "9:5" means 09:05 and needs no
        // leading zeros.
        QTest::newRow("short digits") << "scheduleStartTime"
                                      << "9:5" << QTime(9, 5);
        // Just the digits count: the text after the minutes is ignored and the picker opens at
        // 01:30.
        QTest::newRow("twelve-hour text") << "scheduleEndTime"
                                          << "01:30 PM" << QTime(1, 30);
        // Hour and minute are each held to their own range: 25 becomes 23 and 70 becomes 59. The
        // extra ten minutes do not carry over into the hour.
        QTest::newRow("clamped") << "scheduleEndTime"
                                 << "25:70" << QTime(23, 59);
        // Text without a colon is not taken apart. The picker falls back to the default of the
        // field that opened it, 09:00 for the start and, as in the next row, 09:45 for the end.
        QTest::newRow("no colon, start") << "scheduleStartTime"
                                         << "0930" << QTime(9, 0);
        QTest::newRow("empty end") << "scheduleEndTime"
                                   << "" << QTime(9, 45);
    }
    void timePickerStartsAtTheFieldsTime() {
        QFETCH(QString, fieldName);
        QFETCH(QString, text);
        QFETCH(QTime, start);
        QVERIFY(f.setUp());
        QVERIFY(f.open("schedules"));
        QTime seen;
        // While this is true the hook never calls its callback, which is how a picker closed
        // without a choice looks to the form.
        bool cancel = true;
        DateTimePicker::setTimePicker([&](QWidget*, QTime at, std::function<void(QTime)> chosen) {
            seen = at;
            if (!cancel)
                chosen(QTime(13, 45));
        });
        QTest::mouseClick(page()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("addSchedule");
        QVERIFY(d);
        auto* edit = field<QLineEdit>(d, fieldName);
        // Setting the text in code gets past the read-only state of the field, so texts that the
        // picker itself would not write can be tried.
        edit->setText(text);
        QTest::mouseClick(field<QToolButton>(d, fieldName + QStringLiteral("Button")), Qt::LeftButton);
        // The hook has run by the time the click returns, so the time can be compared at once.
        QCOMPARE(seen, start);
        QCOMPARE(edit->text(), text); // cancelled: unchanged
        cancel = false;
        QTest::mouseClick(edit, Qt::LeftButton); // the field itself opens the picker too
        QCOMPARE(edit->text(), QStringLiteral("13:45"));
    }

    void printRoutineNamesTheWorkingSession_data() {
        QTest::addColumn<bool>("textIds");
        QTest::newRow("number ids") << false;
        QTest::newRow("text ids") << true; // the working session is found by its id as text
    }
    void printRoutineNamesTheWorkingSession() {
        QFETCH(bool, textIds);
        QVERIFY(f.setUp());
        seedSchool();
        // Replaces the sessions seeded just before with ones whose ids are text. The stored
        // working session is still the number 2, so it must match "2".
        if (textIds)
            f.seed("sessions", parse(R"([{"id":"1","name":"2024-2025","is_current_session":true},
                                         {"id":"2","name":"2025-2026"}])"));
        QVERIFY(f.open("schedules"));
        QTRY_COMPARE(shownIds(), (QList<int>{1, 2}));
        // Known text on the clipboard makes an unwanted copy visible: opening the dialog and
        // printing must both leave it as it is.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(f.find<QPushButton>("schedulePrintRoutine"), Qt::LeftButton);
        AppModalDialog* d = f.dialog("printRoutine");
        QVERIFY(d);
        QCOMPARE(d->subtitleLabel()->text(),
                 QStringLiteral("Class 3 (All Sections Routine) Routine Summary"));
        QCOMPARE(d->findChild<QLabel*>("routineBannerText")->text(),
                 QStringLiteral("Routine generated for Class 3 (All Sections Routine) with 2 periods."));
        const QString text = d->findChild<QPlainTextEdit*>("routineText")->toPlainText();
        // The line breaks on both sides make this match a whole line of the routine, not a part of
        // a longer one.
        QVERIFY(text.contains(QStringLiteral("\nAcademic Session: 2025-2026\n")));
        QVERIFY(text.contains(QStringLiteral("• Period 2 (09:45 - 10:30): Hindi | Teacher: Unassigned\n")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

        // "Print Routine" prints the routine, each period naming its section; the clipboard is left.
        PrintProbe probe;
        // Stands in for the printer: the pages are painted into the probe, which records their
        // texts, and the result reports that they went to a printer.
        DocumentPrinter::setSentHook([&probe](const QString&, const DocumentPrinter::PagePainter& paint) {
            paint(probe);
            return DocumentPrinter::Sent{DocumentPrinter::Sent::To::printer, {}};
        });
        academics_test::confirm(d);
        // The hook refers to the local probe, so it is removed as soon as confirm returns.
        // Printing therefore has to happen inside confirm; if it came later, the probe would stay
        // empty and the counts below would fail.
        DocumentPrinter::setSentHook({});
        QTRY_VERIFY(!f.dialog("printRoutine"));
        QCOMPARE(f.toast(), QStringLiteral("Sent Weekly Timetable Routine to the printer."));
        // Entry 1 prints as "Section A" and entry 2 as "All sections", each once on the first
        // page. A count of 2 would mean that a period was printed twice.
        QCOMPARE(probe.countOn(1, QStringLiteral("Section A")), 1);
        QCOMPARE(probe.countOn(1, QStringLiteral("All sections")), 1);
        QCOMPARE(probe.countOn(1, QStringLiteral("Hindi")), 1);
        QCOMPARE(probe.countOn(1, QStringLiteral("Academic Session: 2025-2026")), 1);
        QCOMPARE(probe.countOn(1, QStringLiteral("Filters: Class: Class 3 · Section: All Sections Routine")),
                 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

        // The copy beside it copies the text.
        QTest::mouseClick(f.find<QPushButton>("schedulePrintRoutine"), Qt::LeftButton);
        d = f.dialog("printRoutine");
        QVERIFY(d);
        QTest::mouseClick(d->findChild<QPushButton*>("routineCopy"), Qt::LeftButton);
        // Waiting for the dialog to close also gives the copy time to finish before the clipboard
        // is read.
        QTRY_VERIFY(!f.dialog("printRoutine"));
        // The dialog was opened a second time, so this also shows that the same entries give the
        // same text again.
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        // Told after the print's notice has been seen.
        QTRY_COMPARE(f.toast(), QStringLiteral("Timetable routine copied to clipboard for printing!"));
    }

    // A school with many classes, sections and subjects: every class is offered, the chosen class's
    // sections only, and its entry is named from the cached lists by its ids.
    void largeSchool() {
        constexpr int kCount = 20000;
        QVERIFY(f.setUp());
        Json classes = Json::array();
        Json sections = Json::array();
        Json subjects = Json::array();
        // Class, section and subject number i share the id i, so a name looked up in the wrong
        // list would show as "S" or "Subject" where "Class" belongs.
        for (int i = 1; i <= kCount; ++i) {
            const std::string n = std::to_string(i);
            classes.push_back({{"id", i}, {"class_name", "Class " + n}});
            sections.push_back({{"id", i}, {"class_id", i}, {"section_name", "S" + n}});
            subjects.push_back({{"id", i}, {"class_id", i}, {"subject_name", "Subject " + n}});
        }
        // Gives the last class a second section. Its filter then has three rows: all sections,
        // "S20000" and "Extra".
        sections.push_back({{"id", kCount + 1}, {"class_id", kCount}, {"section_name", "Extra"}});
        f.seed("classes", classes);
        f.seed("sections", sections);
        f.seed("subjects", subjects);
        // Entry 1 belongs to the last class and entry 2 to the first, so the ids shown tell which
        // class is selected. Entry 1 carries no names, just ids near the end of each list.
        f.seed("schedules", Json::array({Json{{"id", 1},
                                              {"class_id", kCount},
                                              {"section_id", kCount + 1},
                                              {"subject_id", kCount},
                                              {"day_of_week", "Monday"},
                                              {"period_name", "Period 1"}},
                                         Json{{"id", 2}, {"class_id", 1}, {"day_of_week", "Monday"}}}));
        QVERIFY(f.open("schedules"));
        QTRY_COMPARE(shownIds(), QList<int>{2});
        auto* classFilter = f.find<JsonComboBox>("scheduleFilterClass");
        // As many rows as classes, so there is no row for all classes, and index kCount - 1 is
        // class 20000.
        QCOMPARE(classFilter->count(), kCount);
        // Past a row's worth of classes the quick choice is a drop-down of the same classes.
        QVERIFY(f.find<QWidget>("scheduleClassPillRow")->findChildren<QPushButton*>().isEmpty());
        auto* quick = f.find<JsonComboBox>("scheduleQuickClass");
        QCOMPARE(quick->count(), kCount);
        QCOMPARE(quick->currentText(), QStringLiteral("Class 1"));

        Q_EMIT classFilter->activated(kCount - 1);
        QCOMPARE(f.screen->state().scheduleClassId, Json(kCount));
        QCOMPARE(shownIds(), QList<int>{1});
        QCOMPARE(classFilter->currentText(), QStringLiteral("Class %1").arg(kCount));
        // The quick choice follows the filter, although the class was chosen in the filter alone.
        QCOMPARE(quick->currentText(), QStringLiteral("Class %1").arg(kCount));
        auto* sectionFilter = f.find<JsonComboBox>("scheduleFilterSection");
        QCOMPARE(sectionFilter->count(), 3);
        QCOMPARE(sectionFilter->itemText(2), QStringLiteral("Extra"));
        QTest::mouseClick(f.find<QPushButton>("scheduleViewList"), Qt::LeftButton);
        AppErpTable* table = page()->table();
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(academics_test::cellText(table, 0, 0), QStringLiteral("Class %1 Extra").arg(kCount));
        QCOMPARE(academics_test::cellText(table, 0, 3), QStringLiteral("Subject %1").arg(kCount));
    }

    // While a whole school's classes are first read no class is chosen yet: the page shows no entry
    // (not every class's), then the first class's.
    void entriesWaitForTheClasses() {
        // Large enough for the classes to be prepared on the worker pool. With a short list the
        // blocker below would hold nothing back and the waiting state would never be seen.
        constexpr int kCount = 6000;
        QVERIFY(f.setUp());
        Json classes = Json::array();
        for (int i = 1; i <= kCount; ++i)
            classes.push_back({{"id", i}, {"class_name", "Class " + std::to_string(i)}});
        f.seed("classes", classes);
        // The ids cross over: entry 1 is in class 2 and entry 2 in class 1. Showing entry 2 alone
        // proves the filter by class, not merely that the first entry was taken.
        f.seed("schedules", Json::array({Json{{"id", 1}, {"class_id", 2}, {"day_of_week", "Monday"}},
                                         Json{{"id", 2}, {"class_id", 1}, {"day_of_week", "Monday"}}}));
        // Keeps the pool that prepares large lists busy, so the moment before the classes arrive
        // lasts until release() and does not depend on timing.
        PoolBlocker held(preparationPool());
        QVERIFY(held.engaged());
        QVERIFY(f.open("schedules"));
        // Checked while the pool is still held. Both seeded entries would appear here if a class
        // not yet chosen were treated as every class.
        QVERIFY(page()->shownEntries().empty());
        QCOMPARE(page()->kpis().periodsValue, QStringLiteral("0 Slots"));
        held.release();
        QTRY_COMPARE(shownIds(), QList<int>{2});
        QCOMPARE(page()->kpis().routineValue, QStringLiteral("Class 1"));
    }

    // One class with 20,000 entries over five days and eight periods: every entry has its card, the
    // sheet holds no widget per entry, and an entry deep in the list is edited and deleted from
    // its card; the empty Saturday keeps its "Add" tiles.
    void largeScheduleOfOneClass() {
        constexpr int kEntries = 20000;
        const QStringList days{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};
        // Days follow the id modulo 5, so id 5 is a Monday and id 19997 a Wednesday.
        const auto dayOf = [&](int id) { return days.at(id % 5); };
        // The period goes up after each five ids and wraps at eight: for id 19997, 19997 / 5 is
        // 3999, 3999 % 8 is 7, so it is period 8. Together with the days this fills 40 cells with
        // 500 entries each.
        const auto periodOf = [](int id) { return 1 + (id / 5) % 8; };
        QVERIFY(f.setUp());
        seedSchool();
        Json schedules = Json::array();
        for (int id = 1; id <= kEntries; ++id) {
            const int period = periodOf(id);
            const std::string start = (period < 10 ? "0" : "") + std::to_string(period) + ":00";
            schedules.push_back({{"id", id},
                                 {"class_id", 3},
                                 {"day_of_week", toStd(dayOf(id))},
                                 {"period_name", "Period " + std::to_string(period)},
                                 {"start_time", start},
                                 {"end_time", start},
                                 {"subject_name", "Subject " + std::to_string(id)},
                                 {"status", id % 2 ? "Active" : "Inactive"}});
        }
        // Takes the place of the three entries from seedSchool(), whose classes and subjects stay
        // in use.
        f.seed("schedules", schedules);
        QVERIFY(f.open("schedules"));
        QTRY_COMPARE(page()->shownEntries().size(), std::size_t(kEntries));
        TimetableGrid* grid = page()->grid();
        TimetableSheet* sheet = grid->table();
        // Saturday has no entry but keeps its column, so there is somewhere to add one. Sunday
        // stays out.
        QCOMPARE(grid->days().size(), 6);
        QCOMPARE(grid->rows().size(), std::size_t(8));
        QCOMPARE(sheet->cardCount(), kEntries);
        // A fixed small bound, whatever the number of entries: the sheet draws the cards itself.
        // The second argument prints the real count when the check fails.
        QVERIFY2(grid->findChildren<QWidget*>().size() < 20,
                 qPrintable(QString::number(grid->findChildren<QWidget*>().size())));
        QCOMPARE(page()->kpis().periodsValue, QStringLiteral("%1 Slots").arg(kEntries));

        // Entry 19997, near the end of the list. Its odd id makes it "Active", and by the formulas
        // above it falls on Wednesday in period 8.
        const int deep = kEntries - 3;
        const TimetableSheet::Card* card = sheet->card(QString::number(deep));
        QVERIFY(card);
        QCOMPARE(card->subject, QStringLiteral("Subject %1").arg(deep));
        QCOMPARE(card->active, deep % 2 == 1);
        const QRect edit = sheet->buttonRect(QString::number(deep), TimetableSheet::Button::edit);
        QVERIFY(sheet->rect().contains(edit));
        // A bare mouse move, with no button down, sent straight to the sheet. Since buttons on
        // cards are not widgets, the sheet must work out from the position alone which tooltip and
        // cursor to show.
        QMouseEvent move(QEvent::MouseMove, QPointF(edit.center()),
                         sheet->mapToGlobal(QPointF(edit.center())), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(sheet, &move);
        QCOMPARE(sheet->toolTip(), QStringLiteral("Edit Record"));
        QCOMPARE(sheet->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(clickCard(deep, TimetableSheet::Button::edit));
        AppModalDialog* d = f.dialog("editSchedule");
        QVERIFY(d);
        QCOMPARE(field<JsonComboBox>(d, "scheduleDay")->currentText(), dayOf(deep));
        QCOMPARE(field<QLineEdit>(d, "schedulePeriodName")->text(),
                 QStringLiteral("Period %1").arg(periodOf(deep)));
        // Closes the form without saving, so the entry is unchanged when it is deleted further
        // down.
        d->closeWith();
        QTRY_VERIFY(!f.dialog("editSchedule"));

        // An "Add" tile is offered in empty cells alone; Monday's first period is full.
        QVERIFY(sheet->addRect(QStringLiteral("Monday"), 0).isEmpty());
        // Row 7 is the eighth period, so the form must open with "Period 8" on Saturday.
        QVERIFY(clickAdd(QStringLiteral("Saturday"), 7));
        d = f.dialog("addSchedule");
        QVERIFY(d);
        QCOMPARE(field<JsonComboBox>(d, "scheduleDay")->currentText(), QStringLiteral("Saturday"));
        QCOMPARE(field<QLineEdit>(d, "schedulePeriodName")->text(), QStringLiteral("Period 8"));
        d->closeWith();
        QTRY_VERIFY(!f.dialog("addSchedule"));

        QVERIFY(clickCard(deep, TimetableSheet::Button::remove));
        d = f.dialog("confirmDelete");
        QVERIFY(d);
        f.server().clear();
        academics_test::confirm(d);
        QTRY_COMPARE(
            f.toast(),
            QStringLiteral("Schedule \"Subject %1 (%2)\" deleted successfully.").arg(deep).arg(dayOf(deep)));
        QCOMPARE(academics_test::changesSent(f.server()),
                 QStringList{QStringLiteral("DELETE /academics/schedules/%1").arg(deep)});
        // The sheet found before the delete is used again here: a reload refills the same sheet,
        // it does not make another.
        QTRY_COMPARE(sheet->cardCount(), kEntries - 1);
        QVERIFY(!sheet->card(QString::number(deep)));

        // The printed routine lists every entry left, in one text.
        QTest::mouseClick(f.find<QPushButton>("schedulePrintRoutine"), Qt::LeftButton);
        d = f.dialog("printRoutine");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>("routineBannerText")->text(),
                 QStringLiteral("Routine generated for Class 3 (All Sections Routine) with %1 periods.")
                     .arg(kEntries - 1));
        const QString text = d->findChild<QPlainTextEdit*>("routineText")->toPlainText();
        // Each period is a line of its own that starts with a bullet, so counting bullets counts
        // entries: 19999 after the delete.
        QCOMPARE(text.count(QStringLiteral("\n• ")), kEntries - 1);
        // The colon before and the bar after tie the match to the whole subject; without them
        // "Subject 2000" would also be found inside "Subject 20000".
        QVERIFY(text.contains(QStringLiteral(": Subject %1 |").arg(kEntries)));
        QVERIFY(!text.contains(QStringLiteral(": Subject %1 |").arg(deep)));
    }

    // A school without classes shows every entry: a whole school's figures and cards are made on a
    // worker. Until they are, the page keeps what it showed (figures, cards and view together); then
    // it shows the new ones in one step. A search narrowing below that size is shown at once.
    void wholeSchoolWithoutClasses() {
        // Derived from the limit itself, so the test stays on the worker's side of it if the limit
        // changes.
        const int kEntries = int(kPreparedOffThreadFrom) + 2000;
        const QStringList days{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        QVERIFY(f.setUp());
        Json schedules = Json::array();
        // The remainders fix the figures expected below: six days, four periods, teachers 1 to 50
        // and rooms 0 to 29. No class_id is set, as there are no classes to filter by.
        for (int id = 1; id <= kEntries; ++id)
            schedules.push_back({{"id", id},
                                 {"day_of_week", toStd(days.at(id % 6))},
                                 {"period_name", "Period " + std::to_string(1 + id % 4)},
                                 {"subject_name", "Subject " + std::to_string(id)},
                                 {"teacher_id", 1 + id % 50},
                                 {"room_no", std::to_string(id % 30)}});
        f.seed("schedules", schedules);
        QVERIFY(f.open("schedules"));
        QTRY_COMPARE(page()->shownEntries().size(), std::size_t(kEntries));
        TimetableGrid* grid = page()->grid();
        TimetableSheet* sheet = grid->table();
        QVERIFY(grid->isVisible());
        QCOMPARE(sheet->cardCount(), kEntries);
        QCOMPARE(grid->rows().size(), std::size_t(4));
        QCOMPARE(grid->days().size(), 6);
        QCOMPARE(page()->kpis().periodsValue, QStringLiteral("%1 Slots").arg(kEntries));
        // No staff list is seeded, so the teachers are counted by their distinct ids and not by
        // name.
        QCOMPARE(page()->kpis().facultyValue, QStringLiteral("50 Teachers"));
        QCOMPARE(page()->kpis().roomsValue, QStringLiteral("30 Allocated"));
        QVERIFY(sheet->card(QString::number(kEntries)));
        QCOMPARE(sheet->card(QString::number(kEntries))->subject, QStringLiteral("Subject %1").arg(kEntries));
        QVERIFY(sheet->minimumHeight() > 1000);

        // The list view asked for while the workers are busy: the timetable stays until it is made.
        AppErpTable* table = page()->table();
        {
            // Holds the workers so that the state between the click and the finished list can be
            // checked at leisure. The inner block limits the hold to this part of the test.
            PoolBlocker held(preparationPool());
            QVERIFY(held.engaged());
            QTest::mouseClick(f.find<QPushButton>("scheduleViewList"), Qt::LeftButton);
            // The button changes at once to confirm the click, while the view itself waits for its
            // data.
            QVERIFY(f.find<QPushButton>("scheduleViewList")->isChecked());
            QVERIFY(grid->isVisible());
            QVERIFY(!table->isVisible());
            // The old cards and entries must still be complete here: a half-switched page would
            // show figures that do not belong to the cards beside them.
            QCOMPARE(sheet->cardCount(), kEntries);
            QCOMPARE(page()->shownEntries().size(), std::size_t(kEntries));
            held.release();
            QTRY_VERIFY(table->isVisible());
        }
        QVERIFY(!grid->isVisible());
        QCOMPARE(table->rowCount(), kEntries);
        QCOMPARE(table->countLabel(), QStringLiteral("%1 Total").arg(kEntries));

        // A search that leaves a few is shown at once; clearing it brings every entry back.
        table->searchBox()->setText(QStringLiteral("Subject 4097"));
        // A bound and not an exact count, since the search text can also match longer numbers that
        // begin with 4097.
        QTRY_VERIFY(table->rowCount() < 10);
        // Compared with the table's own row count, so the figures and the list must come from the
        // same filtered entries, however many there are.
        QCOMPARE(page()->kpis().periodsValue, QStringLiteral("%1 Slots").arg(table->rowCount()));
        table->searchBox()->setText(QString());
        QTRY_COMPARE(table->rowCount(), kEntries);
        QCOMPARE(page()->kpis().periodsValue, QStringLiteral("%1 Slots").arg(kEntries));

        // Back to the timetable, and an entry edited meanwhile: its card shows the new subject.
        QTest::mouseClick(f.find<QPushButton>("scheduleViewTimetable"), Qt::LeftButton);
        QTRY_VERIFY(grid->isVisible());
        QVERIFY(clickCard(7, TimetableSheet::Button::edit));
        AppModalDialog* d = f.dialog("editSchedule");
        QVERIFY(d);
        d->closeWith();
        QTRY_VERIFY(!f.dialog("editSchedule"));
        QCOMPARE(sheet->cardCount(), kEntries);
    }

    // The quick class choice: a pill per class up to a row's worth, a drop-down past it; either
    // chooses the class.
    void quickClassPillsOrDropDown_data() {
        QTest::addColumn<int>("classes");
        // The limit itself and one past it test both sides of the boundary, so an off-by-one in
        // the comparison shows up; 5,000 is far beyond it.
        QTest::newRow("a row of pills") << ChoiceRow::pillLimit;
        QTest::newRow("one more: a drop-down") << ChoiceRow::pillLimit + 1;
        QTest::newRow("5,000 classes") << 5000;
    }
    void quickClassPillsOrDropDown() {
        QFETCH(int, classes);
        QVERIFY(f.setUp());
        Json list = Json::array();
        for (int i = 1; i <= classes; ++i)
            list.push_back({{"id", i}, {"class_name", "Class " + std::to_string(i)}});
        f.seed("classes", list);
        // Entry 2 is in the first class and entry 1 in the last, so the shown id changes from 2 to
        // 1 when the last class is chosen.
        f.seed("schedules", Json::array({Json{{"id", 1},
                                              {"class_id", classes},
                                              {"day_of_week", "Monday"},
                                              {"period_name", "Period 1"}},
                                         Json{{"id", 2}, {"class_id", 1}, {"day_of_week", "Friday"}}}));
        QVERIFY(f.open("schedules"));
        QTRY_COMPARE(shownIds(), QList<int>{2});
        auto* row = f.find<QWidget>("scheduleClassPillRow");
        const bool dropDown = classes > ChoiceRow::pillLimit;
        auto* quick = row->findChild<JsonComboBox*>(QStringLiteral("scheduleQuickClass"));
        // Exactly one of the two forms exists: a drop-down and no buttons, or one button per class
        // and no drop-down.
        QCOMPARE(quick != nullptr, dropDown);
        QCOMPARE(int(row->findChildren<QPushButton*>().size()), dropDown ? 0 : classes);
        QVERIFY(f.find<QWidget>("scheduleClassPills")->isVisible());
        if (dropDown) {
            QCOMPARE(quick->count(), classes);
            QCOMPARE(quick->currentText(), QStringLiteral("Class 1"));
            // Emitting activated() does not move the selection, so the index is set first, as it
            // would be after a real choice. Setting it in code does not emit the signal, so both
            // steps are needed.
            quick->setCurrentIndex(classes - 1);
            Q_EMIT quick->activated(classes - 1);
        } else {
            QVERIFY(f.find<QPushButton>("scheduleClassPill_0")->isChecked());
            // The last pill may lie past the row's visible part.
            f.find<QPushButton>(QStringLiteral("scheduleClassPill_%1").arg(classes - 1))->click();
        }
        QCOMPARE(f.screen->state().scheduleClassId, Json(classes));
        QCOMPARE(shownIds(), QList<int>{1});
        // The filter must follow whichever quick choice was used, as both show the same chosen
        // class.
        QCOMPARE(f.find<JsonComboBox>("scheduleFilterClass")->currentText(),
                 QStringLiteral("Class %1").arg(classes));
        if (dropDown)
            QCOMPARE(quick->currentText(), QStringLiteral("Class %1").arg(classes));
        else
            QVERIFY(
                f.find<QPushButton>(QStringLiteral("scheduleClassPill_%1").arg(classes - 1))->isChecked());
    }

    void layoutByWindowSize_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<bool>("kpiRow");
        // The first two rows differ in height alone, which puts the switch to a filling view
        // between 600 and 700 pixels at this width.
        QTest::newRow("1100 by 600: natural height") << 1100 << 600 << false << true;
        QTest::newRow("1100 by 700: the view fills") << 1100 << 700 << true << true;
        // 900 pixels is taller than the row above, yet the view does not fill: at this width the
        // cards wrap and the page keeps its natural height.
        QTest::newRow("700 wide: two rows of cards") << 700 << 900 << false << false;
    }
    void layoutByWindowSize() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, fill);
        QFETCH(bool, kpiRow);
        QVERIFY(f.setUp());
        QVERIFY(f.open("schedules", width, height));
        QCOMPARE(f.screen->isFixedLayout(), fill);
        // When the page fills the window the grid takes the space left over; otherwise it keeps a
        // fixed height.
        QCOMPARE(page()->grid()->sizePolicy().verticalPolicy(),
                 fill ? QSizePolicy::Expanding : QSizePolicy::Fixed);
        // Waits, because the cards are arranged once the page has been given its width.
        QTRY_COMPARE(page()->isKpiOneRow(), kpiRow);
    }
};

// Creates the application object the widgets need and runs the slots. The generated moc code is
// included after it because a class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(AcademicsScheduleTest)
#include "tst_academics_schedule.moc"
