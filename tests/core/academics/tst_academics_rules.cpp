/*
 * Feeds small JSON and CSV texts to the academics helpers and compares the results with literal
 * values. Most slots come in pairs, where the one ending in _data declares the columns and rows
 * that its partner fetches by name and type. The fixtures at the top belong together: the
 * schedules refer to the class and section ids of the other lists, and expected lists of ints are
 * positions in a fixture. Ids are written as JSON text in many rows, because a number and a text
 * of the same digits are matched in some rules and kept apart in others. Where two ways to one
 * result exist, both are run and compared.
 */
#include "core/academics/AcademicsCsvExportBuilder.h"
#include "core/academics/AcademicsCsvImportParser.h"
#include "core/academics/ScheduleEntries.h"
#include "core/academics/SchedulePeriodDialogValues.h"
#include "core/academics/TimetableLayout.h"
#include "core/academics/WeeklyRoutine.h"
#include "support/CsvColumns.h"

#include <QTest>
#include <QtCore/qfloat16.h>

#include <memory>

using Kind = AcademicsCsvImportParser::Kind;

// Makes Kind known to Qt's meta-type system so that a test column can hold it in a QVariant. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(AcademicsCsvImportParser::Kind)

namespace {

// Comparing dumped text is stricter than comparing Json values: 33 and 33.0 are equal as numbers
// but differ as text. It also lets QCOMPARE print both sides when they differ.
QString dump(const Json& value) {
    return QString::fromStdString(value.dump());
}

// A JSON text in the form dump() writes.
QString norm(const char* json) {
    return dump(Json::parse(json));
}

// The byte order mark that every expected export text begins with.
const QString kBom = QStringLiteral("\uFEFF");

Json jsonOf(const char* text) {
    return Json::parse(text);
}

// The pointers lead into the given list, so it has to outlive the result and must not grow
// meanwhile. Callers therefore keep the list in a named variable and do not pass a temporary.
std::vector<const Json*> pointers(const Json& list) {
    std::vector<const Json*> out;
    for (const Json& entry : list)
        out.push_back(&entry);
    return out;
}

// The two records name their class under different keys, "class_name" and "name", and both have to
// be understood.
const char* kClasses = R"([{"id":3,"class_name":"Class 3"},{"id":4,"name":"Four"}])";
// Section 8 holds its class id as the text "3" while section 7 holds the number 3, which separates
// plain equality from a comparison as text.
const char* kSections = R"([{"id":7,"class_id":3,"section_name":"A"},{"id":8,"class_id":"3","name":"B"},
                            {"id":9,"class_id":4,"section_name":"C"}])";
// The first subject of the list belongs to class 4, so class 3 must get 12 as its first subject
// and not simply the head of the list.
const char* kSubjects = R"([{"id":11,"class_id":4,"subject_name":"Art"},
                            {"id":12,"class_id":3,"name":"Maths"},{"id":13,"class_id":3,"subject_name":"Hindi"}])";
// Expected positions 0 to 3 point into this list. The entries differ in how they store things:
// teacher id 5 or a sub-record with "5", "period_name" or "period", separate times or one
// formatted text. The last has no class, an abbreviated day and a teacher known by name alone.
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

// The academics rules without a window: CSV templates, imports and exports, the schedule's entries,
// timetable layout, period dialog values and the weekly routine.
class AcademicsRulesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- CSV ----

    void templates_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("classes")
            << Kind::Classes
            << "Class Name,Class Code,Sort Order,Status\nClass 1,CLS-01,1,Active\n"
               "Class 2,CLS-02,2,Active\nClass 3,CLS-03,3,Active\nClass 4,CLS-04,4,Active";
        QTest::newRow("sections") << Kind::Sections
                                  << "Class,Section Name,Status\nClass 1,A,Active\nClass 1,B,Active\n"
                                     "Class 2,A,Active\nClass 2,B,Active";
        QTest::newRow("subjects")
            << Kind::Subjects
            << "Class,Subject Type,Subject Format,Subject Name,Subject Code,Full Marks,Passing Marks,"
               "Teacher In Charge,Status\nClass 1,Major,Theory,English,ENG101,100,33,,Active\n"
               "Class 1,Major,Theory,Mathematics,MATH101,100,33,,Active\n"
               "Class 2,Major,Both,Science,SCI101,100,33,,Active\n"
               "Class 2,Optional,Practical,Computer Science,CS101,100,33,,Active";
        // This template quotes every value below its header, even empty ones, while the other
        // three quote none. Neighbouring literals join without a separator, so "Period " and "1"
        // make one cell.
        QTest::newRow("schedules")
            << Kind::Schedules
            << "Class,Section,Day,Period,Subject,Teacher,Start Time,End Time,Room No,Status,Notes\n"
               "\"Class 1\",\"Section A\",\"Monday\",\"Period "
               "1\",\"English\",\"\",\"09:00\",\"09:45\",\"Room 101\","
               "\"Active\",\"Weekly reading session\"\n"
               "\"Class 1\",\"Section A\",\"Monday\",\"Period 2\",\"Mathematics\",\"\",\"09:45\",\"10:30\","
               "\"Room 101\",\"Active\",\"\"\n"
               "\"Class 1\",\"Section A\",\"Tuesday\",\"Period 1\",\"Science\",\"\",\"09:00\",\"09:45\","
               "\"Science Lab\",\"Active\",\"Laboratory practical\"\n"
               "\"Class 2\",\"\",\"Wednesday\",\"Period 3\",\"Computer Science\",\"\",\"10:45\",\"11:30\","
               "\"Computer Lab\",\"Active\",\"\"\n"
               "\"Class 2\",\"\",\"Thursday\",\"Period 1\",\"Hindi\",\"\",\"09:00\",\"09:45\",\"Room 202\","
               "\"Active\",\"\"";
    }

    void templates() {
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        QCOMPARE(AcademicsCsvImportParser::templateText(kind), text);
        // The clipboard text of the schedules is the template itself; the other kinds get one line
        // feed more at the end.
        QCOMPARE(AcademicsCsvImportParser::clipboardTemplate(kind),
                 kind == Kind::Schedules ? text : text + u'\n');
        // Every template reads back as its own rows.
        const auto parsed = AcademicsCsvImportParser::parse(kind, text);
        QVERIFY(parsed.error.isEmpty());
        // The header is not counted: the schedules template has five sample lines, each of the
        // others four.
        QCOMPARE(int(parsed.rows.size()), kind == Kind::Schedules ? 5 : 4);
    }

    // The guide has one line for each of the eleven schedule columns. A line feed at its end would
    // make a twelfth, empty line and fail the count.
    void scheduleGuide() {
        const QStringList lines = AcademicsCsvImportParser::scheduleGuideText().split(u'\n');
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines.first(), QStringLiteral("• Class (Required) — Class name"));
        QCOMPARE(lines.at(1), QStringLiteral("• Section (Optional) — Section name or \"All\""));
        QCOMPARE(lines.last(), QStringLiteral("• Notes (Optional) — Routine instructions"));
    }

    void parse_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("error");

        QTest::newRow("classes: header then one short line counts from 1")
            << Kind::Classes << "Class Name,Class Code,Sort Order,Status\nClass 5"
            << R"([{"class_name":"Class 5","class_code":"","sort_order":1,"status":"Active"}])"
            << "";
        // "Class 1" is not taken for a header, so the first line is data. The second row leaves
        // its sort order empty and gets 2, its own place, not 8 after the 7 above it.
        QTest::newRow("classes: no header keeps the first row")
            << Kind::Classes << "Class 1,CLS-01,7,Active\nName Two,,"
            << R"([{"class_name":"Class 1","class_code":"CLS-01","sort_order":7,"status":"Active"},)"
               R"({"class_name":"Name Two","class_code":"","sort_order":2,"status":"Active"}])"
            << "";
        // The second heading is "code" and not "Class Code", and the line still counts as the
        // header. The blank line gives no row, and 3.5 is no whole number, so the sort order is
        // the row's place, 1.
        QTest::newRow("classes: header matched trimmed and in any case")
            << Kind::Classes << "  CLASS NAME ,code\r\n\r\nA,,3.5"
            << R"([{"class_name":"A","class_code":"","sort_order":1,"status":"Active"}])"
            << "";
        // The comma inside quotes stays in the cell, two quotes in a row stand for one, and the
        // blanks around "Active" are removed although they stand inside the quotes.
        QTest::newRow("classes: quoted comma, doubled quotes, spaces inside quotes")
            << Kind::Classes << "\"Class, A\",\"He said \"\"hi\"\"\",2,\" Active \""
            << R"([{"class_name":"Class, A","class_code":"He said \u0022hi\u0022","sort_order":2,"status":"Active"}])"
            << "";
        // All three lines lack a class name, the last one with a quoted empty cell between blanks.
        // They vanish without an error, even though the first has a code and a status.
        QTest::newRow("classes: empty first cell dropped")
            << Kind::Classes << ",CLS-9,1,Active\n,,,\n  \"\"  "
            << "[]"
            << "";
        // "Class 1" has one cell and "Class 1,,Active" an empty second one, so both are left out.
        // The last line stays and gets the default status.
        QTest::newRow("sections: two cells required")
            << Kind::Sections << "Class,Section Name,Status\nClass 1\nClass 1,,Active\nClass 2,B"
            << R"([{"class":"Class 2","section_name":"B","status":"Active"}])"
            << "";
        // An empty type or format is passed on empty, whereas missing marks become 100 and 33 and
        // a missing status becomes "Active".
        QTest::newRow("subjects: four cells keep empty type and format")
            << Kind::Subjects << "Class 1,,,Mathematics"
            << R"([{"class":"Class 1","type":"","format":"","subject_name":"Mathematics","subject_code":"",)"
               R"("full_marks":100,"passing_marks":33,"teacher_in_charge":"","status":"Active"}])"
            << "";
        // Whole marks go out whole, so that an unchanged import rewrites nothing (33, never 33.0).
        QTest::newRow("subjects: marks cells are decimals, whole ones whole")
            << Kind::Subjects << "Class 1,Major,Theory,Maths,M1,,80.0,Asha,Inactive"
            << R"([{"class":"Class 1","type":"Major","format":"Theory","subject_name":"Maths","subject_code":"M1",)"
               R"("full_marks":100,"passing_marks":80,"teacher_in_charge":"Asha","status":"Inactive"}])"
            << "";
        // The subject name is the fourth cell, so a line of three cells has none and is dropped
        // without an error.
        QTest::newRow("subjects: three cells dropped") << Kind::Subjects << "Class 1,Major,Theory"
                                                       << "[]"
                                                       << "";
        // "All" and the lower-case "friday" pass through as typed: the day is checked against the
        // day names but not rewritten. The missing times become 09:00 and 09:45.
        QTest::newRow("schedules: defaults of a five-cell line")
            << Kind::Schedules << "Class,Section,Day,Period,Subject\nClass 1,All,friday,Period 1,Maths"
            << R"([{"class":"Class 1","section":"All","day":"friday","period":"Period 1","subject":"Maths",)"
               R"("teacher":"","start_time":"09:00","end_time":"09:45","room_no":"","status":"Active","notes":""}])"
            << "";
        // A carriage return with no line feed after it ends a line too, so this text gives two
        // rows.
        QTest::newRow("schedules: carriage returns end lines")
            << Kind::Schedules << "Class 1,,Monday,P1,Maths\rClass 2,,Tuesday,P2,Art"
            << R"([{"class":"Class 1","section":"","day":"Monday","period":"P1","subject":"Maths","teacher":"",)"
               R"("start_time":"09:00","end_time":"09:45","room_no":"","status":"Active","notes":""},)"
               R"({"class":"Class 2","section":"","day":"Tuesday","period":"P2","subject":"Art","teacher":"",)"
               R"("start_time":"09:00","end_time":"09:45","room_no":"","status":"Active","notes":""}])"
            << "";
        QTest::newRow("schedules: a day that is not a day name names its line")
            << Kind::Schedules
            << "Class,Section,Day,Period,Subject\n\nClass 1,A,Monday,P1,Maths\nClass 1,A,Mon,P2,Art"
            << "[]"
            << "Line 4: \"Mon\" is not a day of the week (Monday to Sunday). Nothing was imported.";
        // A missing day gets no default, unlike the times and the status.
        QTest::newRow("schedules: an empty day is refused")
            << Kind::Schedules << "Class 1,A,,P1,Maths"
            << "[]"
            << "Line 1: \"\" is not a day of the week (Monday to Sunday). Nothing was imported.";
        QTest::newRow("schedules: line numbers count lines inside quotes")
            << Kind::Schedules << "\"Class\n1\",A,Monday,P1,Maths\nClass 2,A,Someday,P1,Maths"
            << "[]"
            << "Line 3: \"Someday\" is not a day of the week (Monday to Sunday). Nothing was imported.";
        // "Name" is not the expected "Class Name", but the line still reads as a header. Taking it
        // as data would create a class called "Name".
        QTest::newRow("classes: another header is refused, not imported as a class")
            << Kind::Classes << "Name,Code,Sort Order,Status\nClass 1,C1,1,Active"
            << "[]"
            << "The first line is not the expected header (Class Name,Class Code,Sort Order,Status). "
               "Nothing was imported.";
        // The header swaps the two columns and the values follow their headings: "A" becomes the
        // section name although it stands first.
        QTest::newRow("sections: columns read by their names")
            << Kind::Sections << "Section Name,Class,Status\nA,Class 1,Active"
            << R"([{"class":"Class 1","section_name":"A","status":"Active"}])"
            << "";
        // Semicolons may separate the cells; one inside quotes stays part of the value, as a comma
        // would.
        QTest::newRow("sections: semicolons")
            << Kind::Sections << "Class;Section Name\n\"Class 1; West\";A"
            << R"([{"class":"Class 1; West","section_name":"A","status":"Active"}])"
            << "";
        QTest::newRow("sections: another list's header is refused")
            << Kind::Sections << "Type,Code,Desc\nA,B,C"
            << "[]"
            << "The first line is not the expected header (Class,Section Name,Status). Nothing was imported.";
        // The first line has no period and the second no subject, so both are dropped as
        // incomplete. "Mon" in the first is therefore not reported, and the result is empty
        // without an error.
        QTest::newRow("schedules: rows missing required values are dropped before the day check")
            << Kind::Schedules << "Class 1,A,Mon,,Maths\nClass 1,A,Monday,P1"
            << "[]"
            << "";
    }

    // Rows and error are both compared in every case, so a refused text also has to return no
    // rows.
    void parse() {
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        QFETCH(QString, rows);
        QFETCH(QString, error);
        const auto result = AcademicsCsvImportParser::parse(kind, text);
        QCOMPARE(result.error, error);
        QCOMPARE(dump(result.rows), dump(Json::parse(rows.toStdString())));
    }

    // Marks cells are read by the shared decimal reader: what it refuses (an exponent, a decimal
    // comma, a thousands separator) and marks below 0 leave their line out, with the reason.
    void subjectMarksCells_data() {
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("passing");
        QTest::addColumn<QString>("reason"); // "": the row is read
        QTest::newRow("plain") << "80"
                               << "26.5"
                               << "";
        // The digits and the letter would make 1000 in scientific notation; the cell is refused,
        // and the reason joins the column's rule with the reader's own hint.
        QTest::newRow("exponent")
            << "1e3"
            << "33"
            << "Full Marks must be a number above 0: Enter a number in digits, e.g. 80 or 32.5";
        // The quotes keep "12,50" in one cell. Without them the comma would split it, and the
        // cells after it would move by one column.
        QTest::newRow("decimal comma") << "100"
                                       << "\"12,50\""
                                       << "Passing Marks must be a number of 0 or more: Write decimals after "
                                          "a point, e.g. 12.5: a comma "
                                          "is not read in a number";
        QTest::newRow("thousands")
            << "\"1,000\""
            << "33"
            << "Full Marks must be a number above 0: Enter a number in digits, e.g. 80 or "
               "32.5";
        QTest::newRow("negative passing") << "100"
                                          << "-1"
                                          << "Passing Marks must be a number of 0 or more";
        QTest::newRow("negative full") << "-1"
                                       << "0"
                                       << "Full Marks must be a number above 0";
        // Full marks have to be above 0 but passing marks may be 0, so the reason names the full
        // marks alone although both cells hold 0.
        QTest::newRow("zero full") << "0"
                                   << "0"
                                   << "Full Marks must be a number above 0";
        // Some number readers accept "nan" as a value, so it gets a row of its own: here it is
        // refused like any other word.
        QTest::newRow("not a number")
            << "nan"
            << "33"
            << "Full Marks must be a number above 0: Enter a number in digits, e.g. 80 or "
               "32.5";
    }
    // Puts the tested marks on the second line behind a good one. A refused cell costs its own
    // line and nothing else: the error stays empty, the first row is kept, and the second is
    // listed as skipped with its reason.
    void subjectMarksCells() {
        QFETCH(QString, full);
        QFETCH(QString, passing);
        QFETCH(QString, reason);
        const QString text = QStringLiteral("Class 1,Major,Theory,English,E1,100,33,,Active\n") +
                             QStringLiteral("Class 1,Major,Theory,Maths,M1,%1,%2,,Active").arg(full, passing);
        const auto result = AcademicsCsvImportParser::parse(Kind::Subjects, text);
        QCOMPARE(result.error, QString());
        if (reason.isEmpty()) {
            QCOMPARE(int(result.rows.size()), 2);
            QVERIFY(result.skipped.empty());
            return;
        }
        QCOMPARE(int(result.rows.size()), 1);
        QCOMPARE(int(result.skipped.size()), 1);
        QCOMPARE(result.skipped.front().line, 2);
        QCOMPARE(result.skipped.front().reason, reason);
    }

    // The byte order mark counts as blank at both ends, also where it is mixed with spaces, tabs
    // and line feeds. A text made of nothing else comes out empty.
    void trimming() {
        QCOMPARE(AcademicsCsvImportParser::trimmed(kBom + QStringLiteral(" \n a,b \t") + kBom),
                 QStringLiteral("a,b"));
        QCOMPARE(AcademicsCsvImportParser::trimmed(kBom + QStringLiteral("\n ")), QString());
    }

    // The optional last argument, when given, is the number shown: with 5 and 3 the text says 3.
    // Without it the first count is used.
    void successTexts() {
        QCOMPARE(AcademicsCsvImportParser::successText(Kind::Sections, 4, std::nullopt),
                 QStringLiteral("Successfully imported 4 sections!"));
        QCOMPARE(AcademicsCsvImportParser::successText(Kind::Schedules, 5, 3),
                 QStringLiteral("Successfully imported 3 schedule periods!"));
    }

    void exports_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");

        const QString classes = R"([{"id":1,"class_name":"One"},{"id":"2","name":"Two"}])";
        // Texts are quoted and numbers are not, so the sort order 2 is bare while the stored text
        // "3" gets quotes. A missing value leaves its cell empty without quotes, and "code" and
        // "name" serve where the longer keys are missing.
        QTest::newRow("classes: quotes doubled, missing values empty")
            << "classes"
            << R"([{"class_name":"Say \u0022Hi\u0022","code":"C1","sort_order":2,"status":"Active, ok"},)"
               R"({"name":"Two"},{"class_name":"Three","sort_order":"3"}])"
            << "null"
            << kBom + "Class Name,Class Code,Sort Order,Status\n\"Say \"\"Hi\"\"\",\"C1\",2,\"Active, ok\"\n"
                      "\"Two\",,,\n\"Three\",,\"3\",\n"
            << 3;
        // An empty list still gives the byte order mark and the header line, with a row count of
        // 0.
        QTest::newRow("classes: none") << "classes"
                                       << "[]"
                                       << "null" << kBom + "Class Name,Class Code,Sort Order,Status\n"
                                       << 0;
        // The filter 1 accepts a class id of "1" as well as 1. The last record names its class
        // "Own", but the class list knows id 1, so "One" is written.
        QTest::newRow("sections: filter compared as text, class lookup")
            << "sections"
            << R"([{"class_id":"1","section_name":"A","status":"Active"},{"class_id":2,"name":"B"},)"
               R"({"class_id":1,"school_class":{"class_name":"Own"},"section_name":"C"}])"
            << "1" << kBom + "Class,Section Name,Status\n\"One\",\"A\",\"Active\"\n\"One\",\"C\",\n"
            << 2;
        // No class has the id 9, so the record's own "class_name" is used, ahead of the name in
        // "school_class". The second record has no names at all and still gives a row of empty
        // cells.
        QTest::newRow("sections: unknown class falls back to the row's names")
            << "sections"
            << R"([{"class_id":9,"school_class":{"name":"N"},"class_name":"Row","section_name":"A"},{"class_id":9}])"
            << "null" << kBom + "Class,Section Name,Status\n\"Row\",\"A\",\n,,\n"
            << 2;
        // The filter is the text "2" and finds class ids 2 and "2" alike. 100.0 keeps its point,
        // and the teacher sub-record "Tara" wins over the teacher_name "Old".
        QTest::newRow("subjects: marks as stored, teacher record first")
            << "subjects"
            << R"([{"class_id":2,"type":"Major","subject_format":"Both","name":"Sci","code":"S1","full_marks":100.0,)"
               R"("passing_marks":33,"teacher":{"name":"Tara"},"teacher_name":"Old","status":"Active"},)"
               R"({"class_id":"2","subject_name":"Art","teacher_name":"Ravi"},{"class_id":1,"subject_name":"X"}])"
            << R"("2")"
            << kBom + "Class,Subject Type,Subject Format,Subject Name,Subject Code,Full Marks,Passing Marks,"
                      "Teacher In Charge,Status\n"
                      "\"Two\",\"Major\",\"Both\",\"Sci\",\"S1\",100.0,33,\"Tara\",\"Active\"\n"
                      "\"Two\",,,\"Art\",,,,\"Ravi\",\n"
            << 2;
        // The room number 101 is quoted here, and teacher_name wins over the teacher sub-record,
        // the reverse of the subjects export. The record with nothing but an id becomes ten
        // commas, that is eleven empty cells.
        QTest::newRow("schedules: every value quoted, numbers too, teacher_name first")
            << "schedules"
            << R"([{"class_name":"C1","section":{"name":"B"},"day_of_week":"Monday","period":"P1",)"
               R"("subject":{"subject_name":"Maths"},"teacher_name":"Ravi","teacher":{"name":"Other"},)"
               R"("start_time":"09:00","end_time":"09:45","room_no":101,"status":"Active","notes":"a \u0022b\u0022, c"},)"
               R"({"id":2}])"
            << "null"
            << kBom +
                   "Class,Section,Day,Period,Subject,Teacher,Start Time,End Time,Room No,Status,Notes\n"
                   "\"C1\",\"B\",\"Monday\",\"P1\",\"Maths\",\"Ravi\",\"09:00\",\"09:45\",\"101\",\"Active\","
                   "\"a \"\"b\"\", c\"\n,,,,,,,,,,\n"
            << 2;
    }

    // The "which" column picks the builder. Classes and schedules take the records alone, while
    // sections and subjects also need the class list and the filter; a null filter keeps the
    // records of every class.
    void exports() {
        QFETCH(QString, which);
        QFETCH(QString, list);
        QFETCH(QString, filter);
        QFETCH(QString, text);
        QFETCH(int, rows);
        const Json records = Json::parse(list.toStdString());
        // One id is a number and the other a text, so looking up the class 2 of a record only
        // works if the ids are compared as text.
        const Json classes = Json::parse(R"([{"id":1,"class_name":"One"},{"id":"2","name":"Two"}])");
        const Json classFilter = Json::parse(filter.toStdString());
        AcademicsCsvExportBuilder::Csv csv;
        if (which == QLatin1String("classes"))
            csv = AcademicsCsvExportBuilder::classes(records);
        else if (which == QLatin1String("sections"))
            csv = AcademicsCsvExportBuilder::sections(records, classes, classFilter);
        else if (which == QLatin1String("subjects"))
            csv = AcademicsCsvExportBuilder::subjects(records, classes, classFilter);
        else
            csv = AcademicsCsvExportBuilder::schedules(records);
        QCOMPARE(csv.text, text);
        QCOMPARE(csv.rows, rows);
    }

    // Every export reads back through its import with the same values.
    void exportsImportBack() {
        // The comma and the quotes in the name test the quoting. The blanks around "C-1" have to
        // survive the round trip, so the class code is not trimmed like the status.
        const Json classes =
            Json::parse(R"([{"class_name":"Class, \u0022One\u0022","class_code":" C-1 ","sort_order":4,)"
                        R"("status":"Active"}])");
        const QString classCsv = AcademicsCsvExportBuilder::classes(classes).text;
        // The export and what CsvColumns::reversed makes of it have to give the same rows.
        for (const QString& text : {classCsv, CsvColumns::reversed(classCsv)}) {
            const auto classRows =
                AcademicsCsvImportParser::parse(Kind::Classes, AcademicsCsvImportParser::trimmed(text));
            QCOMPARE(dump(classRows.rows),
                     norm(R"([{"class_name":"Class, \u0022One\u0022","class_code":" C-1 ","sort_order":4,)"
                          R"("status":"Active"}])"));
        }

        const Json schedules = Json::parse(
            R"([{"class_name":"Class 1","section_name":"A, B","day_of_week":"Monday","period_name":"P \u00221\u0022",)"
            R"("subject_name":"Maths","teacher_name":"Ravi","start_time":"09:00","end_time":"09:45",)"
            R"("room_no":"Lab, 2","status":"Active","notes":"line one"}])");
        const QString scheduleCsv = AcademicsCsvExportBuilder::schedules(schedules).text;
        // Holds the reversed text to the rows of the straight one; the comparison with literal
        // values follows below.
        QCOMPARE(
            dump(AcademicsCsvImportParser::parse(Kind::Schedules, CsvColumns::reversed(scheduleCsv)).rows),
            dump(AcademicsCsvImportParser::parse(Kind::Schedules, scheduleCsv).rows));
        // This text goes to parse with its byte order mark still in front, whereas the class text
        // above is trimmed first. Both have to be understood.
        const auto scheduleRows = AcademicsCsvImportParser::parse(Kind::Schedules, scheduleCsv);
        QVERIFY(scheduleRows.error.isEmpty());
        QCOMPARE(dump(scheduleRows.rows),
                 norm(R"([{"class":"Class 1","section":"A, B","day":"Monday","period":"P \u00221\u0022",)"
                      R"("subject":"Maths","teacher":"Ravi","start_time":"09:00","end_time":"09:45",)"
                      R"("room_no":"Lab, 2","status":"Active","notes":"line one"}])"));

        // 80 has to come back as 80 and 26.5 with its fraction. The class id 1 turns into the name
        // "C1" on the way out, and teacher_name comes back as teacher_in_charge.
        const Json subjects =
            Json::parse(R"([{"class_id":1,"type":"Major","format":"Theory","subject_name":"Art",)"
                        R"("subject_code":"A1","full_marks":80,"passing_marks":26.5,)"
                        R"("teacher_name":"Asha","status":"Active"}])");
        // The null filter lets the subjects of all classes through.
        const QString subjectCsv =
            AcademicsCsvExportBuilder::subjects(subjects, Json::parse(R"([{"id":1,"name":"C1"}])"), Json())
                .text;
        QCOMPARE(dump(AcademicsCsvImportParser::parse(Kind::Subjects, CsvColumns::reversed(subjectCsv)).rows),
                 dump(AcademicsCsvImportParser::parse(Kind::Subjects, subjectCsv).rows));
        const auto subjectRows = AcademicsCsvImportParser::parse(Kind::Subjects, subjectCsv);
        QCOMPARE(dump(subjectRows.rows),
                 norm(R"([{"class":"C1","type":"Major","format":"Theory","subject_name":"Art",)"
                      R"("subject_code":"A1","full_marks":80,"passing_marks":26.5,)"
                      R"("teacher_in_charge":"Asha","status":"Active"}])"));
    }

    // ---- Schedule ----

    void shownEntries_data() {
        QTest::addColumn<QString>("search");
        // The ids are kept as JSON text, so a row can tell the number 3, the text "3" and no
        // choice (null) apart.
        QTest::addColumn<QByteArray>("classId");
        QTest::addColumn<QByteArray>("sectionId");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QList<int>>("expected");

        // With no class chosen the first class, 3, is taken. Position 1 matches with its class id
        // "3" as text, position 3 has no class and is shown for each one, and position 2 belongs
        // to class 4.
        QTest::newRow("no choice: first class, entries without class too")
            << "" << QByteArray("null") << QByteArray("null") << "" << QList<int>{0, 1, 3};
        QTest::newRow("class given as text")
            << "" << QByteArray(R"("4")") << QByteArray("null") << "" << QList<int>{2, 3};
        // Position 1 has no section and therefore stays under section 7. Position 3 is left out,
        // because its section is 8.
        QTest::newRow("section keeps entries for all sections")
            << "" << QByteArray("3") << QByteArray(R"("7")") << "" << QList<int>{0, 1};
        QTest::newRow("day ignores letter case")
            << "" << QByteArray("3") << QByteArray("null") << "Tuesday" << QList<int>{1};
        // Position 0 is found by "Monday" and position 3 by "Mon" as well as by the teacher
        // "Monica"; letter case is ignored.
        QTest::newRow("search mon: day, teacher; not abbreviations of class")
            << "MON" << QByteArray("3") << QByteArray("null") << "" << QList<int>{0, 3};
        QTest::newRow("search teacher sub-record")
            << "ravi" << QByteArray("3") << QByteArray("null") << "" << QList<int>{1};
        QTest::newRow("search period key")
            << "period 2" << QByteArray("3") << QByteArray("null") << "" << QList<int>{1};
        // Position 0 starts at 09:00, but the times are not among the searched values.
        QTest::newRow("search never matches times")
            << "09:00" << QByteArray("3") << QByteArray("null") << "" << QList<int>{};
        // The leading blank is part of the search, and the room "Hall" has none in front of it.
        QTest::newRow("search is not trimmed")
            << " hall" << QByteArray("3") << QByteArray("null") << "" << QList<int>{};
    }

    // Runs each filter twice, over the raw records and over keys made beforehand, and expects the
    // same positions from both.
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
        const Json classes = jsonOf(kClasses);
        // A missing choice has to be turned into a class id before filtering; for null this gives
        // the first class, 3.
        const Json selected = ScheduleEntries::selectedClassId(classes, state.classId);
        // The result holds positions and no pointers, so the temporary list may end with this
        // statement.
        const std::vector<int> shown = ScheduleEntries::shown(jsonOf(kSchedules), state, selected);
        QCOMPARE(QList<int>(shown.begin(), shown.end()), expected);

        // The same pass over keys made once per list, with the class from the prepared choices.
        const Json schedules = jsonOf(kSchedules);
        std::vector<ScheduleEntryKey> keys;
        for (const Json& entry : schedules)
            keys.push_back(ScheduleEntries::keyOf(entry));
        // The section list may be null here, because only the class choice is asked for.
        const ScheduleChoices choices(std::make_shared<const Json>(classes), nullptr);
        QCOMPARE(choices.selectedClassId(state.classId), selected);
        const std::vector<int> keyed = ScheduleEntries::shown(
            keys, ScheduleEntries::filterOf(state, choices.selectedClassId(state.classId)));
        QCOMPARE(QList<int>(keyed.begin(), keyed.end()), expected);
    }

    // The prepared choices answer as the lists themselves: the ids of class records in order, a
    // class found by its id as text (the first of two alike), a class's sections by
    // plain equality of "class_id".
    void scheduleChoicesAnswerAsTheLists_data() {
        QTest::addColumn<QByteArray>("classId");
        QTest::newRow("number") << QByteArray("3");
        QTest::newRow("text") << QByteArray(R"("3")");
        QTest::newRow("other class") << QByteArray("4");
        // 3.0 equals 3 as a number but may look different as text. The row asks only that the
        // prepared choices and the plain functions treat it alike.
        QTest::newRow("whole real") << QByteArray("3.0");
        QTest::newRow("unknown") << QByteArray("99");
        QTest::newRow("none") << QByteArray("null");
    }
    // Apart from the class ids, the expected values come from the plain functions over the same
    // lists. The test thus keeps two implementations in step, and a change of the rule has to be
    // made in both.
    void scheduleChoicesAnswerAsTheLists() {
        QFETCH(QByteArray, classId);
        const Json id = Json::parse(classId.toStdString());
        // The list mixes in an entry that is no record, a record without an id, an id stored as
        // text, and a second class with the id 3.
        const auto classList = std::make_shared<const Json>(
            Json::parse(R"([{"id":3,"class_name":"Class 3"},"not a class",{"name":"No id"},
                            {"id":"4","name":"Four"},{"id":3,"class_name":"Again 3"}])"));
        // The added sections cover a class id of 3.0, a null one, and a second section for class
        // 4. The list is moved from below and must not be used after that.
        Json moreSections = jsonOf(kSections);
        moreSections.push_back(Json{{"id", 20}, {"class_id", 3.0}, {"section_name", "Real"}});
        moreSections.push_back(Json{{"id", 21}, {"class_id", nullptr}});
        moreSections.push_back(Json{{"id", 22}, {"class_id", 4}, {"section_name", "D"}});
        const auto sectionList = std::make_shared<const Json>(std::move(moreSections));
        // Both ways return pointers to records, and QCOMPARE compares the addresses. The plain
        // functions therefore have to read the very lists that the choices were built on, not
        // copies of them.
        const Json& classes = *classList;
        const Json& sections = *sectionList;
        const ScheduleChoices choices(classList, sectionList);
        // The entry that is no record gives no id, while the record without one gives null.
        // Repeated ids are kept.
        QCOMPARE(choices.classIds(), (std::vector<Json>{Json(3), Json(), Json("4"), Json(3)}));
        QCOMPARE(choices.findClass(id), ScheduleEntries::findClass(classes, id));
        QCOMPARE(choices.classSections(id), ScheduleEntries::classSections(sections, id));
        QCOMPARE(choices.selectedClassId(id), ScheduleEntries::selectedClassId(classes, id));
    }

    // Lists that are missing or not lists offer nothing.
    void scheduleChoicesWithoutLists() {
        // One list is a null pointer and the other a JSON object instead of an array; both count
        // as empty.
        const ScheduleChoices none(nullptr, std::make_shared<const Json>(Json::object()));
        QVERIFY(none.classIds().empty());
        QVERIFY(none.selectedClassId(Json()).is_null());
        // A chosen id comes back unchanged although no class has it. Only a missing choice is
        // replaced, and with no classes the replacement is null.
        QCOMPARE(none.selectedClassId(Json(5)), Json(5));
        QVERIFY(!none.findClass(Json(5)));
        QVERIFY(none.classSections(Json(5)).empty());
    }

    // Number and text are kept apart here: 3 gives section 7 alone and "3" gives section 8 alone,
    // although both mean the same class.
    void classSectionsUsePlainEquality() {
        const Json sections = jsonOf(kSections);
        const auto ofNumber = ScheduleEntries::classSections(sections, Json(3));
        QCOMPARE(ofNumber.size(), std::size_t(1));
        QCOMPARE((*ofNumber.front())["id"], Json(7));
        const auto ofText = ScheduleEntries::classSections(sections, Json("3"));
        QCOMPARE(ofText.size(), std::size_t(1));
        QCOMPARE((*ofText.front())["id"], Json(8));
        // The section record is found by its id as text.
        QCOMPARE(ScheduleEntries::findSection(ofNumber, Json("7")), ofNumber.front());
    }

    // Counts over all four entries, unfiltered. Teachers are counted by id, so the entry that has
    // only the name "Monica" adds nothing to the 2.
    void kpis() {
        const Json schedules = jsonOf(kSchedules);
        const Json classes = jsonOf(kClasses);
        const Json sections = jsonOf(kSections);
        const auto shown = pointers(schedules);
        // The pointers lead into the sections list above, which therefore has to stay in place
        // until the figures are made.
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

        // Without entries, class and section, the labels name all classes and sections, and the
        // counts are 0.
        const ScheduleKpis empty = ScheduleEntries::kpis({}, nullptr, nullptr);
        QCOMPARE(empty.routineValue, QStringLiteral("All Classes"));
        QCOMPARE(empty.routineCaption, QStringLiteral("All Sections Routine"));
        QCOMPARE(empty.periodsValue, QStringLiteral("0 Slots"));
        QCOMPARE(empty.periodsCaption, QStringLiteral("Across 0 active teaching days"));
        QCOMPARE(empty.facultyValue, QStringLiteral("0 Teachers"));
        QCOMPARE(empty.roomsValue, QStringLiteral("0 Allocated"));
        // A class that has "name" but no "class_name" is shown by that name.
        const Json four = jsonOf(R"({"id":4,"name":"Four"})");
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
        // The subject and teacher sub-records win over the top-level keys: "Sub" over "Top", "S1"
        // over "TOP", "T2" over "T1". For the class it is the other way round, and "class_name"
        // wins over "school_class".
        QTest::newRow("sub-records first")
            << QByteArray(R"({"class_name":"C1","school_class":{"name":"X"},"section":{"name":"B"},
                 "day_of_week":"Friday","period":"P4","subject_name":"Top","subject":{"name":"Sub","subject_code":"S1"},
                 "subject_code":"TOP","teacher_name":"T1","teacher":{"name":"T2"},"room_no":"R9"})")
            << QStringList{"C1", "B", "Friday", "P4", "Sub", "S1", "T2", "R9", "Period \"Sub (Friday)\""};
        // "school_class" serves when there is no "class_name", and the top-level subject code when
        // there is no subject sub-record.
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

    // Compares the nine texts of one entry in a single list, so their order here has to follow the
    // order in the rows above.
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

    // The text "7" finds the number 7, and of two equal ids the first position, 2, is returned. A
    // record without an id is not found, even though an identical one stands in the list.
    void positionByIdAsText() {
        const Json schedules = jsonOf(R"([{"id":"a"},{"name":"no id"},{"id":7},{"id":7}])");
        QCOMPARE(ScheduleEntries::positionOf(schedules, jsonOf(R"({"id":"7"})")), std::optional<int>(2));
        QCOMPARE(ScheduleEntries::positionOf(schedules, jsonOf(R"({"id":"gone"})")), std::nullopt);
        QCOMPARE(ScheduleEntries::positionOf(schedules, jsonOf(R"({"name":"no id"})")), std::nullopt);
    }

    void dayColumns_data() {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("columns");
        const QStringList six{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        // Monday to Saturday are shown even when a single day has entries.
        QTest::newRow("six days") << QByteArray(R"([{"day_of_week":"Monday"}])") << "" << six;
        // Sunday is the one column that depends on the entries, and its name is recognised in any
        // letter case.
        QTest::newRow("a sunday entry adds Sunday")
            << QByteArray(R"([{"day_of_week":"SUNDAY"}])") << "" << six + QStringList{"Sunday"};
        QTest::newRow("Sunday filter without entries")
            << QByteArray("[]") << "Sunday" << QStringList{"Sunday"};
        // The filter outweighs the entries: the Sunday entry adds no column next to Wednesday.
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

    // The three values fit 140 plus 170 for each day: six days make 1020 + 140 = 1160, and one day
    // makes 310.
    void minimumWidths() {
        QCOMPARE(TimetableLayout::minimumWidth(6), 1160);
        QCOMPARE(TimetableLayout::minimumWidth(7), 1330);
        QCOMPARE(TimetableLayout::minimumWidth(1), 310);
    }

    void periodRows_data() {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QStringList>("rows"); // name|start|end|formatted
        // Rows keep the order in which their periods first appear and are not sorted by time. The
        // Friday entry repeats the name and start of the first and adds no row.
        QTest::newRow("first occurrence order")
            << QByteArray(R"([{"period_name":"Period 3","start_time":"10:45","end_time":"11:30"},
                              {"period_name":"Period 1","start_time":"09:00","end_time":"09:45"},
                              {"period_name":"Period 3","start_time":"10:45","end_time":"11:30","day_of_week":"Friday"}])")
            << QStringList{"Period 3|10:45|11:30|10:45 - 11:30", "Period 1|09:00|09:45|09:00 - 09:45"};
        // Name and start together make a row, so "Period 1" appears twice. A missing end leaves
        // "09:00 - ", while a stored formatted_time is taken as it is.
        QTest::newRow("same name, other start")
            << QByteArray(R"([{"period_name":"Period 1","start_time":"09:00"},
                              {"period_name":"Period 1","start_time":"10:00","formatted_time":"ten"}])")
            << QStringList{"Period 1|09:00||09:00 - ", "Period 1|10:00||ten"};
        // " P1 " and "P1" are one row after trimming, and "p1" is another. With no times at all
        // the formatted text is empty, without the dash.
        QTest::newRow("key is case-sensitive and trimmed")
            << QByteArray(R"([{"period":" P1 "},{"period_name":"p1"},{"period_name":"P1"}])")
            << QStringList{"P1|||", "p1|||"};
        // A name of blanks counts as no name, and its start time does not save the entry. The six
        // default rows leave gaps from 10:30 to 10:45 and from 12:15 to 13:00.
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
        // Joining the four fields lets one comparison cover the number of rows, their order and
        // every field.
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
        // The day has to match before anything else counts; the right period name does not help on
        // another day.
        QTest::newRow("other day") << QByteArray(R"({"day_of_week":"Tuesday","period_name":"Period 1"})")
                                   << "Monday"
                                   << "Period 1"
                                   << "09:00" << false;
        // A different name does not keep the entry out: with the same day, an equal start time is
        // enough.
        QTest::newRow("same start, other name")
            << QByteArray(R"({"day_of_week":"Monday","period_name":"Other","start_time":"09:00"})")
            << "Monday"
            << "Period 1"
            << "09:00" << true;
        QTest::newRow("empty name, same start")
            << QByteArray(R"({"day_of_week":"Monday","start_time":"09:00"})") << "Monday"
            << "Period 1"
            << "09:00" << true;
        // The blank after 09:00 makes the start differ, and there is no name to match instead.
        QTest::newRow("start compared exactly")
            << QByteArray(R"({"day_of_week":"Monday","start_time":"09:00 "})") << "Monday"
            << "Period 1"
            << "09:00" << false;
        // Day names match in any letter case, but "Mon" is not completed to "Monday".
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
        // End and formatted time of the row stay empty, because the cases turn on the day, the
        // name and the start.
        QCOMPARE(TimetableLayout::inCell(Json::parse(entry.toStdString()), day, {period, start, {}, {}}),
                 inCell);
    }

    // Every entry lands in exactly the cells inCell() gives it, in the list's order; two rows of one
    // name or one start both take it.
    void cellEntriesMatchTheCellRule() {
        // Some entries fit no cell at all: the one on Sunday, the one with "Mon", the one without
        // a day, and the one whose start ends in a blank.
        const Json list = jsonOf(R"([
          {"day_of_week":"monday","period_name":"PERIOD 1","start_time":"09:00"},
          {"day_of_week":"Monday","period_name":"Other","start_time":"09:45"},
          {"day_of_week":"Tuesday","start_time":"09:00"},
          {"day_of_week":"Tuesday","start_time":"09:00 "},
          {"day_of_week":"Mon","period_name":"Period 1"},
          {"day_of_week":"Sunday","period_name":"Period 2"},
          {"period_name":"Period 1"},
          {"day_of_week":"Wednesday","period_name":"Period 2","start_time":"09:00"},
          {"day_of_week":"Monday","period":"period 3"}
        ])");
        std::vector<const Json*> shown = pointers(list);
        // The first and third rows share the start 09:00, and the second and fourth share a name
        // except for its letter case. One entry can thus belong to two rows.
        const std::vector<TimetablePeriodRow> rows{{"Period 1", "09:00", "09:45", {}},
                                                   {"Period 2", "09:45", "10:30", {}},
                                                   {"Period 3", "09:00", "09:45", {}},
                                                   {"period 2", "11:00", "11:45", {}}};
        const QStringList days{"Monday", "Tuesday", "Wednesday"};
        const auto cells = TimetableLayout::cellEntries(shown, days, rows);
        // The cells form one flat list, row after row: four rows of three days make 12, and the
        // cell of row r and day d has the index r * 3 + d.
        QCOMPARE(cells.size(), rows.size() * std::size_t(days.size()));
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (int d = 0; d < days.size(); ++d) {
                // Asks inCell about every entry in list order, the slow way to the same answer.
                // The positions therefore have to come in rising order.
                std::vector<int> expected;
                for (int i = 0; i < int(shown.size()); ++i)
                    if (TimetableLayout::inCell(*shown[std::size_t(i)], days.at(d), rows[r]))
                        expected.push_back(i);
                QCOMPARE(cells[r * std::size_t(days.size()) + std::size_t(d)], expected);
            }
        // A few cells by hand, so that the rule itself is held too.
        QCOMPARE(cells[0], (std::vector<int>{0}));
        // Third row, Monday: entry 0 fits by its start 09:00, and entry 8 by its name, which is
        // stored under "period".
        QCOMPARE(cells[2 * 3 + 0], (std::vector<int>{0, 8}));
        // First row, Tuesday: entry 2 has no name and fits by its start, while entry 3 fails
        // because of the blank behind its time.
        QCOMPARE(cells[1], (std::vector<int>{2}));
        QCOMPARE(cells[1 * 3 + 0], (std::vector<int>{1}));
        QCOMPARE(cells[1 * 3 + 2], (std::vector<int>{7}));
        // Entry 7 fits the fourth row by name although the row starts at 11:00. It stands in the
        // second row too, as checked just above.
        QCOMPARE(cells[3 * 3 + 2], (std::vector<int>{7}));
        // Without days there are no cells at all, not one empty cell for each row.
        QVERIFY(TimetableLayout::cellEntries(shown, {}, rows).empty());
    }

    // "monday" and "Monday" are counted together, "Mon" counts only under "Mon", and the entry
    // without a day counts nowhere. The counts follow the order of the given days.
    void dayCountsAndCards() {
        const Json list =
            jsonOf(R"([{"day_of_week":"monday"},{"day_of_week":"Monday"},{"day_of_week":"Mon"},{}])");
        QCOMPARE(TimetableLayout::dayCounts(pointers(list), {QStringLiteral("Monday"), QStringLiteral("Mon"),
                                                             QStringLiteral("Tuesday")}),
                 (std::vector<int>{2, 1, 0}));
        QCOMPARE(TimetableLayout::dayCounts(pointers(list), {}), std::vector<int>{});
        // The empty teacher_name gives way to the teacher sub-record, and the numeric room becomes
        // text.
        const Json entry = jsonOf(R"({"subject":{"name":"Sci"},"section":{"name":"B"},"teacher_name":"",
                                     "teacher":{"name":"Tara"},"room_no":101,"day_of_week":"Friday"})");
        QCOMPARE(TimetableLayout::cardSubject(entry), QStringLiteral("Sci"));
        QCOMPARE(TimetableLayout::cardSection(entry), QStringLiteral("B"));
        QCOMPARE(TimetableLayout::cardTeacher(entry), QStringLiteral("Tara"));
        QCOMPARE(TimetableLayout::cardRoom(entry), QStringLiteral("101"));
        QCOMPARE(TimetableLayout::cardDeleteLabel(entry), QStringLiteral("Schedule \"Sci (Friday)\""));
        // A card leaves a missing section or teacher empty, where the list cells say "All
        // Sections" and "Unassigned".
        QCOMPARE(TimetableLayout::cardSection(jsonOf("{}")), QString());
        QCOMPARE(TimetableLayout::cardTeacher(jsonOf("{}")), QString());
    }

    void timeField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isStart");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::newRow("9:5") << "9:5" << true << 9 << 5;
        // The "PM" is dropped and the hour is not converted, so 01:30 PM gives 1:30 and not 13:30.
        QTest::newRow("12-hour text keeps its digits") << "01:30 PM" << true << 1 << 30;
        // Each part is limited by itself: 25 becomes 23 and 70 becomes 59.
        QTest::newRow("clamped") << "25:70" << false << 23 << 59;
        QTest::newRow("negative clamped") << "-3:-1" << true << 0 << 0;
        QTest::newRow("spaces around parts") << " 7 : 05 " << true << 7 << 5;
        QTest::newRow("seconds ignored") << "10:15:30" << true << 10 << 15;
        // Without a colon the digits are not split into 09 and 30. The default for the field is
        // used, 9:00 for a start and 9:45 for an end.
        QTest::newRow("no colon: start default") << "0930" << true << 9 << 0;
        QTest::newRow("no colon: end default") << "0930" << false << 9 << 45;
        QTest::newRow("empty") << "" << false << 9 << 45;
        // One unreadable part discards the other as well: the result is the default 9:00, not
        // 9:10.
        QTest::newRow("unreadable hour") << "ab:10" << true << 9 << 0;
        QTest::newRow("unreadable minute") << "10:xy" << false << 9 << 45;
        // A missing minute is not read as 0, so the 10 is lost and the default 9:00 is used.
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

    // Both parts are filled up to two digits, and the hour stays on the 24-hour clock.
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

        // With nothing chosen, the class is the first one, 3, and the subject is 12, the first
        // that belongs to it. The section and the teacher stay null.
        QTest::newRow("add with no choices")
            << QByteArray() << QStringList{"", "", "", ""} << QByteArray("null") << QByteArray("null") << ""
            << "3,null,12,null|Monday|Period 1|09:00|09:45||Active|";
        // The class, section and day chosen on the tab become the starting values, and the subject
        // follows the class: 11 for class 4.
        QTest::newRow("add under a day filter")
            << QByteArray() << QStringList{"", "", "", ""} << QByteArray("4") << QByteArray("9") << "Friday"
            << "4,9,11,null|Friday|Period 1|09:00|09:45||Active|";
        // The day, period and times of the tile win over the tab's Friday.
        QTest::newRow("add tile uses its own day")
            << QByteArray() << QStringList{"Tuesday", "Period 5", "13:00", "13:45"} << QByteArray("null")
            << QByteArray("null") << "Friday"
            << "3,null,12,null|Tuesday|Period 5|13:00|13:45||Active|";
        // The entry's own values win over the tab's class 3, section 7 and Friday. The day and the
        // status are brought into the spelling of the choices: "Wednesday" and "Inactive".
        QTest::newRow("edit lower-case day")
            << QByteArray(R"({"id":1,"class_id":4,"section_id":9,"subject_id":11,"teacher_id":5,
                              "day_of_week":"wednesday","period":"P2","start_time":"10:00","end_time":"10:40",
                              "room":"Lab","status":"INACTIVE","notes":"n"})")
            << QStringList{"", "", "", ""} << QByteArray("3") << QByteArray("7") << "Friday"
            << "4,9,11,5|Wednesday|P2|10:00|10:40|Lab|Inactive|n";
        // "Wed" is not recognised as a day, so the day falls back to Monday.
        QTest::newRow("edit abbreviated day")
            << QByteArray(R"({"id":1,"class_id":3,"day_of_week":"Wed"})") << QStringList{"", "", "", ""}
            << QByteArray("null") << QByteArray("null") << ""
            << "3,null,12,null|Monday|Period 1|09:00|09:45||Active|";
        // The empty section id becomes null and is not filled from the tab's section 7, which
        // would narrow an entry meant for all sections.
        QTest::newRow("edit for all sections keeps all sections")
            << QByteArray(R"({"id":1,"class_id":3,"section_id":"","subject_id":13,"day_of_week":"Friday"})")
            << QStringList{"", "", "", ""} << QByteArray("3") << QByteArray("7") << ""
            << "3,null,13,null|Friday|Period 1|09:00|09:45||Active|";
        // "room_no" wins over "room". With no subject stored, the first subject of class 3 is
        // taken.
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
        // An empty column leaves editItem at its initial value, which is how the options say that
        // a period is being added.
        if (!editItem.isEmpty())
            options.editItem = Json::parse(editItem.toStdString());
        options.initialDay = initial.at(0);
        options.initialPeriod = initial.at(1);
        options.initialStartTime = initial.at(2);
        options.initialEndTime = initial.at(3);
        const auto v = SchedulePeriodDialogValues::initial(options, Json::parse(tabClass.toStdString()),
                                                           Json::parse(tabSection.toStdString()), tabDay,
                                                           jsonOf(kClasses), jsonOf(kSubjects));
        // The ids are dumped as JSON, so that 4, "4" and null stay distinct in the expected text.
        const QString ids = QString::fromStdString(v.classId.dump() + "," + v.sectionId.dump() + "," +
                                                   v.subjectId.dump() + "," + v.teacherId.dump());
        QCOMPARE(QStringList({ids, v.day, v.periodName, v.startTime, v.endTime, v.room, v.status, v.notes})
                     .join(u'|'),
                 expected);
    }

    // A section belongs to one class, so choosing another class clears it; the subject becomes the
    // first one of the new class, or null when there is none.
    void chooseClassResetsSectionAndSubject() {
        auto v = SchedulePeriodDialogValues::initial({}, Json(3), Json(7), {}, jsonOf(kClasses),
                                                     jsonOf(kSubjects));
        QCOMPARE(v.sectionId, Json(7));
        v.chooseClass(Json(4), jsonOf(kSubjects));
        QCOMPARE(v.sectionId, Json());
        QCOMPARE(v.subjectId, Json(11));
        v.chooseClass(Json("4"), jsonOf(kSubjects)); // plain equality: no subject of "4"
        QCOMPARE(v.subjectId, Json());
    }

    // Blanks count as missing, and so do values that were not set: class, subject and end time are
    // left untouched here and reported too.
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
        // The starting values pass as they are: class 3, subject 12, Period 1, 09:00 to 09:45.
        // Nothing has to be filled in before saving.
        auto filled =
            SchedulePeriodDialogValues::initial({}, Json(), Json(), {}, jsonOf(kClasses), jsonOf(kSubjects));
        QVERIFY(filled.validate().isEmpty());
    }

    void payload() {
        SchedulePeriodDialogOptions options;
        // The empty teacher id goes out as null, and "fri" is not recognised, so the day falls
        // back to Monday.
        options.editItem =
            jsonOf(R"({"id":"loc_1","class_id":3,"subject_id":12,"teacher_id":"","day_of_week":"fri"})");
        auto v = SchedulePeriodDialogValues::initial(options, Json(), Json(), {}, jsonOf(kClasses),
                                                     jsonOf(kSubjects));
        v.periodName = QStringLiteral(" Period 2 ");
        v.startTime = QStringLiteral(" 09:45");
        v.room = QStringLiteral(" Lab ");
        v.notes = QStringLiteral(" bring coats ");
        // The typed texts are trimmed on the way out. The body also carries the subject's name,
        // looked up by its id, and the end time still has its default of 09:45.
        QCOMPARE(QString::fromStdString(v.payload(jsonOf(kSubjects)).dump()),
                 QStringLiteral(
                     R"({"id":"loc_1","class_id":3,"section_id":null,"subject_id":12,"teacher_id":null,)"
                     R"("day_of_week":"Monday","period_name":"Period 2","subject_name":"Maths",)"
                     R"("start_time":"09:45","end_time":"09:45","room_no":"Lab","status":"Active",)"
                     R"("notes":"bring coats"})"));
        // A subject id that is not in the list gets the name "Subject".
        v.subjectId = Json(99);
        QCOMPARE(v.payload(jsonOf(kSubjects))["subject_name"], Json("Subject"));
        // The body of an added period has no "id" key at all, not even a null one.
        SchedulePeriodDialogValues added =
            SchedulePeriodDialogValues::initial({}, Json(), Json(), {}, jsonOf(kClasses), jsonOf(kSubjects));
        QVERIFY(!added.payload(jsonOf(kSubjects)).contains("id"));
    }

    void routineText() {
        const Json sessions = jsonOf("[]");
        // The first entry fits by class and section, the second has no section and counts for all
        // of them. The third belongs to section 8, the last to class 4. The fourth has neither
        // class nor section and so fits as well.
        const Json schedules = jsonOf(R"([
          {"class_id":3,"section_id":7,"day_of_week":"Tuesday","period_name":"Period 2","start_time":"09:45",
           "end_time":"10:30","subject_name":"Maths","teacher_name":"Ravi","room_no":"101"},
          {"class_id":3,"day_of_week":"MONDAY","period":"Period 1","formatted_time":"09:00 AM - 09:45 AM",
           "subject":{"name":"English"},"room_no":""},
          {"class_id":"3","section_id":"8","day_of_week":"Monday","period_name":"Period 9","subject_name":"Other"},
          {"day_of_week":"Mon","period_name":"Period 3","subject_name":"Abbrev","teacher":{"name":"Tara"}},
          {"class_id":4,"day_of_week":"Monday","period_name":"Period 1","subject_name":"Art"}
        ])");
        // The class is null, so the first one, 3, is used; the section id "7" given as text finds
        // the section stored with 7.
        const WeeklyRoutine::Routine routine = WeeklyRoutine::build(
            jsonOf(kClasses), jsonOf(kSections), schedules, Json(), Json("7"), QStringLiteral("2025-2026"));
        QCOMPARE(routine.classLabel, QStringLiteral("Class 3"));
        QCOMPARE(routine.sectionLabel, QStringLiteral("Section A"));
        // Entries one, two and four are counted. The fourth has the day "Mon", so it is in the
        // total but under none of the day headings.
        QCOMPARE(routine.entries, 3);
        const QString rule(46, u'=');
        // Days stand in week order, so Monday comes first although the list starts with Tuesday,
        // and a day without entries gets no heading. A stored formatted_time is used as it is,
        // otherwise start and end are joined. The room is added only where it is not empty.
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

    // Checks the labels and lines used when names are missing. An empty routine ends right after
    // the second rule, with no day headings.
    void routineLabels() {
        const Json none = jsonOf("[]");
        const auto empty =
            WeeklyRoutine::build(none, none, none, Json(), Json(), QStringLiteral("Active Session"));
        QCOMPARE(empty.classLabel, QStringLiteral("All Classes"));
        QCOMPARE(empty.sectionLabel, QStringLiteral("All Sections Routine"));
        QCOMPARE(empty.entries, 0);
        QVERIFY(empty.text.endsWith(QStringLiteral("Total Scheduled Periods: 0\n") + QString(46, u'=') +
                                    QStringLiteral("\n\n")));
        // A section of the class stored with the class id as text does not match a number.
        const auto textSection = WeeklyRoutine::build(jsonOf(kClasses), jsonOf(kSections), none, Json(3),
                                                      Json(8), QStringLiteral("S"));
        QCOMPARE(textSection.sectionLabel, QStringLiteral("All Sections Routine"));
        // An entry with no values still gives a full line of placeholders; the period is plain
        // "Period" here, not "Period 1" as in the list cells.
        QCOMPARE(WeeklyRoutine::entryLine(jsonOf("{}")),
                 QStringLiteral("• Period ( - ): Subject | Teacher: Unassigned"));
        // Subjects and teachers named only by id come from the cached lists, else "—".
        const RecordNames names(none, none, jsonOf(kSubjects), jsonOf(R"([{"id":40,"name":"Tara"}])"));
        QCOMPARE(WeeklyRoutine::entryLine(jsonOf(R"({"subject_id":12,"teacher_id":40})"), names),
                 QStringLiteral("• Period ( - ): Maths | Teacher: Tara"));
        // An id that is in neither list gives a dash for both names, whereas an entry without any
        // id gives "Subject" and "Unassigned".
        QCOMPARE(WeeklyRoutine::entryLine(jsonOf(R"({"subject_id":99,"teacher_id":99})"), names),
                 QStringLiteral("• Period ( - ): — | Teacher: —"));
    }
};

// The rules need no window, so the test runs without a GUI application. The included .moc file
// holds the meta-object code of the class above, whose slots Qt Test finds through it.
QTEST_GUILESS_MAIN(AcademicsRulesTest)
#include "tst_academics_rules.moc"
