#include "academics_fixture.h"

#include "core/academics/AcademicsCsvExportBuilder.h"
#include "core/academics/AcademicsCsvImportParser.h"
#include "providers/school_data/AcademicsCsvImport.h"
#include "screens/academics/AcademicsCsvImportDialog.h"
#include "support/CsvColumns.h"

#include "widgets/forms/CsvImportDialog.h"
#include <QCheckBox>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QtCore/qfloat16.h>

#include <algorithm>

using Kind = AcademicsCsvImportParser::Kind;
using namespace academics_test;

Q_DECLARE_METATYPE(AcademicsCsvImportParser::Kind)

namespace {

QString dump(const Json& value) {
    return QString::fromStdString(value.dump());
}

// A JSON text in the form dump() writes.
QString norm(const char* json) {
    return dump(Json::parse(json));
}

const QString kBom = QStringLiteral("\uFEFF");

} // namespace

class AcademicsCsvTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        QCOMPARE(AcademicsCsvImportParser::clipboardTemplate(kind),
                 kind == Kind::Schedules ? text : text + u'\n');
        // Every template reads back as its own rows.
        const auto parsed = AcademicsCsvImportParser::parse(kind, text);
        QVERIFY(parsed.error.isEmpty());
        QCOMPARE(int(parsed.rows.size()), kind == Kind::Schedules ? 5 : 4);
    }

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
        QTest::newRow("classes: no header keeps the first row")
            << Kind::Classes << "Class 1,CLS-01,7,Active\nName Two,,x"
            << R"([{"class_name":"Class 1","class_code":"CLS-01","sort_order":7,"status":"Active"},)"
               R"({"class_name":"Name Two","class_code":"","sort_order":2,"status":"Active"}])"
            << "";
        QTest::newRow("classes: header matched trimmed and in any case")
            << Kind::Classes << "  CLASS NAME ,code\r\n\r\nA,,3.5"
            << R"([{"class_name":"A","class_code":"","sort_order":1,"status":"Active"}])"
            << "";
        QTest::newRow("classes: quoted comma, doubled quotes, spaces inside quotes")
            << Kind::Classes << "\"Class, A\",\"He said \"\"hi\"\"\",2,\" Active \""
            << R"([{"class_name":"Class, A","class_code":"He said \u0022hi\u0022","sort_order":2,"status":" Active "}])"
            << "";
        QTest::newRow("classes: empty first cell dropped")
            << Kind::Classes << ",CLS-9,1,Active\n,,,\n  \"\"  "
            << "[]"
            << "";
        QTest::newRow("sections: two cells required")
            << Kind::Sections << "Class,Section Name,Status\nClass 1\nClass 1,,Active\nClass 2,B"
            << R"([{"class":"Class 2","section_name":"B","status":"Active"}])"
            << "";
        QTest::newRow("subjects: four cells keep empty type and format")
            << Kind::Subjects << "Class 1,,,Mathematics"
            << R"([{"class":"Class 1","type":"","format":"","subject_name":"Mathematics","subject_code":"",)"
               R"("full_marks":100,"passing_marks":33,"teacher_in_charge":"","status":"Active"}])"
            << "";
        QTest::newRow("subjects: marks cells are decimals")
            << Kind::Subjects << "Class 1,Major,Theory,Maths,M1,abc,80,Asha,Inactive"
            << R"([{"class":"Class 1","type":"Major","format":"Theory","subject_name":"Maths","subject_code":"M1",)"
               R"("full_marks":100.0,"passing_marks":80.0,"teacher_in_charge":"Asha","status":"Inactive"}])"
            << "";
        QTest::newRow("subjects: three cells dropped") << Kind::Subjects << "Class 1,Major,Theory"
                                                       << "[]"
                                                       << "";
        QTest::newRow("schedules: defaults of a five-cell line")
            << Kind::Schedules << "Class,Section,Day,Period,Subject\nClass 1,All,friday,Period 1,Maths"
            << R"([{"class":"Class 1","section":"All","day":"friday","period":"Period 1","subject":"Maths",)"
               R"("teacher":"","start_time":"09:00","end_time":"09:45","room_no":"","status":"Active","notes":""}])"
            << "";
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
        QTest::newRow("schedules: an empty day is refused")
            << Kind::Schedules << "Class 1,A,,P1,Maths"
            << "[]"
            << "Line 1: \"\" is not a day of the week (Monday to Sunday). Nothing was imported.";
        QTest::newRow("schedules: line numbers count lines inside quotes")
            << Kind::Schedules << "\"Class\n1\",A,Monday,P1,Maths\nClass 2,A,Someday,P1,Maths"
            << "[]"
            << "Line 3: \"Someday\" is not a day of the week (Monday to Sunday). Nothing was imported.";
        QTest::newRow("classes: another header is refused, not imported as a class")
            << Kind::Classes << "Name,Code,Sort Order,Status\nClass 1,C1,1,Active"
            << "[]"
            << "The first line is not the expected header (Class Name,Class Code,Sort Order,Status). "
               "Nothing was imported.";
        QTest::newRow("sections: columns read by their names")
            << Kind::Sections << "Section Name,Class,Status\nA,Class 1,Active"
            << R"([{"class":"Class 1","section_name":"A","status":"Active"}])"
            << "";
        QTest::newRow("sections: semicolons")
            << Kind::Sections << "Class;Section Name\n\"Class 1; West\";A"
            << R"([{"class":"Class 1; West","section_name":"A","status":"Active"}])"
            << "";
        QTest::newRow("sections: another list's header is refused")
            << Kind::Sections << "Type,Code,Desc\nA,B,C"
            << "[]"
            << "The first line is not the expected header (Class,Section Name,Status). Nothing was imported.";
        QTest::newRow("schedules: rows missing required values are dropped before the day check")
            << Kind::Schedules << "Class 1,A,Mon,,Maths\nClass 1,A,Monday,P1"
            << "[]"
            << "";
    }
    void parse() {
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        QFETCH(QString, rows);
        QFETCH(QString, error);
        const auto result = AcademicsCsvImportParser::parse(kind, text);
        QCOMPARE(result.error, error);
        QCOMPARE(dump(result.rows), dump(Json::parse(rows.toStdString())));
    }

    void trimming() {
        QCOMPARE(AcademicsCsvImportParser::trimmed(kBom + QStringLiteral(" \n a,b \t") + kBom),
                 QStringLiteral("a,b"));
        QCOMPARE(AcademicsCsvImportParser::trimmed(kBom + QStringLiteral("\n ")), QString());
    }

    void successTexts() {
        QCOMPARE(AcademicsCsvImportParser::successText(Kind::Sections, 4, std::nullopt),
                 QStringLiteral("Successfully imported 4 sections!"));
        QCOMPARE(AcademicsCsvImportParser::successText(Kind::Schedules, 5, 3),
                 QStringLiteral("Successfully imported 3 schedule periods!"));
    }

    // ---- Exports ----

    void exports_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");

        const QString classes = R"([{"id":1,"class_name":"One"},{"id":"2","name":"Two"}])";
        QTest::newRow("classes: quotes doubled, missing values empty")
            << "classes"
            << R"([{"class_name":"Say \u0022Hi\u0022","code":"C1","sort_order":2,"status":"Active, ok"},)"
               R"({"name":"Two"},{"class_name":"Three","sort_order":"3"}])"
            << "null"
            << kBom + "Class Name,Class Code,Sort Order,Status\n\"Say \"\"Hi\"\"\",\"C1\",2,\"Active, ok\"\n"
                      "\"Two\",,,\n\"Three\",,\"3\",\n"
            << 3;
        QTest::newRow("classes: none") << "classes"
                                       << "[]"
                                       << "null" << kBom + "Class Name,Class Code,Sort Order,Status\n"
                                       << 0;
        QTest::newRow("sections: filter compared as text, class lookup")
            << "sections"
            << R"([{"class_id":"1","section_name":"A","status":"Active"},{"class_id":2,"name":"B"},)"
               R"({"class_id":1,"school_class":{"class_name":"Own"},"section_name":"C"}])"
            << "1" << kBom + "Class,Section Name,Status\n\"One\",\"A\",\"Active\"\n\"One\",\"C\",\n"
            << 2;
        QTest::newRow("sections: unknown class falls back to the row's names")
            << "sections"
            << R"([{"class_id":9,"school_class":{"name":"N"},"class_name":"Row","section_name":"A"},{"class_id":9}])"
            << "null" << kBom + "Class,Section Name,Status\n\"Row\",\"A\",\n,,\n"
            << 2;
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
    void exports() {
        QFETCH(QString, which);
        QFETCH(QString, list);
        QFETCH(QString, filter);
        QFETCH(QString, text);
        QFETCH(int, rows);
        const Json records = Json::parse(list.toStdString());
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
        const Json classes =
            Json::parse(R"([{"class_name":"Class, \u0022One\u0022","class_code":" C-1 ","sort_order":4,)"
                        R"("status":"Active"}])");
        const QString classCsv = AcademicsCsvExportBuilder::classes(classes).text;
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
        QCOMPARE(
            dump(AcademicsCsvImportParser::parse(Kind::Schedules, CsvColumns::reversed(scheduleCsv)).rows),
            dump(AcademicsCsvImportParser::parse(Kind::Schedules, scheduleCsv).rows));
        const auto scheduleRows = AcademicsCsvImportParser::parse(Kind::Schedules, scheduleCsv);
        QVERIFY(scheduleRows.error.isEmpty());
        QCOMPARE(dump(scheduleRows.rows),
                 norm(R"([{"class":"Class 1","section":"A, B","day":"Monday","period":"P \u00221\u0022",)"
                      R"("subject":"Maths","teacher":"Ravi","start_time":"09:00","end_time":"09:45",)"
                      R"("room_no":"Lab, 2","status":"Active","notes":"line one"}])"));

        const Json subjects =
            Json::parse(R"([{"class_id":1,"type":"Major","format":"Theory","subject_name":"Art",)"
                        R"("subject_code":"A1","full_marks":80,"passing_marks":26.5,)"
                        R"("teacher_name":"Asha","status":"Active"}])");
        const QString subjectCsv =
            AcademicsCsvExportBuilder::subjects(subjects, Json::parse(R"([{"id":1,"name":"C1"}])"), Json())
                .text;
        QCOMPARE(dump(AcademicsCsvImportParser::parse(Kind::Subjects, CsvColumns::reversed(subjectCsv)).rows),
                 dump(AcademicsCsvImportParser::parse(Kind::Subjects, subjectCsv).rows));
        const auto subjectRows = AcademicsCsvImportParser::parse(Kind::Subjects, subjectCsv);
        QCOMPARE(dump(subjectRows.rows),
                 norm(R"([{"class":"C1","type":"Major","format":"Theory","subject_name":"Art",)"
                      R"("subject_code":"A1","full_marks":80.0,"passing_marks":26.5,)"
                      R"("teacher_in_charge":"Asha","status":"Active"}])"));
    }

    // ---- Requests ----

    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    void importRequests_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("answer");
        QTest::newRow("sections template")
            << Kind::Sections << AcademicsCsvImportParser::templateText(Kind::Sections) << true
            << "/academics/sections/import"
            << R"({"sections":[{"class":"Class 1","section_name":"A","status":"Active"},)"
               R"({"class":"Class 1","section_name":"B","status":"Active"},)"
               R"({"class":"Class 2","section_name":"A","status":"Active"},)"
               R"({"class":"Class 2","section_name":"B","status":"Active"}],"update_existing":true})"
            << "Successfully imported 4 sections!"
            << R"({"message":"ok"})";
        QTest::newRow("classes without update")
            << Kind::Classes << "Class 9,,,Inactive" << false << "/academics/classes/import"
            << R"({"classes":[{"class_name":"Class 9","class_code":"","sort_order":1,"status":"Inactive"}],)"
               R"("update_existing":false})"
            << "Successfully imported 1 classes!"
            << R"({"message":"ok"})";
        QTest::newRow("subjects")
            << Kind::Subjects << "Class 1,Major,Theory,Art" << true << "/academics/subjects/import"
            << R"({"subjects":[{"class":"Class 1","type":"Major","format":"Theory",)"
               R"("subject_name":"Art","subject_code":"","full_marks":100,"passing_marks":33,)"
               R"("teacher_in_charge":"","status":"Active"}],"update_existing":true})"
            << "Successfully imported 1 subjects!"
            << R"({"message":"ok"})";
        QTest::newRow("schedules")
            << Kind::Schedules << "Class 1,,Sunday,P1,Art,,10:00" << true << "/academics/schedules/import"
            << R"({"schedules":[{"class":"Class 1","section":"","day":"Sunday","period":"P1",)"
               R"("subject":"Art","teacher":"","start_time":"10:00","end_time":"09:45",)"
               R"("room_no":"","status":"Active","notes":""}],"update_existing":true})"
            << "Successfully imported 1 schedule periods!"
            << R"({"message":"ok"})";
        QTest::newRow("the server's count is reported")
            << Kind::Classes << "Class 1\nClass 2" << true << "/academics/classes/import"
            << R"({"classes":[{"class_name":"Class 1","class_code":"","sort_order":1,"status":"Active"},)"
               R"({"class_name":"Class 2","class_code":"","sort_order":2,"status":"Active"}],)"
               R"("update_existing":true})"
            << "Successfully imported 1 classes!"
            << R"({"message":"ok","data":{"imported_count":1}})";
        QTest::newRow("a pasted export with blank lines around it")
            << Kind::Schedules
            << "\n\n" + kBom +
                   "Class,Section,Day,Period,Subject,Teacher,Start Time,End Time,Room No,Status,Notes\n"
                   "\"C1\",\"\",\"Friday\",\"P1\",\"Art\",\"\",\"10:00\",\"10:45\",\"\",\"Active\",\"\"\n\n"
            << false << "/academics/schedules/import"
            << R"({"schedules":[{"class":"C1","section":"","day":"Friday","period":"P1","subject":"Art",)"
               R"("teacher":"","start_time":"10:00","end_time":"10:45","room_no":"","status":"Active",)"
               R"("notes":""}],"update_existing":false})"
            << "Successfully imported 1 schedule periods!"
            << R"({"count":1})";
    }
    void importRequests() {
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        QFETCH(bool, update);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QString, message);
        QFETCH(QString, answer);
        f.lists->answerNext("POST", path, ScriptedResponse::json(200, Json::parse(answer.toStdString())));
        const auto outcome = QCoro::waitFor(AcademicsCsvImport::run(f.store(), kind, text, update));
        QVERIFY(outcome.sent);
        QVERIFY(outcome.success);
        QCOMPARE(outcome.message, message);
        const auto posts = f.server().requests("POST", path);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(dump(posts.first().json()), body);
        QVERIFY(LocalStorage::getSyncQueue().empty());
    }

    void importRefused() {
        f.refuseNext("POST", "/academics/classes/import", 422, "Row 1: class exists");
        const auto outcome =
            QCoro::waitFor(AcademicsCsvImport::run(f.store(), Kind::Classes, "Class 1", true));
        QVERIFY(outcome.sent);
        QVERIFY(!outcome.success);
        QCOMPARE(outcome.message, QStringLiteral("Row 1: class exists"));
        QVERIFY(LocalStorage::getSyncQueue().empty());
    }

    void importOfflineIsNotQueued() {
        f.cutNetwork();
        const auto outcome = QCoro::waitFor(AcademicsCsvImport::run(f.store(), Kind::Sections, "C1,A", true));
        QVERIFY(outcome.sent);
        QVERIFY(!outcome.success);
        QVERIFY(!outcome.message.isEmpty());
        QVERIFY(LocalStorage::getSyncQueue().empty());
    }

    void nothingSentWithoutRows_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("header only") << Kind::Classes << "Class Name,Class Code"
                                     << "No valid class rows found in CSV text.";
        QTest::newRow("separators only") << Kind::Sections << ",,\n , "
                                         << "No valid section rows found in CSV text.";
        QTest::newRow("short subject lines") << Kind::Subjects << "A,B,C"
                                             << "No valid subject rows found in CSV text.";
        QTest::newRow("bad day after blank lines names the line as pasted")
            << Kind::Schedules << "\n \nC1,A,Monday,P1,Maths\nC1,A,Funday,P1,Maths"
            << "Line 4: \"Funday\" is not a day of the week (Monday to Sunday). Nothing was imported.";
        QTest::newRow("bad day")
            << Kind::Schedules << "C1,A,Funday,P1,Maths"
            << "Line 1: \"Funday\" is not a day of the week (Monday to Sunday). Nothing was "
               "imported.";
    }
    void nothingSentWithoutRows() {
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const auto outcome = QCoro::waitFor(AcademicsCsvImport::run(f.store(), kind, text, true));
        QVERIFY(!outcome.sent);
        QCOMPARE(outcome.message, message);
        QCOMPARE(f.server().requestCount(), 0);
    }

    // ---- Dialogs on the academics screen ----

    void exportDialogs_data() {
        QTest::addColumn<QString>("subpage");
        QTest::addColumn<QString>("classFilter"); // JSON; the page's class filter
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("buttons"); // confirm|cancel
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("copied"); // notification of the confirm button; empty: none
        QTest::newRow("classes") << "classes"
                                 << "null"
                                 << "Export Classes to CSV"
                                 << "2 class records exported (matching website schema)"
                                 << "Copy CSV|Close"
                                 << kBom + "Class Name,Class Code,Sort Order,Status\n"
                                           "\"Class \"\"3\"\"\",\"C3\",1,\"Active\"\n\"Four\",,,\n"
                                 << "Classes CSV copied to clipboard!";
        QTest::newRow("sections under a class filter given as a number")
            << "sections"
            << "4"
            << "Export Sections to CSV"
            << "1 section records exported (matching website schema)"
            << "Copy CSV Again|Close" << kBom + "Class,Section Name,Status\n\"Four\",\"C\",\n"
            << "Sections CSV copied to clipboard!";
        QTest::newRow("subjects")
            << "subjects"
            << "null"
            << "Export Subjects to CSV"
            << "1 subject records exported (matching website schema)"
            << "Copy CSV Again|Close"
            << kBom + "Class,Subject Type,Subject Format,Subject Name,Subject Code,Full Marks,"
                      "Passing Marks,Teacher In Charge,Status\n"
                      "\"Class \"\"3\"\"\",,,\"Maths\",,100.0,,,\n"
            << "Subjects CSV copied to clipboard!";
        QTest::newRow("schedules")
            << "schedules"
            << "null"
            << "Export Schedules (CSV)"
            << "CSV data generated and copied to clipboard"
            << "Done|Cancel"
            << kBom + "Class,Section,Day,Period,Subject,Teacher,Start Time,End Time,Room No,"
                      "Status,Notes\n,,\"Monday\",\"Period 1\",\"Maths\",,,,\"101\",,\n"
            << "";
    }
    void exportDialogs() {
        QFETCH(QString, subpage);
        QFETCH(QString, classFilter);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, buttons);
        QFETCH(QString, text);
        QFETCH(QString, copied);
        seedScreen();
        QVERIFY(f.open(subpage));
        const Json filter = Json::parse(classFilter.toStdString());
        f.screen->state().sectionClassFilter = filter;
        f.screen->state().subjectClassFilter = filter;
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(f.screen->currentPage()->header()->exportButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("exportCsv");
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), title);
        QCOMPARE(d->subtitleLabel()->text(), subtitle);
        QCOMPARE(d->confirmButton()->text() + u'|' + d->cancelButton()->text(), buttons);
        // The text is on the clipboard as soon as the dialog opens, and shown whole.
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QCOMPARE(d->findChild<QPlainTextEdit*>("previewText")->toPlainText(), text);
        QGuiApplication::clipboard()->setText(QStringLiteral("meanwhile"));
        confirm(d);
        QTRY_VERIFY(!f.dialog("exportCsv"));
        QCOMPARE(QGuiApplication::clipboard()->text(), copied.isEmpty() ? QStringLiteral("meanwhile") : text);
        QCOMPARE(f.toast(), copied);
    }

    void nothingToExport_data() {
        QTest::addColumn<QString>("subpage");
        QTest::addColumn<QString>("message");
        QTest::newRow("sections") << "sections"
                                  << "No sections available to export.";
        QTest::newRow("subjects") << "subjects"
                                  << "No subjects available to export.";
    }
    void nothingToExport() {
        QFETCH(QString, subpage);
        QFETCH(QString, message);
        seedScreen();
        QVERIFY(f.open(subpage));
        f.screen->state().sectionClassFilter = Json("99");
        f.screen->state().subjectClassFilter = Json("99");
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(f.screen->currentPage()->header()->exportButton(), Qt::LeftButton);
        QCOMPARE(f.toast(), message);
        QVERIFY(!f.anyDialogOpen());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    void importTemplateAsItOpens() {
        QVERIFY(f.open("sections"));
        QTest::mouseClick(f.screen->currentPage()->header()->importButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("importCsv");
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Import Sections from CSV"));
        QCOMPARE(d->confirmButton()->text(), QStringLiteral("Import Sections"));
        auto* area = d->findChild<QPlainTextEdit*>("csvTextArea");
        // The template is shown, not put in the text.
        QVERIFY(area->toPlainText().isEmpty());
        QCOMPARE(area->placeholderText(), AcademicsCsvImportParser::templateText(Kind::Sections));
        // "Sample CSV" copies the template with a final line feed and leaves the text alone.
        area->setPlainText(QStringLiteral("Class 9,Z"));
        QTest::mouseClick(d->findChild<QPushButton*>("csvSampleButton"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 AcademicsCsvImportParser::templateText(Kind::Sections) + u'\n');
        QCOMPARE(area->toPlainText(), QStringLiteral("Class 9,Z"));
        area->setPlainText(AcademicsCsvImportParser::templateText(Kind::Sections));
        auto* update = d->findChild<QCheckBox*>("csvUpdateExisting");
        QVERIFY(update->isChecked());
        update->setChecked(false);
        f.lists->answerNext("POST", "/academics/sections/import",
                            ScriptedResponse::json(200, Json{{"message", "ok"}}));
        f.server().clear();
        confirm(d);
        QVERIFY(!f.dialog("importCsv"));
        QTRY_COMPARE(f.toast(), QStringLiteral("Successfully imported 4 sections!"));
        QVERIFY(!f.toastIsError());
        const Json body = Json::parse(bodyOf(f.server(), "POST", "/academics/sections/import").toStdString());
        QCOMPARE(body["sections"].size(), std::size_t(4));
        QCOMPARE(body["update_existing"], Json(false));
    }

    void scheduleImportDialog() {
        QVERIFY(f.open("schedules"));
        QTest::mouseClick(f.screen->currentPage()->header()->importButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("importCsv");
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Import Class Schedule from CSV"));
        QCOMPARE(d->findChild<QLabel*>("csvGuideBullets")->text(),
                 AcademicsCsvImportParser::scheduleGuideText());
        auto* area = d->findChild<QPlainTextEdit*>("csvTextArea");
        QVERIFY(area->toPlainText().isEmpty());
        area->setPlainText(kBom + QStringLiteral(" \n "));
        confirm(d);
        QVERIFY(f.dialog("importCsv"));
        QCOMPARE(AppToast::current(d)->text(), QStringLiteral("Please paste CSV data before importing."));
        // "Sample CSV" fills the text area and the clipboard.
        QTest::mouseClick(d->findChild<QPushButton*>("csvSampleButton"), Qt::LeftButton);
        QCOMPARE(area->toPlainText(), AcademicsCsvImportParser::templateText(Kind::Schedules));
        QCOMPARE(QGuiApplication::clipboard()->text(), area->toPlainText());
        f.lists->answerNext("POST", "/academics/schedules/import",
                            ScriptedResponse::json(200, Json{{"data", Json{{"imported_count", 4}}}}));
        f.server().clear();
        confirm(d);
        QTRY_COMPARE(f.toast(), QStringLiteral("Successfully imported 4 schedule periods!"));
        const Json body =
            Json::parse(bodyOf(f.server(), "POST", "/academics/schedules/import").toStdString());
        QCOMPARE(body["schedules"].size(), std::size_t(5));
        QCOMPARE(body["update_existing"], Json(true));
    }

    void importRefusalsAreShown_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("toast");
        QTest::newRow("not a day")
            << "Class,Section,Day,Period,Subject\nC1,A,Mon,P1,Art" << false
            << "Line 2: \"Mon\" is not a day of the week (Monday to Sunday). Nothing was "
               "imported.";
        QTest::newRow("no usable row") << "Class,Section,Day,Period,Subject\n,,,," << false
                                       << "No valid schedule rows found in CSV text.";
        QTest::newRow("refused by the server") << "C1,A,Monday,P1,Art" << true << "Unknown class C1";
    }
    void importRefusalsAreShown() {
        QFETCH(QString, text);
        QFETCH(bool, refuse);
        QFETCH(QString, toast);
        QVERIFY(f.open("schedules"));
        if (refuse)
            f.refuseNext("POST", "/academics/schedules/import", 422, "Unknown class C1");
        QTest::mouseClick(f.screen->currentPage()->header()->importButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("importCsv");
        d->findChild<QPlainTextEdit*>("csvTextArea")->setPlainText(text);
        f.server().clear();
        confirm(d);
        QTRY_COMPARE(f.toast(), toast);
        QVERIFY(f.toastIsError());
        QCOMPARE(changesSent(f.server()).size(), refuse ? 1 : 0);
        QVERIFY(LocalStorage::getSyncQueue().empty());
    }

    void openFile_data() {
        QTest::addColumn<qint64>("size"); // bytes of the file; -1: no file chosen
        QTest::addColumn<bool>("loaded");
        QTest::newRow("small file") << qint64(40) << true;
        QTest::newRow("just at the cap") << qint64(CsvImportDialog::maxTextLength) << true;
        QTest::newRow("over the cap") << qint64(CsvImportDialog::maxTextLength) + 1 << false;
        QTest::newRow("nothing chosen") << qint64(-1) << false;
    }
    void openFile() {
        QFETCH(qint64, size);
        QFETCH(bool, loaded);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("classes.csv"));
        QByteArray content = "Class Name,Class Code\nClass 7,C7\n";
        if (size >= 0) {
            // Padded with short lines: a line is capped far below the file.
            while (content.size() < size)
                content += QByteArray(std::min<qint64>(80, size - content.size()), ' ') + '\n';
            content.truncate(size);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), size);
        }
        CsvImportDialog::setFileChooser([&](QWidget*) { return size >= 0 ? path : QString(); });
        QVERIFY(f.open("classes"));
        QTest::mouseClick(f.screen->currentPage()->header()->importButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("importCsv");
        auto* area = d->findChild<QPlainTextEdit*>("csvTextArea");
        QTest::mouseClick(d->findChild<QPushButton*>("csvOpenFileButton"), Qt::LeftButton);
        CsvImportDialog::setFileChooser({});
        // A big file goes in over several passes of the event loop.
        QTRY_COMPARE(area->toPlainText(), loaded ? QString::fromUtf8(content) : QString());
        if (size > CsvImportDialog::maxTextLength)
            QCOMPARE(AppToast::current(d)->text(),
                     QStringLiteral("The file is larger than 1024 KB and was not read."));
    }

private:
    void seedScreen() {
        f.seed("classes",
               Json::parse(R"([{"id":3,"class_name":"Class \u00223\u0022","class_code":"C3","sort_order":1,)"
                           R"("status":"Active"},{"id":4,"name":"Four"}])"));
        f.seed("sections", Json::parse(R"([{"id":7,"class_id":3,"section_name":"A","status":"Active"},)"
                                       R"({"id":9,"class_id":"4","section_name":"C"}])"));
        f.seed("subjects",
               Json::parse(R"([{"id":12,"class_id":3,"subject_name":"Maths","full_marks":100.0}])"));
        f.seed("schedules",
               Json::parse(R"([{"id":1,"class_id":3,"day_of_week":"Monday","period_name":"Period 1",)"
                           R"("subject_name":"Maths","room_no":"101"}])"));
    }

    Fixture f;
};

QTEST_MAIN(AcademicsCsvTest)
#include "tst_academics_csv.moc"
