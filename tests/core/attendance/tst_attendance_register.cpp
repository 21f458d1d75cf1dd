/*
 * Checks the attendance register of a class, from loading a day's JSON to the request that saves
 * it. Most tests load a day under one of two policies, the attendance screen or the students tab,
 * change marks or remarks by row, and compare the counts, the reason a save is blocked or the body
 * to be sent. Around it stand tests of the parts it works with: status words and tones, departures
 * that prune students from a day, and the fetch logic that decides which selection loads next.
 * Each test builds its own objects, so no marks carry over.
 */
#include "core/attendance/AttendanceRegister.h"
#include "core/attendance/AttendanceStatus.h"
#include "core/attendance/RosterDepartures.h"
#include "core/attendance/SelectionFetch.h"
#include "core/json/Record.h"

#include <QTest>

// Lets Tone be stored in a QVariant, which the column and the QFETCH in the tone test need. The
// macro has to stand at global scope, before the first such use.
Q_DECLARE_METATYPE(Tone)

namespace {

using Policy = AttendanceRegister::Policy;

// Gives the day in the shared, const form that load takes. Tests that reload or drop students
// therefore do not change the parsed value that others may hold.
JsonPtr view(const char* text) {
    return std::make_shared<const Json>(Json::parse(text));
}

// Every name other than "attendance" means the students tab, so a misspelt policy in a data row
// would quietly test the tab.
const Policy& policyNamed(const QString& name) {
    return name == u"attendance" ? Policy::attendanceScreen() : Policy::studentsTab();
}

// A day of four students: a saved "Half Day", a saved absence with a remark, one without a
// mark and one without an id.
const char* kDay = R"({
  "students": [
    {"id": 11, "name": "Asha Rao", "roll_number": "1", "admission_number": "ADM-11"},
    {"id": "12", "name": "Bilal Khan", "roll_number": "", "admission_number": "ADM-12"},
    {"id": 13, "roll_number": 3},
    {"name": "No Id", "roll_number": "4", "admission_number": "ADM-X"}
  ],
  "attendance": {
    "11": {"status": "Half Day", "remarks": "left at noon"},
    "12": {"status": "Absent", "remarks": null}
  },
  "is_already_marked": true
})";

} // namespace

// Rows of the register are addressed by index in the order of the day's students. With the usual
// day, 0 is Asha, 1 is Bilal, 2 is the student without a name and 3 the one without an id.
class TestAttendanceRegister final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Both policies load the same day and differ in three ways: the tab turns "Half Day" into
    // "Half-Day", leaves a blank roll number blank where the screen shows N/A, and uses another
    // word for a missing name.
    void loadsMarks_data() {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QStringList>("rolls");
        QTest::addColumn<QString>("missingName");
        QTest::newRow("attendance screen")
            << "attendance" << QStringList{"Half Day", "Absent", "Present", "Present"}
            << QStringList{"1", "N/A", "3", "4"} << "Unnamed";
        QTest::newRow("students tab") << "students" << QStringList{"Half-Day", "Absent", "Present", "Present"}
                                      << QStringList{"1", "", "3", "4"} << "Student";
    }
    void loadsMarks() {
        QFETCH(QString, policy);
        QFETCH(QStringList, statuses);
        QFETCH(QStringList, rolls);
        QFETCH(QString, missingName);
        AttendanceRegister reg(policyNamed(policy));
        reg.load(view(kDay), Json(1), Json(2));
        QCOMPARE(reg.size(), 4);
        QVERIFY(reg.alreadyMarked());
        for (int i = 0; i < reg.size(); ++i) {
            QCOMPARE(reg.status(i), statuses[i]);
            QCOMPARE(reg.row(i).roll, rolls[i]);
        }
        QCOMPARE(reg.remark(0), QStringLiteral("left at noon"));
        // Bilal's saved remark is null and is read as empty text, so callers get a string either
        // way.
        QCOMPARE(reg.remark(1), QString());
        QCOMPARE(reg.row(2).name, missingName);
        QCOMPARE(reg.row(2).admission, QStringLiteral("N/A"));
        QCOMPARE(AttendanceStatus::pillLabel(reg.status(0)), QStringLiteral("HD"));
        // The status is "Half Day" under one policy and "Half-Day" under the other. The half day
        // choice and the pill label HD must fit both spellings.
        QVERIFY(AttendanceStatus::selects(reg.status(0), AttendanceStatus::halfDay));

        // The two students without a saved mark count as present, so the four rows split into 2
        // present, 1 absent and 1 half day. The student without an id is counted too, although it
        // cannot be saved.
        const AttendanceRegister::Counts counts = reg.counts();
        QCOMPARE(counts.total, 4);
        QCOMPARE(counts.present, 2);
        QCOMPARE(counts.absent, 1);
        QCOMPARE(counts.halfDay, 1);
        QCOMPARE(counts.late, 0);
    }

    // Only the JSON value true counts. The number 1 and the text "true" do not, and the last row
    // gives the key with a null value.
    void alreadyMarkedOnlyForTrue_data() {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("marked");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("one") << "1" << false;
        QTest::newRow("text") << R"("true")" << false;
        QTest::newRow("missing") << "null" << false;
    }
    void alreadyMarkedOnlyForTrue() {
        QFETCH(QString, flag);
        QFETCH(bool, marked);
        AttendanceRegister reg(Policy::studentsTab());
        // The flag goes into the JSON without added quotes, so each row supplies a raw JSON value
        // and the text case must bring its own quotes.
        reg.load(std::make_shared<const Json>(Json::parse(
                     QStringLiteral(R"({"students": [], "is_already_marked": %1})").arg(flag).toStdString())),
                 Json(1), Json(2));
        QCOMPARE(reg.alreadyMarked(), marked);
    }

    // The same answer is loaded twice. The screen looks inside "data", while the tab looks for
    // students at the top level, finds none there and ends up with an empty roster instead of an
    // error.
    void unwrapsDataOnlyForTheAttendanceScreen() {
        const char* wrapped = R"({"data": {"students": [{"id": 1, "name": "A"}], "attendance": {}}})";
        AttendanceRegister screen(Policy::attendanceScreen());
        screen.load(view(wrapped), Json(1), Json(2));
        QCOMPARE(screen.size(), 1);
        AttendanceRegister tab(Policy::studentsTab());
        tab.load(view(wrapped), Json(1), Json(2));
        QCOMPARE(tab.size(), 0);
    }

    void marksAreFoundUnderTheIdsOtherForm() {
        AttendanceRegister reg(Policy::attendanceScreen());
        // The id is a real number here and its mark is keyed "5.0". If the lookup tried only "5",
        // the saved Late would be lost and the student would show as Present.
        reg.load(view(R"({"students": [{"id": 5.0}], "attendance": {"5.0": {"status": "Late"}}})"), Json(1),
                 Json(2));
        QCOMPARE(reg.status(0), QStringLiteral("Late"));
        // A second load replaces the first day entirely. This mark has a remark but no status: the
        // status falls back to Present and the remark is still kept.
        reg.load(view(R"({"students": [{"id": 5}], "attendance": {"5": {"remarks": "x"}}})"), Json(1),
                 Json(2));
        QCOMPARE(reg.status(0), QStringLiteral("Present"));
        QCOMPARE(reg.remark(0), QStringLiteral("x"));
    }

    // The last column counts absences after marking all as absent with the query still set. The
    // screen marks the whole roster whatever is shown, which gives 4. The tab marks only the rows
    // shown, and Bilal is absent already: " rao" adds Asha for 2, and "zz" adds nobody, so 1
    // remains.
    void searchAndMarkAll_data() {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("absentAfterAllAbsent");
        // " rao": the attendance screen matches the blank too ("asha rao"), the tab trims it.
        QTest::newRow("screen, blank-led query") << "attendance"
                                                 << " rao" << 1 << 4;
        QTest::newRow("tab, blank-led query") << "students"
                                              << " rao" << 1 << 2;
        QTest::newRow("screen, admission") << "attendance"
                                           << "adm-1" << 2 << 4;
        QTest::newRow("tab, admission") << "students"
                                        << "ADM-1" << 2 << 2;
        QTest::newRow("screen, blanks only") << "attendance"
                                             << "   " << 4 << 4;
        QTest::newRow("tab, blanks only") << "students"
                                          << "   " << 4 << 4;
        QTest::newRow("tab, no match") << "students"
                                       << "zz" << 0 << 1;
    }
    // Searching and marking must not remove rows, so the total stays 4 whatever the query hides.
    void searchAndMarkAll() {
        QFETCH(QString, policy);
        QFETCH(QString, query);
        QFETCH(int, shown);
        QFETCH(int, absentAfterAllAbsent);
        AttendanceRegister reg(policyNamed(policy));
        reg.load(view(kDay), Json(1), Json(2));
        QCOMPARE(static_cast<int>(reg.shown(query).size()), shown);
        reg.markAll(AttendanceStatus::absent, query);
        QCOMPARE(reg.counts().absent, absentAfterAllAbsent);
        QCOMPARE(reg.counts().total, 4);
    }

    // The policies differ only in the outer ids and in the form of the values. The text id "7" is
    // sent as held by the screen and as the number 7 by the tab, while the student id "12" stays
    // text in both.
    void saveRequest_data() {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QString>("classId");
        QTest::addColumn<QString>("sectionId");
        QTest::addColumn<QString>("body");
        QTest::newRow("attendance screen: ids as held, remarks as text, Half Day kept")
            << "attendance"
            << R"("7")"
            << "9"
            << R"({"class_id":"7","section_id":9,"date":"2025-07-14","attendances":[)"
               R"({"student_id":11,"status":"Half Day","remarks":"left at noon"},)"
               R"({"student_id":"12","status":"Late","remarks":""},)"
               R"({"student_id":13,"status":"Present","remarks":"bus"}]})";
        QTest::newRow("students tab: whole-number ids, empty remark null, Half-Day")
            << "students"
            << R"("7")"
            << "9"
            << R"({"class_id":7,"section_id":9,"date":"2025-07-14","attendances":[)"
               R"({"student_id":11,"status":"Half-Day","remarks":"left at noon"},)"
               R"({"student_id":"12","status":"Late","remarks":null},)"
               R"({"student_id":13,"status":"Present","remarks":"bus"}]})";
    }
    void saveRequest() {
        QFETCH(QString, policy);
        QFETCH(QString, classId);
        QFETCH(QString, sectionId);
        QFETCH(QString, body);
        AttendanceRegister reg(policyNamed(policy));
        const Json classJson = Json::parse(classId.toStdString());
        const Json sectionJson = Json::parse(sectionId.toStdString());
        reg.load(view(kDay), classJson, sectionJson);
        reg.setStatus(1, AttendanceStatus::late);
        // Remarks lose their outer blanks before they are sent: three blanks count as no remark,
        // giving "" on the screen and null on the tab, and "  bus " becomes "bus".
        reg.setRemark(1, QStringLiteral("   "));
        reg.setRemark(2, QStringLiteral("  bus "));
        // An empty text means that nothing blocks the save.
        QCOMPARE(reg.saveBlocker(classJson, sectionJson), QString());
        const AttendanceRegister::SaveRequest request =
            reg.saveRequest(classJson, sectionJson, QStringLiteral("2025-07-14"));
        QCOMPARE(QString::fromStdString(request.body.dump()), body);
        // Of the four rows three are sent. The student without an id is not in the body but is
        // counted in leftOut, so that the note can tell the user about it.
        QCOMPARE(request.marks, 3);
        QCOMPARE(request.leftOut, 1);
        QCOMPARE(AttendanceRegister::leftOutNote(request.leftOut),
                 QStringLiteral("1 student without an id was left out of the save."));
    }

    // Each row changes one thing that stops a save, and an empty reason means the save may go on.
    // The class and section ids are raw JSON, so null stands for nothing chosen.
    void saveBlockers_data() {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("classId");
        QTest::addColumn<QString>("sectionId");
        QTest::addColumn<QString>("reason");
        const QString select = QStringLiteral("Please select Class and Section before saving attendance.");
        const QString roster = QStringLiteral(R"({"students": [{"id": 1}]})");
        QTest::newRow("no class") << "attendance" << roster << "null"
                                  << "2" << select;
        QTest::newRow("no section") << "students" << roster << "1"
                                    << "null" << select;
        // The screen sends ids as it holds them, so a text such as "loc_5" does not block it. The
        // tab needs a whole number and refuses the same id in the next row, as it refuses the
        // section 2.5.
        QTest::newRow("screen keeps a local class id") << "attendance" << roster << R"("loc_5")"
                                                       << "2"
                                                       << "";
        QTest::newRow("tab refuses a local class id")
            << "students" << roster << R"("loc_5")"
            << "2"
            << "The chosen class has no server id yet, so its attendance cannot be saved.";
        QTest::newRow("tab refuses a fractional section id")
            << "students" << roster << "1"
            << "2.5"
            << "The chosen section has no server id yet, so its attendance cannot be saved.";
        // The student list passed to load would fit this class and section, but the tab does not
        // fall back to it, so the roster is still empty.
        QTest::newRow("empty roster") << "students"
                                      << R"({"students": []})"
                                      << "1"
                                      << "2"
                                      << "No students found to mark attendance.";
        // Here the screen does fall back to the student list, so there is a row to see. It did not
        // come from the day's register, and the save is refused for that reason rather than for an
        // empty roster.
        QTest::newRow("roster from the student list") << "attendance"
                                                      << R"({"students": []})"
                                                      << "1"
                                                      << "2"
                                                      << "These students come from the saved student list, "
                                                         "not from the day's register; fetch the register "
                                                         "before saving.";
        // The only mark belongs to id 9, who is not on the roster. Student 1 is left unmarked on a
        // day built offline, so there is nothing to send.
        QTest::newRow("offline day, nobody of it marked")
            << "attendance"
            << R"({"students": [{"id": 1}], "attendance": {"9": {"status": "Absent"}}, "built_offline": true})"
            << "1"
            << "2"
            << "Mark the students' attendance before saving.";
        QTest::newRow("nobody has an id")
            << "students"
            << R"({"students": [{"name": "A"}]})"
            << "1"
            << "2"
            << "None of these students has an id, so no attendance can be saved.";
    }
    void saveBlockers() {
        QFETCH(QString, policy);
        QFETCH(QString, day);
        QFETCH(QString, classId);
        QFETCH(QString, sectionId);
        QFETCH(QString, reason);
        const Json classJson = Json::parse(classId.toStdString());
        const Json sectionJson = Json::parse(sectionId.toStdString());
        AttendanceRegister reg(policyNamed(policy));
        // This list is given to every row, but it matters only when the day has no students: then
        // the screen takes student 40 and the tab does not.
        const auto students = view(R"([{"id": 40, "class_id": 1, "section_id": 2, "name": "Cached"}])");
        reg.load(std::make_shared<const Json>(Json::parse(day.toStdString())), classJson, sectionJson,
                 students);
        QCOMPARE(reg.saveBlocker(classJson, sectionJson), reason);
    }

    // A day built offline leaves everyone without a mark saved here unmarked: no status, counted
    // nowhere, never saved (a day never opened starts with nobody marked). A server's day gives
    // "Present".
    void offlineDayKeepsOthersUnmarked_data() {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<bool>("partly");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("afterOneMark");
        const QString roster = QStringLiteral(R"("students": [{"id": 11}, {"id": "12"}, {"id": 13}])");
        const QString absent = QStringLiteral(R"("attendance": {"12": {"status": "Absent", "remarks": ""}})");
        const QString unmarked = QStringLiteral("Mark the students' attendance before saving.");
        // Both policies must treat such days alike, so every case is added once for each of them,
        // with the policy in the row's name.
        for (const QString& policy : {QStringLiteral("attendance"), QStringLiteral("students")}) {
            // Only "12" has a mark, so only "12" is sent. After row 2 is marked late, 13 joins it,
            // and 11 still stays out because nobody marked that student.
            QTest::addRow("%s: offline day with a mark saved here", qPrintable(policy))
                << policy << QStringLiteral("{%1, %2, \"built_offline\": true}").arg(roster, absent)
                << QStringList{"", "Absent", ""} << true << R"(["12"])" << QString() << R"(["12",13])";
            QTest::addRow("%s: server's day", qPrintable(policy))
                << policy << QStringLiteral("{%1, %2}").arg(roster, absent)
                << QStringList{"Present", "Absent", "Present"} << false << R"([11,"12",13])" << QString()
                << R"([11,"12",13])";
            // With no marks at all the save is blocked until the first one is entered, and then
            // only 13 is sent.
            QTest::addRow("%s: offline day never opened", qPrintable(policy))
                << policy << QStringLiteral(R"({%1, "attendance": {}, "built_offline": true})").arg(roster)
                << QStringList{"", "", ""} << true << "[]" << unmarked << "[13]";
        }
    }
    void offlineDayKeepsOthersUnmarked() {
        QFETCH(QString, policy);
        QFETCH(QString, day);
        QFETCH(QStringList, statuses);
        QFETCH(bool, partly);
        QFETCH(QString, marks);
        QFETCH(QString, blocker);
        QFETCH(QString, afterOneMark);
        AttendanceRegister reg(policyNamed(policy));
        reg.load(std::make_shared<const Json>(Json::parse(day.toStdString())), Json(1), Json(2));
        QStringList shown;
        for (int i = 0; i < reg.size(); ++i)
            shown << reg.status(i);
        QCOMPARE(shown, statuses);
        QCOMPARE(reg.partlyMarked(), partly);
        const AttendanceRegister::Counts counts = reg.counts();
        QCOMPARE(counts.total, 3);
        // Students without a status are in the total but in neither count. For the offline day
        // with one absence, present and absent together make 1 while the total stays 3.
        QCOMPARE(counts.present + counts.absent, int(statuses.count("Present") + statuses.count("Absent")));
        // Builds a fresh request on each call, because the register is captured by reference, so
        // the same lambda shows the effect of every later change.
        const auto sentIds = [&reg] {
            Json ids = Json::array();
            // The body is kept in a variable for the length of the loop. Looping over a part of
            // the returned temporary would leave the loop reading a destroyed value.
            const Json body = reg.saveRequest(Json(1), Json(2), QStringLiteral("2026-03-02")).body;
            for (const Json& mark : body["attendances"])
                ids.push_back(mark["student_id"]);
            return QString::fromStdString(ids.dump());
        };
        QCOMPARE(sentIds(), marks);
        QCOMPARE(reg.saveBlocker(Json(1), Json(2)), blocker);
        // A mark entered now is saved with the others entered, and only those.
        reg.setStatus(2, AttendanceStatus::late);
        QCOMPARE(sentIds(), afterOneMark);
        QCOMPARE(reg.saveBlocker(Json(1), Json(2)), QString());
        // Marking all with an empty query reaches every row under both policies. Nobody is left
        // unmarked, so partlyMarked turns false and all three ids are sent.
        reg.markAll(AttendanceStatus::present, QString());
        QVERIFY(!reg.partlyMarked());
        QCOMPARE(sentIds(), QStringLiteral(R"([11,"12",13])"));
    }

    // A departure is told by the class and section the student went to: a deleted student has
    // left every class; a promoted one every class and section but the new one.
    void departures_data() {
        // The class and section columns name the roster being asked about, not the one the student
        // went to. The values are JSON text, so ids can be tested both as numbers and as strings.
        QTest::addColumn<QByteArray>("student");
        QTest::addColumn<QByteArray>("classId");
        QTest::addColumn<QByteArray>("sectionId");
        QTest::addColumn<bool>("left");
        QTest::newRow("deleted") << QByteArray("1") << QByteArray("3") << QByteArray("8") << true;
        QTest::newRow("deleted, id as text")
            << QByteArray(R"("1")") << QByteArray("4") << QByteArray("null") << true;
        QTest::newRow("promoted: the old class")
            << QByteArray("2") << QByteArray("3") << QByteArray("8") << true;
        QTest::newRow("promoted: the new class, other section")
            << QByteArray("2") << QByteArray("4") << QByteArray("8") << true;
        QTest::newRow("promoted: the new class and section")
            << QByteArray(R"("2")") << QByteArray(R"("4")") << QByteArray("7") << false;
        // A null section asks about the class as a whole. Student 2 is still in class 4, so it has
        // not left, although section 8 of the same class gives the opposite answer two rows above.
        QTest::newRow("promoted: the new class, any section")
            << QByteArray("2") << QByteArray("4") << QByteArray("null") << false;
        QTest::newRow("nobody left") << QByteArray("5") << QByteArray("3") << QByteArray("8") << false;
    }
    void departures() {
        QFETCH(QByteArray, student);
        QFETCH(QByteArray, classId);
        QFETCH(QByteArray, sectionId);
        QFETCH(bool, left);
        RosterDepartures departures;
        departures.deleted(Json(1));
        departures.moved(Json(2), Json(4), Json(7));
        // Each recorded departure raises the revision by one, which lets a holder of an older
        // number see that something changed.
        QCOMPARE(departures.revision(), 2);
        const auto parse = [](const QByteArray& text) { return Json::parse(text.toStdString()); };
        QCOMPARE(departures.hasLeft(parse(student), parse(classId), parse(sectionId)), left);
        // The day holds the student in question and student 6, who has not left anything. The
        // attendance key is built with Record::id, so a text id and a number id lead to the same
        // key.
        const Json day =
            Json{{"data",
                  Json{{"students", Json::array({Json{{"id", parse(student)}}, Json{{"id", 6}}})},
                       {"attendance", Json{{"6", "x"}, {Record::id(parse(student)).toStdString(), "y"}}}}}};
        // No value is returned when nobody on the day has left, so a caller can tell an unchanged
        // day without comparing. Otherwise the student must be gone from both the list and the
        // marks, with the "data" wrapper kept.
        const std::optional<Json> pruned = departures.pruned(day, parse(classId), parse(sectionId));
        QCOMPARE(pruned.has_value(), left);
        if (pruned)
            QCOMPARE(QString::fromStdString(pruned->dump()),
                     QStringLiteral(R"({"data":{"students":[{"id":6}],"attendance":{"6":"x"}}})"));
    }

    // Students dropped from a loaded day leave the roster, the view and the save with their marks;
    // the others keep what was entered.
    void dropStudentsKeepsTheOthersMarks() {
        // The loop holds pointers because the policies are shared objects returned by reference,
        // and an initializer list cannot hold references.
        for (const Policy* policy : {&Policy::attendanceScreen(), &Policy::studentsTab()}) {
            AttendanceRegister reg(*policy);
            reg.load(view(kDay), Json(1), Json(2));
            reg.setStatus(0, AttendanceStatus::late);
            reg.setRemark(2, QStringLiteral("bus"));
            const int revision = reg.revision();
            // The test is given each student's id as JSON, and Record::id turns it into text for
            // the comparison. The result is the number of students removed.
            QCOMPARE(reg.dropStudents([](const Json& id) { return Record::id(id) == u"12"; }), 1);
            QVERIFY(reg.revision() > revision);
            QCOMPARE(reg.size(), 3);
            // Removing row 1 moves the later rows up, so student 13 is now at index 1. Its remark,
            // entered at index 2, must move with it, or the bus remark would land on the wrong
            // student.
            QCOMPARE(reg.row(1).name, policy->missingName);
            QCOMPARE(reg.status(0), AttendanceStatus::late);
            QCOMPARE(reg.remark(1), QStringLiteral("bus"));
            // The view has to shrink together with the rows. If Bilal stayed in it, whatever reads
            // the view next would bring him back.
            QCOMPARE(Record::value(*reg.view(), "students").size(), std::size_t(3));
            QVERIFY(!Record::value(*reg.view(), "attendance").contains("12"));
            const Json body = reg.saveRequest(Json(1), Json(2), QStringLiteral("2026-03-02")).body;
            Json ids = Json::array();
            for (const Json& mark : body["attendances"])
                ids.push_back(mark["student_id"]);
            // Three rows remain but two ids are sent, since the student without an id is still on
            // the roster and is left out of the save.
            QCOMPARE(QString::fromStdString(ids.dump()), QStringLiteral("[11,13]"));
            QCOMPARE(reg.dropStudents([](const Json&) { return false; }), 0);
        }
    }

    void fallbackRosterOnlyOnTheAttendanceScreen() {
        const auto students = view(R"([
            {"id": 1, "class_id": 3, "section_id": 7, "name": "Seven"},
            {"id": 2, "class_id": "3", "section_id": 8, "name": "Eight"},
            {"id": 3, "class_id": 4, "section_id": 7, "name": "Other class"}])");
        AttendanceRegister screen(Policy::attendanceScreen());
        // The day is empty, so the screen picks students from the list by class and section: of
        // the three only Seven is in class 3 and section 7.
        screen.load(view(R"({"students": []})"), Json(3), Json(7), students);
        QCOMPARE(screen.size(), 1);
        QCOMPARE(screen.row(0).name, QStringLiteral("Seven"));
        QVERIFY(!screen.rosterFromView());
        // Rows from the fallback list are shown but give no marks, as no register for the day
        // stands behind them.
        QCOMPARE(static_cast<int>(screen.marks().size()), 0);
        // No student of the section: the whole class.
        screen.load(view(R"({"students": []})"), Json(3), Json(9), students);
        // Nobody is in section 9, so all of class 3 is taken. That includes Eight, whose class id
        // is the text "3": ids are compared by value and not by JSON type.
        QCOMPARE(screen.size(), 2);

        AttendanceRegister tab(Policy::studentsTab());
        tab.load(view(R"({"students": []})"), Json(3), Json(7), students);
        QCOMPARE(tab.size(), 0);
    }

    // The fallback roster is made again only for another student list, class or section; a mark
    // given on it stays either way.
    void fallbackRosterIsRemadeOnlyWhenItsInputsChange() {
        const auto students = view(R"([
            {"id": 1, "class_id": 3, "section_id": 7, "name": "Seven"},
            {"id": 2, "class_id": 3, "section_id": 8, "name": "Eight"}])");
        AttendanceRegister reg(Policy::attendanceScreen());
        reg.load(view(R"({"students": []})"), Json(3), Json(7), students);
        QCOMPARE(reg.size(), 1);
        reg.setStatus(0, AttendanceStatus::absent);
        // Read after the mark is set, so a change of revision caused by setStatus cannot be
        // mistaken for a remade roster.
        const int made = reg.revision();
        // The section "7" equals 7 and the list is the same object, so nothing is remade.
        reg.refreshFallback(Json(3), Json("7"), students);
        QCOMPARE(reg.revision(), made);
        // The same records in a new list, then another section.
        reg.refreshFallback(Json(3), Json(7), std::make_shared<const Json>(*students));
        QVERIFY(reg.revision() > made);
        QCOMPARE(reg.status(0), AttendanceStatus::absent);
        reg.refreshFallback(Json(3), Json(8), students);
        QCOMPARE(reg.size(), 1);
        QCOMPARE(reg.row(0).name, QStringLiteral("Eight"));
        // A new load always makes the rows again.
        const int before = reg.revision();
        // The day now has its own student, so the list is not needed, yet the revision must still
        // rise so that anything built from the old rows is refreshed.
        reg.load(view(R"({"students": [{"id": 5}]})"), Json(3), Json(8), students);
        QVERIFY(reg.revision() > before);
    }

    // The expected state is held as an int, which needs no metatype for the enum. The two empty
    // cases are where the policies part: with no view the screen is Ready and the tab Empty, while
    // with an empty roster and nothing chosen the screen is Empty and the tab Ready.
    void bodyStates_data() {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QString>("day"); // "" for no view
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("state");
        using S = AttendanceRegister::BodyState;
        // Loading wins even though a student is already there, so an old roster is not shown while
        // a new one is on its way.
        QTest::newRow("loading") << "attendance"
                                 << R"({"students": [{"id": 1}]})" << true << true << int(S::Loading);
        QTest::newRow("screen, not fetched") << "attendance"
                                             << "" << false << true << int(S::Ready);
        QTest::newRow("screen, empty") << "attendance"
                                       << R"({"students": []})" << false << false << int(S::Empty);
        QTest::newRow("screen, register")
            << "attendance"
            << R"({"students": [{"id": 1}]})" << false << true << int(S::Register);
        QTest::newRow("tab, unselected") << "students"
                                         << R"({"students": []})" << false << false << int(S::Ready);
        QTest::newRow("tab, before the first fetch") << "students"
                                                     << "" << false << true << int(S::Empty);
        // Once there are students the register is shown, even with nothing chosen.
        QTest::newRow("tab, register")
            << "students"
            << R"({"students": [{"id": 1}]})" << false << false << int(S::Register);
    }
    void bodyStates() {
        QFETCH(QString, policy);
        QFETCH(QString, day);
        QFETCH(bool, loading);
        QFETCH(bool, chosen);
        QFETCH(int, state);
        AttendanceRegister reg(policyNamed(policy));
        // An empty day text becomes a null pointer, which load has to accept as "nothing fetched
        // yet". That is not the same as a day with no students.
        reg.load(day.isEmpty() ? JsonPtr() : std::make_shared<const Json>(Json::parse(day.toStdString())),
                 Json(1), Json(2));
        QCOMPARE(int(reg.bodyState(loading, chosen)), state);
    }

    // The two success texts differ only in the order of "saved" and "successfully", so they are
    // easy to merge by mistake. The note on students left out is empty for 0, which lets a caller
    // add it without a check.
    void texts() {
        AttendanceRegister screen(Policy::attendanceScreen());
        AttendanceRegister tab(Policy::studentsTab());
        QCOMPARE(screen.successText(32, QStringLiteral("2025-07-14")),
                 QStringLiteral("Attendance saved successfully for 32 students on 2025-07-14."));
        QCOMPARE(tab.successText(32, QStringLiteral("2025-07-14")),
                 QStringLiteral("Attendance successfully saved for 32 students on 2025-07-14."));
        QCOMPARE(AttendanceRegister::markAllText(AttendanceStatus::absent),
                 QStringLiteral("All marked as Absent"));
        QCOMPARE(AttendanceRegister::leftOutNote(0), QString());
        QCOMPARE(AttendanceRegister::leftOutNote(3),
                 QStringLiteral("3 students without an id were left out of the save."));
    }

    // Accepted are whole numbers, in whatever JSON form they come: 12, "12" and 12.0 all become
    // the number 12. The rest become null, including "-3", because a sign is not a digit.
    void wholeNumberIds_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("sent");
        QTest::newRow("integer") << "12"
                                 << "12";
        QTest::newRow("digit text") << R"("12")"
                                    << "12";
        QTest::newRow("whole real") << "12.0"
                                    << "12";
        QTest::newRow("local id") << R"("loc_1700")"
                                  << "null";
        QTest::newRow("signed text") << R"("-3")"
                                     << "null";
        QTest::newRow("none") << "null"
                              << "null";
    }
    // The dumped text shows the type as well as the value: a result left as text would read "12"
    // with quotes and fail.
    void wholeNumberIds() {
        QFETCH(QString, id);
        QFETCH(QString, sent);
        QCOMPARE(
            QString::fromStdString(AttendanceRegister::wholeNumberId(Json::parse(id.toStdString())).dump()),
            sent);
    }

    // Case and outer blanks do not matter on import, single letters and "hd" are understood, and
    // both spellings of the half day end as "Half-Day". An empty expected status stands for a text
    // that is not recognised.
    void importStatuses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("status");
        QTest::newRow("word") << "Present"
                              << "Present";
        QTest::newRow("letter") << " a "
                                << "Absent";
        QTest::newRow("late") << "LATE"
                              << "Late";
        QTest::newRow("hd") << "hd"
                            << "Half-Day";
        QTest::newRow("spaced") << "Half Day"
                                << "Half-Day";
        QTest::newRow("unknown") << "Sick"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    // Tones go by exact spelling, unlike the import: "present" in lower case is Neutral. Both
    // spellings of the half day are listed, since the register can hold either one.
    void statusTones_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<Tone>("tone");
        QTest::newRow("present") << "Present" << Tone::Green;
        QTest::newRow("absent") << "Absent" << Tone::Red;
        QTest::newRow("late") << "Late" << Tone::Amber;
        QTest::newRow("half day") << "Half-Day" << Tone::Grey;
        QTest::newRow("half day spaced") << "Half Day" << Tone::Grey;
        QTest::newRow("other case") << "present" << Tone::Neutral;
        QTest::newRow("empty") << "" << Tone::Neutral;
    }
    void statusTones() {
        QFETCH(QString, status);
        QFETCH(Tone, tone);
        QCOMPARE(AttendanceStatus::tone(status), tone);
    }

    void importStatuses() {
        QFETCH(QString, text);
        QFETCH(QString, status);
        // An unrecognised text gives no value, which is turned into an empty string here so that
        // it fits the table.
        QCOMPARE(AttendanceStatus::fromImport(text).value_or(QString()), status);
    }

    // A request returns true when the caller should start loading now. While "a" is running, the
    // requests for "b" and "c" return false and are only remembered, each replacing the one
    // before, so "b" is skipped.
    void selectionFetchKeepsTheNewestSelection() {
        SelectionFetch fetch;
        QVERIFY(fetch.request(QStringLiteral("a")));
        QVERIFY(!fetch.mayAutoLoad(QStringLiteral("a")));
        QVERIFY(!fetch.request(QStringLiteral("b")));
        QVERIFY(!fetch.request(QStringLiteral("c")));
        // The answer for "a" is stale: dropped, and "c" (the newest) loads next.
        SelectionFetch::End end = fetch.finish(QStringLiteral("a"), true);
        QVERIFY(!end.apply);
        QCOMPARE(end.next.value_or(QString()), QStringLiteral("c"));
        // No request for "c" is made first: handing it out as next already counts as its start.
        // Its answer matches the newest selection, so it is applied and nothing follows.
        end = fetch.finish(QStringLiteral("c"), true);
        QVERIFY(end.apply);
        QVERIFY(!end.next);
        // The same selection asked again while it runs is not queued twice.
        QVERIFY(fetch.request(QStringLiteral("c")));
        // If the repeat were queued, finish would hand out "c" once more and the same data would
        // be fetched twice.
        QVERIFY(!fetch.request(QStringLiteral("c")));
        end = fetch.finish(QStringLiteral("c"), true);
        QVERIFY(end.apply);
        QVERIFY(!end.next);
    }

    // After a failure the automatic load must not try the same selection again, or it would loop
    // for as long as the failure lasts. Another selection is free to load, and a success for "a"
    // lifts the bar.
    void selectionFetchDoesNotRepeatAFailedLoad() {
        SelectionFetch fetch;
        QVERIFY(fetch.request(QStringLiteral("a")));
        const SelectionFetch::End end = fetch.finish(QStringLiteral("a"), false);
        // Even a failed load is to be applied when its selection is still the current one. Here
        // apply tells whether the answer is up to date, not whether it succeeded.
        QVERIFY(end.apply);
        QVERIFY(!fetch.mayAutoLoad(QStringLiteral("a")));
        QVERIFY(fetch.mayAutoLoad(QStringLiteral("b")));
        // A user's request loads it again.
        QVERIFY(fetch.request(QStringLiteral("a")));
        fetch.finish(QStringLiteral("a"), true);
        QVERIFY(fetch.mayAutoLoad(QStringLiteral("a")));
    }

    void selectionFetchDropsAnAnswerForAnAbandonedSelection() {
        SelectionFetch fetch;
        QVERIFY(fetch.request(QStringLiteral("a")));
        // Choosing only records the new selection and does not ask for a load, unlike request. So
        // the answer for "a" is out of date and dropped, but finish names nothing to load next.
        // Loading "b" is left to the automatic load, which is allowed.
        fetch.choose(QStringLiteral("b"));
        const SelectionFetch::End end = fetch.finish(QStringLiteral("a"), true);
        QVERIFY(!end.apply);
        QVERIFY(!end.next);
        QVERIFY(fetch.mayAutoLoad(QStringLiteral("b")));
    }
};

// Runs with a core application only, so nothing tested here may need a window or a widget.
QTEST_GUILESS_MAIN(TestAttendanceRegister)
#include "tst_attendance_register.moc"
