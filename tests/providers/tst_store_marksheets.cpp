/*
 * Checks how the store's marksheet part behaves when the server answers, refuses or stays silent.
 * Before a test runs, the fixture is set up, a school is saved and the server is told to drop
 * unscripted requests. A test then seeds the local cache, scripts the routes it needs and runs a
 * fetch or save coroutine to its end. It compares the returned view, the cache entries, the
 * recorded requests and the store's error text. Where the server gives no usable answer, the
 * expected views are built from the seeded lists, so expectations and seeds must change together.
 */
#include "tst_store_modules_fixture.h"

#include "core/storage/LocalStorage.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/ExamsStore.h"
#include "providers/school_data/MarksheetStore.h"
#include "services/SyncService.h"
#include "support/TestSupport.h"

#include <QTest>

#include <QCoroTask>

#include <memory>

namespace {

using ExamId = ExamId;
using ClassId = ClassId;
using SectionId = SectionId;
using StudentId = StudentId;

using store_test::cached;
using store_test::maybe;
using store_test::parsed;
using store_test::target;

} // namespace

class StoreMarksheetsTest : public QObject {
    Q_OBJECT

private:
    // Shared by the tests but set up in init() and torn down in cleanup(), which Qt Test runs
    // around each test function and data row, so no test relies on another's state.
    StoreFixture f;

    // Writes the four cached lists that offline views are built from. A failing QVERIFY here
    // leaves this helper but not the calling test, which goes on with partial seeds although it is
    // already marked as failed.
    void seedLists() {
        QVERIFY(
            LocalStorage::setCachedData("exams_list", Json::array({Json{{"id", 11}, {"name", "Midterm"}}})));
        // The second class has its id as text, "3", which offlineTemplates() uses to check that it
        // does not match the number 3.
        QVERIFY(LocalStorage::setCachedData(
            "academics_classes", Json::array({Json{{"id", 5}, {"class_name", "Five"}}, Json{{"id", "3"}}})));
        // One section for each of two classes, so a roster for class 5 has to drop section 1.
        QVERIFY(LocalStorage::setCachedData(
            "academics_sections",
            Json::array({Json{{"id", 1}, {"class_id", 4}}, Json{{"id", 2}, {"class_id", 5}}})));
        // Four students are in class 5 and one, 40, is in class 4. Those in class 5 differ in how
        // they carry their section: an id, a nested object without a name, a plain name, or
        // nothing. "X1" is an id that is not a number.
        QVERIFY(LocalStorage::setCachedData(
            "students_list",
            Json::array({Json{{"id", 31}, {"class_id", 5}, {"section_id", 2}, {"name", "Asha"}},
                         Json{{"id", 32}, {"class_id", 5}, {"section", {{"id", 2}}}},
                         Json{{"id", 33}, {"class_id", 5}, {"section_name", "B"}, {"roll_number", 4}},
                         Json{{"id", "X1"}, {"class_id", 5}}, Json{{"id", 40}, {"class_id", 4}}})));
    }

private Q_SLOTS:
    void init() {
        QVERIFY(f.setUp());
        // The bulk views built offline take their "school" block from this record.
        QVERIFY(LocalStorage::setSchool(Json{{"id", 7}, {"name", "Green Valley School"}}));
        // A request that no route matches gets no answer, so a test that scripts nothing exercises
        // the offline path.
        f.server().setDefault(ScriptedResponse::dropped());
    }
    void cleanup() { f.tearDown(); }

    // An id of -1 means the argument is not passed. Its parameter is then missing from the path,
    // and the cache key holds "def" for exam or class and "all" for section: 3, 5, -1 gives
    // exam_id=3&class_id=5 and exam_marksheets_3_5_all.
    void rosterRequest_data() {
        QTest::addColumn<int>("examId");
        QTest::addColumn<int>("classId");
        QTest::addColumn<int>("sectionId");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        QTest::newRow("exam and class") << 3 << 5 << -1 << "/exams/marksheets?exam_id=3&class_id=5"
                                        << "exam_marksheets_3_5_all";
        QTest::newRow("no id") << -1 << -1 << -1 << "/exams/marksheets"
                               << "exam_marksheets_def_def_all";
        QTest::newRow("section only") << -1 << -1 << 2 << "/exams/marksheets?section_id=2"
                                      << "exam_marksheets_def_def_2";
    }
    void rosterRequest() {
        QFETCH(int, examId);
        QFETCH(int, classId);
        QFETCH(int, sectionId);
        QFETCH(QString, path);
        QFETCH(QString, key);
        seedLists();
        // Set as the default answer and not as a route, so a wrong path is still answered and
        // shows up in the path comparison below.
        f.server().setDefault(ScriptedResponse::json(200, Json{{"data", {{"students", Json::array()}}}}));
        const JsonPtr view =
            QCoro::waitFor(f.store->marksheets().fetchExamMarksheets(
                               maybe<ClassId>(classId), maybe<ExamId>(examId), maybe<SectionId>(sectionId)))
                .view;
        QCOMPARE(target(f.server().lastRequest()), path);
        // The view is the content of "data", without the wrapper.
        QCOMPARE_JSON(*view, Json({{"students", Json::array()}}));
        QCOMPARE_JSON(cached(key), *view);
    }

    // With the request dropped, the roster is put together from the exams, classes, sections and
    // students lists.
    void offlineRoster() {
        seedLists();
        const JsonPtr view =
            QCoro::waitFor(f.store->marksheets().fetchExamMarksheets(ClassId(5), ExamId(11), std::nullopt))
                .view;
        QCOMPARE_JSON((*view)["selected_exam"]["id"], Json(11));
        QCOMPARE_JSON((*view)["selected_class"]["id"], Json(5));
        QCOMPARE_JSON((*view)["sections"], Json::parse(R"([{"id":2,"class_id":5}])"));
        // The key is present with null when no section was asked for.
        QCOMPARE_JSON((*view)["selected_section_id"], Json());
        const Json& students = (*view)["students"];
        // Students 31, 32, 33 and "X1" are in class 5; student 40 is left out. The text id does
        // not keep a student off the roster.
        QCOMPARE(students.size(), std::size_t(4));
        // Pins the whole row, including the fill-ins for fields the student lacks: "-" for the
        // roll number, an empty admission number, null for parents, birth date and result. Student
        // 31 has a section_id but no section name, which gives "Default".
        QCOMPARE_JSON(students[0],
                      Json::parse(R"({"id":31,"roll_number":"-","admission_number":"","name":"Asha",)"
                                  R"("father_name":null,"mother_name":null,"dob":null,)"
                                  R"("section_name":"Default","result":null})"));
        // A "section" object without a name gives null, not the default.
        QCOMPARE_JSON(students[1]["section_name"], Json());
        QCOMPARE_JSON(students[2]["section_name"], Json("B"));
        // A roll number that exists keeps its JSON type: 4 stays a number, while the fill-in is
        // text.
        QCOMPARE_JSON(students[2]["roll_number"], Json(4));
    }

    // ---- Single sheets ----

    void singleSheetFromTheServer() {
        f.server().on("GET", "/exams/11/marksheets/31",
                      ScriptedResponse::json(
                          200, Json{{"data", {{"student", {{"id", 31}}}, {"subjects", Json::array()}}}}));
        const JsonPtr sheet =
            QCoro::waitFor(f.store->marksheets().fetchSingleMarksheet(ExamId(11), StudentId(31))).view;
        QVERIFY(sheet);
        // A fetched sheet is stored under exam id then student id, the key the offline lookup
        // reads in the next test.
        QCOMPARE_JSON(cached("marksheet_preview_11_31"), *sheet);
    }

    // "answered" means the server replies with a 404; otherwise the request is dropped. The
    // message of the "cached" row is not compared, since that row returns a sheet.
    void singleSheetWithoutTheServer_data() {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("inCache");
        QTest::addColumn<QString>("message");
        QTest::newRow("cached") << false << true << QString();
        QTest::newRow("not cached, no answer") << false << false << MarksheetStore::marksheetOfflineText;
        // When the server does reply, its own message reaches the user instead of the offline
        // text.
        QTest::newRow("not cached, refused") << true << false << QStringLiteral("No marks for this student.");
    }
    void singleSheetWithoutTheServer() {
        QFETCH(bool, answered);
        QFETCH(bool, inCache);
        QFETCH(QString, message);
        // The lists know both exam 11 and student 31, so there is enough data here to invent a
        // sheet; the test expects none.
        seedLists();
        // The entry is stored inside a "data" wrapper, and the sheet is expected without it, so
        // unwrapping applies to cached content too.
        if (inCache)
            QVERIFY(LocalStorage::setCachedData("marksheet_preview_11_31", Json{{"data", {{"kept", true}}}}));
        if (answered)
            f.server().on("GET", "/exams/11/marksheets/31",
                          ScriptedResponse::json(404, Json{{"message", "No marks for this student."}}));
        const JsonPtr sheet =
            QCoro::waitFor(f.store->marksheets().fetchSingleMarksheet(ExamId(11), StudentId(31))).view;
        if (inCache) {
            QCOMPARE_JSON(*sheet, Json({{"kept", true}}));
        } else {
            // Never a made-up sheet for a real student.
            QVERIFY(!sheet);
            QCOMPARE(f.store->errorMessage(), message);
        }
    }

    // Exams 1 and 2 are refused before the network is touched, for single and bulk sheets alike.
    // The count of zero requests at the end covers both calls.
    void sheetsOfASampleExamAreNotRequested() {
        QVERIFY(!QCoro::waitFor(f.store->marksheets().fetchSingleMarksheet(ExamId(1), StudentId(31))));
        QCOMPARE(f.store->errorMessage(), ExamsStore::sampleExamText);
        QVERIFY(
            !QCoro::waitFor(f.store->marksheets().fetchBulkMarksheets(ClassId(5), ExamId(2), std::nullopt)));
        QCOMPARE(f.server().requestCount(), 0);
    }

    // ---- Bulk sheets ----

    void bulkFromTheServer() {
        // The route is given without a query; the section filter is checked separately through the
        // full target of the recorded request.
        f.server().on("GET", "/exams/11/marksheets-bulk/5",
                      ScriptedResponse::json(200, Json{{"marksheets", Json::array()}}));
        const JsonPtr view =
            QCoro::waitFor(f.store->marksheets().fetchBulkMarksheets(ClassId(5), ExamId(11), SectionId(2)))
                .view;
        QCOMPARE(target(f.server().lastRequest()),
                 QStringLiteral("/exams/11/marksheets-bulk/5?section_id=2"));
        // The key order is exam, class, section: 11, 5, 2.
        QCOMPARE_JSON(cached("marksheet_bulk_11_5_2"), *view);
    }

    // After the first unanswered request the remaining sheets come from the cache at once.
    void bulkWithoutTheServer_data() {
        QTest::addColumn<bool>("bulkAnswered");
        QTest::addColumn<QStringList>("asked");
        // A dropped bulk request already shows that the server is out of reach, so no sheet is
        // requested singly.
        QTest::newRow("bulk request unanswered") << false << QStringList({"/exams/11/marksheets-bulk/5"});
        // A refused bulk request is still an answer, so the sheets are tried one by one. The
        // request for student 31 is dropped, and 32 and 33 are then looked up in the cache without
        // a request.
        QTest::newRow("bulk refused, first sheet unanswered")
            << true << QStringList({"/exams/11/marksheets-bulk/5", "/exams/11/marksheets/31"});
    }
    void bulkWithoutTheServer() {
        QFETCH(bool, bulkAnswered);
        QFETCH(QStringList, asked);
        seedLists();
        if (bulkAnswered)
            f.server().on("GET", "/exams/11/marksheets-bulk/5",
                          ScriptedResponse::json(500, Json{{"message", "Server error"}}));
        // Student 33 is the one member of class 5 with a cached sheet, which makes the result
        // partial.
        QVERIFY(LocalStorage::setCachedData("marksheet_preview_11_33", Json{{"student", {{"id", 33}}}}));
        const JsonPtr view =
            QCoro::waitFor(f.store->marksheets().fetchBulkMarksheets(ClassId(5), ExamId(11), std::nullopt))
                .view;
        // Collects each path once, in order of first use, so repeated attempts at the same path do
        // not affect the comparison.
        QStringList paths;
        for (const auto& request : f.server().requests())
            if (!paths.contains(request.path))
                paths << request.path;
        QCOMPARE(paths, asked);
        QVERIFY(view);
        QCOMPARE_JSON((*view)["marksheets"], Json::parse(R"([{"student":{"id":33}}])"));
        // Students 31 and 32 have no sheet and are reported by id. "X1" appears neither here nor
        // among the sheets, although the offline roster lists it.
        QCOMPARE_JSON((*view)["unavailable_student_ids"], Json::parse("[31,32]"));
        QCOMPARE_JSON(
            (*view)["school"],
            Json::parse(
                R"({"name":"Green Valley School","address":"","school_code":"","contact_number":"","logo":null})"));
        QCOMPARE_JSON((*view)["exam"], Json::parse(R"({"id":11,"name":"Midterm"})"));
        QCOMPARE_JSON((*view)["class"], Json::parse(R"({"id":5,"class_name":"Five"})"));
        // The bulk key holds complete server answers. A partial view stored there could later pass
        // for the whole class.
        QVERIFY(!LocalStorage::getCachedData("marksheet_bulk_11_5_all"));
    }

    // With no cached sheet for the class, the result is a failure with the offline text, not a
    // view with an empty list.
    void bulkWithNothingAvailable() {
        seedLists();
        QVERIFY(
            !QCoro::waitFor(f.store->marksheets().fetchBulkMarksheets(ClassId(5), ExamId(11), std::nullopt)));
        QCOMPARE(f.store->errorMessage(), MarksheetStore::marksheetOfflineText);
    }

    // Neither class 4 nor exam 9 is in the seeded lists, but student 40 of class 4 is. The first
    // call fails because that student has no cached sheet; the second succeeds once the sheet is
    // added.
    void bulkOfAnUncachedClass() {
        seedLists();
        const JsonPtr view =
            QCoro::waitFor(f.store->marksheets().fetchBulkMarksheets(ClassId(4), ExamId(9), std::nullopt))
                .view;
        QVERIFY(!view);
        QVERIFY(LocalStorage::setCachedData("marksheet_preview_9_40", Json{{"ok", 1}}));
        const JsonPtr next =
            QCoro::waitFor(f.store->marksheets().fetchBulkMarksheets(ClassId(4), ExamId(9), std::nullopt))
                .view;
        // Names missing from the lists are replaced: the class gets "Class " plus its id, the exam
        // gets "Examination".
        QCOMPARE_JSON((*next)["class"], Json::parse(R"({"id":4,"class_name":"Class 4"})"));
        QCOMPARE_JSON((*next)["exam"], Json::parse(R"({"id":9,"name":"Examination"})"));
        // The key is left out entirely when no sheet is missing, so readers must not expect an
        // empty array.
        QVERIFY(!next->contains("unavailable_student_ids"));
    }

    // ---- Templates ----

    void offlineTemplates_data() {
        // The expected class is kept as JSON text and parsed in the test, with "null" for no
        // match. Class 5 is found in the seeds, 3 is not because the seeded id is text, and -1
        // asks for the school default.
        QTest::addColumn<int>("classId");
        QTest::addColumn<QByteArray>("selected");
        QTest::addColumn<QString>("path");
        QTest::newRow("class by value")
            << 5 << QByteArray(R"({"id":5,"class_name":"Five"})") << "/exams/marksheets-templates?class_id=5";
        QTest::newRow("text id is not the number")
            << 3 << QByteArray("null") << "/exams/marksheets-templates?class_id=3";
        QTest::newRow("school default") << -1 << QByteArray("null") << "/exams/marksheets-templates";
    }
    void offlineTemplates() {
        QFETCH(int, classId);
        QFETCH(QByteArray, selected);
        QFETCH(QString, path);
        seedLists();
        const JsonPtr view =
            QCoro::waitFor(f.store->marksheets().fetchMarksheetTemplates(maybe<ClassId>(classId))).view;
        // The server is asked first; the built-in design checked below is what remains after the
        // request is dropped.
        QCOMPARE(target(f.server().lastRequest()), path);
        QCOMPARE_JSON((*view)["selected_class"], parsed(selected));
        QCOMPARE_JSON((*view)["custom_class_ids"], Json::parse("[1,2]"));
        const Json& design = (*view)["template"];
        QCOMPARE_JSON(design["name"], Json("Standard Marksheet"));
        QCOMPARE_JSON(design["margin_top"], Json(15));
        QCOMPARE_JSON(design["show_watermark"], Json(false));
        // Pins the number of fields in the built-in design, so adding or removing one means
        // updating this count.
        QCOMPARE(design.size(), std::size_t(26));
    }

    // The class for the fetch after saving comes from the design itself. A text id such as "7" is
    // accepted there, and a design without a class leads to the school default.
    void saveTemplate_data() {
        QTest::addColumn<QByteArray>("design");
        QTest::addColumn<QString>("refetched");
        QTest::newRow("class as text")
            << QByteArray(R"({"class_id":"7","name":"T"})") << "/exams/marksheets-templates?class_id=7";
        QTest::newRow("no class") << QByteArray(R"({"name":"T"})") << "/exams/marksheets-templates";
    }
    void saveTemplate() {
        QFETCH(QByteArray, design);
        QFETCH(QString, refetched);
        f.server().on("POST", "/exams/marksheets-templates",
                      ScriptedResponse::json(200, Json{{"message", "ok"}}));
        f.server().on("GET", "/exams/marksheets-templates",
                      ScriptedResponse::json(200, Json{{"template", 1}}));
        QVERIFY(QCoro::waitFor(f.store->marksheets().saveMarksheetTemplate(parsed(design))));
        // The design is posted unchanged, so "7" stays text in the body. The lookup names the
        // method because the save and the fetch share one path.
        QCOMPARE_JSON(f.server().requests("POST", "/exams/marksheets-templates").first().json(),
                      parsed(design));
        // The last request being the fetch shows that the templates are loaded again after the
        // save.
        QCOMPARE(target(f.server().lastRequest()), refetched);
    }

    // Saving and resetting share one rule: while offline they fail with an error text.
    void templateChangesNeedTheServer_data() {
        QTest::addColumn<bool>("reset");
        QTest::newRow("save") << false;
        QTest::newRow("reset") << true;
    }
    void templateChangesNeedTheServer() {
        QFETCH(bool, reset);
        f.setOnline(false);
        const bool ok =
            QCoro::waitFor(reset ? f.store->marksheets().resetMarksheetTemplate(ClassId(4))
                                 : f.store->marksheets().saveMarksheetTemplate(Json{{"class_id", 4}}))
                .ok();
        QVERIFY(!ok);
        QVERIFY(!f.store->errorMessage().isEmpty());
        // Nothing is queued for a later sync, so a change made offline is not sent once the
        // connection returns.
        QCOMPARE(f.sync->queueCount(), 0);
    }

    void resetTemplate() {
        f.server().on("POST", "/exams/marksheets-templates/reset",
                      ScriptedResponse::json(200, Json{{"message", "ok"}}));
        f.server().on("GET", "/exams/marksheets-templates",
                      ScriptedResponse::json(200, Json{{"active_template", Json{{"template", 2}}}}));
        QVERIFY(QCoro::waitFor(f.store->marksheets().resetMarksheetTemplate(ClassId(4))));
        QCOMPARE_JSON(f.server().requests("POST", "/exams/marksheets-templates/reset").first().json(),
                      Json::parse(R"({"class_id":4})"));
        // This entry can come only from the GET answer, so the reset also refreshes the cached
        // templates of class 4.
        QCOMPARE_JSON(cached("marksheet_templates_4"), Json({{"active_template", Json{{"template", 2}}}}));
    }
};

// Runs with a QCoreApplication and no GUI, which still gives the event loop that QCoro::waitFor
// needs. The .moc include has to follow because the Q_OBJECT class is defined in this .cpp and not
// in a header.
QTEST_GUILESS_MAIN(StoreMarksheetsTest)
#include "tst_store_marksheets.moc"
