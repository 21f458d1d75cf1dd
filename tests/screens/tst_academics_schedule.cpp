#include "academics_fixture.h"

#include "core/academics/ScheduleEntries.h"
#include "core/academics/SchedulePeriodDialogValues.h"
#include "core/academics/TimetableLayout.h"
#include "core/academics/WeeklyRoutine.h"
#include "screens/academics/SchedulePage.h"
#include "screens/academics/SchedulePeriodDialog.h"
#include "screens/academics/TimetableGrid.h"
#include "widgets/forms/DateTimePicker.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/JsonComboBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QtCore/qfloat16.h>

namespace {

Json parse(const char* text) {
    return Json::parse(text);
}

std::vector<const Json*> pointers(const Json& list) {
    std::vector<const Json*> out;
    for (const Json& entry : list)
        out.push_back(&entry);
    return out;
}

const char* kClasses = R"([{"id":3,"class_name":"Class 3"},{"id":4,"name":"Four"}])";
const char* kSections = R"([{"id":7,"class_id":3,"section_name":"A"},{"id":8,"class_id":"3","name":"B"},
                            {"id":9,"class_id":4,"section_name":"C"}])";
const char* kSubjects = R"([{"id":11,"class_id":4,"subject_name":"Art"},
                            {"id":12,"class_id":3,"name":"Maths"},{"id":13,"class_id":3,"subject_name":"Hindi"}])";
const char* kSchedules = R"([
  {"id":1,"class_id":3,"section_id":7,"day_of_week":"Monday","period_name":"Period 1","subject_name":"Maths",
   "teacher_id":5,"room_no":"101","start_time":"09:00","end_time":"09:45"},
  {"id":2,"class_id":"3","day_of_week":"tuesday","period":"Period 2","subject":{"name":"Science"},
   "teacher":{"id":"5","name":"Ravi"},"room_no":"101 ","formatted_time":"09:45 AM - 10:30 AM"},
  {"id":3,"class_id":4,"section_id":9,"day_of_week":"Monday","period_name":"Period 1","subject_name":"Art",
   "room_no":"  "},
  {"id":4,"section_id":8,"day_of_week":"Mon","period_name":"Lunch","teacher_name":"Monica","room_no":"Hall"}
])";

} // namespace

class AcademicsScheduleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shownEntries_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QByteArray>("classId");
        QTest::addColumn<QByteArray>("sectionId");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QList<int>>("expected");

        QTest::newRow("no choice: first class, entries without class too")
            << "" << QByteArray("null") << QByteArray("null") << "" << QList<int>{0, 1, 3};
        QTest::newRow("class given as text")
            << "" << QByteArray(R"("4")") << QByteArray("null") << "" << QList<int>{2, 3};
        QTest::newRow("section keeps entries for all sections")
            << "" << QByteArray("3") << QByteArray(R"("7")") << "" << QList<int>{0, 1};
        QTest::newRow("day ignores letter case")
            << "" << QByteArray("3") << QByteArray("null") << "Tuesday" << QList<int>{1};
        QTest::newRow("search mon: day, teacher; not abbreviations of class")
            << "MON" << QByteArray("3") << QByteArray("null") << "" << QList<int>{0, 3};
        QTest::newRow("search teacher sub-record")
            << "ravi" << QByteArray("3") << QByteArray("null") << "" << QList<int>{1};
        QTest::newRow("search period key")
            << "period 2" << QByteArray("3") << QByteArray("null") << "" << QList<int>{1};
        QTest::newRow("search never matches times")
            << "09:00" << QByteArray("3") << QByteArray("null") << "" << QList<int>{};
        QTest::newRow("search is not trimmed")
            << " hall" << QByteArray("3") << QByteArray("null") << "" << QList<int>{};
    }
    void shownEntries() {
        QFETCH(QString, search);
        QFETCH(QByteArray, classId);
        QFETCH(QByteArray, sectionId);
        QFETCH(QString, day);
        QFETCH(QList<int>, expected);
        ScheduleTabState state;
        state.search = search;
        state.classId = Json::parse(classId.toStdString());
        state.sectionId = Json::parse(sectionId.toStdString());
        state.day = day;
        const Json classes = parse(kClasses);
        const Json selected = ScheduleEntries::selectedClassId(classes, state.classId);
        const std::vector<int> shown = ScheduleEntries::shown(parse(kSchedules), state, selected);
        QCOMPARE(QList<int>(shown.begin(), shown.end()), expected);
    }

    void classSectionsUsePlainEquality() {
        const Json sections = parse(kSections);
        const auto ofNumber = ScheduleEntries::classSections(sections, Json(3));
        QCOMPARE(ofNumber.size(), std::size_t(1));
        QCOMPARE((*ofNumber.front())["id"], Json(7));
        const auto ofText = ScheduleEntries::classSections(sections, Json("3"));
        QCOMPARE(ofText.size(), std::size_t(1));
        QCOMPARE((*ofText.front())["id"], Json(8));
        // The section record is found by its id as text.
        QCOMPARE(ScheduleEntries::findSection(ofNumber, Json("7")), ofNumber.front());
    }

    void kpis() {
        const Json schedules = parse(kSchedules);
        const Json classes = parse(kClasses);
        const Json sections = parse(kSections);
        const auto shown = pointers(schedules);
        const auto sectionsOf3 = ScheduleEntries::classSections(sections, Json(3));
        const ScheduleKpis k = ScheduleEntries::kpis(shown, ScheduleEntries::findClass(classes, Json("3")),
                                                     ScheduleEntries::findSection(sectionsOf3, Json(7)));
        QCOMPARE(k.routineValue, QStringLiteral("Class 3"));
        QCOMPARE(k.routineCaption, QStringLiteral("Section A"));
        QCOMPARE(k.periodsValue, QStringLiteral("4 Slots"));
        // Monday, tuesday and Mon are three texts.
        QCOMPARE(k.periodsCaption, QStringLiteral("Across 3 active teaching days"));
        // 5 and "5" count twice.
        QCOMPARE(k.facultyValue, QStringLiteral("2 Teachers"));
        QCOMPARE(k.facultyCaption, QStringLiteral("Teaching this class routine"));
        // "101", "101 " and "Hall"; a room of spaces is not counted.
        QCOMPARE(k.roomsValue, QStringLiteral("3 Allocated"));
        QCOMPARE(k.roomsCaption, QStringLiteral("Active period venues"));

        const ScheduleKpis empty = ScheduleEntries::kpis({}, nullptr, nullptr);
        QCOMPARE(empty.routineValue, QStringLiteral("All Classes"));
        QCOMPARE(empty.routineCaption, QStringLiteral("All Sections Routine"));
        QCOMPARE(empty.periodsValue, QStringLiteral("0 Slots"));
        QCOMPARE(empty.periodsCaption, QStringLiteral("Across 0 active teaching days"));
        QCOMPARE(empty.facultyValue, QStringLiteral("0 Teachers"));
        QCOMPARE(empty.roomsValue, QStringLiteral("0 Allocated"));
        const Json four = parse(R"({"id":4,"name":"Four"})");
        QCOMPARE(ScheduleEntries::kpis({}, &four, nullptr).routineValue, QStringLiteral("Four"));
    }

    void listCells_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QStringList>("cells");
        // class, section, day, period, subject, code, teacher, room, delete label
        QTest::newRow("empty") << QByteArray("{}")
                               << QStringList{"Class",
                                              "All Sections",
                                              "Monday",
                                              "Period 1",
                                              "Subject",
                                              "",
                                              "Unassigned",
                                              "-",
                                              "Period \"Subject (Monday)\""};
        QTest::newRow("sub-records first")
            << QByteArray(R"({"class_name":"C1","school_class":{"name":"X"},"section":{"name":"B"},
                 "day_of_week":"Friday","period":"P4","subject_name":"Top","subject":{"name":"Sub","subject_code":"S1"},
                 "subject_code":"TOP","teacher_name":"T1","teacher":{"name":"T2"},"room_no":"R9"})")
            << QStringList{"C1", "B", "Friday", "P4", "Sub", "S1", "T2", "R9", "Period \"Sub (Friday)\""};
        QTest::newRow("school_class name")
            << QByteArray(R"({"school_class":{"name":"Nine"},"subject_code":"E1"})")
            << QStringList{"Nine",
                           "All Sections",
                           "Monday",
                           "Period 1",
                           "Subject",
                           "E1",
                           "Unassigned",
                           "-",
                           "Period \"Subject (Monday)\""};
    }
    void listCells() {
        QFETCH(QByteArray, entry);
        QFETCH(QStringList, cells);
        const Json e = Json::parse(entry.toStdString());
        QCOMPARE((QStringList{ScheduleEntries::listClassName(e), ScheduleEntries::listSectionName(e),
                              ScheduleEntries::listDay(e), ScheduleEntries::listPeriod(e),
                              ScheduleEntries::listSubject(e), ScheduleEntries::listSubjectCode(e),
                              ScheduleEntries::listTeacher(e), ScheduleEntries::listRoom(e),
                              ScheduleEntries::listDeleteLabel(e)}),
                 cells);
    }

    void positionByIdAsText() {
        const Json schedules = parse(R"([{"id":"a"},{"name":"no id"},{"id":7},{"id":7}])");
        QCOMPARE(ScheduleEntries::positionOf(schedules, parse(R"({"id":"7"})")), std::optional<int>(2));
        QCOMPARE(ScheduleEntries::positionOf(schedules, parse(R"({"id":"gone"})")), std::nullopt);
        QCOMPARE(ScheduleEntries::positionOf(schedules, parse(R"({"name":"no id"})")), std::nullopt);
    }

    // ---- Timetable grid ----

    void dayColumns_data() {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("columns");
        const QStringList six{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        QTest::newRow("six days") << QByteArray(R"([{"day_of_week":"Monday"}])") << "" << six;
        QTest::newRow("a sunday entry adds Sunday")
            << QByteArray(R"([{"day_of_week":"SUNDAY"}])") << "" << six + QStringList{"Sunday"};
        QTest::newRow("Sunday filter without entries")
            << QByteArray("[]") << "Sunday" << QStringList{"Sunday"};
        QTest::newRow("a day filter shows one column")
            << QByteArray(R"([{"day_of_week":"Sunday"}])") << "Wednesday" << QStringList{"Wednesday"};
    }
    void dayColumns() {
        QFETCH(QByteArray, entries);
        QFETCH(QString, filter);
        QFETCH(QStringList, columns);
        const Json list = Json::parse(entries.toStdString());
        const QStringList days = TimetableLayout::dayColumns(pointers(list), filter);
        QCOMPARE(days, columns);
    }

    void minimumWidths() {
        QCOMPARE(TimetableLayout::minimumWidth(6), 1160);
        QCOMPARE(TimetableLayout::minimumWidth(7), 1330);
        QCOMPARE(TimetableLayout::minimumWidth(1), 310);
    }

    void periodRows_data() {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QStringList>("rows"); // name|start|end|formatted
        QTest::newRow("first occurrence order")
            << QByteArray(R"([{"period_name":"Period 3","start_time":"10:45","end_time":"11:30"},
                              {"period_name":"Period 1","start_time":"09:00","end_time":"09:45"},
                              {"period_name":"Period 3","start_time":"10:45","end_time":"11:30","day_of_week":"Friday"}])")
            << QStringList{"Period 3|10:45|11:30|10:45 - 11:30", "Period 1|09:00|09:45|09:00 - 09:45"};
        QTest::newRow("same name, other start")
            << QByteArray(R"([{"period_name":"Period 1","start_time":"09:00"},
                              {"period_name":"Period 1","start_time":"10:00","formatted_time":"ten"}])")
            << QStringList{"Period 1|09:00||09:00 - ", "Period 1|10:00||ten"};
        QTest::newRow("key is case-sensitive and trimmed")
            << QByteArray(R"([{"period":" P1 "},{"period_name":"p1"},{"period_name":"P1"}])")
            << QStringList{"P1|||", "p1|||"};
        QTest::newRow("unnamed entries give the defaults")
            << QByteArray(R"([{"period_name":"  ","start_time":"09:00"}])")
            << QStringList{
                   "Period 1|09:00|09:45|09:00 AM - 09:45 AM", "Period 2|09:45|10:30|09:45 AM - 10:30 AM",
                   "Period 3|10:45|11:30|10:45 AM - 11:30 AM", "Period 4|11:30|12:15|11:30 AM - 12:15 PM",
                   "Period 5|13:00|13:45|01:00 PM - 01:45 PM", "Period 6|13:45|14:30|01:45 PM - 02:30 PM"};
    }
    void periodRows() {
        QFETCH(QByteArray, entries);
        QFETCH(QStringList, rows);
        const Json list = Json::parse(entries.toStdString());
        QStringList got;
        for (const TimetablePeriodRow& row : TimetableLayout::periodRows(pointers(list)))
            got << QStringList{row.periodName, row.startTime, row.endTime, row.formatted}.join(u'|');
        QCOMPARE(got, rows);
    }

    void cellMatching_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("inCell");
        QTest::newRow("name ignoring case")
            << QByteArray(R"({"day_of_week":"monday","period_name":"PERIOD 1"})") << "Monday"
            << "Period 1"
            << "09:00" << true;
        QTest::newRow("other day") << QByteArray(R"({"day_of_week":"Tuesday","period_name":"Period 1"})")
                                   << "Monday"
                                   << "Period 1"
                                   << "09:00" << false;
        QTest::newRow("same start, other name")
            << QByteArray(R"({"day_of_week":"Monday","period_name":"Other","start_time":"09:00"})")
            << "Monday"
            << "Period 1"
            << "09:00" << true;
        QTest::newRow("empty name, same start")
            << QByteArray(R"({"day_of_week":"Monday","start_time":"09:00"})") << "Monday"
            << "Period 1"
            << "09:00" << true;
        QTest::newRow("start compared exactly")
            << QByteArray(R"({"day_of_week":"Monday","start_time":"09:00 "})") << "Monday"
            << "Period 1"
            << "09:00" << false;
        QTest::newRow("abbreviated day")
            << QByteArray(R"({"day_of_week":"Mon","period_name":"Period 1"})") << "Monday"
            << "Period 1"
            << "09:00" << false;
    }
    void cellMatching() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, day);
        QFETCH(QString, period);
        QFETCH(QString, start);
        QFETCH(bool, inCell);
        QCOMPARE(TimetableLayout::inCell(Json::parse(entry.toStdString()), day, {period, start, {}, {}}),
                 inCell);
    }

    void dayCountsAndCards() {
        const Json list =
            parse(R"([{"day_of_week":"monday"},{"day_of_week":"Monday"},{"day_of_week":"Mon"},{}])");
        QCOMPARE(TimetableLayout::dayCount(pointers(list), QStringLiteral("Monday")), 2);
        const Json entry = parse(R"({"subject":{"name":"Sci"},"section":{"name":"B"},"teacher_name":"",
                                     "teacher":{"name":"Tara"},"room_no":101,"day_of_week":"Friday"})");
        QCOMPARE(TimetableLayout::cardSubject(entry), QStringLiteral("Sci"));
        QCOMPARE(TimetableLayout::cardSection(entry), QStringLiteral("B"));
        QCOMPARE(TimetableLayout::cardTeacher(entry), QStringLiteral("Tara"));
        QCOMPARE(TimetableLayout::cardRoom(entry), QStringLiteral("101"));
        QCOMPARE(TimetableLayout::cardDeleteLabel(entry), QStringLiteral("Schedule \"Sci (Friday)\""));
        QCOMPARE(TimetableLayout::cardSection(parse("{}")), QString());
        QCOMPARE(TimetableLayout::cardTeacher(parse("{}")), QString());
    }

    // ---- Period dialog ----

    void timeField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isStart");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::newRow("9:5") << "9:5" << true << 9 << 5;
        QTest::newRow("12-hour text keeps its digits") << "01:30 PM" << true << 1 << 30;
        QTest::newRow("clamped") << "25:70" << false << 23 << 59;
        QTest::newRow("negative clamped") << "-3:-1" << true << 0 << 0;
        QTest::newRow("spaces around parts") << " 7 : 05 " << true << 7 << 5;
        QTest::newRow("seconds ignored") << "10:15:30" << true << 10 << 15;
        QTest::newRow("no colon: start default") << "0930" << true << 9 << 0;
        QTest::newRow("no colon: end default") << "0930" << false << 9 << 45;
        QTest::newRow("empty") << "" << false << 9 << 45;
        QTest::newRow("unreadable hour") << "ab:10" << true << 9 << 0;
        QTest::newRow("unreadable minute") << "10:xy" << false << 9 << 45;
        QTest::newRow("empty minute") << "10:" << true << 9 << 0;
    }
    void timeField() {
        QFETCH(QString, text);
        QFETCH(bool, isStart);
        QFETCH(int, hour);
        QFETCH(int, minute);
        const auto start = SchedulePeriodDialogValues::pickerStart(text, isStart);
        QCOMPARE(start.hour, hour);
        QCOMPARE(start.minute, minute);
    }

    void formatTime() {
        QCOMPARE(SchedulePeriodDialogValues::formatTime(7, 5), QStringLiteral("07:05"));
        QCOMPARE(SchedulePeriodDialogValues::formatTime(13, 45), QStringLiteral("13:45"));
    }

    void initialValues_data() {
        QTest::addColumn<QByteArray>("editItem"); // "" when adding
        QTest::addColumn<QStringList>("initial"); // day, period, start, end given by a tile
        QTest::addColumn<QByteArray>("tabClass");
        QTest::addColumn<QByteArray>("tabSection");
        QTest::addColumn<QString>("tabDay");
        // class, section, subject, teacher (JSON) | day, period, start, end, room, status, notes
        QTest::addColumn<QString>("expected");

        QTest::newRow("add with no choices")
            << QByteArray() << QStringList{"", "", "", ""} << QByteArray("null") << QByteArray("null") << ""
            << "3,null,12,null|Monday|Period 1|09:00|09:45||Active|";
        QTest::newRow("add under a day filter")
            << QByteArray() << QStringList{"", "", "", ""} << QByteArray("4") << QByteArray("9") << "Friday"
            << "4,9,11,null|Friday|Period 1|09:00|09:45||Active|";
        QTest::newRow("add tile uses its own day")
            << QByteArray() << QStringList{"Tuesday", "Period 5", "13:00", "13:45"} << QByteArray("null")
            << QByteArray("null") << "Friday"
            << "3,null,12,null|Tuesday|Period 5|13:00|13:45||Active|";
        QTest::newRow("edit lower-case day")
            << QByteArray(R"({"id":1,"class_id":4,"section_id":9,"subject_id":11,"teacher_id":5,
                              "day_of_week":"wednesday","period":"P2","start_time":"10:00","end_time":"10:40",
                              "room":"Lab","status":"INACTIVE","notes":"n"})")
            << QStringList{"", "", "", ""} << QByteArray("3") << QByteArray("7") << "Friday"
            << "4,9,11,5|Wednesday|P2|10:00|10:40|Lab|Inactive|n";
        QTest::newRow("edit abbreviated day")
            << QByteArray(R"({"id":1,"class_id":3,"day_of_week":"Wed"})") << QStringList{"", "", "", ""}
            << QByteArray("null") << QByteArray("null") << ""
            << "3,null,12,null|Monday|Period 1|09:00|09:45||Active|";
        QTest::newRow("edit for all sections keeps all sections")
            << QByteArray(R"({"id":1,"class_id":3,"section_id":"","subject_id":13,"day_of_week":"Friday"})")
            << QStringList{"", "", "", ""} << QByteArray("3") << QByteArray("7") << ""
            << "3,null,13,null|Friday|Period 1|09:00|09:45||Active|";
        QTest::newRow("edit without subject takes the class's first")
            << QByteArray(R"({"id":1,"class_id":3,"room_no":"R1","room":"old"})")
            << QStringList{"", "", "", ""} << QByteArray("null") << QByteArray("null") << ""
            << "3,null,12,null|Monday|Period 1|09:00|09:45|R1|Active|";
    }
    void initialValues() {
        QFETCH(QByteArray, editItem);
        QFETCH(QStringList, initial);
        QFETCH(QByteArray, tabClass);
        QFETCH(QByteArray, tabSection);
        QFETCH(QString, tabDay);
        QFETCH(QString, expected);
        SchedulePeriodDialogOptions options;
        if (!editItem.isEmpty())
            options.editItem = Json::parse(editItem.toStdString());
        options.initialDay = initial.at(0);
        options.initialPeriod = initial.at(1);
        options.initialStartTime = initial.at(2);
        options.initialEndTime = initial.at(3);
        const auto v = SchedulePeriodDialogValues::initial(options, Json::parse(tabClass.toStdString()),
                                                           Json::parse(tabSection.toStdString()), tabDay,
                                                           parse(kClasses), parse(kSubjects));
        const QString ids = QString::fromStdString(v.classId.dump() + "," + v.sectionId.dump() + "," +
                                                   v.subjectId.dump() + "," + v.teacherId.dump());
        QCOMPARE(QStringList({ids, v.day, v.periodName, v.startTime, v.endTime, v.room, v.status, v.notes})
                     .join(u'|'),
                 expected);
    }

    void chooseClassResetsSectionAndSubject() {
        auto v =
            SchedulePeriodDialogValues::initial({}, Json(3), Json(7), {}, parse(kClasses), parse(kSubjects));
        QCOMPARE(v.sectionId, Json(7));
        v.chooseClass(Json(4), parse(kSubjects));
        QCOMPARE(v.sectionId, Json());
        QCOMPARE(v.subjectId, Json(11));
        v.chooseClass(Json("4"), parse(kSubjects)); // plain equality: no subject of "4"
        QCOMPARE(v.subjectId, Json());
    }

    void validation() {
        SchedulePeriodDialogValues v;
        v.periodName = QStringLiteral("  ");
        v.startTime = QStringLiteral(" ");
        const auto messages = v.validate();
        QCOMPARE(messages.value("class"), QStringLiteral("Select Class"));
        QCOMPARE(messages.value("subject"), QStringLiteral("Select Subject"));
        QCOMPARE(messages.value("period"), QStringLiteral("Period required"));
        QCOMPARE(messages.value("start"), QStringLiteral("Start time required"));
        QCOMPARE(messages.value("end"), QStringLiteral("End time required"));
        auto filled =
            SchedulePeriodDialogValues::initial({}, Json(), Json(), {}, parse(kClasses), parse(kSubjects));
        QVERIFY(filled.validate().isEmpty());
    }

    void payload() {
        SchedulePeriodDialogOptions options;
        options.editItem =
            parse(R"({"id":"loc_1","class_id":3,"subject_id":12,"teacher_id":"","day_of_week":"fri"})");
        auto v = SchedulePeriodDialogValues::initial(options, Json(), Json(), {}, parse(kClasses),
                                                     parse(kSubjects));
        v.periodName = QStringLiteral(" Period 2 ");
        v.startTime = QStringLiteral(" 09:45");
        v.room = QStringLiteral(" Lab ");
        v.notes = QStringLiteral(" bring coats ");
        QCOMPARE(QString::fromStdString(v.payload(parse(kSubjects)).dump()),
                 QStringLiteral(
                     R"({"id":"loc_1","class_id":3,"section_id":null,"subject_id":12,"teacher_id":null,)"
                     R"("day_of_week":"Monday","period_name":"Period 2","subject_name":"Maths",)"
                     R"("start_time":"09:45","end_time":"09:45","room_no":"Lab","status":"Active",)"
                     R"("notes":"bring coats"})"));
        v.subjectId = Json(99);
        QCOMPARE(v.payload(parse(kSubjects))["subject_name"], Json("Subject"));
        SchedulePeriodDialogValues added =
            SchedulePeriodDialogValues::initial({}, Json(), Json(), {}, parse(kClasses), parse(kSubjects));
        QVERIFY(!added.payload(parse(kSubjects)).contains("id"));
    }

    // ---- Routine ----

    void routineText() {
        const Json sessions = parse("[]");
        const Json schedules = parse(R"([
          {"class_id":3,"section_id":7,"day_of_week":"Tuesday","period_name":"Period 2","start_time":"09:45",
           "end_time":"10:30","subject_name":"Maths","teacher_name":"Ravi","room_no":"101"},
          {"class_id":3,"day_of_week":"MONDAY","period":"Period 1","formatted_time":"09:00 AM - 09:45 AM",
           "subject":{"name":"English"},"room_no":""},
          {"class_id":"3","section_id":"8","day_of_week":"Monday","period_name":"Period 9","subject_name":"Other"},
          {"day_of_week":"Mon","period_name":"Period 3","subject_name":"Abbrev","teacher":{"name":"Tara"}},
          {"class_id":4,"day_of_week":"Monday","period_name":"Period 1","subject_name":"Art"}
        ])");
        const WeeklyRoutine::Routine routine = WeeklyRoutine::build(
            parse(kClasses), parse(kSections), schedules, Json(), Json("7"), QStringLiteral("2025-2026"));
        QCOMPARE(routine.classLabel, QStringLiteral("Class 3"));
        QCOMPARE(routine.sectionLabel, QStringLiteral("Section A"));
        QCOMPARE(routine.entries, 3);
        const QString rule(46, u'=');
        QCOMPARE(routine.text,
                 rule +
                     QStringLiteral("\nWEEKLY CLASS TIMETABLE ROUTINE\n"
                                    "Class: Class 3 • Section A\n"
                                    "Academic Session: 2025-2026\n"
                                    "Total Scheduled Periods: 3\n") +
                     rule +
                     QStringLiteral("\n\n--- Monday ---\n"
                                    "• Period 1 (09:00 AM - 09:45 AM): English | Teacher: Unassigned\n"
                                    "\n--- Tuesday ---\n"
                                    "• Period 2 (09:45 - 10:30): Maths | Teacher: Ravi [Room: 101]\n\n"));
    }

    void routineLabels() {
        const Json none = parse("[]");
        const auto empty =
            WeeklyRoutine::build(none, none, none, Json(), Json(), QStringLiteral("Active Session"));
        QCOMPARE(empty.classLabel, QStringLiteral("All Classes"));
        QCOMPARE(empty.sectionLabel, QStringLiteral("All Sections Routine"));
        QCOMPARE(empty.entries, 0);
        QVERIFY(empty.text.endsWith(QStringLiteral("Total Scheduled Periods: 0\n") + QString(46, u'=') +
                                    QStringLiteral("\n\n")));
        // A section of the class stored with the class id as text does not match a number.
        const auto textSection = WeeklyRoutine::build(parse(kClasses), parse(kSections), none, Json(3),
                                                      Json(8), QStringLiteral("S"));
        QCOMPARE(textSection.sectionLabel, QStringLiteral("All Sections Routine"));
        QCOMPARE(WeeklyRoutine::entryLine(parse("{}")),
                 QStringLiteral("• Period ( - ): Subject | Teacher: Unassigned"));
        // Subjects and teachers named only by id come from the cached lists, else "—".
        const RecordNames names(none, none, parse(kSubjects), parse(R"([{"id":40,"name":"Tara"}])"));
        QCOMPARE(WeeklyRoutine::entryLine(parse(R"({"subject_id":12,"teacher_id":40})"), names),
                 QStringLiteral("• Period ( - ): Maths | Teacher: Tara"));
        QCOMPARE(WeeklyRoutine::entryLine(parse(R"({"subject_id":99,"teacher_id":99})"), names),
                 QStringLiteral("• Period ( - ): — | Teacher: —"));
    }

    // ---- The page on the academics screen ----

private:
    academics_test::Fixture f;

    SchedulePage* page() const { return qobject_cast<SchedulePage*>(f.screen->currentPage()); }

    // Classes 3 and 4; entry 1 for section A of class 3, entry 2 for all sections of class 3,
    // entry 5 on a Sunday of class 4; the working session differs from the current one.
    void seedSchool() {
        f.seed("sessions", parse(R"([{"id":1,"name":"2024-2025","is_current_session":true},
                                     {"id":2,"name":"2025-2026"}])"));
        LocalStorage::setCachedData(QStringLiteral("active_working_session_id"), Json(2));
        f.seed("classes", parse(kClasses));
        f.seed("sections", parse(R"([{"id":7,"class_id":3,"section_name":"A"},
                                     {"id":9,"class_id":4,"section_name":"C"}])"));
        f.seed("subjects", parse(R"([{"id":12,"class_id":3,"subject_name":"Maths","subject_code":"M1"},
                                     {"id":13,"class_id":3,"subject_name":"Hindi","subject_code":""},
                                     {"id":11,"class_id":4,"subject_name":"Art"}])"));
        f.seed("schedules", parse(R"([
          {"id":1,"class_id":3,"section_id":7,"subject_id":12,"day_of_week":"Monday","period_name":"Period 1",
           "subject_name":"Maths","start_time":"09:00","end_time":"09:45","room_no":"101","status":"Active"},
          {"id":2,"class_id":3,"subject_id":13,"day_of_week":"Tuesday","period_name":"Period 2",
           "subject_name":"Hindi","start_time":"09:45","end_time":"10:30","status":"Active"},
          {"id":5,"class_id":4,"section_id":9,"day_of_week":"Sunday","period_name":"Period 1","subject_name":"Art"}
        ])"));
    }

    QList<int> shownIds() const {
        QList<int> ids;
        for (const Json& entry : page()->shownEntries())
            ids << entry.value("id", 0);
        return ids;
    }

    QToolButton* cardButton(int entryId, const QString& name) const {
        for (QWidget* card : page()->grid()->findChildren<QWidget*>(QStringLiteral("timetableCard")))
            if (card->property("entryId").toString() == QString::number(entryId))
                return card->findChild<QToolButton*>(name);
        return nullptr;
    }

    template <typename T> T* field(AppModalDialog* dialog, const QString& name) const {
        return dialog->findChild<T*>(name);
    }

    QString formError(AppModalDialog* dialog, const char* key) const {
        auto* field = dialog->findChild<FormField*>(QStringLiteral("scheduleField_") + QLatin1String(key));
        return field ? field->error() : QStringLiteral("<no field>");
    }

private Q_SLOTS:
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
        QCOMPARE(page()->grid()->days().size(), 6);
        QCOMPARE(page()->grid()->rows().size(), std::size_t(2));

        // A pill chooses its class and clears the section filter; a Sunday entry adds Sunday.
        f.screen->state().scheduleSectionId = Json(7);
        QTest::mouseClick(f.find<QPushButton>("scheduleClassPill_1"), Qt::LeftButton);
        QCOMPARE(f.screen->state().scheduleClassId, Json(4));
        QVERIFY(f.screen->state().scheduleSectionId.is_null());
        QCOMPARE(shownIds(), QList<int>{5});
        QCOMPARE(page()->grid()->days().last(), QStringLiteral("Sunday"));
        // Seven days do not fit their full columns here: narrow ones, back to full in a wider window.
        QVERIFY(page()->grid()->isCompact());
        QCOMPARE(page()->grid()->table()->minimumWidth(), TimetableLayout::compactWidth(7));
        f.window->resize(1600, 860);
        QTRY_COMPARE(page()->grid()->table()->minimumWidth(), 1330);
        QVERIFY(!page()->grid()->isCompact());
        QCOMPARE(page()->kpis().routineValue, QStringLiteral("Four"));
    }

    void emptyStoreAndDefaultPeriods() {
        QVERIFY(f.setUp());
        QVERIFY(f.open("schedules"));
        QVERIFY(page());
        QCOMPARE(page()->kpis().routineValue, QStringLiteral("All Classes"));
        QCOMPARE(page()->kpis().periodsValue, QStringLiteral("0 Slots"));
        QVERIFY(!f.find<QWidget>("scheduleClassPills")->isVisible());
        auto* classes = f.find<JsonComboBox>("scheduleFilterClass");
        QCOMPARE(classes->count(), 1);
        QCOMPARE(classes->currentText(), QStringLiteral("No Classes Found"));
        QCOMPARE(page()->grid()->rows(), TimetableLayout::defaultPeriods());

        // An empty cell opens the dialog with its day and period, afternoon times on a 24-hour clock.
        QTest::mouseClick(f.find<QPushButton>("timetableAdd_Tuesday_4"), Qt::LeftButton);
        AppModalDialog* d = f.dialog("addSchedule");
        QVERIFY(d);
        QCOMPARE(field<JsonComboBox>(d, "scheduleDay")->currentText(), QStringLiteral("Tuesday"));
        QCOMPARE(field<QLineEdit>(d, "schedulePeriodName")->text(), QStringLiteral("Period 5"));
        QCOMPARE(field<QLineEdit>(d, "scheduleStartTime")->text(), QStringLiteral("13:00"));
        QCOMPARE(field<QLineEdit>(d, "scheduleEndTime")->text(), QStringLiteral("13:45"));
        // Without classes the form stops at the class.
        f.server().clear();
        academics_test::confirm(d);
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
        Q_EMIT sections->activated(1);
        // The entry for all sections stays under a section filter.
        QCOMPARE(shownIds(), (QList<int>{1, 2}));
        QCOMPARE(page()->kpis().routineCaption, QStringLiteral("Section A"));
        auto* days = f.find<JsonComboBox>("scheduleFilterDay");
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
        QCOMPARE(academics_test::cellText(table, 1, 0), QStringLiteral("Class 3 All Sections"));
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
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("staff_list"),
                                            parse(R"([{"id":40,"name":"Tara"},{"id":41,"name":"Ravi"}])")));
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
        const auto cardText = [this](int entryId, const QString& name) {
            for (QWidget* card : page()->grid()->findChildren<QWidget*>(QStringLiteral("timetableCard")))
                if (card->property("entryId").toString() == QString::number(entryId)) {
                    const auto* label = card->findChild<QLabel*>(name);
                    return label ? label->text() : QStringLiteral("<none>");
                }
            return QStringLiteral("<no card>");
        };
        const QString dash = QStringLiteral("—");
        QCOMPARE(cardText(1, "timetableCardSubject"), QStringLiteral("Maths"));
        QCOMPARE(cardText(1, "timetableCardSection"), QStringLiteral("A"));
        QCOMPARE(cardText(1, "timetableCardTeacherText"), QStringLiteral("Tara"));
        QCOMPARE(cardText(2, "timetableCardSubject"), dash);
        QCOMPARE(cardText(2, "timetableCardSection"), dash);
        QCOMPARE(cardText(2, "timetableCardTeacherText"), dash);
        QCOMPARE(cardText(3, "timetableCardSubject"), QStringLiteral("Hindi"));
        QCOMPARE(cardText(3, "timetableCardSection"), QStringLiteral("All Sec"));

        QTest::mouseClick(f.find<QPushButton>("scheduleViewList"), Qt::LeftButton);
        AppErpTable* table = page()->table();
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
        academics_test::typeInto(table->searchBox(), "tues");
        QTRY_COMPARE(table->rowCount(), 1);
        academics_test::clickNamed(table, 0, 8, "Delete Record");
        AppModalDialog* d = f.dialog("confirmDelete");
        QVERIFY(d);
        f.server().clear();
        academics_test::confirm(d);
        QTRY_COMPARE(f.toast(), QStringLiteral("Period \"Hindi (Tuesday)\" deleted successfully."));
        QCOMPARE(academics_test::changesSent(f.server()), QStringList{"DELETE /academics/schedules/2"});
    }

    void addFromHeader() {
        QVERIFY(f.setUp());
        seedSchool();
        QVERIFY(f.open("schedules"));
        QTRY_COMPARE(shownIds(), (QList<int>{1, 2}));
        QTime pickerStart;
        DateTimePicker::setTimePicker([&](QWidget*, QTime start, std::function<void(QTime)> chosen) {
            pickerStart = start;
            chosen(QTime(7, 5));
        });
        QTest::mouseClick(page()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("addSchedule");
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Add Class Schedule Entry"));
        QCOMPARE(d->confirmButton()->text(), QStringLiteral("Save Schedule"));
        QCOMPARE(field<JsonComboBox>(d, "scheduleClass")->currentText(), QStringLiteral("Class 3"));
        QCOMPARE(field<JsonComboBox>(d, "scheduleSection")->currentText(), QStringLiteral("All Sections"));
        QCOMPARE(field<JsonComboBox>(d, "scheduleSubject")->currentText(), QStringLiteral("Maths (M1)"));
        QCOMPARE(field<JsonComboBox>(d, "scheduleSubject")->itemText(1), QStringLiteral("Hindi"));
        QCOMPARE(field<JsonComboBox>(d, "scheduleTeacher")->currentText(),
                 QStringLiteral("-- Unassigned --"));
        QCOMPARE(field<JsonComboBox>(d, "scheduleDay")->currentText(), QStringLiteral("Monday"));
        QCOMPARE(field<JsonComboBox>(d, "scheduleStatus")->currentText(), QStringLiteral("Active"));
        QCOMPARE(field<QLineEdit>(d, "schedulePeriodName")->text(), QStringLiteral("Period 1"));
        QVERIFY(field<QLineEdit>(d, "scheduleStartTime")->isReadOnly());
        QTest::mouseClick(field<QToolButton>(d, "scheduleStartTimeButton"), Qt::LeftButton);
        QCOMPARE(pickerStart, QTime(9, 0));
        QCOMPARE(field<QLineEdit>(d, "scheduleStartTime")->text(), QStringLiteral("07:05"));
        academics_test::typeInto(field<QLineEdit>(d, "scheduleRoom"), " Lab 2 ");
        f.server().clear();
        academics_test::confirm(d);
        QTRY_VERIFY(!f.dialog("addSchedule"));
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
        academics_test::confirm(d);
        QTRY_VERIFY(!f.dialog("editSchedule"));
        QCOMPARE(academics_test::changesSent(f.server()), QStringList{"PUT /academics/schedules/2"});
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
        QTest::mouseClick(cardButton(1, "timetableCardEdit"), Qt::LeftButton);
        AppModalDialog* d = f.dialog("editSchedule");
        QVERIFY(d);
        // Another change removes the entry from the store while the dialog is open.
        Json remaining = f.lists->list("schedules");
        remaining.erase(remaining.begin());
        LocalStorage::setCachedData(QStringLiteral("academics_schedules"), remaining);
        f.server().clear();
        academics_test::confirm(d);
        auto* error = d->findChild<QLabel*>("formError");
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->text(), QString::fromUtf8(SchedulePeriodDialogValues::missingEntryText));
        QVERIFY(f.dialog("editSchedule"));
        QCOMPARE(academics_test::changesSent(f.server()), QStringList());
    }

    void deleteFromACard() {
        QVERIFY(f.setUp());
        seedSchool();
        QVERIFY(f.open("schedules"));
        QTRY_COMPARE(shownIds(), (QList<int>{1, 2}));
        QTest::mouseClick(cardButton(1, "timetableCardDelete"), Qt::LeftButton);
        AppModalDialog* d = f.dialog("confirmDelete");
        QVERIFY(d);
        f.server().clear();
        academics_test::confirm(d);
        QTRY_COMPARE(f.toast(), QStringLiteral("Schedule \"Maths (Monday)\" deleted successfully."));
        QCOMPARE(academics_test::changesSent(f.server()), QStringList{"DELETE /academics/schedules/1"});
        QTRY_COMPARE(shownIds(), QList<int>{2});
    }

    void timePickerStartsAtTheFieldsTime_data() {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("start");
        QTest::newRow("short digits") << "scheduleStartTime"
                                      << "9:5" << QTime(9, 5);
        QTest::newRow("twelve-hour text") << "scheduleEndTime"
                                          << "01:30 PM" << QTime(1, 30);
        QTest::newRow("clamped") << "scheduleEndTime"
                                 << "25:70" << QTime(23, 59);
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
        edit->setText(text);
        QTest::mouseClick(field<QToolButton>(d, fieldName + QStringLiteral("Button")), Qt::LeftButton);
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
        if (textIds)
            f.seed("sessions", parse(R"([{"id":"1","name":"2024-2025","is_current_session":true},
                                         {"id":"2","name":"2025-2026"}])"));
        QVERIFY(f.open("schedules"));
        QTRY_COMPARE(shownIds(), (QList<int>{1, 2}));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(f.find<QPushButton>("schedulePrintRoutine"), Qt::LeftButton);
        AppModalDialog* d = f.dialog("printRoutine");
        QVERIFY(d);
        QCOMPARE(d->subtitleLabel()->text(),
                 QStringLiteral("Class 3 (All Sections Routine) Routine Summary"));
        QCOMPARE(d->findChild<QLabel*>("routineBannerText")->text(),
                 QStringLiteral("Routine generated for Class 3 (All Sections Routine) with 2 periods."));
        const QString text = d->findChild<QPlainTextEdit*>("routineText")->toPlainText();
        QVERIFY(text.contains(QStringLiteral("\nAcademic Session: 2025-2026\n")));
        QVERIFY(text.contains(QStringLiteral("• Period 2 (09:45 - 10:30): Hindi | Teacher: Unassigned\n")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        academics_test::confirm(d);
        QTRY_VERIFY(!f.dialog("printRoutine"));
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QCOMPARE(f.toast(), QStringLiteral("Timetable routine copied to clipboard for printing!"));
    }

    // A school with many classes, sections and subjects: every class is offered, the chosen class's
    // sections only, and its entry is named from the cached lists by its ids.
    void largeSchool() {
        constexpr int kCount = 20000;
        QVERIFY(f.setUp());
        Json classes = Json::array();
        Json sections = Json::array();
        Json subjects = Json::array();
        for (int i = 1; i <= kCount; ++i) {
            const std::string n = std::to_string(i);
            classes.push_back({{"id", i}, {"class_name", "Class " + n}});
            sections.push_back({{"id", i}, {"class_id", i}, {"section_name", "S" + n}});
            subjects.push_back({{"id", i}, {"class_id", i}, {"subject_name", "Subject " + n}});
        }
        sections.push_back({{"id", kCount + 1}, {"class_id", kCount}, {"section_name", "Extra"}});
        f.seed("classes", classes);
        f.seed("sections", sections);
        f.seed("subjects", subjects);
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
        QCOMPARE(classFilter->count(), kCount);
        QCOMPARE(f.find<QWidget>("scheduleClassPillRow")->findChildren<QPushButton*>().size(), kCount);

        Q_EMIT classFilter->activated(kCount - 1);
        QCOMPARE(f.screen->state().scheduleClassId, Json(kCount));
        QCOMPARE(shownIds(), QList<int>{1});
        QCOMPARE(classFilter->currentText(), QStringLiteral("Class %1").arg(kCount));
        auto* sectionFilter = f.find<JsonComboBox>("scheduleFilterSection");
        QCOMPARE(sectionFilter->count(), 3);
        QCOMPARE(sectionFilter->itemText(2), QStringLiteral("Extra"));
        QTest::mouseClick(f.find<QPushButton>("scheduleViewList"), Qt::LeftButton);
        AppErpTable* table = page()->table();
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(academics_test::cellText(table, 0, 0), QStringLiteral("Class %1 Extra").arg(kCount));
        QCOMPARE(academics_test::cellText(table, 0, 3), QStringLiteral("Subject %1").arg(kCount));
    }

    void layoutByWindowSize_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<bool>("kpiRow");
        QTest::newRow("1100 by 600: natural height") << 1100 << 600 << false << true;
        QTest::newRow("1100 by 700: the view fills") << 1100 << 700 << true << true;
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
        QCOMPARE(page()->grid()->sizePolicy().verticalPolicy(),
                 fill ? QSizePolicy::Expanding : QSizePolicy::Fixed);
        QTRY_COMPARE(page()->isKpiOneRow(), kpiRow);
    }
};

QTEST_MAIN(AcademicsScheduleTest)
#include "tst_academics_schedule.moc"
