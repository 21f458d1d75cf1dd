/*
 * Exercises the exam part of the store against a scripted server, a local cache and a sync queue,
 * all reached through one fixture. A test usually seeds cached lists, scripts the server's
 * answers, runs one store call to its end with QCoro::waitFor, and then checks the returned view
 * or result, the requests sent, the cache entries and the queue. The cases separate three outcomes
 * that the store treats differently: an answer with data, a refusal by status code, and no answer
 * at all. Sample exams, shown while no exam list is cached, form a fourth path that stays local.
 */
#include "tst_store_modules_fixture.h"

#include "core/storage/LocalStorage.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/ExamsStore.h"
#include "services/SyncService.h"
#include "support/TestSupport.h"

#include <QTest>

#include <QCoroTask>

#include <memory>

namespace {

using ExamId = ExamId;
using ClassId = ClassId;
using SectionId = SectionId;
using SubjectId = SubjectId;

using store_test::cached;
using store_test::maybe;
using store_test::parsed;
using store_test::target;

} // namespace

// Qt Test runs each private slot as a test, calling init() before and cleanup() after every one,
// and again for every data row. A slot named with the suffix _data fills the table from which the
// test of the same name reads its columns with QFETCH, so column names and types must match
// between the two.
class StoreExamsTest : public QObject {
    Q_OBJECT

private:
    // One fixture serves the whole run, because Qt Test uses a single object for all slots. What
    // keeps tests apart is setUp() and tearDown() around each of them.
    StoreFixture f;

    // Fills the five cached lists from which offline views are built. The ids are chosen to
    // exercise the filters, and many expected values below depend on them, so a change here means
    // rechecking those. Having any exam list cached also switches the samples off, which is why
    // tests of real exams call this first.
    void seedLists() {
        // Position and id differ on purpose: index 0 is exam 11 and index 1 is exam 12, so a test
        // can tell whether an operation used the position or the id. Only exam 11 carries classes.
        QVERIFY(LocalStorage::setCachedData(
            "exams_list", Json::array({Json{{"id", 11}, {"name", "Midterm"}, {"classes", {{{"id", 5}}}}},
                                       Json{{"id", 12}, {"name", "Final"}}})));
        QVERIFY(LocalStorage::setCachedData(
            "academics_classes",
            Json::array({Json{{"id", 4}, {"class_name", "Four"}}, Json{{"id", 5}, {"class_name", "Five"}}})));
        // Section 2 holds its class_id as the text "5" while section 1 uses a number. The results
        // view for class 5 must still find section 2, so matching has to accept both forms.
        QVERIFY(LocalStorage::setCachedData(
            "academics_sections",
            Json::array({Json{{"id", 1}, {"class_id", 4}}, Json{{"id", 2}, {"class_id", "5"}}})));
        // Covers each format case: theory, both, practical and none. Subject 23 has no class_id
        // and therefore counts for every class in the timetable view, while 21 belongs to class 4
        // and must be left out for class 5.
        QVERIFY(LocalStorage::setCachedData(
            "academics_subjects",
            Json::array({Json{{"id", 21}, {"class_id", 4}, {"format", "Theory"}},
                         Json{{"id", 22}, {"class_id", 5}, {"format", "Both"}},
                         Json{{"id", 23}, {"format", "Practical"}}, Json{{"id", 24}, {"class_id", 5}}})));
        // For class 5 and section 2 only student 31 fits: 32 is in section 3, 33 is in class 4,
        // and 34 has neither class nor section.
        QVERIFY(LocalStorage::setCachedData(
            "students_list", Json::array({Json{{"id", 31}, {"class_id", 5}, {"section_id", 2}},
                                          Json{{"id", 32}, {"class_id", "5"}, {"section_id", 3}},
                                          Json{{"id", 33}, {"class_id", 4}}, Json{{"id", 34}}})));
    }

private Q_SLOTS:
    // The default answer is a 500, so a request that a test did not script is refused instead of
    // quietly succeeding. Tests that need something else replace the default or script a path
    // after this.
    void init() {
        QVERIFY(f.setUp());
        f.server().setDefault(ScriptedResponse::json(500, Json{{"message", "Server error"}}));
    }
    void cleanup() { f.tearDown(); }

    // The checks are made by the compiler, so a broken rule stops the build rather than failing at
    // run time. An id of one kind must not become another, even explicitly, and a bare number must
    // not turn into an id without an explicit constructor call.
    void idsCannotBeSwapped() {
        static_assert(!std::is_convertible_v<ClassId, ExamId>);
        static_assert(!std::is_convertible_v<qint64, ExamId>);
        static_assert(!std::is_constructible_v<ExamId, ClassId>);
    }

    // ---- Examination list and samples ----

    void samplesWhileNothingIsCached() {
        // With no exam list cached the store hands out four built-in exams, each marked is_sample.
        const JsonPtr samples = f.store->exams().exams();
        QCOMPARE(samples->size(), std::size_t(4));
        QCOMPARE_JSON((*samples)[0]["name"], Json("Half-Yearly Examination 2026"));
        QCOMPARE_JSON((*samples)[3]["classes"],
                      Json::parse(R"([{"id":4,"class_name":"Class 9"},{"id":5,"class_name":"Class 10"}])"));
        for (const Json& exam : *samples)
            QCOMPARE_JSON(exam["is_sample"], Json(true));
        // Reading the samples must not write them to the cache. If it did, they would from then on
        // count as a real list.
        QVERIFY(!LocalStorage::getCachedData("exams_list"));
        // Only ids 1 to 4 are samples, so 5 is the first id outside the range.
        QVERIFY(f.store->exams().isSampleExam(ExamId(1)));
        QVERIFY(!f.store->exams().isSampleExam(ExamId(5)));
        seedLists();
        // Compares the pointers, not the contents: once a list is cached, the store shares that
        // very object instead of building a copy.
        QCOMPARE(f.store->exams().exams().get(), LocalStorage::getCachedData("exams_list").get());
        // The seeded list holds only 11 and 12, yet id 1 is no longer a sample. What decides is
        // whether a list is cached, not whether the id appears in it.
        QVERIFY(!f.store->exams().isSampleExam(ExamId(1)));
    }

    // Nothing that names a sample examination reaches the server or the queue.
    void samplesAreNeverSent_data() {
        // Seven operations, each online and offline, make fourteen rows. Offline matters as well,
        // because there a real change would go to the queue instead of failing.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("online");
        for (const bool online : {true, false}) {
            for (const char* operation :
                 {"updateExam", "deleteExam", "createSample", "saveExamSchedule", "saveExamMarks",
                  "calculateExamResults", "togglePublishExamResults"})
                QTest::addRow("%s, %s", operation, online ? "online" : "offline") << operation << online;
        }
    }
    void samplesAreNeverSent() {
        QFETCH(QString, operation);
        QFETCH(bool, online);
        f.setOnline(online);
        // Taken from the store itself, so it carries the is_sample mark. createSample passes it on
        // as a new exam, which shows that the mark in the payload is enough for a refusal even
        // though no existing exam is addressed.
        const Json sample = (*f.store->exams().exams())[0];
        ExamsStore& s = f.store->exams();
        // The lambdas name the sample in different ways: by list position for update and delete,
        // by typed id for the timetable, results and publishing, and by the exam_id inside the
        // payload for marks. Each route needs its own check in the store.
        const bool ok = StoreFixture::runNamed(
            operation,
            {{"updateExam", [&] { return s.updateExam(0, sample); }},
             {"deleteExam", [&] { return s.deleteExam(0); }},
             {"createSample", [&] { return s.createExam(sample); }},
             {"saveExamSchedule", [&] { return s.saveExamSchedule(ClassId(1), ExamId(1), Json::array()); }},
             {"saveExamMarks",
              [&] {
                  return s.saveExamMarks(Json{{"exam_id", 2}, {"marks", Json::array()}});
              }},
             {"calculateExamResults",
              [&] { return s.calculateExamResults(ClassId(1), ExamId(3), std::nullopt); }},
             {"togglePublishExamResults",
              [&] { return s.togglePublishExamResults(ExamId(4), ClassId(1), std::nullopt); }}});
        // The refusal must be complete: a failed result, the fixed sample text as the error, no
        // request, no queue entry, and still no cached exam list.
        QVERIFY(!ok);
        QCOMPARE(f.store->errorMessage(), ExamsStore::sampleExamText);
        QCOMPARE(f.server().requestCount(), 0);
        QCOMPARE(f.sync->queueCount(), 0);
        QVERIFY(!LocalStorage::getCachedData("exams_list"));
    }

    // Without a seeded list exam 2 is a sample, so all three fetches must answer locally. The exam
    // stands under "exam" in the timetable and marks views, and under "selected_exam" in the
    // results view.
    void viewsOfASampleAreNotRequested() {
        const JsonPtr schedule =
            QCoro::waitFor(f.store->exams().fetchExamSchedule(std::nullopt, ExamId(2))).view;
        const JsonPtr marks = QCoro::waitFor(f.store->exams().fetchExamMarks(std::nullopt, ExamId(2),
                                                                             std::nullopt, std::nullopt))
                                  .view;
        const JsonPtr results =
            QCoro::waitFor(f.store->exams().fetchExamResults(std::nullopt, ExamId(2), std::nullopt)).view;
        QCOMPARE(f.server().requestCount(), 0);
        QCOMPARE_JSON((*schedule)["exam"]["id"], Json(2));
        QCOMPARE_JSON((*marks)["exam"]["is_sample"], Json(true));
        QCOMPARE_JSON((*results)["selected_exam"]["id"], Json(2));
    }

    // Views a real examination 1 left in the cache are never shown for sample 1 once the school
    // has no examination listed: a sample's view is its own.
    void aSampleNeverShowsARealExamsCachedViews() {
        // The keys must be exactly those the fetches below would use, or the test would pass
        // without proving anything. Absent ids are written "default" in marks and timetable keys
        // but "def" in results keys, and an absent section is "all".
        LocalStorage::setCachedData(
            "exam_marks_1_default_default_all",
            Json::parse(R"({"exam":{"id":1,"name":"Real Finals"},"students":[{"id":7,"name":"Asha",
                "theory_marks":88}]})"));
        LocalStorage::setCachedData("exam_schedule_1_default",
                                    Json::parse(R"({"exam":{"id":1,"name":"Real Finals"},"schedules":[
                                        {"subject_id":3,"exam_date":"2026-03-02"}]})"));
        LocalStorage::setCachedData("exam_results_1_def_all",
                                    Json::parse(R"({"exam":{"id":1,"name":"Real Finals"},"results":[
                                        {"student_id":7,"percentage":88}]})"));
        // Confirms the starting point: views of exam 1 are cached, but no exam list is, so id 1
        // now means the sample.
        QVERIFY(f.store->exams().isSampleExam(ExamId(1)));
        const StoreView marks = QCoro::waitFor(
            f.store->exams().fetchExamMarks(std::nullopt, ExamId(1), std::nullopt, std::nullopt));
        const StoreView schedule =
            QCoro::waitFor(f.store->exams().fetchExamSchedule(std::nullopt, ExamId(1)));
        const StoreView results =
            QCoro::waitFor(f.store->exams().fetchExamResults(std::nullopt, ExamId(1), std::nullopt));
        QCOMPARE(f.server().requestCount(), 0);
        // A sample's view counts as a finished result, not as a failure or a fallback. Searching
        // the dumped text catches the real exam's name at any depth, not just in the field where
        // it is expected.
        for (const StoreView* view : {&marks, &schedule, &results}) {
            QVERIFY(view->view);
            QVERIFY(view->result.isDone());
            QCOMPARE_JSON((*view->view)["exam"]["is_sample"], Json(true));
            QVERIFY(view->view->dump().find("Real Finals") == std::string::npos);
        }
        // 88 is the mark planted in the cached marks view, so this catches a mix where the exam is
        // the sample's but the students' marks are the real ones.
        QVERIFY(marks.view->dump().find("88") == std::string::npos);
    }

    // Each row gives the input and the request or queue text expected from it. The index is a
    // position in the cached list, and -1 marks a create, which does not read it.
    void examChanges_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("queueText");
        QTest::newRow("create") << "create" << -1 << QByteArray(R"({"name":"Unit Test 2"})") << "POST"
                                << "/exams" << QByteArray(R"({"name":"Unit Test 2"})")
                                << "Scheduled exam: Unit Test 2 (Offline)";
        // Position 1 is exam 12 in the seeded list. Its id goes into the path and is also added to
        // the body, although the payload holds only a name.
        QTest::newRow("update by position")
            << "update" << 1 << QByteArray(R"({"name":"Finals"})") << "PUT"
            << "/exams/12" << QByteArray(R"({"id":12,"name":"Finals"})") << "Updated exam: Finals";
        // The queue text takes the name from the payload and not from the cached exam, so a change
        // of status alone leaves it empty after the colon.
        QTest::newRow("update without name")
            << "update" << 0 << QByteArray(R"({"status":"Done"})") << "PUT"
            << "/exams/11" << QByteArray(R"({"id":11,"status":"Done"})") << "Updated exam: ";
        // The seeded list has two exams, so position 7 names none, and the update turns into a
        // POST to /exams with no id added.
        QTest::newRow("update past the end creates")
            << "update" << 7 << QByteArray(R"({"name":"New"})") << "POST"
            << "/exams" << QByteArray(R"({"name":"New"})") << "Scheduled exam: New (Offline)";
        QTest::newRow("delete") << "delete" << 1 << QByteArray() << "DELETE"
                                << "/exams/12" << QByteArray("{}") << "Deleted examination term (Offline)";
    }
    // Sent when online (the exams fetched again), refused by the server, queued when offline.
    void examChanges() {
        QFETCH(QString, operation);
        QFETCH(int, index);
        QFETCH(QByteArray, payload);
        // The lists are seeded in prepare, since the positions mean nothing without them. The
        // check in afterDone polls with QTRY_COMPARE because the new GET /exams may still be under
        // way when the operation itself has finished.
        f.verifyOperation(
            [&] {
                ExamsStore& s = f.store->exams();
                return StoreFixture::startNamed(
                    operation, {{"create", [&] { return s.createExam(parsed(payload)); }},
                                {"update", [&] { return s.updateExam(index, parsed(payload)); }},
                                {"delete", [&] { return s.deleteExam(index); }}});
            },
            {.prepare = [&] { seedLists(); },
             .afterDone = [&] { QTRY_COMPARE(f.server().requests("GET", "/exams").size(), 1); }});
    }

    // Position 2 is the first one past the two seeded exams. Unlike an update past the end, which
    // creates, a delete there fails locally: an error text is set, nothing is sent and the cached
    // list keeps both entries.
    void deleteOutOfRangeSays() {
        seedLists();
        QVERIFY(!QCoro::waitFor(f.store->exams().deleteExam(2)));
        QVERIFY(!f.store->errorMessage().isEmpty());
        QCOMPARE(f.server().requestCount(), 0);
        QCOMPARE(cached("exams_list").size(), std::size_t(2));
    }

    // ---- Views: cache keys, requests and the network-first order ----

    void viewRequests_data() {
        // An id of -1 stands for "not given" and becomes an empty optional through maybe(). The
        // exam id is the exception: timetable and marks always need one, so only the results view
        // can go without it.
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("classId");
        QTest::addColumn<int>("examId");
        QTest::addColumn<int>("sectionId");
        QTest::addColumn<int>("subjectId");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("path");
        QTest::newRow("schedule without class")
            << "schedule" << -1 << 11 << -1 << -1 << "exam_schedule_11_default"
            << "/exams/11/schedule";
        QTest::newRow("schedule of a class") << "schedule" << 5 << 11 << -1 << -1 << "exam_schedule_11_5"
                                             << "/exams/11/schedule?class_id=5";
        QTest::newRow("marks, exam only")
            << "marks" << -1 << 7 << -1 << -1 << "exam_marks_7_default_default_all"
            << "/exams/marks?exam_id=7";
        // Four different ids show the order of the key parts: exam, class, subject, section. Exam
        // 7, class 5, subject 22 and section 2 give exam_marks_7_5_22_2. Other tests write these
        // keys by hand and depend on the same order.
        QTest::newRow("marks, every id") << "marks" << 5 << 7 << 2 << 22 << "exam_marks_7_5_22_2"
                                         << "/exams/marks?exam_id=7&class_id=5&subject_id=22&section_id=2";
        // Absent ids are left out of the query altogether, so no question mark remains, while the
        // key still fills every place with a word. That keeps the number of key parts constant.
        QTest::newRow("results, no id") << "results" << -1 << -1 << -1 << -1 << "exam_results_def_def_all"
                                        << "/exams/results";
        QTest::newRow("results, every id") << "results" << 5 << 7 << 2 << -1 << "exam_results_7_5_2"
                                           << "/exams/results?exam_id=7&class_id=5&section_id=2";
    }
    void viewRequests() {
        QFETCH(QString, view);
        QFETCH(int, classId);
        QFETCH(int, examId);
        QFETCH(int, sectionId);
        QFETCH(int, subjectId);
        QFETCH(QString, key);
        QFETCH(QString, path);
        seedLists();
        // The server's view carries the list each page reads.
        const Json served = Json{{"from", "server"},
                                 {"subjects", Json::array()},
                                 {"students", Json::array()},
                                 {"results", Json::array()}};
        f.server().setDefault(ScriptedResponse::json(200, Json{{"data", served}, {"message", "ok"}}));
        // Repeats the same call under three server states, so any difference in the view comes
        // from the server and the cache, not from the arguments.
        const auto fetch = [&] {
            if (view == "schedule")
                return QCoro::waitFor(
                    f.store->exams().fetchExamSchedule(maybe<ClassId>(classId), ExamId(examId)));
            if (view == "marks")
                return QCoro::waitFor(f.store->exams().fetchExamMarks(maybe<ClassId>(classId), ExamId(examId),
                                                                      maybe<SectionId>(sectionId),
                                                                      maybe<SubjectId>(subjectId)));
            return QCoro::waitFor(f.store->exams().fetchExamResults(
                maybe<ClassId>(classId), maybe<ExamId>(examId), maybe<SectionId>(sectionId)));
        };
        // First state, a good answer: one GET is sent, the value under "data" is returned without
        // its envelope, and the same value is stored under the key.
        const JsonPtr fromServer = fetch().view;
        QCOMPARE(f.server().requestCount(), 1);
        QCOMPARE(target(f.server().lastRequest()), path);
        QCOMPARE(QString::fromLatin1(f.server().lastRequest().method), QStringLiteral("GET"));
        QCOMPARE_JSON(*fromServer, served);
        QCOMPARE_JSON(cached(key), served);

        // Refused next time: the cached view; no answer and nothing cached: the offline view.
        f.server().setDefault(ScriptedResponse::json(500, Json{{"message", "down"}}));
        QCOMPARE_JSON(*fetch().view, served);
        // The entry stored by the first fetch has to go, or the store would show it again and the
        // offline view would not be reached.
        QVERIFY(LocalStorage::removeCachedData(key));
        f.server().setDefault(ScriptedResponse::dropped());
        const JsonPtr offline = fetch().view;
        QVERIFY(offline);
        // The offline results view is recognised by its "stats", the other two by their "exam".
        // The view is built for display only, so the key must stay empty. Otherwise a later fetch
        // would take it for something the server had said.
        QVERIFY(offline->contains(view == "results" ? "stats" : "exam"));
        QVERIFY(!LocalStorage::getCachedData(key));
    }

    void answerShapes_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("stored");
        // A list of numbers under "data" is no timetable: the offline one is shown, nothing kept.
        QTest::newRow("data list refused") << QByteArray(R"({"data":[1],"n":2})") << false;
        // The list is the whole body here, with no "data" around it. It is ignored in the same way
        // despite the status of 200.
        QTest::newRow("bare list ignored") << QByteArray("[1]") << false;
        QTest::newRow("timetable kept") << QByteArray(R"({"data":{"exam":{"id":11},"subjects":[]}})") << true;
    }
    void answerShapes() {
        QFETCH(QByteArray, body);
        QFETCH(bool, stored);
        f.server().setDefault(ScriptedResponse::json(200, parsed(body)));
        const JsonPtr view = QCoro::waitFor(f.store->exams().fetchExamSchedule(ClassId(5), ExamId(11))).view;
        // "existing_schedules" marks the view built offline, as the served body does not contain
        // it. Stored and shown go together: an answer that is not accepted is neither returned nor
        // cached.
        if (stored)
            QCOMPARE_JSON(*view, parsed(body)["data"]);
        else
            QVERIFY((*view).contains("existing_schedules"));
        QCOMPARE(bool(LocalStorage::getCachedData("exam_schedule_11_5")), stored);
    }

    // Builds the timetable view from the seeded lists alone. The exam and its classes come from
    // exam 11, while the selected class comes from the class list and so has its full name.
    // Subjects 22 and 24 belong to class 5, 23 belongs to no class and is included, and 21 of
    // class 4 is dropped.
    void offlineScheduleView() {
        seedLists();
        f.server().setDefault(ScriptedResponse::dropped());
        const JsonPtr view = QCoro::waitFor(f.store->exams().fetchExamSchedule(ClassId(5), ExamId(11))).view;
        QCOMPARE_JSON((*view)["exam"]["name"], Json("Midterm"));
        QCOMPARE_JSON((*view)["classes"], Json::parse(R"([{"id":5}])"));
        QCOMPARE_JSON((*view)["selected_class"], Json::parse(R"({"id":5,"class_name":"Five"})"));
        QCOMPARE_JSON(
            (*view)["subjects"],
            Json::parse(
                R"([{"id":22,"class_id":5,"format":"Both"},{"id":23,"format":"Practical"},{"id":24,"class_id":5}])"));
        QCOMPARE_JSON((*view)["existing_schedules"], Json::object());
    }

    // Offline, the limits are the subject's own; what it does not give is unknown, never made up.
    void offlineMarksCriteria_data() {
        QTest::addColumn<int>("subjectId");
        QTest::addColumn<QByteArray>("extraSubject");
        QTest::addColumn<QByteArray>("criteria");
        // With format "Both" or "Practical" there is a practical part of unknown size, hence null.
        // With "Theory" or no format there is none, and its maximum is a known 0 instead of null.
        QTest::newRow("both") << 22 << QByteArray()
                              << QByteArray(
                                     R"({"full_marks":null,"passing_marks":null,"theory_max_marks":null,)"
                                     R"("practical_max_marks":null,"has_practical":true})");
        QTest::newRow("practical") << 23 << QByteArray()
                                   << QByteArray(R"({"full_marks":null,"passing_marks":null,)"
                                                 R"("theory_max_marks":null,"practical_max_marks":null,)"
                                                 R"("has_practical":true})");
        QTest::newRow("theory") << 21 << QByteArray()
                                << QByteArray(
                                       R"({"full_marks":null,"passing_marks":null,"theory_max_marks":null,)"
                                       R"("practical_max_marks":0.0,"has_practical":false})");
        QTest::newRow("no format") << 24 << QByteArray()
                                   << QByteArray(R"({"full_marks":null,"passing_marks":null,)"
                                                 R"("theory_max_marks":null,"practical_max_marks":0.0,)"
                                                 R"("has_practical":false})");
        // With no practical part the theory maximum follows from the full marks: 50 in full gives
        // 50 for theory and 0 for practical.
        QTest::newRow("subject's own limits")
            << 25 << QByteArray(R"({"id":25,"class_id":5,"full_marks":50,"passing_marks":17.5})")
            << QByteArray(R"({"full_marks":50,"passing_marks":17.5,"theory_max_marks":50,)"
                          R"("practical_max_marks":0.0,"has_practical":false})");
        // Every limit the subject states is passed on unchanged, here 70 and 30 out of 100. The
        // pass mark is not given and stays null instead of being worked out from the rest.
        QTest::newRow("subject's own practical limits")
            << 26
            << QByteArray(R"({"id":26,"format":"Both","full_marks":100,"theory_max_marks":70,)"
                          R"("practical_max_marks":30})")
            << QByteArray(R"({"full_marks":100,"passing_marks":null,"theory_max_marks":70,)"
                          R"("practical_max_marks":30,"has_practical":true})");
    }
    void offlineMarksCriteria() {
        QFETCH(int, subjectId);
        QFETCH(QByteArray, extraSubject);
        QFETCH(QByteArray, criteria);
        seedLists();
        // Rows whose subject is not in the seeded list append it to the cached copy. This must
        // come after seedLists(), which would overwrite it.
        if (!extraSubject.isEmpty()) {
            Json subjects = cached("academics_subjects");
            subjects.push_back(parsed(extraSubject));
            QVERIFY(LocalStorage::setCachedData("academics_subjects", subjects));
        }
        f.setOnline(false);
        f.server().setDefault(ScriptedResponse::dropped());
        const JsonPtr view = QCoro::waitFor(f.store->exams().fetchExamMarks(
                                                ClassId(5), ExamId(11), SectionId(2), SubjectId(subjectId)))
                                 .view;
        QCOMPARE_JSON((*view)["criteria"], parsed(criteria));
        // The subject is looked up by its id alone: the "theory" row asks for subject 21 of class
        // 4 together with class 5 and still gets it.
        QCOMPARE_JSON((*view)["subject"]["id"], Json(subjectId));
        // Class and section both have to match, which leaves student 31 only.
        QCOMPARE_JSON((*view)["students"], Json::parse(R"([{"id":31,"class_id":5,"section_id":2}])"));
        QCOMPARE_JSON((*view)["schedule"], Json());
    }

    // No results can be worked out offline, so the list is empty and the pass percentage is a
    // plain 0. The rest comes from the cached lists, including section 2, whose class_id is text.
    void offlineResultsView() {
        seedLists();
        f.server().setDefault(ScriptedResponse::dropped());
        const JsonPtr view =
            QCoro::waitFor(f.store->exams().fetchExamResults(ClassId(5), ExamId(12), std::nullopt)).view;
        QCOMPARE_JSON((*view)["exam"]["id"], Json(12));
        QCOMPARE_JSON((*view)["selected_class"]["id"], Json(5));
        QCOMPARE_JSON((*view)["sections"], Json::parse(R"([{"id":2,"class_id":"5"}])"));
        QCOMPARE_JSON((*view)["stats"]["pass_percentage"], Json(0.0));
        QCOMPARE_JSON((*view)["results"], Json::array());
    }

    // ---- Timetable save ----

    void saveScheduleOnline() {
        seedLists();
        f.server().on("POST", "/exams/11/schedule", ScriptedResponse::json(200, Json{{"message", "Saved"}}));
        // A successful save is followed by a fetch of the same timetable. The odd "rows" field
        // exists only in this answer, so finding it in the cache below proves that the cached view
        // came from the server and not from the saved payload.
        f.server().on(
            "GET", "/exams/11/schedule",
            ScriptedResponse::json(200, Json{{"data", {{"rows", 1}, {"subjects", Json::array()}}}}));
        QVERIFY(QCoro::waitFor(f.store->exams().saveExamSchedule(ClassId(5), ExamId(11),
                                                                 Json::array({Json{{"subject_id", 22}}}))));
        const auto posts = f.server().requests("POST", "/exams/11/schedule");
        QCOMPARE_JSON(posts.first().json(), Json::parse(R"({"class_id":5,"schedules":[{"subject_id":22}]})"));
        // The key lets a server recognise a repeated send of the same save, which matters when an
        // answer is lost and the change is sent again.
        QVERIFY(!posts.first().header("Idempotency-Key").isEmpty());
        QCOMPARE_JSON(cached("exam_schedule_11_5"), Json({{"rows", 1}, {"subjects", Json::array()}}));
        QCOMPARE(f.sync->queueCount(), 0);
    }

    // The three rows set out the rule for a save. A refusal is final, so it fails and is not
    // queued. A lost answer or no connection leaves the change waiting in the queue, and the
    // caller is told it went well.
    void saveScheduleWithoutServer_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("queued");
        QTest::newRow("refused") << true << true << false << 0;
        QTest::newRow("no answer") << true << false << true << 1;
        QTest::newRow("offline") << false << false << true << 1;
    }
    void saveScheduleWithoutServer() {
        QFETCH(bool, online);
        QFETCH(bool, answered);
        QFETCH(bool, result);
        QFETCH(int, queued);
        seedLists();
        f.setOnline(online);
        f.server().on("POST", "/exams/11/schedule",
                      answered ? ScriptedResponse::json(422, Json{{"message", "Overlapping papers."}})
                               : ScriptedResponse::dropped());
        QCOMPARE(
            QCoro::waitFor(f.store->exams().saveExamSchedule(ClassId(5), ExamId(11), Json::array())).ok(),
            result);
        QCOMPARE(LocalStorage::syncQueueCount(), queued);
        if (answered)
            QCOMPARE(f.store->errorMessage(), QStringLiteral("Overlapping papers."));
        if (queued) {
            // The queued entry must hold everything needed to send it later: the endpoint with the
            // exam id in its path, and the same body shape as the online POST.
            const Json entry = LocalStorage::getSyncQueue().front();
            QCOMPARE_JSON(entry["description"], Json("Saved exam schedule for Class #5"));
            QCOMPARE_JSON(entry["endpoint"], Json("/exams/11/schedule"));
            QCOMPARE_JSON(entry["payload"], Json::parse(R"({"class_id":5,"schedules":[]})"));
        }
    }

    // ---- Marks save ----

    void saveMarksOnlineDropsOnlyThatExamsViews() {
        // Needed for exam 1 to count as real. Without a cached list it would be a sample and the
        // save would be refused before any request.
        seedLists();
        // Exam ids 10, 11 and 12 begin with the digit of exam 1. Matching on "exam_marks_1"
        // without the closing underscore would also drop exam_marks_10_5_22_all, so the id has to
        // be compared whole.
        const QStringList keys = {"exam_marks_1_5_22_all",     "exam_marks_10_5_22_all",
                                  "exam_results_1_5_all",      "exam_results_12_def_all",
                                  "exam_marksheets_1_def_all", "exam_marksheets_11_5_all",
                                  "exam_schedule_1_5"};
        for (const QString& key : keys)
            QVERIFY(LocalStorage::setCachedData(key, Json{{"v", 1}}));
        f.server().on("POST", "/exams/marks", ScriptedResponse::json(200, Json{{"message", "Saved"}}));
        QVERIFY(
            QCoro::waitFor(f.store->exams().saveExamMarks(Json{{"exam_id", 1}, {"marks", Json::array()}})));
        QStringList left;
        for (const QString& key : keys)
            if (LocalStorage::getCachedData(key))
                left << key;
        // Marks, results and marksheets of exam 1 are gone, since new marks make them out of date.
        // Its timetable stays because marks do not affect it.
        QCOMPARE(left, QStringList({"exam_marks_10_5_22_all", "exam_results_12_def_all",
                                    "exam_marksheets_11_5_all", "exam_schedule_1_5"}));
        QCOMPARE(f.sync->queueCount(), 0);
    }

    // Views may be dropped only after the server has confirmed the marks. In both rows it has not,
    // so the cached view must survive, whether the save was refused or is still waiting.
    void saveMarksOnlineFailureKeepsViews_data() {
        QTest::addColumn<bool>("answered");
        QTest::newRow("refused") << true;
        QTest::newRow("no answer") << false;
    }
    void saveMarksOnlineFailureKeepsViews() {
        QFETCH(bool, answered);
        seedLists();
        QVERIFY(LocalStorage::setCachedData("exam_marks_11_5_22_all", Json{{"v", 1}}));
        f.server().on("POST", "/exams/marks",
                      answered ? ScriptedResponse::json(422, Json{{"message", "Marks above maximum."}})
                               : ScriptedResponse::dropped());
        const StoreResult result =
            QCoro::waitFor(f.store->exams().saveExamMarks(Json{{"exam_id", 11}, {"marks", Json::array()}}));
        if (answered) {
            QVERIFY(result.isRefused());
            QCOMPARE(f.store->errorMessage(), QStringLiteral("Marks above maximum."));
        } else {
            // Sent without an answer: kept under its key, not confirmed yet, never told as failed.
            QVERIFY(result.isQueued());
            QVERIFY(result.unconfirmed);
        }
        QVERIFY(LocalStorage::getCachedData("exam_marks_11_5_22_all"));
        QCOMPARE(f.sync->queueCount(), answered ? 0 : 1);
    }

    // Crosses three cache states with number and text ids. Cached marks come in two shapes, an
    // object keyed by student id or a plain list, and a queued save has to be merged into either
    // without changing its shape.
    void saveMarksOfflineShowsThemInTheGrid_data() {
        QTest::addColumn<QByteArray>("cachedView");
        QTest::addColumn<bool>("textIds");
        const QByteArray byStudent =
            R"({"students":[{"id":31}],"existing_marks":{"31":{"student_id":31,"theory_marks":1.0}}})";
        const QByteArray list =
            R"({"students":[{"id":31}],"existing_marks":[{"student_id":31,"theory_marks":1.0}]})";
        QTest::newRow("view cached") << byStudent << false;
        QTest::newRow("view cached with a list of marks") << list << false;
        QTest::newRow("nothing cached") << QByteArray() << false;
        QTest::newRow("text ids, view cached") << byStudent << true;
        QTest::newRow("text ids, list of marks") << list << true;
        QTest::newRow("text ids, nothing cached") << QByteArray() << true;
    }
    void saveMarksOfflineShowsThemInTheGrid() {
        QFETCH(QByteArray, cachedView);
        QFETCH(bool, textIds);
        // Writes every id in the payload as a number or as text, so the "text ids" rows send "31"
        // where the cached view holds 31.
        const auto id = [textIds](int value) { return textIds ? Json(std::to_string(value)) : Json(value); };
        seedLists();
        // Must match both the ids in the payload and those of the fetch below: exam 11, class 5,
        // subject 22, section 2. The save has to derive this key from the payload, even when its
        // ids are text.
        const QString key = "exam_marks_11_5_22_2";
        if (!cachedView.isEmpty())
            QVERIFY(LocalStorage::setCachedData(key, parsed(cachedView)));
        f.setOnline(false);
        f.server().setDefault(ScriptedResponse::dropped());
        const Json row = Json{{"student_id", id(31)},
                              {"is_absent", false},
                              {"theory_marks", 45.0},
                              {"practical_marks", nullptr},
                              {"remarks", ""}};
        const Json payload = Json{{"exam_id", id(11)},
                                  {"class_id", id(5)},
                                  {"subject_id", id(22)},
                                  {"section_id", id(2)},
                                  {"marks", Json::array({row})}};
        QVERIFY(QCoro::waitFor(f.store->exams().saveExamMarks(payload)));
        const Json entry = LocalStorage::getSyncQueue().front();
        QCOMPARE_JSON(entry["description"], Json("Saved offline exam marks for class"));
        QCOMPARE_JSON(entry["endpoint"], Json("/exams/marks"));
        // The payload is queued exactly as given. Text ids stay text, and a null practical mark
        // stays null.
        QCOMPARE_JSON(entry["payload"], payload);

        // The grid reloads from the cache and shows what was queued.
        const JsonPtr view = QCoro::waitFor(f.store->exams().fetchExamMarks(ClassId(5), ExamId(11),
                                                                            SectionId(2), SubjectId(22)))
                                 .view;
        const Json& existing = (*view)["existing_marks"];
        if (existing.is_array()) {
            // A size of 1 shows that the old entry was replaced and not joined by a second one:
            // the theory mark for student 31 goes from 1.0 to 45.0. With text ids this works only
            // if "31" and 31 count as the same student.
            QCOMPARE(existing.size(), std::size_t(1));
            QCOMPARE_JSON(existing[0], row);
        } else {
            // In the keyed shape the id is the member name, which is text whichever form the
            // payload used.
            QCOMPARE_JSON(existing["31"], row);
        }
        // With nothing cached, the students must come from the student list as in any offline
        // view. Marks alone would leave the grid without rows to show them in.
        if (cachedView.isEmpty())
            QCOMPARE_JSON((*view)["students"], Json::parse(R"([{"id":31,"class_id":5,"section_id":2}])"));
    }

    // ---- Results ----

    void calculateResults_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("result");
        QTest::newRow("accepted") << 200 << true;
        QTest::newRow("refused") << 422 << false;
    }
    void calculateResults() {
        QFETCH(int, status);
        QFETCH(bool, result);
        seedLists();
        f.server().on("POST", "/exams/11/results/calculate",
                      ScriptedResponse::json(status, Json{{"message", "No marks entered."}}));
        QCOMPARE(
            QCoro::waitFor(f.store->exams().calculateExamResults(ClassId(5), ExamId(11), std::nullopt)).ok(),
            result);
        // The missing section is sent as an explicit null, unlike in the query strings, where an
        // absent id is left out.
        QCOMPARE_JSON(f.server().requests("POST", "/exams/11/results/calculate").first().json(),
                      Json::parse(R"({"class_id":5,"section_id":null})"));
        if (!result)
            QCOMPARE(f.store->errorMessage(), QStringLiteral("No marks entered."));
        // The results are fetched again after a refusal too, so the last request is this GET in
        // both rows. It gets the default 500, which must not replace the "No marks entered."
        // message checked above.
        QCOMPARE(target(f.server().lastRequest()), QStringLiteral("/exams/results?exam_id=11&class_id=5"));
        QCOMPARE(f.sync->queueCount(), 0);
    }

    // Results are fetched again only when the class is known. The second row still passes section
    // 2, but without a class it leads to no results request.
    void togglePublish_data() {
        QTest::addColumn<int>("classId");
        QTest::addColumn<QStringList>("refetched");
        QTest::newRow("with class") << 5
                                    << QStringList(
                                           {"/exams", "/exams/results?exam_id=11&class_id=5&section_id=2"});
        QTest::newRow("without class") << -1 << QStringList({"/exams"});
    }
    void togglePublish() {
        QFETCH(int, classId);
        QFETCH(QStringList, refetched);
        seedLists();
        // The lost answer is the point of the test: where marks and timetables would be queued,
        // publishing fails with an error and leaves the queue empty.
        f.server().on("POST", "/exams/11/results/publish", ScriptedResponse::dropped());
        QVERIFY(!QCoro::waitFor(
            f.store->exams().togglePublishExamResults(ExamId(11), maybe<ClassId>(classId), SectionId(2))));
        QVERIFY(!f.store->errorMessage().isEmpty());
        const auto requests = f.server().requests();
        // The body is an empty object, so the request names no wanted state. Sending a toggle
        // twice could undo it, which is a reason to keep it out of a queue that sends again.
        QCOMPARE_JSON(requests.first().json(), Json::object());
        QStringList gets;
        // Only the GETs are collected, in the order they were sent, so the comparison also fixes
        // that the exam list is fetched before the results.
        for (const auto& request : requests)
            if (request.method == "GET")
                gets << target(request);
        QCOMPARE(gets, refetched);
        QCOMPARE(f.sync->queueCount(), 0);
    }
};

// Runs the tests with a core application, so no display is needed. The .moc file has to be
// included here because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(StoreExamsTest)
#include "tst_store_exams.moc"
