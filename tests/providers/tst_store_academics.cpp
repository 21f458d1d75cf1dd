/*
 * Exercises the academics part of the school data store: its cached getters, record changes, bulk
 * imports and the choice of session. A typical slot seeds the local cache through the shared
 * fixture, scripts server answers or cuts the network, and runs a store coroutine to its end with
 * QCoro::waitFor. It then compares the result with the cached lists, the recorded requests and the
 * offline queue. Record changes are picked by name from one table, so a single data-driven slot
 * covers creates, updates and deletes alike. Seeding and scripting have to come before the
 * operation starts, because the operation reads the cache and contacts the server as it runs.
 */
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/StoreEngine.h"
#include "tst_store_modules_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <map>

using namespace store_test;

namespace {

// Cache keys shared by several slots: the list of sessions, and the id of the session the user
// works in. The two are stored apart, so one can change while the other stays.
const QString kSessions = QStringLiteral("academics_sessions");
const QString kWorking = QStringLiteral("active_working_session_id");

using Operation = std::function<QCoro::Task<StoreResult>(SchoolDataProvider&, int, Json)>;

// Gives creates, updates and deletes one signature, so a data row can name its operation as text.
// Creates ignore the index and deletes ignore the payload. The names must match the "op" column in
// changeRows, since the lookup uses at(), which throws for an unknown key.
const std::map<QString, Operation>& operations() {
    static const std::map<QString, Operation> table = {
        {"createSession", [](SchoolDataProvider& s, int, Json p) { return s.academics().createSession(p); }},
        {"updateSession",
         [](SchoolDataProvider& s, int i, Json p) { return s.academics().updateSession(i, p); }},
        {"deleteSession", [](SchoolDataProvider& s, int i, Json) { return s.academics().deleteSession(i); }},
        {"createClass", [](SchoolDataProvider& s, int, Json p) { return s.academics().createClass(p); }},
        {"updateClass", [](SchoolDataProvider& s, int i, Json p) { return s.academics().updateClass(i, p); }},
        {"deleteClass", [](SchoolDataProvider& s, int i, Json) { return s.academics().deleteClass(i); }},
        {"createSection", [](SchoolDataProvider& s, int, Json p) { return s.academics().createSection(p); }},
        {"updateSection",
         [](SchoolDataProvider& s, int i, Json p) { return s.academics().updateSection(i, p); }},
        {"deleteSection", [](SchoolDataProvider& s, int i, Json) { return s.academics().deleteSection(i); }},
        {"createSubject", [](SchoolDataProvider& s, int, Json p) { return s.academics().createSubject(p); }},
        {"updateSubject",
         [](SchoolDataProvider& s, int i, Json p) { return s.academics().updateSubject(i, p); }},
        {"deleteSubject", [](SchoolDataProvider& s, int i, Json) { return s.academics().deleteSubject(i); }},
        {"createSchedule",
         [](SchoolDataProvider& s, int, Json p) { return s.academics().createSchedule(p); }},
        {"updateSchedule",
         [](SchoolDataProvider& s, int i, Json p) { return s.academics().updateSchedule(i, p); }},
        {"deleteSchedule",
         [](SchoolDataProvider& s, int i, Json) { return s.academics().deleteSchedule(i); }},
    };
    return table;
}

} // namespace

// QtTest runs init and cleanup around each data row as well as each plain slot, so the fixture is
// set up anew every time and a slot must seed whatever it relies on.
class StoreAcademicsTest : public QObject {
    Q_OBJECT

private:
    // Holds the store, the scripted server and the network switch that the slots work with. It is
    // usable between setUp in init and tearDown in cleanup.
    StoreFixture f;

    // One row per operation: the list it changes, what it is given, the request it makes and the
    // queue text it leaves when made offline.
    static void changeRows() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("queueText");

        // The index column is a position in this list and not an id: index 0 is the record with id
        // 1, index 1 the record with id 2. Expected paths carry the id, so mixing up the two makes
        // a row fail.
        const QByteArray two = R"([{"id":1,"name":"one"},{"id":2,"name":"two"}])";
        QTest::newRow("createSession") << "createSession" << kSessions << QByteArray("[]") << 0
                                       << QByteArray(R"({"name":"2026-27"})") << "POST"
                                       << "/academics/sessions" << QByteArray(R"({"name":"2026-27"})")
                                       << "Created academic session: 2026-27 (Offline)";
        // The payload has no id, so it is taken from the record at index 1 and added to the body.
        // The rest of the body is just the payload; the cached name "two" is not merged in. Update
        // texts carry no "(Offline)" suffix, unlike those of creates and deletes.
        QTest::newRow("updateSession")
            << "updateSession" << kSessions << two << 1
            << QByteArray(R"({"name":"2027-28","start_date":"2027-04-01"})") << "PUT"
            << "/academics/sessions/2" << QByteArray(R"({"id":2,"name":"2027-28","start_date":"2027-04-01"})")
            << "Updated academic session: 2027-28";
        // Ids may be text and must be percent-encoded as one path segment: the space becomes %20
        // and the slash %2F. An unencoded slash would split the id into two segments and address
        // another resource.
        QTest::newRow("deleteSession text id")
            << "deleteSession" << kSessions << QByteArray(R"([{"id":"S 1/2"}])") << 0 << QByteArray("{}")
            << "DELETE"
            << "/academics/sessions/S%201%2F2" << QByteArray("{}") << "Deleted academic session (Offline)";
        // The text for a create uses "name" and does not fall back to "class_name", so this
        // payload yields the word null even though it holds "Ten".
        QTest::newRow("createClass without name")
            << "createClass" << QStringLiteral("academics_classes") << QByteArray("[]") << 0
            << QByteArray(R"({"class_name":"Ten"})") << "POST"
            << "/academics/classes" << QByteArray(R"({"class_name":"Ten"})")
            << "Created class: null (Offline)";
        // Unlike the create above, an update does fall back to "class_name" for its text.
        QTest::newRow("updateClass by class_name")
            << "updateClass" << QStringLiteral("academics_classes") << two << 0
            << QByteArray(R"({"class_name":"Ten"})") << "PUT"
            << "/academics/classes/1" << QByteArray(R"({"id":1,"class_name":"Ten"})") << "Updated class: Ten";
        // With neither name present the text of a class update ends in nothing after the colon and
        // space, where a class create writes null. Queue texts are compared exactly, so the
        // trailing space counts.
        QTest::newRow("updateClass without names")
            << "updateClass" << QStringLiteral("academics_classes") << two << 0
            << QByteArray(R"({"order":3})") << "PUT"
            << "/academics/classes/1" << QByteArray(R"({"id":1,"order":3})") << "Updated class: ";
        QTest::newRow("deleteClass") << "deleteClass" << QStringLiteral("academics_classes") << two << 1
                                     << QByteArray("{}") << "DELETE"
                                     << "/academics/classes/2" << QByteArray("{}")
                                     << "Deleted class (Offline)";
        QTest::newRow("createSection")
            << "createSection" << QStringLiteral("academics_sections") << QByteArray("[]") << 0
            << QByteArray(R"({"name":"A","class_id":4})") << "POST"
            << "/academics/sections" << QByteArray(R"({"name":"A","class_id":4})")
            << "Created section: A (Offline)";
        // An id in the payload wins over the index: index 0 holds id 1, yet the request goes to
        // /academics/sections/2.
        QTest::newRow("updateSection payload id first")
            << "updateSection" << QStringLiteral("academics_sections") << two << 0
            << QByteArray(R"({"section_name":"B","id":2})") << "PUT"
            << "/academics/sections/2" << QByteArray(R"({"id":2,"section_name":"B"})")
            << "Updated section: B";
        QTest::newRow("deleteSection")
            << "deleteSection" << QStringLiteral("academics_sections") << two << 0 << QByteArray("{}")
            << "DELETE"
            << "/academics/sections/1" << QByteArray("{}") << "Deleted section (Offline)";
        QTest::newRow("createSubject")
            << "createSubject" << QStringLiteral("academics_subjects") << QByteArray("[]") << 0
            << QByteArray(R"({"name":"Maths","code":"M1"})") << "POST"
            << "/academics/subjects" << QByteArray(R"({"name":"Maths","code":"M1"})")
            << "Created subject: Maths (Offline)";
        QTest::newRow("updateSubject by subject_name")
            << "updateSubject" << QStringLiteral("academics_subjects") << two << 1
            << QByteArray(R"({"subject_name":"Physics"})") << "PUT"
            << "/academics/subjects/2" << QByteArray(R"({"id":2,"subject_name":"Physics"})")
            << "Updated subject: Physics";
        QTest::newRow("deleteSubject")
            << "deleteSubject" << QStringLiteral("academics_subjects") << two << 1 << QByteArray("{}")
            << "DELETE"
            << "/academics/subjects/2" << QByteArray("{}") << "Deleted subject (Offline)";
        // A timetable period has no name of its own here, so its day serves as the text.
        QTest::newRow("createSchedule by day")
            << "createSchedule" << QStringLiteral("academics_schedules") << QByteArray("[]") << 0
            << QByteArray(R"({"day_of_week":"Monday","period":1})") << "POST"
            << "/academics/schedules" << QByteArray(R"({"day_of_week":"Monday","period":1})")
            << "Created timetable routine period: Monday (Offline)";
        QTest::newRow("createSchedule without texts")
            << "createSchedule" << QStringLiteral("academics_schedules") << QByteArray("[]") << 0
            << QByteArray(R"({"period":2})") << "POST"
            << "/academics/schedules" << QByteArray(R"({"period":2})")
            << "Created timetable routine period: null (Offline)";
        // Here a missing text becomes null in an update too, in contrast to the empty text of a
        // class update.
        QTest::newRow("updateSchedule without texts")
            << "updateSchedule" << QStringLiteral("academics_schedules") << two << 0
            << QByteArray(R"({"period":4})") << "PUT"
            << "/academics/schedules/1" << QByteArray(R"({"id":1,"period":4})")
            << "Updated timetable routine period: null";
        // When both are given, "subject_name" comes before "day_of_week" in the text: Art is
        // shown, not Friday.
        QTest::newRow("updateSchedule by subject")
            << "updateSchedule" << QStringLiteral("academics_schedules") << two << 0
            << QByteArray(R"({"subject_name":"Art","day_of_week":"Friday"})") << "PUT"
            << "/academics/schedules/1"
            << QByteArray(R"({"id":1,"subject_name":"Art","day_of_week":"Friday"})")
            << "Updated timetable routine period: Art";
        QTest::newRow("deleteSchedule")
            << "deleteSchedule" << QStringLiteral("academics_schedules") << two << 0 << QByteArray("{}")
            << "DELETE"
            << "/academics/schedules/1" << QByteArray("{}") << "Deleted routine period (Offline)";
    }

    // The member column is the key under which the rows are sent in the request body;
    // importAccepted builds the expected body from it.
    static void importRows() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("member");
        QTest::newRow("classes") << "classes"
                                 << "/academics/classes/import"
                                 << "classes";
        QTest::newRow("sections") << "sections"
                                  << "/academics/sections/import"
                                  << "sections";
        QTest::newRow("subjects") << "subjects"
                                  << "/academics/subjects/import"
                                  << "subjects";
        QTest::newRow("schedules") << "schedules"
                                   << "/academics/schedules/import"
                                   << "schedules";
    }
    // Turns a row's name into the matching import call. The lambdas hold references to the
    // parameters and to the local s, so the chosen one has to be called before this function
    // returns.
    QCoro::Task<StoreResult> runImport(const QString& op, Json rows, bool update) {
        AcademicsStore& s = f.store->academics();
        return StoreFixture::startNamed(op, {{"classes", [&] { return s.importClasses(rows, update); }},
                                             {"sections", [&] { return s.importSections(rows, update); }},
                                             {"subjects", [&] { return s.importSubjects(rows, update); }},
                                             {"schedules", [&] { return s.importSchedules(rows, update); }}});
    }

private Q_SLOTS:
    // A failed check in init makes QtTest skip the slot, so no test runs on a fixture that did not
    // come up.
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    void gettersShareTheCachedLists_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("sessions") << kSessions;
        QTest::newRow("classes") << "academics_classes";
        QTest::newRow("sections") << "academics_sections";
        QTest::newRow("subjects") << "academics_subjects";
        QTest::newRow("schedules") << "academics_schedules";
    }
    // Checks two promises of the getters: with nothing cached they return a valid pointer to an
    // empty list, so callers need no null check, and with a cached entry they point into the cache
    // itself.
    void gettersShareTheCachedLists() {
        QFETCH(QString, key);
        const std::map<QString, std::function<JsonPtr()>> getters = {
            {kSessions, [&] { return f.store->academics().sessions(); }},
            {"academics_classes", [&] { return f.store->academics().classes(); }},
            {"academics_sections", [&] { return f.store->academics().sections(); }},
            {"academics_subjects", [&] { return f.store->academics().subjects(); }},
            {"academics_schedules", [&] { return f.store->academics().schedules(); }},
        };
        const auto get = getters.at(key);
        QVERIFY(get());
        QVERIFY(get()->empty());
        // This entry wraps its list in "data", and the getter must reach through the wrapper.
        // Other slots store the bare list under the same kind of key.
        QVERIFY(f.put(key, Json{{"data", Json::array({Json{{"id", 1}}})}}));
        // Compares addresses and not contents, so a getter that returned an equal copy of the list
        // would fail here.
        QCOMPARE(get().get(), &LocalStorage::getCachedData(key)->at("data"));
    }

    // Rows for how the working session is found: a stored id that can be used comes first, then
    // the session flagged as current, then the first in the list. The name and the numeric id are
    // checked separately because one can be known without the other.
    void workingSession_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<qint64>("id"); // -1: none
        QTest::addColumn<QString>("name");
        QTest::newRow("nothing cached") << QByteArray() << QByteArray("[]") << qint64(-1) << "Active Session";
        // The stored id is the text "7" while the list holds the number 7, and they still match.
        // Session 8 carries the current flag, but the stored choice has priority.
        QTest::newRow("stored text number")
            << QByteArray(R"("7")")
            << QByteArray(R"([{"id":7,"name":"Seven"},{"id":8,"name":"Eight","is_current_session":true}])")
            << qint64(7) << "Seven";
        // "abc" gives no number, so the stored value is passed over and the flagged session 4 is
        // taken. The flag is the number 1 here, which must count as true.
        QTest::newRow("stored text not a number")
            << QByteArray(R"("abc")")
            << QByteArray(R"([{"id":3,"name":"Three"},{"id":4,"name":"Four","is_current_session":1}])")
            << qint64(4) << "Four";
        // Ids are compared as text: the working session "6" is the session with id "6".
        QTest::newRow("text ids match as text")
            << QByteArray(R"("6")")
            << QByteArray(R"([{"id":"6","name":"Six"},{"id":"7","name":"Seven","is_current_session":true}])")
            << qint64(6) << "Six";
        QTest::newRow("no current and no working: first")
            << QByteArray() << QByteArray(R"([{"id":11,"name":"First"},{"id":12,"name":"Second"}])")
            << qint64(11) << "First";
        QTest::newRow("working id names its session")
            << QByteArray("12") << QByteArray(R"([{"id":11,"name":"First"},{"id":12,"name":"Second"}])")
            << qint64(12) << "Second";
        // A session without a name still supplies its id, while the name falls back to the same
        // default text as an empty list.
        QTest::newRow("no name") << QByteArray() << QByteArray(R"([{"id":3}])") << qint64(3)
                                 << "Active Session";
        // The session is found and its name used, but "S-1" cannot be given as a number, so the id
        // is reported as none.
        QTest::newRow("id not numeric")
            << QByteArray() << QByteArray(R"([{"id":"S-1","name":"S"}])") << qint64(-1) << "S";
    }
    void workingSession() {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, list);
        QFETCH(qint64, id);
        QFETCH(QString, name);
        // An empty column means that no working id is stored at all. That differs from storing a
        // value that cannot be used, which the "abc" row covers.
        if (!stored.isEmpty())
            QVERIFY(f.put(kWorking, parse(stored)));
        QVERIFY(f.put(kSessions, parse(list)));
        const auto working = f.store->academics().activeWorkingSessionId();
        // The id is an optional; -1 stands in for an empty one so that it can be compared with the
        // column.
        QCOMPARE(working.value_or(-1), id);
        QCOMPARE(f.store->academics().currentSessionName(), name);
    }

    // The current session is found again for another list, also one made at the same place.
    void currentSessionFollowsANewList() {
        QVERIFY(f.put(kSessions,
                      parse(R"([{"id":1,"name":"A"},{"id":2,"name":"B","is_current_session":true}])")));
        QCOMPARE(f.store->academics().currentSessionName(), QStringLiteral("B"));
        QCOMPARE(f.store->academics().activeWorkingSessionId().value_or(-1), 2);
        // The new list has the same length, ids and names; just the flag has moved from B to A. A
        // remembered result that was checked against size or address alone would still answer B.
        // No working id is stored, so the flag decides.
        QVERIFY(f.put(kSessions,
                      parse(R"([{"id":1,"name":"A","is_current_session":true},{"id":2,"name":"B"}])")));
        QCOMPARE(f.store->academics().currentSessionName(), QStringLiteral("A"));
        QCOMPARE(f.store->academics().activeWorkingSessionId().value_or(-1), 1);
    }

    // Accepted, a change fetches the academics lists again; offline, a created record is in the list
    // marked pending.
    void changes_data() { changeRows(); }
    // Hands the row to the fixture's verifyOperation as a callable plus hooks. Seeding sits in the
    // prepare hook and not in the slot body, so that it belongs to the run the fixture controls.
    void changes() {
        QFETCH(QString, op);
        QFETCH(QString, key);
        QFETCH(QByteArray, list);
        QFETCH(int, index);
        QFETCH(QByteArray, payload);
        const StoreFixture::OperationCase c = StoreFixture::currentOperation();
        f.verifyOperation([&] { return operations().at(op)(*f.store, index, parse(payload)); },
                          {.prepare =
                               [&] {
                                   QVERIFY(f.put(key, parse(list)));
                                   // The schedules request serves as the mark for the end of the
                                   // refetch, which the afterDone hook then waits for.
                                   f.markLastFetch("/academics/schedules");
                               },
                           .afterDone =
                               [&] {
                                   // Delete rows list {} as their body, but the request that
                                   // reaches the server must have no body at all.
                                   if (c.method == "DELETE")
                                       QVERIFY(f.server().requests("DELETE", c.path).first().body.isEmpty());
                                   // Waits with the event loop running, because the refetch may
                                   // still be under way when the change itself has finished.
                                   QTRY_VERIFY(f.lastFetchDone("academics_schedules"));
                               },
                           .afterOffline =
                               [&] {
                                   // The pending mark is checked for creates alone. Their lists
                                   // start empty, so the new record is at position 0.
                                   if (c.method == "POST")
                                       QCOMPARE(cached(key)[0]["is_offline_pending"], Json(true));
                               }});
    }

    // Index 3 lies outside the empty list and the payload has no id, so there is nothing to
    // address with a PUT. The update then goes out as a POST that creates the record.
    void updateWithoutIdOutsideTheListCreates() {
        f.server().on("POST", "/academics/sessions",
                      ScriptedResponse::json(201, Json{{"data", {{"id", 9}}}}));
        f.markLastFetch("/academics/schedules");
        QVERIFY(QCoro::waitFor(f.store->academics().updateSession(3, Json{{"name", "New"}})));
        QCOMPARE(changesSent(f.server()), QStringList{"POST /academics/sessions"});
        // The id 9 was in the answer to the POST, so the list must already hold it here, before
        // the slot waits for the refetch.
        QCOMPARE(cached(kSessions)[0]["id"], Json(9));
        QTRY_VERIFY(f.lastFetchDone("academics_schedules"));
    }

    // Making one session current has to clear the flag on the other and move the working id along.
    // Index 1 is the session with id 2, so 2 becomes the working id. The flag keeps the form it
    // was given in, the number 1, while the cleared one becomes false.
    void updateSessionMakingItCurrent() {
        QVERIFY(f.put(kSessions,
                      parse(R"([{"id":1,"is_current_session":true},{"id":2,"is_current_session":false}])")));
        f.cutNetwork();
        QVERIFY(QCoro::waitFor(f.store->academics().updateSession(1, Json{{"is_current_session", 1}})));
        QCOMPARE(cached(kSessions)[0]["is_current_session"], Json(false));
        QCOMPARE(cached(kSessions)[1]["is_current_session"], Json(1));
        QCOMPARE(cached(kWorking), Json(2));
    }

    void deleteOutsideTheList_data() {
        QTest::addColumn<int>("index");
        // The list has two records, so -1 and 2 are the nearest indexes on either side of the
        // valid range 0 to 1.
        QTest::newRow("below") << -1;
        QTest::newRow("at length") << 2;
    }
    // A delete with a bad index must fail without a trace: the list stays as it was, no request
    // goes out and nothing is queued for later.
    void deleteOutsideTheList() {
        QFETCH(int, index);
        const Json list = parse(R"([{"id":1},{"id":2}])");
        QVERIFY(f.put("academics_subjects", list));
        QVERIFY(!QCoro::waitFor(f.store->academics().deleteSubject(index)));
        QCOMPARE(cached("academics_subjects"), list);
        QCOMPARE(f.server().requestCount(), 0);
        QCOMPARE(int(queue().size()), 0);
    }

    void importAccepted_data() { importRows(); }
    void importAccepted() {
        QFETCH(QString, op);
        QFETCH(QString, path);
        QFETCH(QString, member);
        f.server().on("POST", path, ScriptedResponse::json(200, Json{{"message", "Imported"}}));
        // Just the classes request gets a list to return, so finding id 1 in the cache afterwards
        // proves that the refetch ended before the import reported success.
        f.server().on("GET", "/academics/classes",
                      ScriptedResponse::json(200, Json{{"data", Json::array({Json{{"id", 1}}})}}));
        const Json rows = parse(R"([{"name":"Ten","code":"X"}])");
        QVERIFY(QCoro::waitFor(runImport(op, rows, true)));
        const RecordedRequest post = f.server().requests("POST", path).first();
        QCOMPARE(post.json().dump(), Json({{member.toStdString(), rows}, {"update_existing", true}}).dump());
        // The lists come from the server again before the answer.
        QCOMPARE(cached("academics_classes"), Json::array({Json{{"id", 1}}}));
        // Schedules are fetched whichever kind was imported, and just once, since an import renews
        // the academics lists together.
        QCOMPARE(f.server().requests("GET", "/academics/schedules").size(), 1);
        QCOMPARE(int(queue().size()), 0);
    }

    // Rows for reading the number of accepted records from answers of different shapes. A missing
    // or unusable count must not turn a successful import into a failure; it is reported as
    // unknown.
    void importCounted_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("accepted"); // -1: the answer names no count
        QTest::newRow("classes: imported in data") << "classes"
                                                   << "/academics/classes/import"
                                                   << R"({"data":{"imported":3}})" << 3;
        // Both fields are present and disagree, which fixes their priority: 2 from
        // "imported_count" is taken and 9 from "count" is ignored.
        QTest::newRow("sections: imported_count before count") << "sections"
                                                               << "/academics/sections/import"
                                                               << R"({"imported_count":2,"count":9})" << 2;
        // When "imported" is a list, its length is the count, so two empty objects give 2.
        QTest::newRow("subjects: list of imported rows") << "subjects"
                                                         << "/academics/subjects/import"
                                                         << R"({"data":{"imported":[{},{}]}})" << 2;
        // JSON may carry a whole number as 5.0; it has no fraction, so it is accepted as 5.
        QTest::newRow("schedules: whole decimal count") << "schedules"
                                                        << "/academics/schedules/import"
                                                        << R"({"message":"ok","count":5.0})" << 5;
        // "data" is looked into but offers no count, as its "rows" list does not serve as one, so
        // the search goes on at the top level and finds 4.
        QTest::newRow("data without a count, count at the top") << "classes"
                                                                << "/academics/classes/import"
                                                                << R"({"data":{"rows":[]},"count":4})" << 4;
        QTest::newRow("no count") << "classes"
                                  << "/academics/classes/import"
                                  << R"({"message":"ok"})" << -1;
        QTest::newRow("negative count") << "classes"
                                        << "/academics/classes/import"
                                        << R"({"count":-1})" << -1;
        // Text is not converted, so "7" counts as no count. This is stricter than the working
        // session id, where the text "7" is read as a number.
        QTest::newRow("count as text") << "classes"
                                       << "/academics/classes/import"
                                       << R"({"count":"7"})" << -1;
        QTest::newRow("not an object") << "classes"
                                       << "/academics/classes/import"
                                       << R"("done")" << -1;
    }
    void importCounted() {
        QFETCH(QString, op);
        QFETCH(QString, path);
        QFETCH(QString, answer);
        QFETCH(int, accepted);
        f.server().on("POST", path, ScriptedResponse::json(200, Json::parse(answer.toStdString())));
        const Json rows = parse(R"([{"name":"Ten"}])");
        ImportResult result;
        if (op == "classes")
            result = QCoro::waitFor(f.store->academics().importClassesCounted(rows, false));
        else if (op == "sections")
            result = QCoro::waitFor(f.store->academics().importSectionsCounted(rows, false));
        else if (op == "subjects")
            result = QCoro::waitFor(f.store->academics().importSubjectsCounted(rows, false));
        else
            result = QCoro::waitFor(f.store->academics().importSchedulesCounted(rows, false));
        // Success is checked apart from the count, because the rows with -1 are accepted imports
        // too.
        QVERIFY(result.result.ok());
        QCOMPARE(result.accepted.value_or(-1), accepted);
        QCOMPARE(f.server().requests("POST", path).size(), 1);
        QCOMPARE(f.server().requests("GET", "/academics/schedules").size(), 1);
    }

    // A refused import reports no count even though the answer contains "imported_count": 0, so
    // callers can tell "refused" from "accepted with zero rows". No refetch follows, since nothing
    // changed on the server.
    void importCountedRefused() {
        f.server().on("POST", "/academics/classes/import",
                      ScriptedResponse::json(422, Json{{"message", "Bad rows"}, {"imported_count", 0}}));
        const auto result =
            QCoro::waitFor(f.store->academics().importClassesCounted(parse(R"([{"name":"A"}])"), true));
        QVERIFY(!result.result.ok());
        QVERIFY(!result.accepted);
        QCOMPARE(f.store->errorMessage(), QStringLiteral("Bad rows"));
        QCOMPARE(f.server().requests("GET", "/academics/classes").size(), 0);
    }

    void importFails_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message"); // empty: any transport text
        QTest::newRow("offline") << "offline" << QString();
        QTest::newRow("no answer") << "dropped" << QString();
        QTest::newRow("refused") << "refused"
                                 << "Row 2: class already exists";
    }
    void importFails() {
        QFETCH(QString, how);
        QFETCH(QString, message);
        if (how == "offline")
            f.cutNetwork();
        else if (how == "dropped")
            f.server().on("POST", "/academics/subjects/import", ScriptedResponse::dropped());
        else
            f.server().on("POST", "/academics/subjects/import",
                          ScriptedResponse::json(422, Json{{"message", message.toStdString()}}));
        QVERIFY(!QCoro::waitFor(
            f.store->academics().importSubjects(Json::array({Json{{"name", "Art"}}}), false)));
        // The wording of a transport error is not fixed, so it just has to be there. A refusal
        // must show the server's own message unchanged.
        if (message.isEmpty())
            QVERIFY(!f.store->errorMessage().isEmpty());
        else
            QCOMPARE(f.store->errorMessage(), message);
        // Imports are not kept for later, even offline: the caller gets the failure at once and
        // has to start the import again.
        QCOMPARE(int(queue().size()), 0);
        QCOMPARE(f.server().requests("GET", "/academics/sessions").size(), 0);
    }

    void setCurrentSessionOffline() {
        // The last entry is plain text and not an object. The code that moves the flag must step
        // over it and leave it in place.
        QVERIFY(f.put(kSessions, parse(R"([{"id":1,"name":"A","is_current_session":true,"status":"Active"},
                                            {"id":2,"name":"B","status":"Inactive"},"junk"])")));
        f.cutNetwork();
        // The spy has to exist before the call, since it records just the signals sent after it
        // was connected.
        QSignalSpy changed(f.store.get(), &SchoolDataProvider::changed);
        QVERIFY(QCoro::waitFor(f.store->academics().setCurrentSession(Json(2))));
        const Json list = cached(kSessions);
        QCOMPARE(list[0]["is_current_session"], Json(false));
        // Session 1 loses its flag but keeps its status, while session 2 gains the flag and goes
        // from Inactive to Active. Afterwards both are Active, so status does not tell which one
        // is current.
        QCOMPARE(list[0]["status"], Json("Active"));
        QCOMPARE(list[1]["is_current_session"], Json(true));
        QCOMPARE(list[1]["status"], Json("Active"));
        QCOMPARE(list[2], Json("junk"));
        QCOMPARE(cached(kWorking), Json(2));
        QVERIFY(changed.count() >= 1);
        // Queued instead of vanishing at the next fetch.
        const auto entries = queue();
        QCOMPARE(int(entries.size()), 1);
        QCOMPARE(entries[0]["endpoint"], Json("/academics/sessions/2/set-current"));
        QCOMPARE(entries[0]["method"], Json("POST"));
        // The endpoint already names the session, so the queued payload is an empty object. The
        // description takes the name B from the cached list.
        QCOMPARE(entries[0]["payload"], Json::object());
        QCOMPARE(entries[0]["description"], Json("Set current academic session: B"));
    }

    void setCurrentSessionAccepted() {
        QVERIFY(f.put(kSessions, parse(R"([{"id":"2025/26 A","name":"A"},{"id":2,"name":"B"}])")));
        // The scripted list lacks the chosen session on purpose. The cached list must then equal
        // the server's, while the working id keeps the chosen text id although it is no longer in
        // that list.
        f.server().on(
            "GET", "/academics/sessions",
            ScriptedResponse::json(200, Json{{"data", parse(R"([{"id":2,"is_current_session":true}])")}}));
        QVERIFY(QCoro::waitFor(f.store->academics().setCurrentSession(Json("2025/26 A"))));
        const RecordedRequest post =
            f.server().requests("POST", "/academics/sessions/2025%2F26%20A/set-current").first();
        QCOMPARE(post.json(), Json::object());
        QCOMPARE(int(queue().size()), 0);
        // The server's flags replace the local ones.
        QCOMPARE(cached(kSessions), parse(R"([{"id":2,"is_current_session":true}])"));
        QCOMPARE(cached(kWorking), Json("2025/26 A"));
    }

    // A refusal is a final answer, unlike a lost connection: the list and the working id must end
    // as they began, the server's message is shown and nothing is queued.
    void setCurrentSessionRefused() {
        const Json before = parse(R"([{"id":1,"is_current_session":true},{"id":2}])");
        QVERIFY(f.put(kSessions, before));
        QVERIFY(f.put(kWorking, Json(1)));
        f.server().on("POST", "/academics/sessions/2/set-current",
                      ScriptedResponse::json(403, Json{{"message", "Only the principal may change it."}}));
        QVERIFY(!QCoro::waitFor(f.store->academics().setCurrentSession(Json(2))));
        QCOMPARE(f.store->errorMessage(), QStringLiteral("Only the principal may change it."));
        QCOMPARE(cached(kSessions), before);
        QCOMPARE(cached(kWorking), Json(1));
        QCOMPARE(int(queue().size()), 0);
    }

    // A connection dropped without an answer is treated like being offline: the call succeeds, the
    // local flag moves and the request is queued. An import in the same situation fails instead.
    void setCurrentSessionWithoutAnswerIsQueued() {
        QVERIFY(f.put(kSessions, parse(R"([{"id":1},{"id":2,"name":"B"}])")));
        f.server().on("POST", "/academics/sessions/2/set-current", ScriptedResponse::dropped());
        QVERIFY(QCoro::waitFor(f.store->academics().setCurrentSession(Json(2))));
        const auto entries = queue();
        QCOMPARE(int(entries.size()), 1);
        QCOMPARE(entries[0]["endpoint"], Json("/academics/sessions/2/set-current"));
        QCOMPARE(cached(kSessions)[1]["is_current_session"], Json(true));
    }

    void setCurrentSessionWithoutId() {
        QVERIFY(f.put(kSessions, parse(R"([{"name":"A"}])")));
        // Json() is null, so there is no session to address. The call must stop before any request
        // or change to the list, with the engine's text for a missing id.
        QVERIFY(!QCoro::waitFor(f.store->academics().setCurrentSession(Json())));
        QCOMPARE(f.store->errorMessage(), StoreEngine::noIdText);
        QCOMPARE(f.server().requestCount(), 0);
        QCOMPARE(cached(kSessions), parse(R"([{"name":"A"}])"));
    }

    // Switching the working session is a local choice, so it differs from setCurrentSession: the
    // current flag stays on session 1, and offline nothing is queued. The stored id 4 then
    // outweighs the flag when the active session is looked up.
    void switchWorkingSessionOffline() {
        const Json list = parse(R"([{"id":1,"is_current_session":true},{"id":4}])");
        QVERIFY(f.put(kSessions, list));
        f.cutNetwork();
        QVERIFY(QCoro::waitFor(f.store->academics().switchWorkingSession(Json(4))));
        QCOMPARE(cached(kWorking), Json(4));
        QCOMPARE(cached(kSessions), list);
        QCOMPARE(f.server().requestCount(), 0);
        QCOMPARE(int(queue().size()), 0);
        QCOMPARE(f.store->academics().activeWorkingSessionId().value_or(-1), qint64(4));
    }

    void switchWorkingSessionOnline_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("result");
        QTest::newRow("accepted") << 200 << true;
        QTest::newRow("refused") << 422 << false;
    }
    void switchWorkingSessionOnline() {
        QFETCH(int, status);
        QFETCH(bool, result);
        f.server().on("POST", "/academics/sessions/switch",
                      ScriptedResponse::json(status, Json{{"message", "Session is closed."}}));
        // Both rows send the same message in the answer, so the check of errorMessage below also
        // shows that the text of an accepted answer is not taken for an error.
        QCOMPARE(QCoro::waitFor(f.store->academics().switchWorkingSession(Json(4))).ok(), result);
        QCOMPARE(f.server().requests("POST", "/academics/sessions/switch").first().json(),
                 Json({{"academic_session_id", 4}}));
        // The local choice stays either way; a refusal is reported.
        QCOMPARE(cached(kWorking), Json(4));
        QCOMPARE(f.store->errorMessage(), result ? QString() : QStringLiteral("Session is closed."));
        // Sessions and dashboard figures are fetched once in both rows: the local choice stands
        // even after a refusal, so what depends on it is loaded again.
        QCOMPARE(f.server().requests("GET", "/academics/sessions").size(), 1);
        QCOMPARE(f.server().requests("GET", "/dashboard/stats").size(), 1);
        QCOMPARE(int(queue().size()), 0);
    }
};

// Runs the tests under QCoreApplication, which supplies the event loop that the network and
// coroutines need without a display. The .moc file must be included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(StoreAcademicsTest)
#include "tst_store_academics.moc"
