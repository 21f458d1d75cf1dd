/*
 * Drives StoreEngine, and the provider that works with it, against a scripted server and checks
 * the requests sent, the cached lists and the sync queue. A typical test seeds a list with
 * setList(), scripts an answer, runs one operation to its end with QCoro::waitFor() and reads the
 * list back through cached(). Accepted changes land in the cache, refused ones leave it as it was,
 * and those made offline or left unanswered wait in the queue until a push sends them. The engine
 * is built on the fixture's sync service in init() and must be dropped before the fixture in
 * cleanup().
 */
#include "core/json/TreeRelease.h"
#include "core/result/OutcomeText.h"
#include "core/result/StoreResult.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/LocalStorage.h"
#include "core/storage/SecretProtector.h"
#include "core/utils/Clock.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/DirectRequests.h"
#include "providers/school_data/StoreEngine.h"
#include "services/SyncService.h"
#include "support/ListServer.h"
#include "support/StoreFixture.h"
#include "support/TestSupport.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFloat16>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <QCoroTask>

#include <functional>
#include <map>
#include <memory>

// Compares JSON values by their text, so failures print both.
namespace QTest {
// Lives in namespace QTest so that QCOMPARE picks this overload for Json. Comparing texts is
// stricter than comparing values: the number 7 and the text "7" differ, and so do 1 and 1.0.
inline bool qCompare(const Json& actual, const Json& expected, const char* actualText,
                     const char* expectedText, const char* file, int line) {
    return qCompare(QString::fromStdString(actual.dump()), QString::fromStdString(expected.dump()),
                    actualText, expectedText, file, line);
}
} // namespace QTest

namespace {

// The prefix of this key ties it to the academics module. That is why tests that change this list
// can wait for GET /academics/schedules as the sign that the module was fetched again.
const QString kSubjects = QStringLiteral("academics_subjects");

// Returns a copy, so what a test holds does not move when the cache changes later. A key with
// nothing cached gives null, which a loop walks as an empty list.
Json cached(const QString& key) {
    const JsonPtr value = LocalStorage::getCachedData(key);
    return value ? *value : Json();
}

// Gives the requests in the order the server lists them, as texts such as "PUT
// /academics/subjects/12", so one comparison checks method, path, order and count.
QStringList sent(FakeSchoolServer& server) {
    QStringList result;
    for (const auto& request : server.requests())
        result << QString::fromLatin1(request.method) + u' ' + request.path;
    return result;
}

// The cached classes as "name" texts, a pending record's marked with "*".
QStringList classNames() {
    QStringList names;
    // A record without a name shows as an empty text, and one without the pending flag counts as
    // not pending, as the records seeded on the server have no such flag.
    for (const Json& record : cached(QStringLiteral("academics_classes")))
        names << toQString(record.value("name", std::string())) +
                     (record.value("is_offline_pending", false) ? QStringLiteral("*") : QString());
    return names;
}

// The position of the cached class named `name`; -1 when none is.
int classIndex(const QString& name) {
    // Positions shift when a creation puts its record at the front, so an index must be looked up
    // again before each step. The first match wins if a name occurs twice.
    const Json list = cached(QStringLiteral("academics_classes"));
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].value("name", std::string()) == toStd(name))
            return static_cast<int>(i);
    return -1;
}

} // namespace

class StoreCoreTest : public QObject {
    Q_OBJECT

private:
    StoreFixture f;
    // Refers to the sync service owned by the fixture, so it must be destroyed first. Being
    // declared after f gives that order in the destructor too.
    std::unique_ptr<StoreEngine> engine;

    // Stores any JSON value, not just lists. A failed QVERIFY here marks the test as failed but
    // returns from this helper alone, so the calling test goes on.
    void setList(const QString& key, const Json& list) { QVERIFY(LocalStorage::setCachedData(key, list)); }

private Q_SLOTS:
    void init() {
        QVERIFY(f.setUp());
        engine = std::make_unique<StoreEngine>(*f.sync);
    }
    // The clock is reset here as well as in the test that fixes it: a failed check leaves a test
    // early, and a fixed time would otherwise carry over into the next one.
    void cleanup() {
        Clock::reset();
        engine.reset();
        f.tearDown();
    }

    void safeList_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("list") << QByteArray(R"([1,{"a":2}])") << QByteArray(R"([1,{"a":2}])");
        // "data" is preferred to "items" when both hold a list, so the [2] is left out.
        QTest::newRow("data") << QByteArray(R"({"data":[{"id":1}],"items":[2]})")
                              << QByteArray(R"([{"id":1}])");
        QTest::newRow("items") << QByteArray(R"({"total":1,"items":[{"id":3}]})")
                               << QByteArray(R"([{"id":3}])");
        QTest::newRow("payment history")
            << QByteArray(R"({"payment_history":[{"id":4}]})") << QByteArray(R"([{"id":4}])");
        // An object whose members are records is read as a map from id to record, and its values
        // become the list.
        QTest::newRow("keyed by id") << QByteArray(R"({"7":{"id":7},"8":{"id":8}})")
                                     << QByteArray(R"([{"id":7},{"id":8}])");
        // Without a known list name, the lists among the members are joined in order and the text
        // is skipped: [1,2] and [3] give [1,2,3].
        QTest::newRow("two lists") << QByteArray(R"({"a":[1,2],"b":"x","c":[3]})") << QByteArray("[1,2,3]");
        // The member names alone do not make a list: a text and a number hold no records, so the
        // result is empty.
        QTest::newRow("no list member") << QByteArray(R"({"fee_structures":"x","n":1})") << QByteArray("[]");
        QTest::newRow("text") << QByteArray(R"("words")") << QByteArray("[]");
        QTest::newRow("null") << QByteArray("null") << QByteArray("[]");
        QTest::newRow("empty object") << QByteArray("{}") << QByteArray("[]");
    }
    void safeList() {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        const JsonPtr list =
            StoreEngine::safeList(std::make_shared<const Json>(Json::parse(value.toStdString())));
        // A pointer is expected for each row, also for those where the value holds no list, so
        // that callers can dereference the result without a check.
        QVERIFY(list);
        QCOMPARE(QString::fromStdString(list->dump()),
                 QString::fromStdString(Json::parse(expected.toStdString()).dump()));
    }

    // Compares addresses, not contents. A bare array must come back as the same object, and a
    // wrapped one as the "data" member inside its parent, so reading a large cached list costs no
    // copy. A null pointer must still give a list.
    void safeListSharesWithoutCopy() {
        const auto array = std::make_shared<const Json>(Json::array({1, 2}));
        QCOMPARE(StoreEngine::safeList(array).get(), array.get());
        const auto wrapped = std::make_shared<const Json>(Json{{"data", Json::array({1})}});
        QCOMPARE(StoreEngine::safeList(wrapped).get(), &wrapped->at("data"));
        QVERIFY(StoreEngine::safeList(nullptr));
    }

    // The stats are an object, so a missing value and a cached list both read as null. A usable
    // object comes back as the very instance the cache holds, which the pointer comparison shows.
    void dashboardStats() {
        QVERIFY(!f.store->dashboardStats());
        setList("dashboard_stats", Json::array({1}));
        QVERIFY(!f.store->dashboardStats());
        setList("dashboard_stats", Json{{"metrics", {{"total_students", 3}}}});
        QCOMPARE(f.store->dashboardStats().get(), LocalStorage::getCachedData("dashboard_stats").get());
    }

    // A view answered after a sign-out cleared the cache is handed to its page but not kept.
    void viewAnsweredAfterSignOutIsNotKept_data() {
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("still signed in") << false;
        QTest::newRow("signed out meanwhile") << true;
    }
    void viewAnsweredAfterSignOutIsNotKept() {
        QFETCH(bool, signedOut);
        const Json view{{"results", Json::array({Json{{"id", 1}}})}};
        // Holding the answer back opens a gap between request and answer in which the test can
        // clear the cache.
        f.server().on("GET", "/exams/results",
                      ScriptedResponse::heldUntilReleased(ScriptedResponse::json(200, Json{{"data", view}})));
        const QString key = QStringLiteral("exam_results_view");
        QCoro::Task<StoreView> fetch =
            engine->fetchView(key, QStringLiteral("/exams/results"), true, nullptr);
        // The request must have reached the server before the cache is cleared. Otherwise the
        // clearing could come ahead of the fetch, and the case of a sign-out during the wait would
        // not be tested.
        QTRY_COMPARE(f.server().heldCount(), 1);
        if (signedOut)
            QVERIFY(LocalStorage::clearCache());
        f.server().releaseHeld();
        const StoreView answer = QCoro::waitFor(std::move(fetch));
        QVERIFY(answer.view);
        QCOMPARE(*answer.view, view);
        // The page gets its answer in both rows; the cache keeps it in one. With signedOut true,
        // the cached pointer must be null, so both sides of the comparison are false.
        QCOMPARE(LocalStorage::getCachedData(key) != nullptr, !signedOut);
    }

    // Ids are compared as texts, so 7 equals "7", as servers and callers may use either form. Two
    // missing ids are not equal, since otherwise records without an id would match one another.
    void idHelpers() {
        QVERIFY(StoreEngine::idEquals(Json(7), Json("7")));
        QVERIFY(!StoreEngine::idEquals(Json(), Json()));
        // The id is encoded as a single path segment. The slash in "A/B 1" becomes %2F and the
        // space %20; left raw, the slash would address a different resource.
        QCOMPARE(StoreEngine::recordPath("/students", Json("A/B 1")), QStringLiteral("/students/A%2FB%201"));
        QCOMPARE(StoreEngine::recordPath("/students", Json(12)), QStringLiteral("/students/12"));
        // Looks at the shape of the id alone. Whether the engine really treats such a record as
        // unsent depends on more, as serverIdsThatLookLocalAreSent() shows.
        QVERIFY(StoreEngine::isLocalRecord(Json{{"id", "loc_1"}}));
        QVERIFY(!StoreEngine::isLocalRecord(Json{{"id", 1}}));
    }

    void createOnline_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("inserted");
        // The record is taken from "data", and the message beside it does not enter the cache.
        QTest::newRow("data member") << QByteArray(R"({"data":{"id":31,"name":"Maths"},"message":"ok"})")
                                     << QByteArray(R"({"id":31,"name":"Maths","is_offline_pending":false})");
        // Without a "data" member the answer itself is taken as the record, provided it carries an
        // id.
        QTest::newRow("no data member")
            << QByteArray(R"({"id":32,"name":"Maths"})")
            << QByteArray(R"({"id":32,"name":"Maths","is_offline_pending":false})");
        // Without the new record's id, the record sent stays and waits for its id.
        QTest::newRow("not an object")
            << QByteArray(R"({"data":true})") << QByteArray(R"({"name":"Maths","is_offline_pending":true})");
        QTest::newRow("empty object")
            << QByteArray("{}") << QByteArray(R"({"name":"Maths","is_offline_pending":true})");
        QTest::newRow("message only") << QByteArray(R"({"message":"Created"})")
                                      << QByteArray(R"({"name":"Maths","is_offline_pending":true})");
        QTest::newRow("record without id")
            << QByteArray(R"({"data":{}})") << QByteArray(R"({"name":"Maths","is_offline_pending":true})");
        // An empty text is no usable id, so this answer is handled like one that has no id at all.
        QTest::newRow("empty id") << QByteArray(R"({"data":{"id":""}})")
                                  << QByteArray(R"({"name":"Maths","is_offline_pending":true})");
    }
    void createOnline() {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, inserted);
        setList(kSubjects, Json::array({Json{{"id", 1}}}));
        f.server().on("POST", "/academics/subjects",
                      ScriptedResponse::json(201, Json::parse(reply.toStdString())));
        f.server().on("GET", "/academics/subjects",
                      ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        // The spy is set before the creation starts, so that notices given while it runs are
        // counted too.
        QSignalSpy changed(engine.get(), &StoreEngine::changed);
        QVERIFY(QCoro::waitFor(engine->genericCreate(kSubjects, "Created subject: Maths",
                                                     "/academics/subjects", Json{{"name", "Maths"}})));
        // The cache must be read before the QTRY below. That wait runs the event loop, the module
        // is fetched again, and the scripted subject list is empty.
        QCOMPARE(cached(kSubjects).size(), std::size_t(2));
        // A new record goes to the front of the list; the one seeded earlier moves to index 1.
        QCOMPARE(cached(kSubjects)[0], Json::parse(inserted.toStdString()));
        QCOMPARE(f.sync->queueCount(), 0);
        const RecordedRequest post = f.server().requests("POST", "/academics/subjects").first();
        // The key is already on the first attempt, so that a repeat after a lost answer can carry
        // the same one. The body holds just the fields of the caller, without a pending mark.
        QVERIFY(!post.header("Idempotency-Key").isEmpty());
        QCOMPARE(post.json(), Json({{"name", "Maths"}}));
        // The module is fetched again.
        QTRY_COMPARE(f.server().requests("GET", "/academics/schedules").size(), 1);
        // A lower bound, because the fetch started by the creation gives notices of its own while
        // the test waits.
        QVERIFY(changed.count() >= 3);
    }

    // A success answer that is no JSON (a page, a cut or undecodable body) is told as such: the
    // creation is not sent again, no local copy claims it was made, and the module is fetched.
    void createAnsweredUnreadably_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("maintenance page")
            << QByteArray("<!DOCTYPE html><html><body>Down for maintenance</body></html>")
            << QByteArray("text/html");
        QTest::newRow("cut short") << QByteArray("{\"data\":{\"id\":31,\"name\":\"Ma") // braces left open
                                   << QByteArray("application/json");
        // A lone byte E9 starts a three-byte sequence in UTF-8. Here a quote follows it, so the
        // text cannot be decoded although its braces match.
        QTest::newRow("invalid UTF-8")
            << QByteArray("{\"data\":{\"id\":31,\"name\":\"Caf\xE9\"}}") << QByteArray("application/json");
        // Nested past what the client reads: read here, and on a worker.
        QTest::newRow("ten thousand levels")
            << ScriptedResponse::nested(201, 10000).body << QByteArray("application/json");
        QTest::newRow("a hundred thousand levels")
            << ScriptedResponse::nested(201, 100000).body << QByteArray("application/json");
    }
    void createAnsweredUnreadably() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        const Json before = Json::array({Json{{"id", 1}}});
        setList(kSubjects, before);
        f.server().on("POST", "/academics/subjects", ScriptedResponse::raw(200, body, contentType));
        f.server().on("GET", "/academics/subjects",
                      ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        const StoreResult result = QCoro::waitFor(engine->genericCreate(
            kSubjects, "Created subject: Maths", "/academics/subjects", Json{{"name", "Maths"}}));
        QVERIFY(result.isDone());
        // The result is done and unread at once. Done keeps the creation from being sent again;
        // the flag tells that what the server made of it is unknown here.
        QVERIFY(result.answerUnread);
        // The success text offered by the caller is replaced, because nothing read from the answer
        // bears it out.
        QCOMPARE(OutcomeText::of(result, {QStringLiteral("Subject \"Maths\" created successfully!")}),
                 OutcomeText::unreadAnswerText);
        // No record is inserted, unlike in createOnline(), where an answer that can be read but
        // has no id leaves the sent record in the list as pending.
        QCOMPARE(cached(kSubjects), before);
        QCOMPARE(f.sync->queueCount(), 0);
        QCOMPARE(f.server().requests("POST", "/academics/subjects").size(), 1);
        QTRY_COMPARE(f.server().requests("GET", "/academics/schedules").size(), 1);
    }

    // Every other change answered with a success whose body cannot be read is told the same way:
    // not sent again, and the cache does not claim it (an update leaves the record, a delete puts
    // it back) until the module's fetch shows what the server made. A success without a body
    // (204) is an update's or a delete's plain success.
    void changesAnsweredUnreadably_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("unread");
        const QByteArray page("<!DOCTYPE html><html><body>Down for maintenance</body></html>");
        const QByteArray cut("{\"data\":{\"id\":2,\"name\":\"Ma");
        const QByteArray deep = ScriptedResponse::nested(200, 100000).body;
        // Four operations with four bodies each make 16 rows. The 204 row is the counterpart: its
        // body is empty because the status says so, hence it is not unread.
        for (const char* op : {"update", "delete", "action", "direct"}) {
            QTest::addRow("%s, page", op) << QString::fromLatin1(op) << 200 << page << true;
            QTest::addRow("%s, cut short", op) << QString::fromLatin1(op) << 201 << cut << true;
            QTest::addRow("%s, nested too deeply", op) << QString::fromLatin1(op) << 200 << deep << true;
            QTest::addRow("%s, no body", op) << QString::fromLatin1(op) << 204 << QByteArray() << false;
        }
    }
    void changesAnsweredUnreadably() {
        QFETCH(QString, op);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, unread);
        // The operations work on index 1, which is the record with id 2. A second record in front
        // shows whether a restored one returns to its own place.
        const Json before = Json::array({Json{{"id", 1}}, Json{{"id", 2}, {"name", "Art"}}});
        setList(kSubjects, before);
        const ScriptedResponse answer = ScriptedResponse::raw(status, body, "text/html");
        f.server().on("PUT", "/academics/subjects/2", answer);
        f.server().on("DELETE", "/academics/subjects/2", answer);
        f.server().on("POST", "/academics/subjects/2/archive", answer);
        // The fetched list equals the seeded one, so the comparison with the list from before
        // holds whether or not the new fetch has been answered yet.
        f.server().on("GET", "/academics/subjects", ScriptedResponse::json(200, Json{{"data", before}}));
        // Starts as a refusal, so the check for a done result cannot pass on the value it was
        // given here.
        StoreResult result = StoreResult::refused({});
        if (op == "update")
            result = QCoro::waitFor(engine->genericUpdate(
                kSubjects, "Updated subject: Maths", "/academics/subjects/2", 1, Json{{"name", "Maths"}}));
        else if (op == "delete")
            result =
                QCoro::waitFor(engine->genericDelete(kSubjects, "Deleted subject", "/academics/subjects", 1));
        else if (op == "action")
            result = QCoro::waitFor(
                engine->sendOrQueue("Archived subject", "/academics/subjects/2/archive", Json::object()));
        else
            result = QCoro::waitFor(DirectRequests::send(*engine, "PUT", "/academics/subjects/2",
                                                         Json{{"name", "Maths"}}, "offline"));
        QVERIFY(result.isDone());
        QCOMPARE(result.answerUnread, unread);
        // The same success text is offered in both cases. For a 204 it comes back unchanged, and
        // for a body that could not be read it gives way to the unread text.
        QCOMPARE(OutcomeText::of(result, {QStringLiteral("Subject updated successfully!")}),
                 unread ? OutcomeText::unreadAnswerText : QStringLiteral("Subject updated successfully!"));
        QCOMPARE(f.sync->queueCount(), 0);
        // Sent once, never again.
        const QList<RecordedRequest> all = f.server().requests();
        // Reads are left out of the count, since an update or a delete may already have set off
        // fetches of the module.
        QCOMPARE(std::count_if(all.cbegin(), all.cend(),
                               [](const RecordedRequest& r) { return r.method != "GET"; }),
                 1);
        // The other two operations are given no cache key, so they have no cached list to compare.
        // For a delete this also checks that the removed record is back at its index.
        if (unread && (op == "update" || op == "delete")) {
            QCOMPARE(cached(kSubjects), before);
            QTRY_COMPARE(f.server().requests("GET", "/academics/schedules").size(), 1);
        }
    }

    void createWithoutAnswer_data() {
        QTest::addColumn<bool>("online");
        QTest::newRow("offline") << false;
        QTest::newRow("no answer") << true;
    }
    void createWithoutAnswer() {
        QFETCH(bool, online);
        f.setOnline(online);
        // A dropped connection leaves it open whether the server handled the request, so the
        // creation is neither done nor refused. In the offline row this script is not reached.
        f.server().on("POST", "/academics/subjects", ScriptedResponse::dropped());
        QVERIFY(QCoro::waitFor(engine->genericCreate(kSubjects, "Created subject: Maths",
                                                     "/academics/subjects", Json{{"name", "Maths"}})));
        const Json record = cached(kSubjects)[0];
        // The record needs an id before the server has given one, so it gets a local one that
        // starts with "loc_".
        QVERIFY(toQString(record["id"].get<std::string>()).startsWith("loc_"));
        QCOMPARE(record["is_offline_pending"], Json(true));
        const auto queue = LocalStorage::getSyncQueue();
        QCOMPARE(int(queue.size()), 1);
        const Json& entry = queue.front();
        QCOMPARE(entry["method"], Json("POST"));
        QCOMPARE(entry["endpoint"], Json("/academics/subjects"));
        QCOMPARE(entry["payload"], Json({{"name", "Maths"}}));
        // The entry keeps the local id beside the payload. The payload stays as the caller gave
        // it, while local_id links the entry to the cached record that is to receive the server's
        // id.
        QCOMPARE(entry["local_id"], record["id"]);
        // The ending "(Offline)" marks a creation made without a connection. One that was tried
        // and got no answer keeps the plain description.
        QCOMPARE(entry["description"],
                 Json(online ? "Created subject: Maths" : "Created subject: Maths (Offline)"));
        const auto posts = f.server().requests("POST", "/academics/subjects");
        if (online) {
            // Tried, then pushed again at once, always with the same key.
            QVERIFY(posts.size() >= 2);
            // Compared with the key of the queued entry, so the direct attempt and the later
            // pushes are tied together. With a new key per attempt, the server could not tell a
            // repeat from a second creation.
            for (const auto& post : posts)
                QCOMPARE(post.header("Idempotency-Key"),
                         QByteArray::fromStdString(entry["idempotency_key"].get<std::string>()));
        } else {
            QCOMPARE(posts.size(), 0);
        }
    }

    void createRefused() {
        setList(kSubjects, Json::array({Json{{"id", 1}}}));
        // A 422 is a definite answer, so the creation is not queued for another try. The text
        // shown is the message of the body.
        f.server().on("POST", "/academics/subjects",
                      ScriptedResponse::json(422, Json{{"message", "The name has already been taken."}}));
        QVERIFY(!QCoro::waitFor(engine->genericCreate(kSubjects, "Created subject: Maths",
                                                      "/academics/subjects", Json{{"name", "Maths"}})));
        QCOMPARE(engine->errorMessage(), QStringLiteral("The name has already been taken."));
        QCOMPARE(cached(kSubjects), Json::array({Json{{"id", 1}}}));
        QCOMPARE(f.sync->queueCount(), 0);
    }

    // A success status whose body refuses is a refusal with the server's message: nothing is
    // inserted, changed or removed in the cache, nothing is queued.
    void refusalInASuccessAnswer_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("create 201, success false")
            << "create" << 201 << QByteArray(R"({"success":false,"message":"Roll number already taken"})")
            << "Roll number already taken";
        // An "error" member is enough for a refusal, even without a "success" member, and its text
        // becomes the message.
        QTest::newRow("create 200, error")
            << "create" << 200 << QByteArray(R"({"error":"Class is full"})") << "Class is full";
        // The body gives no reason, so a general text stands in for it.
        QTest::newRow("create 200, success false only")
            << "create" << 200 << QByteArray(R"({"success":false})")
            << QStringLiteral("The server refused the request.");
        // The "data" record beside the refusal must not be merged into the cached one.
        QTest::newRow("update 200, success false")
            << "update" << 200
            << QByteArray(R"({"success":false,"message":"Subject is locked","data":{"id":1}})")
            << "Subject is locked";
        // Here "success" is the text "false" and not a boolean; it refuses all the same.
        QTest::newRow("delete 200, success false")
            << "delete" << 200 << QByteArray(R"({"success":"false","message":"Subject has marks"})")
            << "Subject has marks";
    }
    void refusalInASuccessAnswer() {
        QFETCH(QString, op);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        const Json before = Json::array({Json{{"id", 1}, {"name", "A"}}});
        setList(kSubjects, before);
        const ScriptedResponse answer = ScriptedResponse::raw(status, body, "application/json");
        f.server().on("POST", "/academics/subjects", answer);
        f.server().on("PUT", "/academics/subjects/1", answer);
        f.server().on("DELETE", "/academics/subjects/1", answer);
        // The three starters share one map, and the row's name picks the one to run. Update and
        // delete use index 0, the seeded record with id 1.
        const StoreResult result = QCoro::waitFor(StoreFixture::startNamed(
            op, {{"create",
                  [&] {
                      return engine->genericCreate(kSubjects, "Created subject: Maths", "/academics/subjects",
                                                   Json{{"name", "Maths"}});
                  }},
                 {"update",
                  [&] {
                      return engine->genericUpdate(kSubjects, "Updated subject: B", "/academics/subjects/1",
                                                   0, Json{{"id", 1}, {"name", "B"}});
                  }},
                 {"delete", [&] {
                      return engine->genericDelete(kSubjects, "Deleted subject", "/academics/subjects", 0);
                  }}}));
        QVERIFY(result.isRefused());
        QCOMPARE(result.message, message);
        QCOMPARE(engine->errorMessage(), message);
        QCOMPARE(cached(kSubjects), before);
        QCOMPARE(f.sync->queueCount(), 0);
        // Exactly one request: a refusal is not retried, and as nothing changed, the module is not
        // fetched again either.
        QCOMPARE(f.server().requestCount(), 1);
    }

    // The last argument names the members to keep secret. The cached record loses them, while the
    // queued payload must hold them in a protected form that can be turned back, because the later
    // push still has to send them.
    void createKeepsSecretsOutOfTheCache() {
        f.setOnline(false);
        QVERIFY(QCoro::waitFor(engine->genericCreate("staff_list", "Registered staff member: Ravi", "/staff",
                                                     Json{{"name", "Ravi"}, {"password", "pw 1"}},
                                                     {"password"})));
        QVERIFY(!cached("staff_list")[0].contains("password"));
        const Json entry = LocalStorage::getSyncQueue().front();
        QVERIFY(entry["payload"]["password"] != Json("pw 1"));
        // The round trip shows that the queued text is the password in protected form and not
        // merely a mark in its place.
        QCOMPARE(SecretProtector::unprotect(toQString(entry["payload"]["password"].get<std::string>())),
                 std::optional<QString>(QStringLiteral("pw 1")));
    }

    // The index 5 lies outside the list of four, so the record has to be found by its id: the
    // payload's 7 matches the cached "7" at index 3.
    void updateFindsTheRecordById() {
        setList(kSubjects, Json::array({Json{{"id", 1}}, Json{{"id", 2}}, Json{{"id", 3}},
                                        Json{{"id", "7"}, {"a", 1}}}));
        // With "data" null the server returns no record, so the payload is merged into the cached
        // one.
        f.server().on("PUT", "/academics/subjects/7",
                      ScriptedResponse::json(200, Json{{"data", nullptr}, {"message", "ok"}}));
        QVERIFY(QCoro::waitFor(engine->genericUpdate(kSubjects, "Updated subject: X", "/academics/subjects/7",
                                                     5, Json{{"id", 7}, {"name", "X"}})));
        // The member "a" survives, the name is added, and the id takes the numeric form of the
        // payload. The unchanged size below shows that nothing was appended.
        QCOMPARE(cached(kSubjects)[3],
                 Json({{"id", 7}, {"a", 1}, {"name", "X"}, {"is_offline_pending", false}}));
        QCOMPARE(cached(kSubjects).size(), std::size_t(4));
    }

    // The last path segment given by the caller may be an index, "null", empty or unencoded. It is
    // replaced by the id of the record, so /academics/subjects/0 becomes /academics/subjects/12.
    void updateRepairsTheEndpoint_data() {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QString>("path");
        QTest::newRow("index") << "/academics/subjects/0" << QByteArray("12") << "/academics/subjects/12";
        QTest::newRow("null") << "/academics/subjects/null" << QByteArray("12") << "/academics/subjects/12";
        QTest::newRow("empty") << "/academics/subjects/" << QByteArray("12") << "/academics/subjects/12";
        QTest::newRow("raw text id") << "/academics/subjects/A B" << QByteArray(R"("A B")")
                                     << "/academics/subjects/A%20B";
    }
    void updateRepairsTheEndpoint() {
        QFETCH(QString, endpoint);
        QFETCH(QByteArray, id);
        QFETCH(QString, path);
        setList(kSubjects, Json::array({Json{{"id", Json::parse(id.toStdString())}}}));
        // Answers any path with success, so a wrong path shows up in the comparison below and not
        // as a failed update.
        f.server().setDefault(ScriptedResponse::json(200, Json::object()));
        // The payload has no id, so the one used must come from the cached record at index 0.
        QVERIFY(QCoro::waitFor(
            engine->genericUpdate(kSubjects, "Updated subject: ", endpoint, 0, Json{{"name", "Y"}})));
        // Looks at the first request because fetches of the module can follow the update.
        QCOMPARE(sent(f.server()).first(), QStringLiteral("PUT ") + path);
    }

    // An index beyond the list together with a payload without id points to no record, so the
    // update turns into a creation. The "/3" is dropped and the POST goes to the collection.
    void updateWithoutIdBeyondTheListCreates() {
        setList(kSubjects, Json::array());
        f.server().on("POST", "/academics/subjects",
                      ScriptedResponse::json(201, Json{{"data", {{"id", 4}}}}));
        QVERIFY(QCoro::waitFor(engine->genericUpdate(kSubjects, "Updated subject: Z", "/academics/subjects/3",
                                                     3, Json{{"name", "Z"}})));
        QCOMPARE(sent(f.server()).first(), QStringLiteral("POST /academics/subjects"));
        QCOMPARE(cached(kSubjects)[0]["id"], Json(4));
    }

    // An id that the list does not hold is still an id, so the change stays a PUT to that record.
    // The list gets it at its end, while a creation would put it at the front.
    void updateWithUnknownIdAppends() {
        f.setOnline(false);
        setList(kSubjects, Json::array({Json{{"id", 1}}}));
        QVERIFY(QCoro::waitFor(engine->genericUpdate(
            kSubjects, "Updated subject: Q", "/academics/subjects/99", 4, Json{{"id", 99}, {"name", "Q"}})));
        QCOMPARE(cached(kSubjects).size(), std::size_t(2));
        QCOMPARE(cached(kSubjects)[1], Json({{"id", 99}, {"name", "Q"}, {"is_offline_pending", true}}));
        const Json entry = LocalStorage::getSyncQueue().front();
        QCOMPARE(entry["method"], Json("PUT"));
        QCOMPARE(entry["endpoint"], Json("/academics/subjects/99"));
        // An offline update keeps its description as it is, without the "(Offline)" that creations
        // and deletions get.
        QCOMPARE(entry["description"], Json("Updated subject: Q"));
    }

    // Here the index does point to a record, so the update cannot become a creation, and without
    // an id there is no path to send it to. It is refused, and the list keeps the old name.
    void updateOfARecordWithoutIdSendsNothing() {
        setList(kSubjects, Json::array({Json{{"name", "A"}}}));
        QVERIFY(!QCoro::waitFor(engine->genericUpdate(kSubjects, "Updated subject: A",
                                                      "/academics/subjects/0", 0, Json{{"name", "B"}})));
        QCOMPARE(engine->errorMessage(), StoreEngine::noIdText);
        QCOMPARE(f.server().requestCount(), 0);
        QCOMPARE(f.sync->queueCount(), 0);
        QCOMPARE(cached(kSubjects), Json::array({Json{{"name", "A"}}}));
    }

    void updateRefusedKeepsTheCache() {
        setList(kSubjects, Json::array({Json{{"id", 1}, {"name", "A"}}}));
        // The body is empty, so the message has to be derived from the status 403.
        f.server().on("PUT", "/academics/subjects/1", ScriptedResponse::json(403, Json::object()));
        QVERIFY(!QCoro::waitFor(engine->genericUpdate(
            kSubjects, "Updated subject: B", "/academics/subjects/1", 0, Json{{"id", 1}, {"name", "B"}})));
        QCOMPARE(engine->errorMessage(),
                 QStringLiteral("Access forbidden: you do not have permission for this action."));
        QCOMPARE(cached(kSubjects), Json::array({Json{{"id", 1}, {"name", "A"}}}));
        QCOMPARE(f.sync->queueCount(), 0);
    }

    // An update that cannot be queued (the queue's file refuses every write) is refused, and the
    // cached list shows it as not made: the record as it was, or no record for one it would add.
    void updateNotQueuedLeavesTheCache_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("record of the list") << 3 << 1 << QByteArray(R"({"id":2,"name":"Changed"})");
        // The index says 0 but the id "3" belongs to the record at index 2. Undoing the change has
        // to restore that one.
        QTest::newRow("found by id") << 3 << 0 << QByteArray(R"({"id":"3","name":"Changed"})");
        // Neither the index nor the id is in the list, so undoing means taking the appended record
        // out again.
        QTest::newRow("added by the update") << 3 << 7 << QByteArray(R"({"id":99,"name":"Changed"})");
        // Ids start at 1, so index 2500 holds id 2501. The row repeats the first case on a list
        // long enough to count as big.
        QTest::newRow("big list") << 3000 << 2500 << QByteArray(R"({"id":2501,"name":"Changed"})");
    }
    void updateNotQueuedLeavesTheCache() {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(QByteArray, payload);
        Json records = Json::array();
        for (int i = 0; i < count; ++i)
            records.push_back(Json{{"id", i + 1}, {"name", "S" + std::to_string(i + 1)}});
        setList(kSubjects, records);
        // The storage is closed while the queue's file is swapped, so that init() opens the
        // replacement.
        LocalStorage::close();
        const QString queueFile = QDir(f.env->storagePath()).filePath(QStringLiteral("sync_queue_box.box"));
        QFile::remove(queueFile);
        // /dev/full is a Linux device that fails each write with "no space left", while opening
        // and reading it work. That lets the storage start and the first queued entry fail.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), queueFile));
        QVERIFY(LocalStorage::init());
        f.setOnline(false);

        const StoreResult result = QCoro::waitFor(engine->genericUpdate(
            kSubjects, "Updated subject: Changed", "/academics/subjects/0", index, Json::parse(payload)));
        QVERIFY(result.isRefused());
        // The message has to name the box that could not be written.
        QVERIFY2(result.message.contains(QStringLiteral("sync_queue_box")), qPrintable(result.message));
        QCOMPARE(engine->errorMessage(), result.message);
        QCOMPARE(cached(kSubjects), records);
        QCOMPARE(f.sync->queueCount(), 0);
        // The file holds the list as it was, too (closing writes what is on its way).
        LocalStorage::close();
        // Reopening reads the list from disk. It shows that undoing the change did not stop at the
        // copy in memory.
        QVERIFY(LocalStorage::init());
        QCOMPARE(cached(kSubjects), records);
    }

    void updateOfAQueuedCreationFoldsIntoIt() {
        f.setOnline(false);
        QVERIFY(
            QCoro::waitFor(engine->genericCreate("staff_list", "Registered staff member: Ravi", "/staff",
                                                 Json{{"name", "Ravi"}, {"password", "old"}}, {"password"})));
        const Json localId = cached("staff_list")[0]["id"];
        // The fixture is online again but the creation is still queued, so the record has no
        // server id that the update could use.
        f.setOnline(true);
        // An online session must not send anything naming the local id.
        f.server().setDefault(ScriptedResponse::dropped());
        // The path and the payload both name the local id, as a screen would that still shows the
        // unsent record.
        QVERIFY(QCoro::waitFor(engine->genericUpdate(
            "staff_list", "Updated staff: Ravi K", "/staff/" + toQString(localId.get<std::string>()), 0,
            Json{{"id", localId}, {"name", "Ravi K"}, {"password", "new"}}, {"password"})));
        // Nothing is sent, because the queued creation can take in the change. The queue stays at
        // one entry, which now creates the record with its newest values.
        QCOMPARE(f.server().requestCount(), 0);
        const auto queue = LocalStorage::getSyncQueue();
        QCOMPARE(int(queue.size()), 1);
        QCOMPARE(queue.front()["endpoint"], Json("/staff"));
        QCOMPARE(queue.front()["payload"]["name"], Json("Ravi K"));
        // The local id means nothing to the server, so it must not enter the payload of the
        // creation.
        QVERIFY(!queue.front()["payload"].contains("id"));
        // The secret is replaced as well and goes through the same protection, so the push sends
        // "new".
        QCOMPARE(
            SecretProtector::unprotect(toQString(queue.front()["payload"]["password"].get<std::string>())),
            std::optional<QString>(QStringLiteral("new")));
        const Json record = cached("staff_list")[0];
        QCOMPARE(record["name"], Json("Ravi K"));
        QCOMPARE(record["id"], localId);
        QVERIFY(!record.contains("password"));
    }

    // The record carries a local id and the pending mark, but the queue is empty. There is no
    // creation to fold the change into and no server id to send it to, so a refusal remains.
    void updateOfALocalRecordWithoutQueuedCreationFails() {
        setList(kSubjects, Json::array({Json{{"id", "loc_5"}, {"name", "A"}, {"is_offline_pending", true}}}));
        QVERIFY(!QCoro::waitFor(engine->genericUpdate(kSubjects, "Updated subject: B",
                                                      "/academics/subjects/loc_5", 0,
                                                      Json{{"id", "loc_5"}, {"name", "B"}})));
        QCOMPARE(engine->errorMessage(), StoreEngine::notOnServerYetText);
        QCOMPARE(f.server().requestCount(), 0);
        QCOMPARE(f.sync->queueCount(), 0);
    }

    void deleteOutOfRange_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("negative") << -1;
        // The list holds one record, so 1 is the first index past its end.
        QTest::newRow("length") << 1;
    }
    void deleteOutOfRange() {
        QFETCH(int, index);
        setList(kSubjects, Json::array({Json{{"id", 1}}}));
        QSignalSpy changed(engine.get(), &StoreEngine::changed);
        QVERIFY(!QCoro::waitFor(
            engine->genericDelete(kSubjects, "Deleted subject", "/academics/subjects", index)));
        // An index outside the list fails quietly: no notice, no error text and no request, in
        // contrast to a record without an id, which is told as an error.
        QCOMPARE(changed.count(), 0);
        QVERIFY(engine->errorMessage().isEmpty());
        QCOMPARE(f.server().requestCount(), 0);
    }

    // The record is taken out of the middle, so comparing the whole list also checks that it
    // returns between its neighbours and not at an end. The 404 has an empty body, so its text
    // comes from the status.
    void deleteRefusedRestores() {
        setList(kSubjects, Json::array({Json{{"id", 1}}, Json{{"id", 2}}, Json{{"id", 3}}}));
        f.server().on("DELETE", "/academics/subjects/2", ScriptedResponse::json(404, Json::object()));
        QVERIFY(
            !QCoro::waitFor(engine->genericDelete(kSubjects, "Deleted subject", "/academics/subjects", 1)));
        QCOMPARE(engine->errorMessage(), QStringLiteral("Requested resource was not found."));
        QCOMPARE(cached(kSubjects), Json::array({Json{{"id", 1}}, Json{{"id", 2}}, Json{{"id", 3}}}));
    }

    void deleteOnlineAccepted() {
        setList("fee_durations", Json::array({Json{{"id", "m 1"}}}));
        f.server().on("DELETE", "/fees/durations/m%201", ScriptedResponse::json(200, Json::object()));
        QVERIFY(
            QCoro::waitFor(engine->genericDelete("fee_durations", "Deleted duration", "/fees/durations", 0)));
        QCOMPARE(cached("fee_durations"), Json::array());
        QCOMPARE(sent(f.server()), QStringList({"DELETE /fees/durations/m%201"}));
        // "fee_durations" belongs to no module fetch.
        Waits::quiet([this] { return f.server().requestCount(); });
        // Checked after the traffic has settled, since a fetch set off by the deletion would
        // arrive after its answer.
        QCOMPARE(f.server().requestCount(), 1);
    }

    // An offline edit of a big list puts only the changed record into the cache box (the whole list
    // is not written again per edit), and the list read back at the next start holds every edit.
    void bigListEditWritesOnlyTheRecord() {
        constexpr int count = 3000;
        Json records = Json::array();
        for (int i = 0; i < count; ++i)
            records.push_back(
                Json{{"id", i + 1}, {"name", "S" + std::to_string(i + 1)}, {"notes", std::string(100, 'n')}});
        setList("students_list", records);
        // Puts the whole list on disk before the file is measured. Without it, the first write
        // would count as growth caused by the edits.
        QVERIFY(LocalStorage::flush());
        f.setOnline(false);
        const QString file = QDir(LocalStorage::storageDirectory()).filePath(QStringLiteral("cache_box.box"));
        const qint64 whole = QFileInfo(file).size();
        for (int edit = 0; edit < 3; ++edit) {
            // The three edits hit ids 1, 11 and 21, at the indexes 0, 10 and 20.
            const int id = edit * 10 + 1;
            const StoreResult result = QCoro::waitFor(
                engine->genericUpdate("students_list", "Updated student", "/students/" + QString::number(id),
                                      id - 1, Json{{"id", id}, {"name", "Renamed " + std::to_string(edit)}}));
            QVERIFY2(result.isQueued(), qPrintable(result.message));
            QVERIFY(LocalStorage::flush());
        }
        // Growth is held below a twentieth of the file. Three changed records out of 3000 stay
        // well under that, while appending the full list even once would about double the file.
        QVERIFY2(QFileInfo(file).size() - whole < whole / 20,
                 qPrintable(QStringLiteral("%1 bytes after %2").arg(QFileInfo(file).size()).arg(whole)));

        LocalStorage::close();
        QVERIFY2(LocalStorage::init(), qPrintable(LocalStorage::lastError()));
        const Json after = cached("students_list");
        QCOMPARE(int(after.size()), count);
        for (int i = 0; i < count; ++i) {
            // Picks the edited indexes 0, 10 and 20; dividing by 10 gives the number of the edit,
            // so index 20 must read "Renamed 2". The other records must equal the seeded ones.
            if (i % 10 == 0 && i <= 20) {
                QCOMPARE(after[i]["name"], Json("Renamed " + std::to_string(i / 10)));
                QCOMPARE(after[i]["is_offline_pending"], Json(true));
            } else {
                QVERIFY2(after[i] == records[i], qPrintable(QString::number(i)));
            }
        }
    }

    // A big list is copied on the tree thread; a change of the list meanwhile (a sync answering) is neither
    // lost nor makes the change hit another record.
    void bigListChangedWhileCopied_data() {
        QTest::addColumn<bool>("remove");
        QTest::newRow("update") << false;
        QTest::newRow("delete") << true;
    }
    void bigListChangedWhileCopied() {
        QFETCH(bool, remove);
        constexpr int count = 5000;
        Json records = Json::array();
        for (int i = 0; i < count; ++i)
            records.push_back(Json{{"id", i + 1}, {"name", "S" + std::to_string(i + 1)}});
        setList("students_list", records);
        f.setOnline(false);
        // The thread that copies is held until the list is replaced, so the copy cannot be done before.
        QSemaphore held;
        // One blocking task per thread fills the pool, so the copy has to wait behind them.
        // Replacing the list is then certain to happen before the copy is made, whatever the
        // timing.
        const int workers = treePool()->maxThreadCount();
        for (int i = 0; i < workers; ++i)
            treePool()->start([&held] { held.acquire(); });
        // The call runs up to its first wait and returns, so the test can act while the change is
        // under way. Index 9 is the record with id 10.
        auto change = remove ? engine->genericDelete("students_list", "Deleted student", "/students", 9)
                             : engine->genericUpdate("students_list", "Updated student", "/students/10", 9,
                                                     Json{{"id", 10}, {"name", "Renamed"}});
        // While the copy is made, the list is replaced: one record more at its front.
        Json replaced = records;
        // The extra record moves id 10 from index 9 to index 10. A change that kept to its old
        // index would now hit id 9.
        replaced.insert(replaced.begin(), Json{{"id", 0}, {"name", "New"}});
        setList("students_list", replaced);
        // Frees as many permits as there are blocked tasks, which lets the pool go on to the copy.
        held.release(workers);
        QVERIFY(QCoro::waitFor(std::move(change)).ok());

        const Json after = cached("students_list");
        QCOMPARE(after[0]["name"], Json("New"));
        // From 5001 records one is removed, leaving 5000. Index 0 holds the new record and ids 1
        // to 9 follow, so with id 10 gone, index 10 must show id 11.
        if (remove) {
            QCOMPARE(int(after.size()), count);
            QCOMPARE(after[10]["id"], Json(11));
        } else {
            QCOMPARE(int(after.size()), count + 1);
            QCOMPARE(after[10]["name"], Json("Renamed"));
            // This is the record that the old index 9 now points to, and it must be untouched.
            QCOMPARE(after[9]["name"], Json("S9"));
        }
        QCOMPARE(f.sync->queueCount(), 1);
    }

    // Removing the record from the list alone would hide it here while the server keeps it, so the
    // deletion is refused and the record stays.
    void deleteWithoutIdSendsNothing() {
        setList(kSubjects, Json::array({Json{{"name", "A"}}}));
        QVERIFY(
            !QCoro::waitFor(engine->genericDelete(kSubjects, "Deleted subject", "/academics/subjects", 0)));
        QCOMPARE(engine->errorMessage(), StoreEngine::noIdText);
        QCOMPARE(cached(kSubjects), Json::array({Json{{"name", "A"}}}));
        QCOMPARE(f.server().requestCount(), 0);
        QCOMPARE(f.sync->queueCount(), 0);
    }

    // An empty or otherwise unusable id is no id, online or offline: nothing is sent or queued, least
    // of all to the collection's own path.
    void unusableIdsAreNeverSent_data() {
        QTest::addColumn<QByteArray>("id");
        QTest::newRow("empty") << QByteArray(R"("")");
        QTest::newRow("blank") << QByteArray(R"("  ")");
        QTest::newRow("null text") << QByteArray(R"("null")");
        // A dot segment would address the collection itself, or its parent.
        QTest::newRow("dot") << QByteArray(R"(".")");
        QTest::newRow("dot dot") << QByteArray(R"("..")");
        // Ids are numbers or texts; a boolean, an object or a list cannot form a path segment.
        QTest::newRow("true") << QByteArray("true");
        QTest::newRow("object") << QByteArray("{}");
        QTest::newRow("list") << QByteArray("[]");
    }
    void unusableIdsAreNeverSent() {
        QFETCH(QByteArray, id);
        const Json record{{"id", Json::parse(id.toStdString())}, {"name", "A"}};
        f.server().setDefault(ScriptedResponse::json(200, Json::object()));
        for (const bool online : {true, false}) {
            f.setOnline(online);
            // The list is seeded again in each round, so the offline round does not depend on what
            // the online one left behind.
            setList(kSubjects, Json::array({record}));
            QVERIFY(!QCoro::waitFor(
                engine->genericDelete(kSubjects, "Deleted subject", "/academics/subjects", 0)));
            QCOMPARE(engine->errorMessage(), StoreEngine::noIdText);
            // The path ends in a bare slash. With the unusable id added it would still address the
            // collection, and the PUT would not be bound to a record.
            QVERIFY(
                !QCoro::waitFor(engine->genericUpdate(kSubjects, "Updated subject: B", "/academics/subjects/",
                                                      0, Json{{"id", record["id"]}, {"name", "B"}})));
            QCOMPARE(engine->errorMessage(), StoreEngine::noIdText);
            // wrappedUpdate() takes the collection's path and gets no id in the payload, so it
            // depends on the cached record's id and must refuse it too.
            QVERIFY(!QCoro::waitFor(engine->wrappedUpdate(kSubjects, "Updated subject: B",
                                                          "/academics/subjects", 0, Json{{"name", "B"}})));
            QCOMPARE(engine->errorMessage(), StoreEngine::noIdText);
            QCOMPARE(cached(kSubjects), Json::array({record}));
        }
        // Looks at the changes alone, so reads that the server may have seen do not count.
        QCOMPARE(f.changesSent(), QStringList());
        QCOMPARE(f.sync->queueCount(), 0);
    }

    // A server's id that reads like a local one is the server's: changes of its record are sent (or
    // queued) to its path, never withdrawn or refused as if the record were still on this machine.
    void serverIdsThatLookLocalAreSent() {
        // The record has no pending mark and no queued creation. That sets it apart from the
        // "loc_5" record above, whose update is refused.
        const Json record{{"id", "loc_1"}, {"name", "A"}};
        setList(kSubjects, Json::array({record}));
        f.server().setDefault(ScriptedResponse::json(200, Json::object()));
        const auto update = [this] {
            return QCoro::waitFor(engine->genericUpdate(kSubjects, "Updated subject: B",
                                                        "/academics/subjects/loc_1", 0,
                                                        Json{{"id", "loc_1"}, {"name", "B"}}));
        };
        const auto remove = [this] {
            return QCoro::waitFor(
                engine->genericDelete(kSubjects, "Deleted subject", "/academics/subjects", 0));
        };
        QVERIFY(update().isDone());
        // The record is still in the list after the answer and is no longer pending, as for any
        // other id of the server.
        QCOMPARE(cached(kSubjects)[0], Json({{"id", "loc_1"}, {"name", "B"}, {"is_offline_pending", false}}));
        QVERIFY(remove().isDone());
        QCOMPARE(f.changesSent(),
                 QStringList({"PUT /academics/subjects/loc_1", "DELETE /academics/subjects/loc_1"}));

        f.server().clear();
        f.setOnline(false);
        // The deletion above emptied the list, so it is seeded again for the offline half.
        setList(kSubjects, Json::array({record}));
        QVERIFY(update().isQueued());
        // Pending after its offline change, the record is still the server's.
        QVERIFY(remove().isQueued());
        QStringList queued;
        for (const Json& entry : LocalStorage::getSyncQueue())
            queued << toQString(entry["method"].get<std::string>()) + u' ' +
                          toQString(entry["endpoint"].get<std::string>());
        // After its offline update the record has a "loc_" id and a pending mark, just like an
        // unsent creation. Both entries must be there in order: a withdrawal would have taken the
        // PUT out and queued no DELETE.
        QCOMPARE(queued, QStringList({"PUT /academics/subjects/loc_1", "DELETE /academics/subjects/loc_1"}));
        QCOMPARE(f.changesSent(), QStringList());
    }

    // An update answered without the record ({} or no "data") keeps the record as changed.
    void updateAnsweredWithoutTheRecordKeepsIt_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("empty record") << QByteArray(R"({"data":{}})");
        QTest::newRow("record without id") << QByteArray(R"({"data":{"name":"B"}})");
    }
    // The old record keeps "code", takes the name from the payload and is not pending. An answer
    // without an id is enough here because the id is already known, while a creation would stay
    // pending.
    void updateAnsweredWithoutTheRecordKeepsIt() {
        QFETCH(QByteArray, reply);
        setList(kSubjects, Json::array({Json{{"id", 1}, {"name", "A"}, {"code", "M1"}}}));
        f.server().on("PUT", "/academics/subjects/1", ScriptedResponse::raw(200, reply, "application/json"));
        QVERIFY(QCoro::waitFor(engine->genericUpdate(kSubjects, "Updated subject: B", "/academics/subjects/1",
                                                     0, Json{{"id", 1}, {"name", "B"}})));
        QCOMPARE(
            cached(kSubjects),
            Json::array({Json{{"id", 1}, {"name", "B"}, {"code", "M1"}, {"is_offline_pending", false}}}));
    }

    // A fetched answer that is not the JSON its key holds never replaces the cached list: the list
    // stays, a notice tells it, and the sync does not end as synced. The next readable answer is taken.
    void unreadableListAnswerKeepsTheCache_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("invalid UTF-8")
            << QByteArray("{\"data\":[{\"id\":2,\"name\":\"Caf\xE9\"}]}") << QByteArray("application/json");
        // The number is valid JSON in form, but 1e309 is above the largest double, about 1.8e308,
        // so it cannot be held.
        QTest::newRow("raw 1e309") << QByteArray(R"({"data":[{"id":2,"fee":1e309}]})")
                                   << QByteArray("application/json");
        QTest::newRow("HTML page") << QByteArray(
                                          "<!DOCTYPE html><html><body>Down for maintenance</body></html>")
                                   << QByteArray("text/html");
        // This is readable JSON of the wrong shape: the key holds a list, and an object must not
        // take its place.
        QTest::newRow("object for a list")
            << QByteArray(R"({"data":{"message":"ok"}})") << QByteArray("application/json");
        QTest::newRow("empty object") << QByteArray("{}") << QByteArray("application/json");
        QTest::newRow("text") << QByteArray(R"("students")") << QByteArray("application/json");
        QTest::newRow("number") << QByteArray("42") << QByteArray("application/json");
        // The closing "]}" is missing, so the record in front of the cut must not be taken as the
        // whole list.
        QTest::newRow("cut short") << QByteArray(R"({"data":[{"id":2})") << QByteArray("application/json");
        QTest::newRow("nested too deeply")
            << ScriptedResponse::nested(200, 100000).body << QByteArray("application/json");
        // Long enough to be parsed in pieces, one record of it too deep.
        QByteArray longList = "{\"data\":[";
        // Each record ends in a comma, which the nested array added after the loop completes. The
        // bad element thus comes last, after 60000 good ones, and still the whole answer has to be
        // rejected.
        for (int i = 0; i < 60000; ++i)
            longList +=
                "{\"id\":" + QByteArray::number(i) + ",\"name\":\"Student " + QByteArray::number(i) + "\"},";
        longList += QByteArray(200, '[') + QByteArray(200, ']') + "]}";
        QTest::newRow("long list with a record nested too deeply")
            << longList << QByteArray("application/json");
    }
    void unreadableListAnswerKeepsTheCache() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        const Json students = Json::array({Json{{"id", 1}, {"name", "Asha"}}});
        setList("students_list", students);
        // The other paths get readable answers, so the one notice and the error status can be
        // traced to /students.
        ListServer::serveEmptyViews(f.server());
        f.server().on("GET", "/students", ScriptedResponse::raw(200, body, contentType));
        QSignalSpy notices(f.sync.get(), &SyncService::notice);
        QCoro::waitFor(f.sync->syncAll());
        QCOMPARE(cached("students_list"), students);
        QCOMPARE(f.sync->status(), SyncStatus::syncError);
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).toString(),
                 QStringLiteral(
                     "The server's answer to /students could not be read, so the saved data was kept."));
        QCOMPARE(notices.at(0).at(1).toBool(), true);

        f.server().on("GET", "/students",
                      ScriptedResponse::json(200, Json{{"data", Json::array({Json{{"id", 2}}})}}));
        // The same service syncs again, which shows that the unreadable answer leaves nothing
        // behind that blocks a later one: the list is replaced and the status recovers.
        QCoro::waitFor(f.sync->syncAll());
        QCOMPARE(cached("students_list"), Json::array({Json{{"id", 2}}}));
        QCOMPARE(f.sync->status(), SyncStatus::onlineSynced);
    }

    void deleteOfAQueuedCreationWithdrawsIt() {
        f.setOnline(false);
        QVERIFY(QCoro::waitFor(engine->genericCreate(kSubjects, "Created subject: Maths",
                                                     "/academics/subjects", Json{{"name", "Maths"}})));
        QCOMPARE(f.sync->queueCount(), 1);
        // Going online does not push by itself here, so the creation is still in the queue when
        // the deletion comes.
        f.setOnline(true);
        // What the badge reads each time the sync service notifies.
        QList<int> told;
        // Reads the count inside the notice, as a listener would, because a right count after the
        // call does not show what listeners were told.
        const auto watch = connect(f.sync.get(), &SyncService::changed, this,
                                   [&told, this] { told << f.sync->queueCount(); });
        QVERIFY(
            QCoro::waitFor(engine->genericDelete(kSubjects, "Deleted subject", "/academics/subjects", 0)));
        disconnect(watch);
        QCOMPARE(f.sync->queueCount(), 0);
        QVERIFY(!told.isEmpty());
        // The last notice must come after the entry has left the queue. If it came earlier, a
        // badge would go on showing 1.
        QCOMPARE(told.constLast(), 0);
        QCOMPARE(cached(kSubjects), Json::array());
        // The server knows nothing of this record, so neither its creation nor its deletion is
        // sent.
        QCOMPARE(f.server().requestCount(), 0);
    }

    void localIdsNeverCollide() {
        // Two creations in the same millisecond, the first local id already taken by a queued change
        // of another list: each record gets its own id.
        Clock::setFixed(QDateTime::fromMSecsSinceEpoch(1700000000000));
        f.setOnline(false);
        QVERIFY(QCoro::waitFor(engine->genericCreate("staff_list", "Registered staff member: Ravi", "/staff",
                                                     Json{{"name", "Ravi"}})));
        QVERIFY(QCoro::waitFor(engine->genericCreate(kSubjects, "Created subject: Maths",
                                                     "/academics/subjects", Json{{"name", "Maths"}})));
        QVERIFY(QCoro::waitFor(engine->genericCreate(kSubjects, "Created subject: Physics",
                                                     "/academics/subjects", Json{{"name", "Physics"}})));
        Clock::reset();
        // The fixed millisecond gives loc_1700000000000 to the staff record. Maths finds that id
        // taken and moves on to ...001, Physics to ...002. Physics was added last and so stands at
        // index 0.
        QCOMPARE(cached("staff_list")[0]["id"], Json("loc_1700000000000"));
        QCOMPARE(cached(kSubjects)[0]["id"], Json("loc_1700000000002"));
        QCOMPARE(cached(kSubjects)[1]["id"], Json("loc_1700000000001"));

        // Deleting the newer subject withdraws its own creation; the kept record's creation stays.
        QVERIFY(
            QCoro::waitFor(engine->genericDelete(kSubjects, "Deleted subject", "/academics/subjects", 0)));
        QCOMPARE(cached(kSubjects),
                 Json::array(
                     {Json{{"name", "Maths"}, {"id", "loc_1700000000001"}, {"is_offline_pending", true}}}));
        const auto queue = LocalStorage::getSyncQueue();
        // The staff creation is first and Maths second. Had both subjects shared an id, deleting
        // Physics could have withdrawn the creation of Maths.
        QCOMPARE(int(queue.size()), 2);
        QCOMPARE(queue[1]["description"], Json("Created subject: Maths (Offline)"));
        QCOMPARE(queue[1]["local_id"], Json("loc_1700000000001"));
        QCOMPARE(queue[1]["payload"], Json({{"name", "Maths"}}));
        QCOMPARE(f.server().requestCount(), 0);
    }

    // A change of a record whose creation is on its way to the server waits in the queue behind it,
    // is sent by the same push and goes to the server's id; once answered, a change naming the old
    // local id does too.
    void changesFollowTheCreationBeingSent_data() {
        QTest::addColumn<bool>("remove");
        QTest::newRow("update") << false;
        QTest::newRow("delete") << true;
    }
    void changesFollowTheCreationBeingSent() {
        QFETCH(bool, remove);
        f.setOnline(false);
        QVERIFY(QCoro::waitFor(engine->genericCreate("staff_list", "Registered staff member: Ravi", "/staff",
                                                     Json{{"name", "Ravi"}})));
        const Json localId = cached("staff_list")[0]["id"];
        const QString localPath = "/staff/" + toQString(localId.get<std::string>());
        f.setOnline(true);
        // Holding the answer keeps the creation on its way: it was sent, but its server id is not
        // known yet.
        f.server().on("POST", "/staff",
                      ScriptedResponse::heldUntilReleased(
                          ScriptedResponse::json(201, Json{{"data", Json{{"id", 41}, {"name", "Ravi"}}}})));
        f.server().setDefault(ScriptedResponse::json(200, Json::object()));
        // Started but not awaited, since it cannot end before the held answer is released.
        auto push = f.sync->flushPushQueue();
        QTRY_COMPARE(f.server().heldCount(), 1);

        // Its wait ends while the creation is still out: queued.
        engine->setAnswerWaitMs(50);
        const StoreResult result =
            remove ? QCoro::waitFor(engine->genericDelete("staff_list", "Deleted staff", "/staff", 0))
                   : QCoro::waitFor(engine->genericUpdate("staff_list", "Updated staff: Ravi K", localPath, 0,
                                                          Json{{"id", localId}, {"name", "Ravi K"}}));
        QVERIFY(result.isQueued());
        // The change itself was not sent, so its outcome is not in doubt, unlike that of a request
        // whose answer was lost.
        QVERIFY(!result.unconfirmed);
        const auto queue = LocalStorage::getSyncQueue();
        QCOMPARE(int(queue.size()), 2);
        // The queue still holds the local path. The server's id is put in when the entry is sent.
        QCOMPARE(queue[1]["endpoint"], Json(localPath.toStdString()));
        f.server().releaseHeld();
        QVERIFY(QCoro::waitFor(std::move(push)));
        const RecordedRequest change = f.server().lastRequest();
        QCOMPARE(change.path, QStringLiteral("/staff/41"));
        // The id inside the body is replaced along with the path, so the server gets 41 in both. A
        // deletion has no body to compare.
        const Json expectedBody = remove ? Json() : Json{{"id", 41}, {"name", "Ravi K"}};
        if (!remove)
            QCOMPARE(change.json(), expectedBody);
        QCOMPARE(sent(f.server()),
                 QStringList({"POST /staff", remove ? "DELETE /staff/41" : "PUT /staff/41"}));
        QCOMPARE(f.sync->queueCount(), 0);
        // The rest needs a record that still exists, which is not so after a deletion.
        if (remove)
            return;

        // The cached record took the server's id; a change still naming the local id reaches it.
        QCOMPARE(cached("staff_list")[0]["id"], Json(41));
        // The queue is empty by now, so the engine can no longer find the local id there. It has
        // to know which server id took its place, as a page opened earlier may still use the old
        // one.
        const StoreResult later = QCoro::waitFor(engine->genericUpdate(
            "staff_list", "Updated staff: R", localPath, 0, Json{{"id", localId}, {"name", "R"}}));
        QVERIFY(later.isDone());
        QCOMPARE(f.server().lastRequest().path, QStringLiteral("/staff/41"));
        QCOMPARE(f.server().lastRequest().json(), Json({{"id", 41}, {"name", "R"}}));
    }

    // Until a queued change is pushed or refused, a fetch keeps its record as changed here; after the
    // push the server's list stands.
    void queuedChangesOutliveAFetch_data() {
        QTest::addColumn<QStringList>("steps"); // "create N", "update N>M", "delete N", done offline
        QTest::addColumn<QString>("failing");   // the push's first request, answered 503
        QTest::addColumn<QStringList>("shown"); // the cached classes after the fetch, "*" pending
        QTest::newRow("create") << QStringList{"create Class R"} << "POST /academics/classes"
                                << QStringList{"Class R*", "Class 1", "Class 2", "Class 3"};
        QTest::newRow("update") << QStringList{"update Class 2>Class 2 X"} << "PUT /academics/classes/2"
                                << QStringList{"Class 1", "Class 2 X*", "Class 3"};
        QTest::newRow("delete") << QStringList{"delete Class 3"} << "DELETE /academics/classes/3"
                                << QStringList{"Class 1", "Class 2"};
        // The update joins the queued creation, so the failing request is a POST and the record
        // shows its second name.
        QTest::newRow("update folded into a create")
            << QStringList{"create Class R", "update Class R>Class S"} << "POST /academics/classes"
            << QStringList{"Class S*", "Class 1", "Class 2", "Class 3"};
        // Nothing is left in the queue, so no request is made to fail and the server's list stands
        // at once.
        QTest::newRow("create withdrawn by a delete")
            << QStringList{"create Class R", "delete Class R"} << QString()
            << QStringList{"Class 1", "Class 2", "Class 3"};
        // The two changes stay separate entries with the PUT in front, so that is the request made
        // to fail. The record must stay hidden because the later deletion counts.
        QTest::newRow("update then delete")
            << QStringList{"update Class 2>Class 2 X", "delete Class 2 X"} << "PUT /academics/classes/2"
            << QStringList{"Class 1", "Class 3"};
        QTest::newRow("two updates") << QStringList{"update Class 1>Class A", "update Class A>Class B"}
                                     << "PUT /academics/classes/1"
                                     << QStringList{"Class B*", "Class 2", "Class 3"};
        // The creation of Class R fails first and holds back the other three. New records stand at
        // the front, the latest first, so Class T comes before Class R.
        QTest::newRow("one of each behind a failed create")
            << QStringList{"create Class R", "create Class T", "update Class 2>Class 2 X", "delete Class 3"}
            << "POST /academics/classes" << QStringList{"Class T*", "Class R*", "Class 1", "Class 2 X*"};
    }
    void queuedChangesOutliveAFetch() {
        QFETCH(QStringList, steps);
        QFETCH(QString, failing);
        QFETCH(QStringList, shown);
        f.lists =
            std::make_unique<ListServer>(f.server(), QStringLiteral("academics"), QStringList{"classes"});
        f.lists->seed("classes",
                      Json::array({Json{{"id", 1}, {"name", "Class 1"}}, Json{{"id", 2}, {"name", "Class 2"}},
                                   Json{{"id", 3}, {"name", "Class 3"}}}));
        AcademicsStore& academics = f.store->academics();
        f.setOnline(false);
        for (const QString& step : steps) {
            const QString verb = step.section(u' ', 0, 0);
            // The step "update Class 2>Class 2 X" splits at its first space into the verb and the
            // rest, and the rest at ">" into the old name "Class 2" and the new name "Class 2 X".
            const QStringList names = step.section(u' ', 1).split(u'>');
            StoreResult result;
            if (verb == QLatin1String("create"))
                result = QCoro::waitFor(academics.createClass(Json{{"name", toStd(names[0])}}));
            else if (verb == QLatin1String("update"))
                result = QCoro::waitFor(
                    academics.updateClass(classIndex(names[0]), Json{{"name", toStd(names[1])}}));
            else
                result = QCoro::waitFor(academics.deleteClass(classIndex(names[0])));
            QVERIFY2(result.ok(), qPrintable(step + QStringLiteral(": ") + result.message));
        }
        // Taken from the queue and not from the number of steps, as an update folded into a
        // creation or a withdrawal leaves fewer entries than steps.
        const int queued = f.sync->queueCount();

        // The push stops at its first change; the fetches that follow succeed.
        f.setOnline(true);
        // Just the next such request fails, so the second sync further down gets through without a
        // new script. The text is split at its first space into method and path.
        if (!failing.isEmpty())
            f.lists->answerNext(failing.section(u' ', 0, 0).toLatin1(), failing.section(u' ', 1),
                                ScriptedResponse::json(503, Json{{"message", "Busy"}}));
        QCoro::waitFor(f.sync->syncAll());
        // The failed push must not drop or reorder away an entry: the count from before the sync
        // still holds.
        QCOMPARE(f.sync->queueCount(), queued);
        QCOMPARE(classNames(), shown);
        // A screen's own fetch of the module keeps them too.
        QCoro::waitFor(f.store->fetchAcademics());
        QCOMPARE(classNames(), shown);

        // Pushed, the server's list stands.
        QCoro::waitFor(f.sync->syncAll());
        QCOMPARE(f.sync->queueCount(), 0);
        // Compared with the list on the server itself, so leftovers such as a pending mark or a
        // local id would show.
        QCOMPARE(cached("academics_classes"), f.lists->list("classes"));
    }

    // A creation naming a record whose creation is still queued waits behind it, also online; one
    // naming a record that is nowhere in the queue is refused.
    void creationNamingAQueuedRecordWaits() {
        f.setOnline(false);
        QVERIFY(QCoro::waitFor(engine->genericCreate("academics_classes", "Created class: 6",
                                                     "/academics/classes", Json{{"name", "6"}})));
        const Json classId = cached("academics_classes")[0]["id"];
        f.setOnline(true);
        // The 503 keeps the class in the queue even though the fixture is online, so the subject
        // that names it cannot go out yet.
        f.server().on("POST", "/academics/classes", ScriptedResponse::json(503, Json::object()));
        const StoreResult result =
            QCoro::waitFor(engine->genericCreate(kSubjects, "Created subject: Maths", "/academics/subjects",
                                                 Json{{"name", "Maths"}, {"class_id", classId}}));
        QVERIFY(result.isQueued());
        QVERIFY(f.server().requests("POST", "/academics/subjects").isEmpty());

        // No queued creation can ever supply an id for "loc_99", so waiting would not help and the
        // creation is refused at once.
        const StoreResult unknown =
            QCoro::waitFor(engine->genericCreate(kSubjects, "Created subject: Art", "/academics/subjects",
                                                 Json{{"name", "Art"}, {"class_id", "loc_99"}}));
        QVERIFY(unknown.isRefused());
        QCOMPARE(unknown.message, StoreEngine::notOnServerYetText);
        // The class and Maths are waiting; the refused Art was not added.
        QCOMPARE(f.sync->queueCount(), 2);

        f.server().on("POST", "/academics/classes",
                      ScriptedResponse::json(201, Json{{"data", Json{{"id", 12}}}}));
        f.server().on("POST", "/academics/subjects",
                      ScriptedResponse::json(201, Json{{"data", Json{{"id", 30}}}}));
        QVERIFY(QCoro::waitFor(f.sync->flushPushQueue()));
        QCOMPARE(f.server().requests("POST", "/academics/subjects").size(), 1);
        // The class is pushed first and gets 12. That id then replaces the local one in the
        // payload of the subject, so the order of the queue matters here.
        QCOMPARE(f.server().requests("POST", "/academics/subjects").first().json(),
                 Json({{"name", "Maths"}, {"class_id", 12}}));
        QCOMPARE(cached(kSubjects)[0]["id"], Json(30));
        QCOMPARE(cached("academics_classes")[0]["id"], Json(12));
        QCOMPARE(f.sync->queueCount(), 0);
    }

    // A redirect answer is never followed: online or pushed later, the change stays queued.
    void redirectIsNeverTakenForASuccess_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("queued");
        QTest::newRow("online 302") << 302 << false;
        QTest::newRow("online 308") << 308 << false;
        QTest::newRow("queued 301") << 301 << true;
        QTest::newRow("queued 307") << 307 << true;
    }
    void redirectIsNeverTakenForASuccess() {
        QFETCH(int, status);
        QFETCH(bool, queued);
        ScriptedResponse redirect = ScriptedResponse::raw(status, QByteArray(), QByteArray());
        // The target would answer 201 with a record, so following the redirect would look exactly
        // like a successful creation.
        redirect.extraHeaders.append({"Location", (f.server().url() + "/accepted").toUtf8()});
        f.server().on("POST", "/academics/subjects", redirect);
        // Any method is answered, because a client that follows a 301 or 302 commonly turns the
        // POST into a GET, while 307 and 308 keep it.
        f.server().on("*", "/accepted", ScriptedResponse::json(201, Json{{"data", Json{{"id", 9}}}}));
        QSignalSpy notices(f.sync.get(), &SyncService::notice);
        f.setOnline(!queued);
        const StoreResult result = QCoro::waitFor(engine->genericCreate(
            kSubjects, "Created subject: Maths", "/academics/subjects", Json{{"name", "Maths"}}));
        if (queued) {
            f.setOnline(true);
            QVERIFY(QCoro::waitFor(f.sync->flushPushQueue()));
            QVERIFY(result.isQueued());
            QCOMPARE(f.sync->queueCount(), 1);
            QCOMPARE(cached(kSubjects)[0]["is_offline_pending"], Json(true));
            QCOMPARE(notices.count(), 0);
        } else {
            QVERIFY(result.isQueued());
            // A redirect is an answer, so it is known that the creation was not carried out here.
            // The result is queued without being unconfirmed.
            QVERIFY(!result.unconfirmed);
            QCOMPARE(f.sync->queueCount(), 1);
            QCOMPARE(cached(kSubjects)[0]["is_offline_pending"], Json(true));
        }
        // One request in all: the target was not visited, and the POST was not repeated at once.
        QCOMPARE(sent(f.server()), QStringList({"POST /academics/subjects"}));
    }

    void deleteWithoutAnswer_data() {
        QTest::addColumn<bool>("online");
        QTest::newRow("offline") << false;
        QTest::newRow("no answer") << true;
    }
    // Both rows end alike: the record is gone from the list and the deletion waits in the queue.
    // They differ in the description, where "(Offline)" is added if no attempt was made.
    void deleteWithoutAnswer() {
        QFETCH(bool, online);
        f.setOnline(online);
        f.server().setDefault(ScriptedResponse::dropped());
        setList(kSubjects, Json::array({Json{{"id", 4}}}));
        QVERIFY(
            QCoro::waitFor(engine->genericDelete(kSubjects, "Deleted subject", "/academics/subjects", 0)));
        QCOMPARE(cached(kSubjects), Json::array());
        const Json entry = LocalStorage::getSyncQueue().front();
        QCOMPARE(entry["method"], Json("DELETE"));
        // The caller gave the collection's path and an index. The entry must hold the full path
        // with the id, since the record is no longer in the list when the push runs.
        QCOMPARE(entry["endpoint"], Json("/academics/subjects/4"));
        QCOMPARE(entry["payload"], Json::object());
        QCOMPARE(entry["description"], Json(online ? "Deleted subject" : "Deleted subject (Offline)"));
    }

    void changingOperationsClearTheError() {
        // Puts an error text in place through the engine's own path, so the operation that follows
        // has something to clear. It is set again before the creation, so each of the two is
        // tested by itself.
        QVERIFY(!engine->finish(StoreResult::refused(QStringLiteral("old"))).ok());
        setList(kSubjects, Json::array({Json{{"id", 1}}}));
        f.setOnline(false);
        QVERIFY(
            QCoro::waitFor(engine->genericDelete(kSubjects, "Deleted subject", "/academics/subjects", 0)));
        QVERIFY(engine->errorMessage().isEmpty());
        QVERIFY(!engine->finish(StoreResult::refused(QStringLiteral("old"))).ok());
        QVERIFY(QCoro::waitFor(
            engine->genericCreate(kSubjects, "Created", "/academics/subjects", Json::object())));
        QVERIFY(engine->errorMessage().isEmpty());
    }

    // A key's prefix decides which module is fetched. "fee_durations" starts no fetch, so the 11
    // requests and the three notices come from "finance_accounts", which refreshes the fees
    // module.
    void moduleRefreshByPrefix() {
        QSignalSpy changed(engine.get(), &StoreEngine::changed);
        engine->triggerModuleRefresh("fee_durations");
        engine->triggerModuleRefresh("finance_accounts");
        QTRY_COMPARE(f.server().requestCount(), 11);
        QCOMPARE(f.server().requests().first().path, QStringLiteral("/fees/structures"));
        // The answers are read after the server saw the requests: the refresh ends with its
        // notices (the lists', the module's, its own), so none of it reaches the next test.
        QTRY_COMPARE(changed.count(), 3);
    }

    void storeNotifiesWithTheSyncService() {
        QSignalSpy changed(f.store.get(), &SchoolDataProvider::changed);
        // The value is set on the sync service and not on the provider, so the single notice shows
        // that the provider passes the service's signal on. The fetch below adds two more, giving
        // 3.
        f.sync->setCached("x", Json(1));
        QCOMPARE(changed.count(), 1);
        QCoro::waitFor(f.store->fetchStudents());
        QCOMPARE(changed.count(), 3);
    }

    // Each module fetch of the store fills the module's first list and notifies once it is over.
    void moduleFetchesFillTheCacheAndNotify_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("holdsList");
        // The path is the one whose answer is scripted, and the key is where that answer must be
        // cached. The last value tells whether the key holds a list; the dashboard and the portal
        // hold an object.
        QTest::newRow("dashboard") << "dashboard"
                                   << "/dashboard/stats" << CacheKeys::dashboardStats << false;
        QTest::newRow("academics") << "academics"
                                   << "/academics/sessions" << CacheKeys::academicsSessions << true;
        QTest::newRow("students") << "students"
                                  << "/students" << CacheKeys::studentsList << true;
        QTest::newRow("staff") << "staff"
                               << "/staff" << CacheKeys::staffList << true;
        QTest::newRow("fees") << "fees"
                              << "/fees/structures" << CacheKeys::feeStructures << true;
        QTest::newRow("exams") << "exams"
                               << "/exams" << CacheKeys::examsList << true;
        QTest::newRow("library") << "library"
                                 << "/library/books" << CacheKeys::libraryBooks << true;
        QTest::newRow("portal") << "portal"
                                << "/portal/dashboard" << CacheKeys::portalDashboard << false;
    }
    void moduleFetchesFillTheCacheAndNotify() {
        QFETCH(QString, module);
        QFETCH(QString, path);
        QFETCH(QString, key);
        QFETCH(bool, holdsList);
        SchoolDataProvider* store = f.store.get();
        // Maps the row's module to the matching call. at() throws for a name that is not listed,
        // so a new row needs an entry here.
        const std::map<QString, std::function<QCoro::Task<void>()>> fetches{
            {"dashboard", [store] { return store->fetchDashboard(); }},
            {"academics", [store] { return store->fetchAcademics(); }},
            {"students", [store] { return store->fetchStudents(); }},
            {"staff", [store] { return store->fetchStaff(); }},
            {"fees", [store] { return store->fetchFees(); }},
            {"exams", [store] { return store->fetchExams(); }},
            {"library", [store] { return store->fetchLibrary(); }},
            {"portal", [store] { return store->fetchPortal(); }}};
        const Json record{{"id", "fresh"}};
        // A view carries a member it reads (the dashboard's and the portal's).
        const Json data =
            holdsList ? Json::array({record})
                      : Json{{"id", "fresh"}, {"metrics", Json::object()}, {"student", Json::object()}};
        f.server().on("GET", path, ScriptedResponse::json(200, Json{{"data", data}}));
        QSignalSpy changed(store, &SchoolDataProvider::changed);
        QCoro::Task<void> fetch = fetches.at(module)();
        // Starting the fetch must not notify: the call returns before an answer can be read, so
        // the notices counted below belong to its end.
        QCOMPARE(changed.count(), 0);
        QCoro::waitFor(std::move(fetch));
        QCOMPARE(cached(key), data);
        QVERIFY(changed.count() >= 1);
    }

    // A store let go while its fetch waits for the server: the fetch still ends and fills the cache.
    void moduleFetchOutlivesTheStore() {
        const Json students = Json::array({Json{{"id", "fresh"}}});
        f.server().on("GET", "/students", ScriptedResponse::json(200, Json{{"data", students}}));
        QCoro::Task<void> fetch = f.store->fetchStudents();
        // The task is still waiting for its answer, so from here on it must not rely on the store.
        // The sync service and the cache live on in the fixture.
        f.store.reset();
        QCoro::waitFor(std::move(fetch));
        QCOMPARE(cached(CacheKeys::studentsList), students);
    }
};

// Runs the tests with a QCoreApplication, so there is an event loop for network and timers but no
// need for a display. The moc output is included below because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(StoreCoreTest)
#include "tst_store_core.moc"
