/*
 * Checks how attendance marks pass between CSV sheets and the JSON that is saved. A sheet goes
 * through AttendanceImport::read with a small roster and a default date, and comes back as marks
 * grouped by day, a list of problems for rows left out, or one error for the whole sheet. The
 * export side is tested by building a sheet, reading it back, naming its file and writing it to a
 * temporary folder. The remaining tests cover dropping marks that are already saved and the
 * sentence that sums up an import. No state passes from one test to another, so their order does
 * not matter.
 */
#include "core/attendance/AttendanceExport.h"
#include "core/attendance/AttendanceImport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The students are uneven on purpose of the lookups below: ids and roll numbers come as numbers
// and as text, one admission number is in lower case, two students share roll number 3 and one has
// no id. Changing a record here can change the expected result of several tests. The list is
// parsed once, on the first call, and shared as const.
const Json& roster() {
    static const Json students = Json::parse(R"([
        {"id": 11, "name": "Asha Rao", "roll_number": 1, "admission_number": "ADM-11", "class_name": "Class 10",
         "section_name": "A"},
        {"id": "12", "name": "Bilal Khan", "roll_number": "2", "admission_number": "ADM-12"},
        {"id": 13, "name": "Chen", "roll_number": "3", "admission_number": "adm-13"},
        {"id": 14, "name": "Dina", "roll_number": "3"},
        {"name": "No Id", "roll_number": "9", "admission_number": "ADM-99"}])");
    return students;
}

// Comparing dumped text makes the order of the keys count, and also the difference between the id
// 11 and the id "12", which must come back in the form the roster holds.
QString dump(const Json& value) {
    return QString::fromStdString(value.dump());
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once for each row.
class TestAttendanceImport final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The sheet mixes the forms that must be accepted: a leading byte order mark, a quoted cell
    // with a comma inside, admission numbers in another case, a student given by roll number
    // alone, status letters and blanks around a remark. A blank date cell takes the date passed to
    // read.
    void readsMarksByDay() {
        const QString csv =
            QStringLiteral("\uFEFFAdmission Number,Roll Number,Student Name,Date,Status,Remarks\n"
                           "ADM-11,,Asha,,P,\n"
                           "\"adm-12\",,Bilal,2025-07-15,absent,\"Sick, fever\"\n"
                           "ADM-13,,Chen,,HD, early \n"
                           ",2,Bilal again,,Late,\n"
                           "ADM-11,,Asha,,Half Day,corrected\n");
        const AttendanceImport::Plan plan =
            AttendanceImport::read(csv, roster(), QStringLiteral("2025-07-14"), true);
        QCOMPARE(plan.error, QString());
        QCOMPARE(plan.problems, QStringList());
        // Five rows give four marks, because the last row is for ADM-11 on 2025-07-14 like the
        // first: its Half Day takes the place of the P, and "corrected" becomes the remark.
        QCOMPARE(plan.rows, 5);
        QCOMPARE(plan.marks, 4);
        // Three marks fall on the default date and one on 2025-07-15. Bilal appears under both
        // days, since a row replaces another only when student and day are both the same.
        QCOMPARE(plan.days.size(), std::size_t(2));
        QCOMPARE(plan.days[0].date, QStringLiteral("2025-07-14"));
        // A later row for the same student and day replaces the earlier one in its place.
        QCOMPARE(dump(plan.days[0].marks),
                 QStringLiteral(R"([{"student_id":11,"status":"Half-Day","remarks":"corrected"},)"
                                R"({"student_id":13,"status":"Half-Day","remarks":"early"},)"
                                R"({"student_id":"12","status":"Late","remarks":null}])"));
        QCOMPARE(plan.days[1].date, QStringLiteral("2025-07-15"));
        QCOMPARE(dump(plan.days[1].marks),
                 QStringLiteral(R"([{"student_id":"12","status":"Absent","remarks":"Sick, fever"}])"));
    }

    // A sheet saved with ";" or tabs between its cells reads as the comma sheet does.
    void otherSeparators_data() {
        QTest::addColumn<QString>("separator");
        QTest::newRow("semicolon") << ";";
        QTest::newRow("tab") << "\t";
    }
    // The comma sheet is read as well and serves as the reference, so this test stays right if the
    // form of the marks changes for both.
    void otherSeparators() {
        QFETCH(QString, separator);
        const QString csv =
            QStringLiteral("Admission Number,Status,Remarks\nADM-11,P,\"Sick, fever\"\nADM-12,A,\n");
        QString other = csv;
        // Only commas between cells are swapped, found by the letter after them. The comma in
        // "Sick, fever" is followed by a blank, so it stays and must still be read as part of the
        // remark when the separator is a semicolon or a tab.
        other.replace(QStringLiteral(",S"), separator + QStringLiteral("S"))
            .replace(QStringLiteral(",R"), separator + QStringLiteral("R"))
            .replace(QStringLiteral(",P,"), separator + QStringLiteral("P") + separator)
            .replace(QStringLiteral(",A,"), separator + QStringLiteral("A") + separator);
        // Guards the replacements: if they stopped matching the sheet, the test would compare the
        // comma sheet with itself and prove nothing.
        QVERIFY(!other.contains(QStringLiteral(",P")));
        const AttendanceImport::Plan comma = AttendanceImport::read(csv, roster(), "2025-07-14", true);
        const AttendanceImport::Plan plan = AttendanceImport::read(other, roster(), "2025-07-14", true);
        QCOMPARE(plan.error, QString());
        QCOMPARE(plan.problems, QStringList());
        QCOMPARE(plan.marks, 2);
        QCOMPARE(dump(plan.days.at(0).marks), dump(comma.days.at(0).marks));
    }

    // The last argument of read chooses how an empty remark is given: false yields "" as here,
    // true yields null as in the other tests. The sheet also shows that a roll number column is
    // enough to find a student, and that the cell 1 matches a roll number held as a number.
    void emptyRemarksAsTextForTheAttendanceScreen() {
        const AttendanceImport::Plan plan = AttendanceImport::read(
            QStringLiteral("Roll Number,Status\n1,A\n"), roster(), QStringLiteral("2025-07-14"), false);
        QCOMPARE(dump(plan.days.at(0).marks),
                 QStringLiteral(R"([{"student_id":11,"status":"Absent","remarks":""}])"));
    }

    void rowsLeftOut_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("problem");
        QTest::newRow("unknown student") << "ADM-77,,P,"
                                         << "Line 2: no student ADM-77 in this class and section.";
        // Students 13 and 14 both have roll number 3 in the roster. With no admission number to
        // decide between them, the row is left out rather than given to the first one found.
        QTest::newRow("shared roll number") << ",3,P,"
                                            << "Line 2: roll number 3 belongs to more than one student.";
        QTest::newRow("no number") << ",,P,"
                                   << "Line 2: no admission or roll number.";
        // ADM-99 is in the roster, but its record has no id to save a mark under, so it is
        // reported just like a number that nobody has.
        QTest::newRow("student without id") << "ADM-99,,P,"
                                            << "Line 2: no student ADM-99 in this class and section.";
        QTest::newRow("unknown status") << "ADM-11,,Sick,"
                                        << "Line 2: unknown status \"Sick\".";
        QTest::newRow("no status") << "ADM-11,,,"
                                   << "Line 2: no status.";
        QTest::newRow("bad date") << "ADM-11,,P,14/07/2025"
                                  << "Line 2: the date \"14/07/2025\" is not a yyyy-MM-dd date.";
        // The digits have the right shape, but February has no 30th day, so the calendar is
        // checked too. The year 1 date below is a real date and gets a different message, for
        // being out of range.
        QTest::newRow("impossible date") << "ADM-11,,P,2025-02-30"
                                         << "Line 2: the date \"2025-02-30\" is not a yyyy-MM-dd date.";
        QTest::newRow("year one") << "ADM-11,,P,0001-01-01"
                                  << "Line 2: the date \"0001-01-01\" is outside 1970-01-01 to 2100-01-01.";
        QTest::newRow("zero date") << "ADM-11,,P,0000-00-00"
                                   << "Line 2: the date \"0000-00-00\" is not a yyyy-MM-dd date.";
        QTest::newRow("day first") << "ADM-11,,P,01-04-2024"
                                   << "Line 2: the date \"01-04-2024\" is not a yyyy-MM-dd date.";
    }
    // A bad row is not an error of the sheet: plan.error stays empty and the reason goes into
    // problems. As no row was usable, no day is made, not even one without marks.
    void rowsLeftOut() {
        QFETCH(QString, row);
        QFETCH(QString, problem);
        const AttendanceImport::Plan plan =
            AttendanceImport::read(QStringLiteral("Admission Number,Roll Number,Status,Date\n") + row + u'\n',
                                   roster(), QStringLiteral("2025-07-14"), true);
        QCOMPARE(plan.error, QString());
        QCOMPARE(plan.problems, QStringList{problem});
        QCOMPARE(plan.marks, 0);
        QVERIFY(plan.days.empty());
    }

    // These sheets fail before any row is judged. A header without rows gives the same message as
    // an empty text, while a missing status column and a missing student column share the message
    // that names both needs.
    void sheetsRefusedAsAWhole_data() {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("error");
        const QString columns = QStringLiteral(
            "The CSV needs a \"Status\" column and an \"Admission Number\" or \"Roll Number\" column.");
        QTest::newRow("empty") << ""
                               << "The CSV has no rows to import.";
        QTest::newRow("header only") << "Admission Number,Status\n"
                                     << "The CSV has no rows to import.";
        QTest::newRow("no status column") << "Admission Number,State\nADM-11,P\n" << columns;
        QTest::newRow("no student column") << "Name,Status\nAsha,P\n" << columns;
    }
    void sheetsRefusedAsAWhole() {
        QFETCH(QString, csv);
        QFETCH(QString, error);
        const AttendanceImport::Plan plan =
            AttendanceImport::read(csv, roster(), QStringLiteral("2025-07-14"), true);
        QCOMPARE(plan.error, error);
        QVERIFY(plan.days.empty());
    }

    // The sample has no line break after its last row, so two marks also show that a final
    // unfinished line is read. The roster holds only ids and admission numbers, which means the
    // other columns of the sample are not needed for a match.
    void theSampleImports() {
        const QString sample = AttendanceImport::sampleText(QStringLiteral("2025-07-14"));
        QCOMPARE(sample, QStringLiteral(
                             "Admission Number,Roll Number,Student Name,Class,Section,Date,Status,Remarks\n"
                             "ADM-2026-001,101,Eskil Torvan,Class 10,A,2025-07-14,Present,\n"
                             "ADM-2026-002,102,Fela Quonn,Class 10,A,2025-07-14,Absent,Sick leave"));
        const Json sampleRoster = Json::parse(R"([{"id": 1, "admission_number": "ADM-2026-001"},
                                                  {"id": 2, "admission_number": "ADM-2026-002"}])");
        const AttendanceImport::Plan plan =
            AttendanceImport::read(sample, sampleRoster, QStringLiteral("2025-01-01"), true);
        QCOMPARE(plan.marks, 2);
        QCOMPARE(dump(plan.days.at(0).marks),
                 QStringLiteral(R"([{"student_id":1,"status":"Present","remarks":null},)"
                                R"({"student_id":2,"status":"Absent","remarks":"Sick leave"}])"));
    }

    // Marks in the view are keyed by the id as text, so "11" must be found for the student whose
    // id is the number 11. Chen has no mark and is exported with an empty status.
    void theSheetExportReadsBack() {
        const Json view = Json::parse(R"({"attendance": {"11": {"status": "Late", "remarks": "bus"},
                                                         "12": {"status": "Half Day", "remarks": null}}})");
        Json students = Json::parse(R"([
            {"id": 11, "name": "Asha Rao", "roll_number": 1, "admission_number": "ADM-11", "class_name": "Class 10",
             "section_name": "A"},
            {"id": "12", "name": "Bilal", "roll_number": "2", "admission_number": "ADM-12"},
            {"id": 13, "name": "Chen", "roll_number": "3", "admission_number": "adm-13"}])");
        students[1]["name"] = "Bilal \"B\" Khan"; // quotes inside a cell are doubled
        const QString csv = AttendanceExport::sheetCsv(students, view, QStringLiteral("2025-07-14"));
        QCOMPARE(
            csv,
            QStringLiteral(
                "\uFEFF\"Admission Number\",\"Roll Number\",\"Student Name\",\"Class\",\"Section\",\"Date\","
                "\"Status\",\"Remarks\"\n"
                "\"ADM-11\",\"1\",\"Asha Rao\",\"Class 10\",\"A\",\"2025-07-14\",\"Late\",\"bus\"\n"
                "\"ADM-12\",\"2\",\"Bilal \"\"B\"\" Khan\",\"\",\"\",\"2025-07-14\",\"Half Day\",\"\"\n"
                "\"adm-13\",\"3\",\"Chen\",\"\",\"\",\"2025-07-14\",\"\",\"\"\n"));
        const AttendanceImport::Plan plan =
            AttendanceImport::read(csv, students, QStringLiteral("2025-01-01"), true);
        QCOMPARE(plan.problems, QStringList{QStringLiteral("Line 4: no status.")});
        QCOMPARE(dump(plan.days.at(0).marks),
                 QStringLiteral(R"([{"student_id":11,"status":"Late","remarks":"bus"},)"
                                R"({"student_id":"12","status":"Half-Day","remarks":null}])"));
    }

    // A sheet is named by its class, section and date, in characters every file system takes.
    void sheetFileNames_data() {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("sectionName");
        QTest::addColumn<QString>("name");
        QTest::newRow("class and section") << "Class 10"
                                           << "A"
                                           << "student_attendance_Class_10_A_2025-07-14.csv";
        QTest::newRow("no class or section") << ""
                                             << ""
                                             << "student_attendance_All_Classes_All_Sections_2025-07-14.csv";
        // A run of characters that do not fit becomes one underscore, and none is left at either
        // end: " ../Class 5 / B:\x " gives Class_5_B_x. That keeps path parts in a class name from
        // steering where the file goes.
        QTest::newRow("path and odd characters") << " ../Class 5 / B:\\x "
                                                 << "Rose (Red)"
                                                 << "student_attendance_Class_5_B_x_Rose_Red_2025-07-14.csv";
        QTest::newRow("letters of any script") << "Klasse Ü-3"
                                               << "ß"
                                               << "student_attendance_Klasse_Ü-3_ß_2025-07-14.csv";
    }
    // The fixed date ends each name before the extension, and an empty class or section is
    // replaced by words, so the name keeps all its parts.
    void sheetFileNames() {
        QFETCH(QString, className);
        QFETCH(QString, sectionName);
        QFETCH(QString, name);
        QCOMPARE(AttendanceExport::sheetFileName(className, sectionName, QStringLiteral("2025-07-14")), name);
    }

    // A missing folder is made; a name already taken gets a number instead of being overwritten.
    void sheetsNeverOverwrite() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString folder = temp.filePath(QStringLiteral("Downloads/new"));
        const QString name = QStringLiteral("student_attendance_Class_5_A_2025-07-14.csv");
        const QStringList expected{name, QStringLiteral("student_attendance_Class_5_A_2025-07-14_2.csv"),
                                   QStringLiteral("student_attendance_Class_5_A_2025-07-14_3.csv")};
        // The same name is written three times. The number goes before the extension and starts at
        // 2, so the second file ends in _2.csv and the third in _3.csv. The contents differ by i,
        // which shows whether a write landed in the wrong file.
        for (int i = 0; i < expected.size(); ++i) {
            const QByteArray bytes = QByteArray("sheet ") + QByteArray::number(i);
            const AttendanceExport::Written written = AttendanceExport::writeNewFile(folder, name, bytes);
            QVERIFY2(written.ok, qPrintable(written.error));
            QCOMPARE(written.path, QDir::toNativeSeparators(QDir(folder).filePath(expected[i])));
            QFile file(written.path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), bytes);
        }
        // The first sheet is still the first one written.
        QFile first(QDir(folder).filePath(name));
        QVERIFY(first.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), QByteArray("sheet 0"));
    }

    // A plain file takes the path where the folder should be, so the folder cannot be made.
    // Opening it for writing is what creates it. The failure must come back as ok false with a
    // text.
    void sheetFolderThatCannotBeMade() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        QFile blocker(temp.filePath(QStringLiteral("Downloads")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const AttendanceExport::Written written =
            AttendanceExport::writeNewFile(blocker.fileName(), QStringLiteral("a.csv"), "x");
        QVERIFY(!written.ok);
        QVERIFY(!written.error.isEmpty());
    }

    // A student who has a mark in the view is dropped whatever its status: 11 goes although Absent
    // differs from the saved Present. "12" has no saved mark and stays. With a null view nothing
    // counts as saved, so both remain.
    void keepsSavedMarksWhenNotUpdating() {
        const Json marks = Json::parse(
            R"([{"student_id": 11, "status": "Absent"}, {"student_id": "12", "status": "Late"}])");
        const Json view = Json::parse(R"({"attendance": {"11": {"status": "Present"}}})");
        QCOMPARE(dump(AttendanceImport::withoutSaved(marks, view)),
                 QStringLiteral(R"([{"student_id":"12","status":"Late"}])"));
        QCOMPARE(AttendanceImport::withoutSaved(marks, Json()).size(), std::size_t(2));
    }

    // The count of imported marks is given even when it is 0, while the skipped and failed parts
    // appear only above 0. Each part has its own singular, as in "1 row was skipped" beside "2
    // rows were skipped".
    void outcomeTexts_data() {
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("text");
        QTest::newRow("all") << 30 << 0 << 0 << "30 attendance marks imported.";
        QTest::newRow("one") << 1 << 1 << 0 << "1 attendance mark imported. 1 row was skipped.";
        QTest::newRow("partly")
            << 4 << 2 << 1 << "4 attendance marks imported. 2 rows were skipped. 1 day could not be saved.";
        QTest::newRow("none") << 0 << 0 << 2 << "0 attendance marks imported. 2 days could not be saved.";
    }
    void outcomeTexts() {
        QFETCH(int, saved);
        QFETCH(int, skipped);
        QFETCH(int, failed);
        QFETCH(QString, text);
        QCOMPARE(AttendanceImport::outcomeText(saved, skipped, failed), text);
    }
};

// Starts the tests with a core application and no window system. The moc file is included below
// because a class with Q_OBJECT is defined in this source file and its generated code needs that
// definition.
QTEST_GUILESS_MAIN(TestAttendanceImport)
#include "tst_attendance_import.moc"
