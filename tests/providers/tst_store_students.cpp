/*
 * Runs the student part of the store against a scripted server, a local cache and an offline
 * queue, covering the roster, promotions, attendance days and reports, and certificates. A test
 * fills the cache, scripts or cuts the server, waits for one call, and then looks at the requests,
 * the queue and the cached views. Attendance views are cached under keys made of class, section
 * and date, and many tests turn on whether a view came from that cache, from the server or was
 * built from the roster. Ids appear both as numbers and as text throughout, since the two forms
 * have to match. Where a test compares dumps, the order of keys and the number types count as well
 * as the values.
 */
#include "core/json/Record.h"
#include "providers/school_data/StudentsStore.h"
#include "tst_store_modules_fixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace store_test;

namespace {

const QString kStudents = QStringLiteral("students_list");

// Three students of class 5 (none in section 2), one of class 6, one without a name or roll.
const char* const kRoster = R"([
  {"id":1,"name":"Asha","admission_number":"A-1","roll_number":3,"class_id":5,"section_id":1,
   "class_name":"Five","section_name":"A","photo":"p1.png","extra":"x"},
  {"id":2,"name":"Bela","admission_number":"A-2","class_id":"5","section_id":"1"},
  {"id":3,"admission_number":"A-3","class_id":5,"section_id":3},
  {"id":4,"name":"Dev","class_id":6,"section_id":2},
  "not a record"
])";

// Sections 1 and 3 belong to class 5 and section 2 to class 6. Section 3 names its class as text,
// so filtering by class has to compare ids across types.
const char* const kSections = R"([{"id":1,"class_id":5,"name":"A"},{"id":2,"class_id":6,"name":"B"},
                                   {"id":3,"class_id":"5","name":"C"}])";

} // namespace

class StoreStudentsTest : public QObject {
    Q_OBJECT

private:
    StoreFixture f;

    // The classes and sections are needed as well as the roster, because a day or report built
    // offline lists them too. A QVERIFY that fails here leaves only this helper, so the test goes
    // on after recording the failure.
    void putSchool() {
        QVERIFY(f.put(kStudents, parse(kRoster)));
        QVERIFY(f.put("academics_classes", parse(R"([{"id":5,"name":"Five"},{"id":6,"name":"Six"}])")));
        QVERIFY(f.put("academics_sections", parse(kSections)));
    }

    static void changeRows() {
        changeColumns();
        // The description joins first and last name with one space. The next two rows leave out
        // one part each and expect no stray space: "Asha" and "Rao".
        QTest::newRow("admit") << "admit" << 0
                               << QByteArray(R"({"first_name":"Asha","last_name":"Rao","class_id":5})")
                               << "POST"
                               << "/students/admit"
                               << QByteArray(R"({"first_name":"Asha","last_name":"Rao","class_id":5})")
                               << "Admitted student: Asha Rao (Offline)";
        QTest::newRow("admit without last name")
            << "admit" << 0 << QByteArray(R"({"first_name":"Asha"})") << "POST"
            << "/students/admit" << QByteArray(R"({"first_name":"Asha"})")
            << "Admitted student: Asha (Offline)";
        QTest::newRow("admit without first name")
            << "admit" << 0 << QByteArray(R"({"last_name":"Rao"})") << "POST"
            << "/students/admit" << QByteArray(R"({"last_name":"Rao"})") << "Admitted student: Rao (Offline)";
        QTest::newRow("admit by the form's name")
            << "admit" << 0 << QByteArray(R"({"name":"Asha Rao","class_id":5})") << "POST"
            << "/students/admit" << QByteArray(R"({"name":"Asha Rao","class_id":5})")
            << "Admitted student: Asha Rao (Offline)";
        // When a payload has both a name and a first name, the full name goes into the
        // description. Position 1 is student 2, whose id is added in front of the payload in the
        // body.
        QTest::newRow("update by name")
            << "update" << 1 << QByteArray(R"({"name":"Bela K","first_name":"Bela"})") << "PUT"
            << "/students/2" << QByteArray(R"({"id":2,"name":"Bela K","first_name":"Bela"})")
            << "Updated student profile: Bela K";
        QTest::newRow("update by first name")
            << "update" << 0 << QByteArray(R"({"first_name":"Ash"})") << "PUT"
            << "/students/1" << QByteArray(R"({"id":1,"first_name":"Ash"})")
            << "Updated student profile: Ash";
        // Neither the payload nor the cached record of student 3 has a name, so the description
        // falls back to the id.
        QTest::newRow("update names the id")
            << "update" << 2 << QByteArray(R"({"phone":"+91 1"})") << "PUT"
            << "/students/3" << QByteArray(R"({"id":3,"phone":"+91 1"})") << "Updated student profile: 3";
        // The roster has five entries, so position 9 finds no record and no id. The update then
        // becomes a POST to /students with the payload as given, and the description names null.
        QTest::newRow("update without id beyond the list creates")
            << "update" << 9 << QByteArray(R"({"phone":"1"})") << "POST"
            << "/students" << QByteArray(R"({"phone":"1"})") << "Updated student profile: null (Offline)";
        QTest::newRow("delete") << "delete" << 3 << QByteArray("{}") << "DELETE"
                                << "/students/4" << QByteArray("{}")
                                << "Archived/deleted student record (Offline)";
    }
    // The lambdas delay the calls, so that just the operation named by the row is started. Update
    // and delete take a position in the cached roster, not a student id.
    QCoro::Task<StoreResult> change(const QString& op, int index, Json payload) {
        StudentsStore& s = f.store->students();
        return StoreFixture::startNamed(op, {{"admit", [&] { return s.admitStudent(payload); }},
                                             {"update", [&] { return s.updateStudent(index, payload); }},
                                             {"delete", [&] { return s.deleteStudent(index); }}});
    }

private Q_SLOTS:
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    void studentsShareTheCache() {
        QVERIFY(f.store->students().students()->empty());
        putSchool();
        // The addresses are compared, so the getter must hand out the cached document itself. A
        // copy with the same content would fail.
        QCOMPARE(f.store->students().students().get(), LocalStorage::getCachedData(kStudents).get());
    }

    void changes_data() { changeRows(); }
    void changes() {
        const ChangeCase c = currentChange();
        // The roster has to be cached before the operation starts, or positions could not be
        // turned into ids. The reload can outlast the call, which is why its end is polled for
        // afterwards.
        f.verifyOperation([&] { return change(c.op, c.index, c.payload); },
                          {.prepare =
                               [&] {
                                   putSchool();
                                   f.markLastFetch("/students");
                               },
                           .afterDone = [&] { QTRY_VERIFY(f.lastFetchDone(kStudents)); }});
    }

    void promoteOffline() {
        putSchool();
        f.cutNetwork();
        // Twelve ids are sent though the roster holds four students. The description counts the
        // ids given, so it says 12, and they travel together in a single queue entry.
        const Json ids = Json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        QVERIFY(QCoro::waitFor(f.store->students().promoteStudents(ids, Json(6), Json(2), Json("2027"))));
        const auto entries = queue();
        QCOMPARE(int(entries.size()), 1);
        QCOMPARE(entries[0]["description"], Json("Promoted 12 students"));
        QCOMPARE(entries[0]["endpoint"], Json("/students/promote"));
        // Comparing dumps fixes the key order and the types: the session stays the text "2027"
        // while the class and section stay numbers.
        QCOMPARE(
            entries[0]["payload"].dump(),
            Json({{"student_ids", ids}, {"to_class_id", 6}, {"to_section_id", 2}, {"to_session_id", "2027"}})
                .dump());
        // The students keep their class until the server's list comes.
        QCOMPARE(cached(kStudents), parse(kRoster));
    }

    void promoteOnline_data() {
        // A lost answer counts as success for the caller, because the promotion is kept in the
        // queue. A refusal is the one outcome here that makes the result false.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message"); // empty: any text
        QTest::newRow("accepted") << "accepted" << true << QString();
        QTest::newRow("refused") << "refused" << false << "Class 6 is full";
        QTest::newRow("no answer") << "dropped" << true << QString();
    }
    void promoteOnline() {
        QFETCH(QString, how);
        QFETCH(bool, result);
        QFETCH(QString, message);
        // The accepted row scripts nothing and relies on the server's default reply.
        if (how == "refused")
            f.server().on("POST", "/students/promote",
                          ScriptedResponse::json(422, Json{{"message", message.toStdString()}}));
        else if (how == "dropped")
            f.server().on("POST", "/students/promote", ScriptedResponse::dropped());
        QCOMPARE(
            QCoro::waitFor(f.store->students().promoteStudents(Json::array({1}), Json(6), Json(2), Json(3)))
                .ok(),
            result);
        // Sent without an answer: kept under its key until the server settles it.
        QCOMPARE(int(queue().size()), how == "dropped" ? 1 : 0);
        // A promotion that was accepted or may have reached the server makes the student list and
        // the schedules be fetched once each. A refused one changed nothing, so nothing is
        // fetched.
        QCOMPARE(f.server().requests("GET", "/students").size(), result ? 1 : 0);
        QCOMPARE(f.server().requests("GET", "/academics/schedules").size(), result ? 1 : 0);
        if (!result && !message.isEmpty())
            QCOMPARE(f.store->errorMessage(), message);
        if (!result)
            QVERIFY(!f.store->errorMessage().isEmpty());
    }

    // A student deleted, or promoted, from this computer (sent or queued) leaves every kept day of
    // attendance with its mark, except the days of the class and section promoted to; the server's
    // day (the change may still wait) and a day built from the cached students never list them
    // there either. A refused change leaves every day as it was.
    void leftStudentsLeaveEveryDay_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("how"); // "sent", "queued" or "refused"
        QTest::addColumn<int>("student");
        QTest::newRow("promoted, sent") << "promote"
                                        << "sent" << 1;
        QTest::newRow("promoted, queued") << "promote"
                                          << "queued" << 1;
        QTest::newRow("promotion refused") << "promote"
                                           << "refused" << 1;
        QTest::newRow("deleted, sent") << "delete"
                                       << "sent" << 2;
        QTest::newRow("deleted, queued") << "delete"
                                         << "queued" << 2;
        QTest::newRow("deletion refused") << "delete"
                                          << "refused" << 2;
    }
    void leftStudentsLeaveEveryDay() {
        QFETCH(QString, op);
        QFETCH(QString, how);
        QFETCH(int, student);
        putSchool();
        // Ids are mixed on purpose: 1 and 3 are numbers and 2 is text, while the marks are keyed
        // by text. Removing a student has to match all of these forms.
        const Json day = parse(R"({"students":[{"id":1,"name":"Asha"},{"id":"2","name":"Bela"},{"id":3}],
            "attendance":{"1":{"status":"Late","remarks":""},"2":{"status":"Absent","remarks":"ill"},
                          "3":{"status":"Present","remarks":""}},"is_already_marked":true})");
        // Both are days of class 5, one for section 1 and one without a section. The second is
        // stored inside a "data" wrapper, so the removal has to work on wrapped views too.
        const QStringList keptDays{"student_attendance_5_1_2026-01-05",
                                   "student_attendance_5_null_2026-01-06"};
        for (const QString& key : keptDays)
            QVERIFY(f.put(key, key.endsWith("06") ? Json{{"data", day}} : day));
        // The class and section promoted to, and a report, keep what they list.
        const QString target = "student_attendance_6_2_2026-01-05";
        // A report key starts with the same student_attendance_ prefix as a day key. It must not
        // be taken for a day and edited.
        const QString report = "student_attendance_report_5_1_2026-01-01_2026-01-31";
        QVERIFY(f.put(target, day));
        QVERIFY(f.put(report, day));
        // Both endpoints are scripted although a row uses just one of them, which saves a second
        // branch on the operation.
        if (how == "refused") {
            f.server().on("POST", "/students/promote", ScriptedResponse::json(422, Json{{"message", "No"}}));
            f.server().on("DELETE", "/students/2", ScriptedResponse::json(403, Json{{"message", "No"}}));
        } else if (how == "queued") {
            f.cutNetwork();
        }
        StudentsStore& s = f.store->students();
        // Promotion takes student ids, but deletion takes a position: position 1 of the roster is
        // student 2, the student that the delete rows name.
        const StoreResult result =
            op == "promote"
                ? QCoro::waitFor(s.promoteStudents(Json::array({student}), Json(6), Json(2), Json(3)))
                : QCoro::waitFor(s.deleteStudent(1));
        QCOMPARE(result.isRefused(), how == "refused");
        QCOMPARE(result.isQueued(), how == "queued");

        // Flattens a view to one line that is easy to compare: first the listed students, then the
        // marks, as in "1,2,3,mark 1,mark 2,mark 3". It accepts both bare and wrapped views.
        const auto ids = [](const Json& view) {
            const Json& v = view.contains("data") ? view["data"] : view;
            QStringList out;
            for (const Json& row : v["students"])
                out << Record::id(row["id"]);
            for (const auto& [id, mark] : v["attendance"].items())
                out << QStringLiteral("mark ") + toQString(id);
            return out.join(u',');
        };
        const QString all = QStringLiteral("1,2,3,mark 1,mark 2,mark 3");
        // The student number stands for the operation here: the promote rows use 1 and the delete
        // rows use 2. A row with another pairing would need this expression changed.
        const QString left = how == "refused" ? all
                                              : (student == 1 ? QStringLiteral("2,3,mark 2,mark 3")
                                                              : QStringLiteral("1,3,mark 1,mark 3"));
        for (const QString& key : keptDays)
            QCOMPARE(ids(cached(key)), left);
        // A promoted student belongs in the target section, so that day stays whole. A deleted
        // student belongs nowhere, so student 2 disappears from it as well.
        QCOMPARE(ids(cached(target)),
                 op == "promote" || how == "refused" ? all : QStringLiteral("1,3,mark 1,mark 3"));
        QCOMPARE(ids(cached(report)), all);
        // The question is asked with numbers and then with text ids and no section. Both forms
        // have to give the same answer.
        QCOMPARE(s.hasLeft(Json(student), Json(5), Json(1)), how != "refused");
        QCOMPARE(s.hasLeft(Json(QString::number(student).toStdString()), Json("5"), Json()),
                 how != "refused");
        // Student 3 was part of no change, so it must not count as having left.
        QVERIFY(!s.hasLeft(Json(3), Json(5), Json(1)));
        // In class 6, section 2, a promoted student has just arrived and has not left, while a
        // deleted one has left there too.
        QCOMPARE(s.hasLeft(Json(student), Json(6), Json(2)), op == "delete" && how != "refused");

        // The server still lists the student (its change has not reached it, or it lags).
        f.server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        // The empty default reply is in place before the store goes online, so requests other than
        // the day get a harmless list. Such a reply can empty the cached roster, which is why the
        // roster is put back before the offline part.
        f.setOnline(true);
        f.server().on("GET", "/students/attendance", ScriptedResponse::json(200, day));
        // The last argument forces a request. The reply still lists all three students, so the
        // filter has to work on what the server sends, both in the returned view and in the cached
        // one.
        const JsonPtr fetched =
            QCoro::waitFor(s.fetchStudentAttendance(Json(5), "2026-01-07", Json(1), true)).view;
        QVERIFY(fetched);
        QCOMPARE(ids(*fetched), left);
        QCOMPARE(ids(cached("student_attendance_5_1_2026-01-07")), left);
        // A day built from the cached students, which may still name the old class.
        QVERIFY(f.put(kStudents, parse(kRoster)));
        // The next date has no cached view, so with the network cut the day must be built from the
        // roster.
        f.cutNetwork();
        const JsonPtr built = QCoro::waitFor(s.fetchStudentAttendance(Json(5), "2026-01-08", Json(1))).view;
        QVERIFY(built);
        // The roster has students 1 and 2 in class 5, section 1. The one that left is dropped
        // although its record still names that class, and a built day has no marks, so just an id
        // remains.
        QCOMPARE(ids(*built), how == "refused" ? QStringLiteral("1,2")
                                               : (student == 1 ? QStringLiteral("2") : QStringLiteral("1")));
    }

    // Without the force argument, a cached day is returned as the very same document and the
    // server is not asked.
    void dayViewFromTheCacheWithoutRequest() {
        const QString key = "student_attendance_5_1_2026-01-05";
        QVERIFY(f.put(key, parse(R"({"students":[],"is_already_marked":true})")));
        const JsonPtr view =
            QCoro::waitFor(f.store->students().fetchStudentAttendance(Json(5), "2026-01-05", Json(1))).view;
        QCOMPARE(view.get(), LocalStorage::getCachedData(key).get());
        QCOMPARE(f.server().requestCount(), 0);
    }

    void dayViewFromTheServer_data() {
        QTest::addColumn<QByteArray>("classId");
        QTest::addColumn<QByteArray>("sectionId");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("numbers") << QByteArray("5") << QByteArray("1") << "student_attendance_5_1_2026-01-05"
                                 << QByteArray("class_id=5&section_id=1&date=2026-01-05");
        // A null class or section is written as the word null, both in the cache key and in the
        // query.
        QTest::newRow("none") << QByteArray("null") << QByteArray("null")
                              << "student_attendance_null_null_2026-01-05"
                              << QByteArray("class_id=null&section_id=null&date=2026-01-05");
        // The cache key holds the raw text, while the query is percent-encoded: "V A&B" becomes
        // V%20A%26B. Unencoded, the ampersand and equals sign would split the query in the wrong
        // places.
        QTest::newRow("text is encoded")
            << QByteArray(R"("V A&B")") << QByteArray(R"("x=1")") << "student_attendance_V A&B_x=1_2026-01-05"
            << QByteArray("class_id=V%20A%26B&section_id=x%3D1&date=2026-01-05");
    }
    void dayViewFromTheServer() {
        QFETCH(QByteArray, classId);
        QFETCH(QByteArray, sectionId);
        QFETCH(QString, key);
        QFETCH(QByteArray, query);
        // A cached view is asked again when forced.
        QVERIFY(f.put(key, parse(R"({"old":true})")));
        const Json fresh = parse(R"({"students":[{"id":1}],"attendance":{},"is_already_marked":false})");
        // The reply wraps the day in "data", but the returned and the cached view are both
        // compared with the bare day, so the wrapper has to be taken off before storing.
        f.server().on("GET", "/students/attendance", ScriptedResponse::json(200, Json{{"data", fresh}}));
        const JsonPtr view = QCoro::waitFor(f.store->students().fetchStudentAttendance(
                                                parse(classId), "2026-01-05", parse(sectionId), true))
                                 .view;
        QVERIFY(view);
        QCOMPARE(*view, fresh);
        QCOMPARE(cached(key), fresh);
        QCOMPARE(f.server().lastRequest().query, query);
    }

    void dayViewFallsBackToTheCachedView() {
        // A forced request that ends in a server error falls back to the cached view. That view is
        // stored wrapped, and the caller still gets the inner object.
        f.server().on("GET", "/students/attendance", ScriptedResponse::json(500, Json::object()));
        const QString key = "student_attendance_5_1_2026-01-05";
        QVERIFY(f.put(key, parse(R"({"data":{"is_already_marked":true}})")));
        const JsonPtr view =
            QCoro::waitFor(f.store->students().fetchStudentAttendance(Json(5), "2026-01-05", Json(1), true))
                .view;
        QVERIFY(view);
        QCOMPARE(*view, parse(R"({"is_already_marked":true})"));
    }

    // Known offline, a view comes from the cache at once even when the server would never answer.
    void knownOfflineViewsAskNoServer_data() {
        QTest::addColumn<bool>("report");
        QTest::newRow("day") << false;
        QTest::newRow("report") << true;
    }
    // Both calls would ask the server when online, the day because it is forced and the report
    // because it asks the server first. Known to be offline, both must skip that.
    void knownOfflineViewsAskNoServer() {
        QFETCH(bool, report);
        const QString key = report ? "student_attendance_report_5_1_2026-01-01_2026-01-31"
                                   : "student_attendance_5_1_2026-01-05";
        QVERIFY(f.put(key, parse(R"({"cached":true})")));
        f.setOnline(false);
        // The default reply is held back, so a call that waited for the server would get no
        // answer. The request count below also catches a request sent without waiting for it.
        f.server().setDefault(
            ScriptedResponse::heldUntilReleased(ScriptedResponse::json(200, Json::object())));
        const JsonPtr view =
            report ? QCoro::waitFor(f.store->students().fetchStudentAttendanceReport(Json(5), "2026-01-01",
                                                                                     "2026-01-31", Json(1)))
                         .view
                   : QCoro::waitFor(
                         f.store->students().fetchStudentAttendance(Json(5), "2026-01-05", Json(1), true))
                         .view;
        QVERIFY(view);
        QCOMPARE(*view, parse(R"({"cached":true})"));
        QCOMPARE(f.server().requestCount(), 0);
    }

    void offlineDayView_data() {
        QTest::addColumn<QByteArray>("classId");
        QTest::addColumn<QByteArray>("sectionId");
        QTest::addColumn<QList<int>>("students");
        QTest::addColumn<QList<int>>("sections");
        // Students 1 and 2 are in section 1, the second with its ids stored as text. The sections
        // listed are those of the whole class, so 1 and 3 appear and not just the chosen one.
        QTest::newRow("class and section")
            << QByteArray("5") << QByteArray("1") << QList<int>{1, 2} << QList<int>{1, 3};
        // Section 2 belongs to class 6 and holds no student of class 5. An empty section widens
        // the list to the class, which gives students 1, 2 and 3.
        QTest::newRow("section has nobody: the class")
            << QByteArray("5") << QByteArray("2") << QList<int>{1, 2, 3} << QList<int>{1, 3};
        QTest::newRow("ids as text") << QByteArray(R"("6")") << QByteArray(R"("2")") << QList<int>{4}
                                     << QList<int>{2};
        // A null class filters nothing. The roster's plain string entry is no record and is
        // skipped, so four students remain.
        QTest::newRow("no class, no section")
            << QByteArray("null") << QByteArray("null") << QList<int>{1, 2, 3, 4} << QList<int>{1, 2, 3};
        // Widening stops at the class: class 9 has no students, and the result is an empty list
        // rather than the whole school.
        QTest::newRow("unknown class")
            << QByteArray("9") << QByteArray("null") << QList<int>{} << QList<int>{};
    }
    void offlineDayView() {
        QFETCH(QByteArray, classId);
        QFETCH(QByteArray, sectionId);
        QFETCH(QList<int>, students);
        QFETCH(QList<int>, sections);
        putSchool();
        f.cutNetwork();
        const JsonPtr view = QCoro::waitFor(f.store->students().fetchStudentAttendance(
                                                parse(classId), "2026-01-05", parse(sectionId)))
                                 .view;
        QVERIFY(view);
        QStringList keys;
        for (const auto& [key, value] : view->items())
            keys << toQString(key);
        // The key order of a built view is part of what is checked. The extra parentheses are
        // needed because QCOMPARE is a macro, and commas inside bare braces would split its
        // arguments.
        QCOMPARE(keys, (QStringList{"classes", "sections", "students", "attendance", "is_already_marked",
                                    "built_offline", "selected_class_id", "selected_section_id",
                                    "selected_date", "summary"}));
        QList<int> ids;
        for (const Json& row : (*view)["students"])
            ids << row["id"].get<int>();
        QCOMPARE(ids, students);
        QList<int> sectionIds;
        for (const Json& row : (*view)["sections"])
            sectionIds << row["id"].get<int>();
        QCOMPARE(sectionIds, sections);
        QCOMPARE((*view)["classes"], cached("academics_classes"));
        QCOMPARE((*view)["attendance"], Json::object());
        QCOMPARE((*view)["is_already_marked"], Json(false));
        // The chosen class comes back as it was passed in, so the text "6" stays text even though
        // the roster holds the number 6.
        QCOMPARE((*view)["selected_class_id"], parse(classId));
        QCOMPARE((*view)["selected_date"], Json("2026-01-05"));
        // With no marks yet, the total is the number of listed students and the four status counts
        // stay zero. An unmarked student is not counted as present.
        QCOMPARE(
            (*view)["summary"].dump(),
            Json({{"total", students.size()}, {"present", 0}, {"absent", 0}, {"late", 0}, {"half_day", 0}})
                .dump());
        // Built, not stored.
        QVERIFY(!LocalStorage::getCachedData("student_attendance_" +
                                             QString::fromLatin1(classId).remove('"') + "_" +
                                             QString::fromLatin1(sectionId).remove('"') + "_2026-01-05"));
    }

    void offlineRosterRows() {
        putSchool();
        // A null section takes the whole class, so the rows are students 1, 2 and 3 in roster
        // order.
        const Json view = f.store->students().attendanceDayFromCache(Json(5), "2026-01-05", Json(Json()));
        // A roster row is cut down to a fixed set of keys: the record's "extra", class_id and
        // section_id are not carried over.
        QCOMPARE(view["students"][0].dump(),
                 parse(R"({"id":1,"name":"Asha","admission_number":"A-1","roll_number":3,
            "class_name":"Five","section_name":"A","photo":"p1.png"})")
                     .dump());
        // Student 3 has no name, roll number, class name, section name or photo. Text fields
        // become empty, the roll number becomes "N/A" and the photo becomes null, so each row has
        // the same keys.
        QCOMPARE(view["students"][2].dump(),
                 parse(R"({"id":3,"name":"","admission_number":"A-3","roll_number":"N/A",
            "class_name":"","section_name":"","photo":null})")
                     .dump());
    }

    void reportAsksTheServerFirst() {
        const QString key = "student_attendance_report_5_1_2026-01-01_2026-01-31";
        // Unlike a day, a report does not use its cached view while the server can answer. The old
        // view is there to be replaced, and no force argument is passed.
        QVERIFY(f.put(key, parse(R"({"old":true})")));
        const Json fresh = parse(R"({"stats":{"total_students":2},"summary":[]})");
        f.server().on("GET", "/students/attendance/report",
                      ScriptedResponse::json(200, Json{{"data", fresh}}));
        const JsonPtr view = QCoro::waitFor(f.store->students().fetchStudentAttendanceReport(
                                                Json(5), "2026-01-01", "2026-01-31", Json(1)))
                                 .view;
        QVERIFY(view);
        QCOMPARE(*view, fresh);
        QCOMPARE(cached(key), fresh);
        QCOMPARE(f.server().lastRequest().query,
                 QByteArray("class_id=5&section_id=1&date_from=2026-01-01&date_to=2026-01-31"));
    }

    void reportFallsBack_data() {
        QTest::addColumn<bool>("cachedView");
        QTest::newRow("cached view") << true;
        QTest::newRow("built from the cache") << false;
    }
    // Without the server the cached report is used if there is one. Otherwise a report is built
    // from the roster, and the key is checked to make sure the built one is not stored.
    void reportFallsBack() {
        QFETCH(bool, cachedView);
        putSchool();
        f.cutNetwork();
        const QString key = "student_attendance_report_5_2_2026-01-01_2026-01-31";
        // The cached total of 7 cannot come from the roster, so seeing it proves that the cached
        // report was used. The "data" wrapper must be gone from the result.
        if (cachedView)
            QVERIFY(f.put(key, parse(R"({"data":{"stats":{"total_students":7}}})")));
        const JsonPtr view = QCoro::waitFor(f.store->students().fetchStudentAttendanceReport(
                                                Json(5), "2026-01-01", "2026-01-31", Json(2)))
                                 .view;
        QVERIFY(view);
        if (cachedView) {
            QCOMPARE(*view, parse(R"({"stats":{"total_students":7}})"));
            return;
        }
        // Nobody of class 5 is in section 2, and the report does not widen to the class.
        QCOMPARE((*view)["summary"], Json::array());
        QCOMPARE((*view)["stats"]["total_students"], Json(0));
        QVERIFY(!LocalStorage::getCachedData(key));
    }

    void offlineReportRows() {
        putSchool();
        // Class 5, section 1 holds students 1 and 2, so row 1 of the summary is student 2.
        const Json view =
            f.store->students().attendanceReportFromCache(Json(5), "2026-01-01", "2026-01-31", Json(1));
        QStringList keys;
        for (const auto& [key, value] : view.items())
            keys << toQString(key);
        QCOMPARE(keys, (QStringList{"classes", "sections", "selected_class_id", "selected_section_id",
                                    "date_from", "date_to", "stats", "summary"}));
        // The total of students comes from the roster, while the counts of marks and days are zero
        // because no marks are read. The rate has to be the floating number 0.0, since a plain 0
        // would dump differently.
        QCOMPARE(view["stats"].dump(), parse(R"({"total_students":2,"total_present":0,"total_absent":0,
            "total_late":0,"total_half_day":0,"grand_total":0,"overall_rate":0.0,"total_days":0})")
                                           .dump());
        // The student's id was stored as a number and stays one. The missing roll number becomes
        // "N/A", as in a day view.
        QCOMPARE(view["summary"][1].dump(), parse(R"({"student_id":2,"student":{"id":2,"name":"Bela",
            "admission_number":"A-2","roll_number":"N/A"},"present":0,"absent":0,"late":0,"half_day":0,"total":0,
            "percentage":0.0})")
                                                .dump());
    }

    void saveOffline_data() {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QByteArray>("attendance");
        QTest::addColumn<QByteArray>("summary");
        // "Excused" belongs to none of the four counted statuses. It is kept as a mark and counted
        // in the total, so the total is 4 while present, absent and half day add up to 3.
        QTest::newRow("four statuses")
            << QByteArray(
                   R"([{"student_id":1,"status":"Present"},{"student_id":2,"status":"Absent","remarks":"ill"},
                              {"student_id":3,"status":"Half Day"},{"student_id":"4","status":"Excused"}])")
            << QByteArray(R"({"1":{"status":"Present","remarks":""},"2":{"status":"Absent","remarks":"ill"},
                              "3":{"status":"Half Day","remarks":""},"4":{"status":"Excused","remarks":""}})")
            << QByteArray(R"({"total":4,"present":1,"absent":1,"late":0,"half_day":1})");
        // Student 1 is marked twice: the later mark wins, in the place of the first, so the total
        // is 3 and not 4. Student 2 has no status and becomes Present. "Half-Day" keeps its
        // spelling but is counted as a half day.
        QTest::newRow("a student marked twice counts once")
            << QByteArray(
                   R"([{"student_id":1,"status":"Present"},{"student_id":2},{"student_id":1,"status":"Late"},
                              {"student_id":3,"status":"Half-Day"}])")
            << QByteArray(R"({"1":{"status":"Late","remarks":""},"2":{"status":"Present","remarks":""},
                              "3":{"status":"Half-Day","remarks":""}})")
            << QByteArray(R"({"total":3,"present":1,"absent":0,"late":1,"half_day":1})");
    }
    void saveOffline() {
        QFETCH(QByteArray, records);
        QFETCH(QByteArray, attendance);
        QFETCH(QByteArray, summary);
        putSchool();
        f.cutNetwork();
        QVERIFY(QCoro::waitFor(
            f.store->students().saveStudentAttendance(parse(records), Json(5), "2026-01-05", Json(1))));
        const auto entries = queue();
        QCOMPARE(int(entries.size()), 1);
        QCOMPARE(entries[0]["description"],
                 Json("Saved student attendance for Class #5 - Section #1 on 2026-01-05"));
        QCOMPARE(entries[0]["endpoint"], Json("/students/attendance"));
        // The queued payload carries the records exactly as given, including a repeated student.
        // Merging by student id affects the cached view alone.
        QCOMPARE(
            entries[0]["payload"].dump(),
            Json(
                {{"class_id", 5}, {"section_id", 1}, {"date", "2026-01-05"}, {"attendances", parse(records)}})
                .dump());
        // No day was cached before, so the view is made from the offline roster and the marks are
        // laid over it. Marks can name students outside that roster, which is why the view lists
        // two students but may hold four marks.
        const Json view = cached("student_attendance_5_1_2026-01-05");
        QCOMPARE(view["attendance"].dump(), parse(attendance).dump());
        QCOMPARE(view["is_already_marked"], Json(true));
        QCOMPARE(view["summary"].dump(), parse(summary).dump());
        QCOMPARE(view["students"].size(), std::size_t(2)); // the offline roster it was built on
    }

    // A save of some students merges their marks into the cached day by student id: every other
    // student keeps the mark the day holds, sent or queued, through either save.
    void partialSaveKeepsTheOtherMarks_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QByteArray>("attendance");
        QTest::addColumn<QByteArray>("summary");
        const QByteArray one = R"([{"student_id":2,"status":"Absent","remarks":"fever"}])";
        // Student 2 gets the new status and remarks but keeps the "id" of its stored mark, 92. The
        // other three marks stay as they were, including a null remark.
        const QByteArray oneDay =
            R"({"1":{"status":"Present","remarks":""},"2":{"status":"Absent","remarks":"fever","id":92},
                "3":{"status":"Absent","remarks":"ill"},"4":{"status":"Late","remarks":null}})";
        // Student 1 is present, 2 and 3 are absent and 4 is late. The summary is counted over the
        // merged day, not over the one record saved.
        const QByteArray oneSummary = R"({"total":4,"present":1,"absent":2,"late":1,"half_day":0})";
        // The text id "3" has to replace the mark under key 3 instead of adding another, while
        // student 5 has no mark yet and gets a new one.
        const QByteArray some = R"([{"student_id":"3","status":"Present"},{"student_id":5,"status":"Late"}])";
        // The record for student 3 has no remarks, so the old "ill" is cleared and not left beside
        // the new status.
        const QByteArray someDay =
            R"({"1":{"status":"Present","remarks":""},"2":{"status":"Half Day","remarks":"","id":92},
                "3":{"status":"Present","remarks":""},"4":{"status":"Late","remarks":null},
                "5":{"status":"Late","remarks":""}})";
        // Present are 1 and 3, late are 4 and 5, and student 2 keeps its half day, which makes
        // five marks from a save of two.
        const QByteArray someSummary = R"({"total":5,"present":2,"absent":0,"late":2,"half_day":1})";
        const QByteArray all = R"([{"student_id":1,"status":"Absent"},{"student_id":2,"status":"Late"},
                                   {"student_id":3,"status":"Half-Day"},{"student_id":4,"status":"Present"}])";
        const QByteArray allDay =
            R"({"1":{"status":"Absent","remarks":""},"2":{"status":"Late","remarks":"","id":92},
                "3":{"status":"Half-Day","remarks":""},"4":{"status":"Present","remarks":""}})";
        const QByteArray allSummary = R"({"total":4,"present":1,"absent":1,"late":1,"half_day":1})";
        // The test reads its setup from these texts: a "marked" beginning selects the second save
        // method, and a "queued" ending cuts the network. With three sets of records each, this
        // gives twelve rows.
        for (const char* how : {"queued", "sent, day not answered", "marked", "marked queued"}) {
            QTest::addRow("%s: one", how) << how << one << oneDay << oneSummary;
            QTest::addRow("%s: some", how) << how << some << someDay << someSummary;
            QTest::addRow("%s: all", how) << how << all << allDay << allSummary;
        }
    }
    void partialSaveKeepsTheOtherMarks() {
        QFETCH(QString, how);
        QFETCH(QByteArray, records);
        QFETCH(QByteArray, attendance);
        QFETCH(QByteArray, summary);
        putSchool();
        const QString key = "student_attendance_5_1_2026-01-05";
        QVERIFY(f.put(key, parse(R"({"students":[{"id":1},{"id":2},{"id":3},{"id":4}],
            "attendance":{"1":{"status":"Present","remarks":""},"2":{"status":"Half Day","remarks":"","id":92},
                          "3":{"status":"Absent","remarks":"ill"},"4":{"status":"Late","remarks":null}},
            "is_already_marked":true})")));
        const bool queued = how.endsWith("queued");
        if (queued)
            f.cutNetwork();
        else
            f.server().on("POST", "/students/attendance",
                          ScriptedResponse::json(200, Json{{"message", "Saved"}}));
        // The day asked again after a save does not come back.
        f.server().on("GET", "/students/attendance", ScriptedResponse::json(500, Json{{"message", "Busy"}}));
        // Both ways of saving have to merge alike. One takes the whole payload as an object, and
        // the other takes the records, class, date and section apart and builds that payload.
        StoreResult result;
        if (how.startsWith("marked"))
            result = QCoro::waitFor(
                f.store->students().markStudentAttendance(Json{{"class_id", 5},
                                                               {"section_id", 1},
                                                               {"date", "2026-01-05"},
                                                               {"attendances", parse(records)}}));
        else
            result = QCoro::waitFor(
                f.store->students().saveStudentAttendance(parse(records), Json(5), "2026-01-05", Json(1)));
        QVERIFY(result.ok());
        // ok() holds for a sent save and for a queued one, so the length of the queue is what
        // tells the two apart.
        QCOMPARE(int(queue().size()), queued ? 1 : 0);
        const Json view = cached(key);
        QCOMPARE_JSON(view["attendance"], parse(attendance));
        QCOMPARE_JSON(view["summary"], parse(summary));
        QCOMPARE(view["is_already_marked"], Json(true));
        QCOMPARE(view["students"].size(), std::size_t(4));
        // The register loaded again offers the kept marks, not Presents.
        const JsonPtr again =
            QCoro::waitFor(f.store->students().fetchStudentAttendance(Json(5), "2026-01-05", Json(1))).view;
        QVERIFY(again);
        // This load is not forced and comes back with the merged marks, so a kept mark cannot be
        // overwritten with a default by saving the register again.
        QCOMPARE_JSON((*again)["attendance"], parse(attendance));
    }

    void saveOnlineAccepted() {
        const QString key = "student_attendance_5_1_2026-01-05";
        QVERIFY(f.put(key, parse(R"({"is_already_marked":false})")));
        // This day differs from what a local merge would give, since its mark has no remarks.
        // Finding exactly this in the cache shows that the day was fetched after the save and
        // replaced the cached view.
        const Json fresh = parse(
            R"({"students":[{"id":1}],"is_already_marked":true,"attendance":{"1":{"status":"Present"}}})");
        f.server().on("POST", "/students/attendance",
                      ScriptedResponse::json(200, Json{{"message", "Saved"}}));
        f.server().on("GET", "/students/attendance", ScriptedResponse::json(200, Json{{"data", fresh}}));
        const Json records = parse(R"([{"student_id":1,"status":"Present"}])");
        QVERIFY(QCoro::waitFor(
            f.store->students().saveStudentAttendance(records, Json(5), "2026-01-05", Json(1))));
        // The body is compared as a dump, which fixes the key order: class, section, date and then
        // the records.
        QCOMPARE(f.server().requests("POST", "/students/attendance").first().json().dump(),
                 Json({{"class_id", 5}, {"section_id", 1}, {"date", "2026-01-05"}, {"attendances", records}})
                     .dump());
        QCOMPARE(cached(key), fresh);
        QCOMPARE(int(queue().size()), 0);
    }

    void saveOnlineFails_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message"); // empty: any text
        QTest::newRow("refused") << "refused"
                                 << "Attendance is locked";
    }
    void saveOnlineFails() {
        QFETCH(QString, how);
        QFETCH(QString, message);
        const QString key = "student_attendance_5_1_2026-01-05";
        const Json before = parse(R"({"is_already_marked":false})");
        QVERIFY(f.put(key, before));
        f.server().on("POST", "/students/attendance",
                      ScriptedResponse::json(409, Json{{"message", message.toStdString()}}));
        // The refusal has to come before any merge into the cache: the day equals the one put
        // there, still not marked, and nothing is queued.
        QVERIFY(!QCoro::waitFor(f.store->students().saveStudentAttendance(parse(R"([{"student_id":1}])"),
                                                                          Json(5), "2026-01-05", Json(1))));
        QCOMPARE(f.store->errorMessage(), message);
        QCOMPARE(cached(key), before);
        QCOMPARE(int(queue().size()), 0);
    }

    // Online, with the server gone (connection refused) or the answer lost: the save is kept in the
    // queue (on disk) and pushed when the server can be reached; never told as failed. A lost answer
    // is not confirmed yet; a request that never reached the server is simply queued.
    void unreachedSaveIsQueued_data() {
        // The two flags combine both ways of saving with both ways of getting no answer.
        QTest::addColumn<bool>("mark");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("save, server stopped") << false << true;
        QTest::newRow("mark, server stopped") << true << true;
        QTest::newRow("save, answer lost") << false << false;
        QTest::newRow("mark, answer lost") << true << false;
    }
    void unreachedSaveIsQueued() {
        QFETCH(bool, mark);
        QFETCH(bool, stopped);
        const QString key = "student_attendance_5_1_2026-01-05";
        const Json before = parse(R"({"students":[{"id":1}],"attendance":{"1":{"status":"Late"}},
                                      "is_already_marked":true})");
        QVERIFY(f.put(key, before));
        // A stopped server refuses the connection, so the request cannot have arrived. A dropped
        // reply means the server got the request and may have carried it out.
        if (stopped)
            f.server().stop();
        else
            f.server().on("POST", "/students/attendance", ScriptedResponse::dropped());
        const Json records = parse(R"([{"student_id":1,"status":"Absent"}])");
        const StoreResult result =
            mark ? QCoro::waitFor(f.store->students().markStudentAttendance(Json{
                       {"class_id", 5}, {"section_id", 1}, {"date", "2026-01-05"}, {"attendances", records}}))
                 : QCoro::waitFor(
                       f.store->students().saveStudentAttendance(records, Json(5), "2026-01-05", Json(1)));
        QVERIFY(result.isQueued());
        // Both cases are queued, but just the lost answer leaves it open whether the server
        // already has the save, so unconfirmed is true only when the server was not stopped.
        QCOMPARE(result.unconfirmed, !stopped);
        QCOMPARE(int(queue().size()), 1);
        QCOMPARE(queue()[0]["endpoint"], Json("/students/attendance"));
    }

    // The status is the server's reply code. It has no use in the offline row, so 0 stands there.
    void markAttendance_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("result");
        QTest::newRow("offline") << false << 0 << true;
        QTest::newRow("accepted") << true << 200 << true;
        QTest::newRow("refused") << true << 403 << false;
    }
    void markAttendance() {
        QFETCH(bool, online);
        QFETCH(int, status);
        QFETCH(bool, result);
        const QString key = "student_attendance_5_1_2026-01-05";
        const Json before = parse(R"({"is_already_marked":false})");
        QVERIFY(f.put(key, before));
        // The null remark has to reach the request or the queue unchanged, since the payload is
        // compared as a dump in both cases.
        const Json payload = parse(R"({"class_id":5,"section_id":1,"date":"2026-01-05",
                                   "attendances":[{"student_id":7,"status":"Absent","remarks":null}]})");
        if (online)
            f.server().on("POST", "/students/attendance",
                          ScriptedResponse::json(status, Json{{"message", "No permission"}}));
        else
            f.cutNetwork();
        QCOMPARE(QCoro::waitFor(f.store->students().markStudentAttendance(payload)).ok(), result);
        const auto entries = queue();
        QCOMPARE(int(entries.size()), online ? 0 : 1);
        if (!online) {
            QCOMPARE(entries[0]["description"], Json("Marked student attendance for class"));
            QCOMPARE(entries[0]["payload"].dump(), payload.dump());
        } else {
            QCOMPARE(f.server().requests("POST", "/students/attendance").first().json().dump(),
                     payload.dump());
        }
        if (!result)
            QCOMPARE(f.store->errorMessage(), QStringLiteral("No permission"));
        // A day sent or queued is what the cached view shows from then on.
        if (result) {
            // The day was cached as not marked and without any attendance. The sent or queued mark
            // has to set the flag and create the entry under the text key "7", though the record
            // gives the id as a number.
            QCOMPARE(cached(key)["is_already_marked"], Json(true));
            QCOMPARE(cached(key)["attendance"]["7"]["status"], Json("Absent"));
        } else {
            // A refused mark must leave the day untouched, or the register would show marks that
            // the server does not hold.
            QCOMPARE(cached(key), before);
        }
    }

    void transferCertificateUpdatesTheStudent_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("sent") << "sent";
        QTest::newRow("queued offline") << "queued";
        QTest::newRow("refused") << "refused";
    }
    void transferCertificateUpdatesTheStudent() {
        QFETCH(QString, mode);
        // The roster stores its ids as text, while the certificate names student 9 as a number.
        // The student still has to be found, and student 8 is there to show that no other record
        // changes.
        QVERIFY(f.put(kStudents, parse(R"([{"id":"8","status":"Active"},
            {"id":"9","name":"Bela","status":"Active","class_id":5,"gender":"F"}])")));
        if (mode == "sent")
            f.server().on(
                "PUT", "/students/9",
                ScriptedResponse::json(200, parse(R"({"data":{"id":"9","status":"Transferred"}})")));
        else if (mode == "refused")
            f.server().on("PUT", "/students/9",
                          ScriptedResponse::json(422, parse(R"({"message":"Has dues"})")));
        else
            f.cutNetwork();
        // The spy has to exist before the call, because it records just the signals sent after it
        // was made.
        QSignalSpy changed(f.store.get(), &SchoolDataProvider::changed);
        const Json payload =
            parse(R"({"certificate_type":"Transfer Certificate","student_id":9,"reason":"Moved"})");
        const StoreResult result = QCoro::waitFor(f.store->students().issueCertificate(payload));
        // New log entries go to the front, so the entry just made is at position 0. It gets an
        // integer id and a text date, placed before the keys of the payload.
        const Json first = (*f.store->students().certificateLogs())[0];
        QVERIFY(first["id"].is_number_integer());
        QVERIFY(first["created_at"].is_string());
        QStringList keys;
        for (const auto& [key, value] : first.items())
            keys << toQString(key);
        QCOMPARE(keys, (QStringList{"id", "created_at", "certificate_type", "student_id", "reason"}));
        QVERIFY(changed.count() >= 1);
        // Offline, the status change waits in the queue as a PUT and already shows in the cached
        // roster. The checks on sent requests do not apply, so the row ends here.
        if (mode == "queued") {
            QVERIFY(result.isQueued());
            QCOMPARE(int(queue().size()), 1);
            QCOMPARE(queue()[0]["method"], Json("PUT"));
            QCOMPARE(queue()[0]["payload"]["status"], Json("Transferred"));
            QCOMPARE(cached(kStudents)[1]["status"], Json("Transferred"));
            return;
        }
        const auto puts = f.server().requests("PUT", "/students/9");
        QCOMPARE(puts.size(), 1);
        const Json body = puts.first().json();
        // The id goes out as the text stored in the roster, not as the number in the certificate
        // payload, and it is the first key of the body.
        QCOMPARE(body["id"], Json("9"));
        QCOMPARE(body["status"], Json("Transferred"));
        QCOMPARE(body["name"], Json("Bela"));
        QCOMPARE(body["gender"], Json("F"));
        QCOMPARE(body.begin().key(), std::string("id"));
        if (mode == "sent") {
            QVERIFY(result.ok());
        } else {
            QVERIFY(result.isRefused());
            QCOMPARE(result.message, QStringLiteral("Has dues"));
            QCOMPARE(cached(kStudents)[1]["status"], Json("Active"));
            // A refused status change does not take back the certificate: the student stays
            // Active, but the log entry remains.
            QCOMPARE(f.store->students().certificateLogs()->size(), std::size_t(1));
        }
        QCOMPARE(cached(kStudents)[0]["status"], Json("Active"));
    }

    void transferKeepsEveryOtherStoredValue_data() {
        QTest::addColumn<bool>("online");
        QTest::newRow("sent") << true;
        QTest::newRow("queued offline") << false;
    }
    void transferKeepsEveryOtherStoredValue() {
        QFETCH(bool, online);
        // The values are chosen to show an unwanted conversion: a section id as text beside a
        // numeric class id, a mobile number too large for 32 bits, and an email that is empty but
        // present.
        const Json stored =
            parse(R"({"id":9,"first_name":"Bela","last_name":"Rao","date_of_birth":"2011-02-03",
            "category":"OBC","religion":"Sikhism","gender":"Female","roll_no":"12","status":"Active",
            "class_id":5,"section_id":"7","mobile_number":9876543210,"email":""})");
        QVERIFY(f.put(kStudents, Json::array({stored})));
        if (online)
            f.server().on("PUT", "/students/9", ScriptedResponse::json(200, parse(R"({"message":"ok"})")));
        else
            f.cutNetwork();
        const StoreResult result = QCoro::waitFor(f.store->students().issueCertificate(
            parse(R"({"certificate_type":"Transfer Certificate","student_id":9})")));
        QVERIFY(result.ok());
        // The same body is expected either way, read from the request when online and from the
        // queue entry when offline.
        const Json body =
            online ? f.server().requests("PUT", "/students/9").first().json() : queue()[0]["payload"];
        // Only the status changes; what the record holds goes back as stored, nothing else is sent.
        QCOMPARE(body.dump(), parse(R"({"id":9,"class_id":5,"section_id":"7","date_of_birth":"2011-02-03",
            "gender":"Female","category":"OBC","religion":"Sikhism","status":"Transferred",
            "mobile_number":9876543210,"email":""})")
                                  .dump());
        // The names and roll_no of the stored record are not among the keys sent. The key order is
        // fixed by the request and differs from the record, where gender comes after religion.
        QStringList keys;
        for (const auto& [key, value] : body.items())
            keys << toQString(key);
        QCOMPARE(keys, (QStringList{"id", "class_id", "section_id", "date_of_birth", "gender", "category",
                                    "religion", "status", "mobile_number", "email"}));
        if (online)
            return; // the cache then holds the server's answer
        // The cached record must keep all its fields, including those not sent, with just the
        // status changed. The pending flag is removed first, because it marks the queued change
        // and is not part of the stored data.
        Json expected = stored;
        expected["status"] = "Transferred";
        Json student = cached(kStudents)[0];
        student.erase("is_offline_pending");
        QVERIFY2(student == expected, student.dump().c_str());
    }

    // Certificates other than a transfer add to the log and leave the roster alone, without even a
    // pending flag. The second one issued is at position 0, which shows that the newest entry
    // comes first.
    void otherCertificateChangesOnlyTheLog() {
        const Json list = parse(R"([{"id":9,"status":"Active"}])");
        QVERIFY(f.put(kStudents, list));
        QVERIFY(QCoro::waitFor(f.store->students().issueCertificate(
            parse(R"({"type":"Character Certificate","student_id":9})"))));
        QVERIFY(QCoro::waitFor(
            f.store->students().issueCertificate(parse(R"({"type":"Bonafide","student_id":9})"))));
        QCOMPARE(cached(kStudents), list);
        QCOMPARE(f.store->students().certificateLogs()->size(), std::size_t(2));
        QCOMPARE((*f.store->students().certificateLogs())[0]["type"], Json("Bonafide"));
    }

    void deleteCertificateLogByTextId() {
        // The id 171 appears twice as a number and is deleted by the text "171", so both entries
        // have to go. The plain string is no record and stays in its place.
        QVERIFY(f.put("certificate_logs", parse(R"([{"id":171,"type":"A"},"junk",{"id":172},{"id":171}])")));
        QVERIFY(QCoro::waitFor(f.store->students().deleteCertificateLog(Json("171"))));
        QCOMPARE(cached("certificate_logs"), parse(R"(["junk",{"id":172}])"));
        // The log is kept locally, so deleting from it sends nothing even though the server can be
        // reached.
        QCOMPARE(f.server().requestCount(), 0);
    }
};

QTEST_GUILESS_MAIN(StoreStudentsTest)
#include "tst_store_students.moc"
