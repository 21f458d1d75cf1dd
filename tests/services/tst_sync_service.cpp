/*
 * Tests SyncService against a scripted local school server, with its own storage and a simulated
 * network for each test. Most tests sign a user in, script the server's answers, run a sync, fetch
 * or push to its end, then compare the recorded requests, the cache, the queue and the emitted
 * signals. State passes between service and test through LocalStorage, so a test can seed the
 * cache or queue beforehand and read it back afterwards. The order matters: the environment must
 * exist before the service, and signal spies are created just before the step whose signals they
 * count.
 */
#include "core/network/NetworkInfo.h"
#include "core/network/ServerReach.h"
#include "core/storage/BoxCodec.h"
#include "core/storage/LocalStorage.h"
#include "core/storage/SecretProtector.h"
#include "core/utils/Clock.h"
#include "services/SyncService.h"
#include "support/ListServer.h"
#include "support/PoolBlocker.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFloat16>
#include <QHash>
#include <QMap>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <QCoroTask>

#include <memory>

// Compares JSON values by their text, so failures print both.
namespace QTest {
inline bool qCompare(const Json& actual, const Json& expected, const char* actualText,
                     const char* expectedText, const char* file, int line) {
    // Hands over to the QString overload with the caller's file and line, so a failure points at
    // the test and not at this helper.
    return qCompare(QString::fromStdString(actual.dump()), QString::fromStdString(expected.dump()),
                    actualText, expectedText, file, line);
}
} // namespace QTest

namespace {

// The order is part of the expectation: tests compare it with the recorded requests, and one
// matches the i-th notice to the i-th path. Each path fills one cache key. The table has 36
// entries, and the last two tests use that number literally, so adding a path means changing them
// as well.
const QStringList kSyncTable = {
    "/dashboard/stats",
    "/academics/sessions",
    "/academics/classes",
    "/academics/sections",
    "/academics/subjects",
    "/academics/schedules",
    "/students",
    "/staff",
    "/staff/roles",
    "/staff/leaves",
    "/fees/structures",
    "/fees/types",
    "/fees/durations",
    "/fees/collections",
    "/fees/payment-requests",
    "/finance/dashboard",
    "/finance/transactions",
    "/finance/accounts",
    "/finance/categories",
    "/finance/expenses",
    "/finance/incomes",
    "/exams",
    "/library/books",
    "/library/categories",
    "/library/issues",
    "/portal/dashboard",
    "/portal/timetable",
    "/portal/attendance",
    "/portal/fees",
    "/portal/exams",
    "/communication/credits",
    "/communication/templates",
    "/communication/logs",
    "/system/settings",
    "/system/bin",
    "/reports/meta",
};

// The default user has id 5 at school 7, the same owner queueChange gives its entries, so a push
// after a plain signIn() sends them. A failing QVERIFY in here returns from this helper only; the
// calling test is marked failed but runs on.
void signIn(const Json& user = Json{{"id", 5}, {"name", "Asha"}, {"role", "ADMIN"}, {"school_id", 7}}) {
    QVERIFY(LocalStorage::setToken(QStringLiteral("token-1")));
    QVERIFY(LocalStorage::setUser(user));
}

// Gives each request as method, space and path, for example "GET /students", in the order the
// server recorded them.
QStringList paths(const QList<RecordedRequest>& requests) {
    QStringList result;
    for (const auto& request : requests)
        result << QString::fromLatin1(request.method) + u' ' + request.path;
    return result;
}

// Queues a change owned by the given user and school as the data store does.
void queueChange(const QString& endpoint, const QString& method = QStringLiteral("POST"),
                 const QString& user = QStringLiteral("5"), const QString& school = QStringLiteral("7")) {
    // The owner is stored as text, "5" and "7", although the signed-in user carries these ids as
    // numbers. The service has to match the two forms.
    Json extra = Json::object();
    extra["user_id"] = toStd(user);
    extra["school_id"] = toStd(school);
    // Derived from the endpoint, so a test can predict it: "/x" gives "key-/x". Two changes queued
    // for the same endpoint would therefore share one key.
    extra["idempotency_key"] = toStd(QStringLiteral("key-") + endpoint);
    // The description "Change /a" is what notices and unsent records quote, and the payload
    // {"name":"/a"} is what the server should receive as the body.
    QVERIFY(LocalStorage::enqueueSyncAction(QStringLiteral("Change ") + endpoint, endpoint, method,
                                            Json{{"name", toStd(endpoint)}}, extra));
}

// Reads the stored queue directly, so it lists the changes of every owner, unlike
// SyncService::queueCount(), which counts those of the signed-in user and school.
QStringList queuedEndpoints() {
    QStringList result;
    for (const Json& entry : LocalStorage::getSyncQueue())
        result << toQString(entry.value("endpoint", std::string()));
    return result;
}

// A list whose stored form is past the size from which a sync encodes on a worker thread.
Json largeList(const std::string& tag) {
    // The notes alone make 3000 × 90 = 270,000 characters. The tag goes into each name, so two
    // lists built with different tags have the same length and ids but differ in content.
    Json list = Json::array();
    for (int i = 0; i < 3000; ++i)
        list.push_back(
            Json{{"id", i + 1}, {"name", tag + " " + std::to_string(i)}, {"notes", std::string(90, 'n')}});
    return list;
}

// Changes `key` on this machine: 0 writes ["local"], 1 removes it, 2 clears the cache (as a sign-out
// does); anything else changes nothing.
bool changeLocally(const QString& key, int change) {
    // The written value, ["local"], is a list of one plain string. No scripted server answer in
    // these tests looks like it, so finding it in the cache proves that the local write survived.
    switch (change) {
    case 0:
        return LocalStorage::setCachedData(key, Json::array({"local"}));
    case 1:
        return LocalStorage::removeCachedData(key);
    case 2:
        return LocalStorage::clearCache();
    // Reached with -1, the rows that check the undisturbed case; it reports success so the caller
    // can verify the result in the same way for every row.
    default:
        return true;
    }
}

// The paths of the sync table whose key holds one object (a view); the others hold lists.
bool asksAView(const QString& path) {
    return ListServer::viewPaths().contains(path);
}

// A good answer to each path of the sync table.
ScriptedResponse goodAnswer(const QString& path) {
    // The same body serves every view, and the school's name carries the path, so the values
    // cached for different views can be told apart.
    if (asksAView(path))
        // One member each view reads, so that every view takes it.
        return ScriptedResponse::json(200, Json{{"data", Json{{"metrics", Json::object()},
                                                              {"total_income", 3},
                                                              {"total_expenses", 0},
                                                              {"net_balance", 3},
                                                              {"student", Json::object()},
                                                              {"credits", Json::object()},
                                                              {"school", Json{{"name", toStd(path)}}},
                                                              {"deleted_students", Json::array()},
                                                              {"classes", Json::array()}}}});
    // The lists whose rows carry no id: each row carries what makes it a row of its list.
    static const QHash<QString, const char*> marks = {{"/portal/timetable", "subject_name"},
                                                      {"/portal/attendance", "status"},
                                                      {"/portal/fees", "status"},
                                                      {"/portal/exams", "exam_name"},
                                                      {"/communication/logs", "message"}};
    // The name is the path, which makes each cached list unique; a list stored under the wrong key
    // would show up in a comparison.
    Json row = Json{{"id", 1}, {"name", toStd(path)}};
    // QHash::value gives a null pointer for a path that is not in the table, so ordinary lists
    // keep just id and name. For "/portal/fees" the row becomes
    // {"id":1,"name":"/portal/fees","status":"x"}.
    if (const char* mark = marks.value(path))
        row[mark] = "x";
    return ScriptedResponse::json(200, Json{{"data", Json::array({row})}});
}

// Empty answers of the right form to the whole sync table: an empty list, or an empty object for
// the keys that hold one.
void serveAnEmptySchool(FakeSchoolServer& server) {
    // The empty list is the answer to whatever has no script of its own, queued changes included.
    // The views need their own answers on top, because an empty list is not accepted for, say, the
    // dashboard.
    server.setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
    ListServer::serveEmptyViews(server);
}

// Every cached value by key.
QMap<QString, Json> cacheSnapshot() {
    // Holds copies of the values, not pointers into the cache, so a later sync cannot alter a
    // snapshot already taken. Keys without a readable value are left out, which is why callers
    // compare the sizes too.
    QMap<QString, Json> values;
    for (const QString& key : LocalStorage::cachedKeys())
        if (const JsonPtr value = LocalStorage::getCachedData(key))
            values.insert(key, *value);
    return values;
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function, and once more for each data
// row, so no row sees the cache, queue or requests of another. A slot ending in _data supplies the
// rows for the slot of the same name.
class SyncServiceTest : public QObject {
    Q_OBJECT

private:
    // Declared ahead of the service so that, if the fixture is destroyed without cleanup(), the
    // reverse order of member destruction still takes the service down first.
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<SyncService> sync;

private Q_SLOTS:
    void init() {
        // Storage, server and simulated network come from the environment, so it is built and
        // checked before anything that uses them.
        env = std::make_unique<TestEnvironment>();
        QVERIFY(env->isReady());
        serveAnEmptySchool(env->server());
        // With Manual the tests decide when a sync runs, which is what makes exact request and
        // signal counts possible. The two tests of reactions to the network replace this instance
        // with one in Watch mode.
        sync = std::make_unique<SyncService>(SyncService::StartMode::Manual);
    }
    void cleanup() {
        // The service goes first because it works on the storage and server that the environment
        // owns.
        sync.reset();
        env.reset();
    }

    void statusText() {
        QCOMPARE(syncStatusText(SyncStatus::onlineSynced), QStringLiteral("SyncStatus.onlineSynced"));
        QCOMPARE(syncStatusText(SyncStatus::syncError), QStringLiteral("SyncStatus.syncError"));
        // Pins the number behind the enumerator, so putting a new status ahead of it fails here.
        QCOMPARE(int(SyncStatus::offlineMode), 2);
    }

    void fullSyncFetchesTheTableInOrder() {
        signIn();
        QSignalSpy changed(sync.get(), &SyncService::changed);
        // waitFor spins an event loop until the coroutine ends, so network replies and signals are
        // handled while the test stands at this line.
        QCoro::waitFor(sync->syncAll());
        QStringList expected;
        for (const QString& path : kSyncTable)
            expected << QStringLiteral("GET ") + path;
        // A list comparison, so a missing, doubled or reordered request fails as well as a wrong
        // one.
        QCOMPARE(paths(env->server().requests()), expected);
        QCOMPARE(sync->status(), SyncStatus::onlineSynced);
        // syncing, end of push, eleven modules, onlineSynced.
        QCOMPARE(changed.count(), 14);
        // Only the presence of a value is checked: an empty list or object passes, as that is what
        // the empty school serves.
        QVERIFY(LocalStorage::getCachedData(QStringLiteral("fee_durations")));
        QVERIFY(LocalStorage::getCachedData(QStringLiteral("reports_meta")));
    }

    void eachFetcherNotifiesOnce_data() {
        // The number selects the case in the switch of the test; any value other than 0, 1 and 2
        // runs the portal fetcher.
        QTest::addColumn<int>("fetcher");
        // The counts follow the sync table: five academics paths, five fees plus six finance paths
        // for the third row, and five portal paths.
        QTest::addColumn<int>("requests");
        QTest::newRow("dashboard") << 0 << 1;
        QTest::newRow("academics") << 1 << 5;
        QTest::newRow("fees and finance") << 2 << 11;
        QTest::newRow("portal") << 3 << 5;
    }
    void eachFetcherNotifiesOnce() {
        QFETCH(int, fetcher);
        QFETCH(int, requests);
        signIn();
        QSignalSpy changed(sync.get(), &SyncService::changed);
        switch (fetcher) {
        case 0:
            QCoro::waitFor(sync->fetchDashboardData());
            break;
        case 1:
            QCoro::waitFor(sync->fetchAcademicsData());
            break;
        case 2:
            QCoro::waitFor(sync->fetchFeesData());
            break;
        default:
            QCoro::waitFor(sync->fetchPortalData());
        }
        QCOMPARE(env->server().requestCount(), requests);
        // One signal for each fetcher however many requests it makes: the fees and finance fetch
        // asks eleven paths and still announces itself once.
        QCOMPARE(changed.count(), 1);
    }

    void withoutTokenNothingIsFetched_data() {
        QTest::addColumn<bool>("emptyToken");
        QTest::newRow("no token") << false;
        QTest::newRow("empty token") << true;
    }
    void withoutTokenNothingIsFetched() {
        QFETCH(bool, emptyToken);
        // The environment starts signed out, so the other row has nothing to prepare. An empty
        // token has to count as no token at all.
        if (emptyToken)
            QVERIFY(LocalStorage::setToken(QString()));
        QCoro::waitFor(sync->syncAll());
        QCOMPARE(env->server().requestCount(), 0);
        // Having nobody signed in is not trouble, so the badge must not end in an error.
        QCOMPARE(sync->status(), SyncStatus::onlineSynced);
    }

    // A student's sync asks the whole table like anyone's; what the server refuses keeps its
    // cached value and is no trouble: no notice, no sync error, no retry.
    // A student's sync asks only the portal's views; one the server refuses stays quiet and keeps
    // its key.
    void studentSyncAsksThePortal_data() {
        // Each of these statuses is a refusal of one path, which must be treated differently from
        // a server that fails or cannot be reached.
        QTest::addColumn<int>("refusal");
        QTest::newRow("forbidden") << 403;
        QTest::newRow("not found") << 404;
        QTest::newRow("not allowed") << 405;
    }
    void studentSyncAsksThePortal() {
        QFETCH(int, refusal);
        // The role is what narrows the sync from the whole table to the portal paths.
        signIn(Json{{"id", 9}, {"role", "student"}, {"school_id", 7}});
        // Two values that must survive for different reasons: dashboard_stats because its path is
        // not asked at all, portal_fees because its path is asked and refused.
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("dashboard_stats"), Json{{"kept", true}}));
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("portal_fees"), Json{{"kept", true}}));
        // Answers every request itself: the portal dashboard with a student, the other portal
        // paths with good rows, and everything else, "/portal/fees" among it, with the refusal of
        // the current row. A path asked by mistake would thus be refused and also show in the
        // request list.
        env->server().setHandler([refusal](
                                     const RecordedRequest& request) -> std::optional<ScriptedResponse> {
            if (request.path == QLatin1String("/portal/dashboard"))
                return ScriptedResponse::json(200, Json{{"data", Json{{"student", Json{{"name", "Asha"}}}}}});
            if (request.path.startsWith(QLatin1String("/portal/")) &&
                request.path != QLatin1String("/portal/fees"))
                return goodAnswer(request.path);
            return ScriptedResponse::json(refusal, Json{{"message", "Not for this user."}});
        });
        QSignalSpy notices(sync.get(), &SyncService::notice);
        QCoro::waitFor(sync->syncAll());

        QStringList expected;
        for (const QString& path : kSyncTable)
            if (path.startsWith(QLatin1String("/portal/")))
                expected << QStringLiteral("GET ") + path;
        // Filtering the table keeps its order, so this checks that exactly the five portal paths
        // are asked, in table order, and that the refused one does not stop those after it.
        QCOMPARE(paths(env->server().requests()), expected);
        for (const RecordedRequest& request : env->server().requests())
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer token-1"));
        QCOMPARE(sync->status(), SyncStatus::onlineSynced);
        // A refusal leaves no trace in any of the three places where trouble would show: the kind
        // of trouble, the scheduled retry and the notices.
        QCOMPARE(sync->trouble(), SyncService::Trouble::none);
        QCOMPARE(sync->retryDelayMs(), 0);
        QCOMPARE(notices.count(), 0);
        QCOMPARE(*LocalStorage::getCachedData(QStringLiteral("dashboard_stats")), Json({{"kept", true}}));
        QCOMPARE(*LocalStorage::getCachedData(QStringLiteral("portal_fees")), Json({{"kept", true}}));
        // Nothing was cached here before, so a value would mean that a path outside the portal had
        // been fetched or its key filled.
        QVERIFY(!LocalStorage::getCachedData(QStringLiteral("students_list")));
        QCOMPARE(*LocalStorage::getCachedData(QStringLiteral("portal_timetable")),
                 Json::array({Json{{"id", 1}, {"name", "/portal/timetable"}, {"subject_name", "x"}}}));
    }

    // Two callers ask for a sync before the first is done. Both must get their result from one run
    // of the table.
    void overlappingSyncsJoinOne() {
        signIn();
        int finished = 0;
        // The closures are named variables on purpose: a coroutine lambda reaches its captures
        // through the closure object, so that object has to outlive the suspended coroutine.
        auto first = [&]() -> QCoro::Task<void> {
            co_await sync->syncAll();
            ++finished;
        };
        auto second = [&]() -> QCoro::Task<void> {
            co_await sync->syncAll();
            ++finished;
        };
        // A QCoro task begins to run when it is called, so the first sync is already under way
        // when the second one is asked for.
        auto a = first();
        auto b = second();
        QVERIFY(QTest::qWaitFor([&] { return finished == 2; }, 20000));
        // One pass over the table is 36 requests; two separate syncs would make 72.
        QCOMPARE(env->server().requestCount(), kSyncTable.size());
        QCOMPARE(sync->status(), SyncStatus::onlineSynced);
        QVERIFY(!sync->isSyncing());
    }

    // What the badge and the retry make of a server that cannot serve the sync.
    void troubleEndsInSyncError_data() {
        // When set, a change for "/notes" waits in the queue, and the failing request is its push.
        // Otherwise the queue is empty and a fetch fails.
        QTest::addColumn<bool>("queued");
        QTest::addColumn<QString>("path"); // the request that fails
        QTest::addColumn<int>("status");   // 0: the connection drops unanswered
        QTest::addColumn<int>("trouble");
        QTest::addColumn<int>("retryMs");
        // A retry is scheduled only when a queued change waits and trying again may help: the
        // fetch rows expect 0 because nothing waits, and the 401 rows expect 0 because a new
        // sign-in is needed first.
        QTest::newRow("push unreachable")
            << true << "/notes" << 0 << int(SyncService::Trouble::unreachable) << SyncService::kFirstRetryMs;
        QTest::newRow("push 401") << true << "/notes" << 401 << int(SyncService::Trouble::signInNeeded) << 0;
        QTest::newRow("push server error")
            << true << "/notes" << 503 << int(SyncService::Trouble::serverError)
            << SyncService::kFirstRetryMs;
        QTest::newRow("fetch unreachable, nothing waits")
            << false << "/students" << 0 << int(SyncService::Trouble::unreachable) << 0;
        QTest::newRow("fetch 401") << false << "/staff" << 401 << int(SyncService::Trouble::signInNeeded)
                                   << 0;
        // The "*" stands for every request and is turned into the server's default answer by the
        // test, not by the server.
        QTest::newRow("fetch 503, nothing waits")
            << false << "*" << 503 << int(SyncService::Trouble::serverError) << 0;
    }
    void troubleEndsInSyncError() {
        QFETCH(bool, queued);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(int, trouble);
        QFETCH(int, retryMs);
        signIn();
        if (queued)
            queueChange(QStringLiteral("/notes"));
        // With status 0 the response is only a carrier for the drop flag set on the next line; the
        // connection then ends without an answer.
        ScriptedResponse failure = ScriptedResponse::json(status, Json{{"message", "No"}});
        failure.drop = status == 0;
        if (path == QLatin1String("*"))
            env->server().setDefault(failure); // every request
        else
            env->server().on(path == QLatin1String("/notes") ? "POST" : "GET", path, failure);
        QCoro::waitFor(sync->syncAll());
        QCOMPARE(sync->status(), SyncStatus::syncError);
        QCOMPARE(int(sync->trouble()), trouble);
        // The delay is checked right after one failed sync, so it must be the first step of the
        // growing series, not a later one.
        QCOMPARE(sync->retryDelayMs(), retryMs);
        // Neither a lost connection, a 401 nor a 503 may cost the user the change: it has to be in
        // the queue still.
        QCOMPARE(LocalStorage::syncQueueCount(), queued ? 1 : 0);

        // The server serves again: the next sync ends synced and no retry stays scheduled.
        env->server().resetScript();
        // resetScript also took away the empty school set up in init(), so it has to be scripted
        // again before the next sync.
        serveAnEmptySchool(env->server());
        QCoro::waitFor(sync->syncAll());
        QCOMPARE(sync->status(), SyncStatus::onlineSynced);
        QCOMPARE(sync->trouble(), SyncService::Trouble::none);
        QCOMPARE(sync->retryDelayMs(), 0);
        // The waiting POST gets the default answer, 200 with an empty list, which counts as
        // accepted, so its entry leaves the queue.
        QCOMPARE(LocalStorage::syncQueueCount(), 0);
    }

    // A request of any screen that finds the server stopped while the network is up turns the
    // badge from synced to the error; an answer (even a refusal) does not; the next sync that
    // reaches the server turns it back.
    void unreachedServerTurnsTheBadgeToError_data() {
        QTest::addColumn<QString>("how"); // what keeps the request from its answer
        // The two rows fail at different points: a stopped server refuses the connection, while a
        // dropped one accepts the request and closes without answering.
        QTest::newRow("server stopped") << "stopped";
        QTest::newRow("connection dropped") << "dropped";
    }
    void unreachedServerTurnsTheBadgeToError() {
        QFETCH(QString, how);
        signIn();
        QCoro::waitFor(sync->syncAll());
        QCOMPARE(sync->status(), SyncStatus::onlineSynced);

        // A 422 is still an answer, so it proves the server was reached. It must not be mistaken
        // for an unreachable server.
        env->server().on("POST", QStringLiteral("/system/settings"),
                         ScriptedResponse::json(422, Json{{"message", "Invalid"}}));
        // Sent through ApiClient and not through the service, because the badge has to follow the
        // requests of other parts of the application too.
        const ApiResponse refused =
            QCoro::waitFor(ApiClient::post(QStringLiteral("/system/settings"), Json::object()));
        QCOMPARE(refused.statusCode, 422);
        QVERIFY(!ServerReach::instance().isUnansweredReason(refused.message));
        QCOMPARE(sync->status(), SyncStatus::onlineSynced);

        if (how == QLatin1String("stopped")) {
            env->server().stop();
        } else {
            // The status and body are not delivered once drop is set; the response object just
            // carries the flag.
            ScriptedResponse drop = ScriptedResponse::json(200, Json::object());
            drop.drop = true;
            env->server().on("POST", QStringLiteral("/system/settings"), drop);
        }
        // Created after the synced phase and the refused request, so the count covers only what
        // the unanswered requests cause.
        QSignalSpy changed(sync.get(), &SyncService::changed);
        const ApiResponse unanswered =
            QCoro::waitFor(ApiClient::post(QStringLiteral("/system/settings"), Json::object()));
        // Status 0 stands for no HTTP answer at all; the reason is then recognised by its message.
        QCOMPARE(unanswered.statusCode, 0);
        QVERIFY(ServerReach::instance().isUnansweredReason(unanswered.message));
        QCOMPARE(sync->status(), SyncStatus::syncError);
        QCOMPARE(sync->trouble(), SyncService::Trouble::unreachable);
        QCOMPARE(changed.count(), 1);
        // A second failure changes nothing more.
        QCoro::waitFor(ApiClient::get(QStringLiteral("/students")));
        // In the "connection dropped" row only the POST is dropped, so this GET is answered by the
        // default. The unchanged count shows that a single answered request does not turn the
        // badge back; that is left to the next sync.
        QCOMPARE(changed.count(), 1);

        // Only the "stopped" row has to bring the server back; in the other row it kept running.
        if (how == QLatin1String("stopped"))
            QVERIFY(env->server().restart());
        env->server().resetScript();
        env->server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        ListServer::serveEmptyViews(env->server());
        QCoro::waitFor(sync->syncAll());
        QCOMPARE(sync->status(), SyncStatus::onlineSynced);
    }

    // Without a network an unanswered request leaves the badge offline.
    void unreachedWhileOfflineStaysOffline() {
        signIn();
        // The network is taken away before the server, so the later failed request has a known
        // cause and must not be reported as a server problem.
        env->connectivity().setOnline(false);
        QCoro::waitFor(sync->syncAll());
        QCOMPARE(sync->status(), SyncStatus::offlineMode);
        env->server().stop();
        // Status 0 again, the same outcome that turns the badge to an error when the network is
        // up.
        QCOMPARE(QCoro::waitFor(ApiClient::get(QStringLiteral("/students"))).statusCode, 0);
        QCOMPARE(sync->status(), SyncStatus::offlineMode);
    }

    void retryDelayGrowsToFiveMinutes() {
        signIn();
        queueChange(QStringLiteral("/notes"));
        ScriptedResponse failure = ScriptedResponse::json(503, Json{{"message", "Busy"}});
        env->server().on("POST", QStringLiteral("/notes"), failure);
        QList<int> delays;
        // Each round calls syncAll directly instead of waiting for the scheduled retry, so the six
        // failures follow one another without the real delays.
        for (int i = 0; i < 6; ++i) {
            QCoro::waitFor(sync->syncAll());
            delays << sync->retryDelayMs() / 1000;
        }
        // The delay doubles after each failure until it meets the limit: 30, 60, 120, 240, then
        // 480 is cut to 300 seconds and stays there.
        QCOMPARE(delays, QList<int>({30, 60, 120, 240, 300, 300}));
    }

    void queuedChangeOnAFailingServerIsAnError() {
        signIn();
        env->server().on("POST", QStringLiteral("/notes"), ScriptedResponse::json(500, Json::object()));
        // The network is up, so recording the change also tries to send it. The result is true
        // although the server answered 500, because the change is kept in the queue.
        QVERIFY(QCoro::waitFor(sync->recordMutation(QStringLiteral("Add note"), QStringLiteral("/notes"),
                                                    QStringLiteral("POST"), Json{{"a", 1}})));
        QCOMPARE(LocalStorage::syncQueueCount(), 1);
        QCOMPARE(sync->status(), SyncStatus::syncError);
        QCOMPARE(sync->retryDelayMs(), SyncService::kFirstRetryMs);
    }

    // A change is answered "queued" only once its entry is on disk; one that cannot be written is
    // refused with the reason, and nothing stays in the queue.
    void queueWriteFailureRefusesTheChange() {
        signIn();
        // Storage is closed before its file is swapped; otherwise it would keep working with the
        // old file.
        LocalStorage::close();
        const QString queueFile = QDir(env->storagePath()).filePath(QStringLiteral("sync_queue_box.box"));
        QFile::remove(queueFile);
        // On Linux every write to /dev/full fails as if the disk were full, so opening the queue
        // works but storing an entry does not.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), queueFile));
        QVERIFY(LocalStorage::init());
        // Offline, the change cannot be sent directly, so being accepted depends entirely on the
        // write to the queue.
        env->connectivity().setOnline(false);
        QSignalSpy changed(sync.get(), &SyncService::changed);
        QVERIFY(!QCoro::waitFor(sync->recordMutation(QStringLiteral("Add note"), QStringLiteral("/notes"),
                                                     QStringLiteral("POST"), Json{{"a", 1}})));
        // The reason names the storage box that failed, so the user or a log can tell which file
        // is concerned.
        QVERIFY2(sync->lastError().contains(QStringLiteral("sync_queue_box")), qPrintable(sync->lastError()));
        // The entry must be gone from memory as well, or it would be sent later although the
        // caller was told it was refused.
        QCOMPARE(LocalStorage::syncQueueCount(), 0);
        QCOMPARE(changed.count(), 0);
    }

    void offlineSyncSetsOfflineMode() {
        signIn();
        env->connectivity().setOnline(false);
        QSignalSpy changed(sync.get(), &SyncService::changed);
        QCoro::waitFor(sync->syncAll());
        QCOMPARE(sync->status(), SyncStatus::offlineMode);
        // A single signal: offline is found before the syncing state is announced, so the badge
        // does not flicker through it.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(env->server().requestCount(), 0);
    }

    void answerShapesAreCached_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("expected"); // JSON of the cached value; empty: unchanged
        // For an object with a "data" member only that member is cached; the message beside it is
        // dropped.
        QTest::newRow("object with data") << 200 << QByteArray(R"({"data":[{"id":1}],"message":"ok"})")
                                          << QByteArray("application/json") << QByteArray(R"([{"id":1}])");
        QTest::newRow("bare array") << 200 << QByteArray(R"([{"id":2}])") << QByteArray("application/json")
                                    << QByteArray(R"([{"id":2}])");
        // An object that holds its rows under a known name is cached whole, so the total beside
        // the rows is kept for the readers.
        QTest::newRow("list under a name")
            << 200 << QByteArray(R"({"data":{"items":[{"id":3}],"total":1}})")
            << QByteArray("application/json") << QByteArray(R"({"items":[{"id":3}],"total":1})");
        // What is no list never replaces the cached one: records by key, a paging object without
        // its rows, rows without the id the client edits them by.
        QTest::newRow("records by key") << 200 << QByteArray(R"({"data":{"4":{"id":4}}})")
                                        << QByteArray("application/json") << QByteArray();
        QTest::newRow("paging without rows") << 200 << QByteArray(R"({"data":{"meta":{"total":0}}})")
                                             << QByteArray("application/json") << QByteArray();
        // Neither row can be used: one id is null, the other is missing. A list with at least one
        // usable id is treated differently, see the stray row in readableShapesAreCached_data.
        QTest::newRow("rows without ids") << 200 << QByteArray(R"([{"id":null,"x":0},{"name":"A"}])")
                                          << QByteArray("application/json") << QByteArray();
        QTest::newRow("rows with empty ids") << 200 << QByteArray(R"({"data":[{"id":"","name":"A"}]})")
                                             << QByteArray("application/json") << QByteArray();
        QTest::newRow("data null") << 200 << QByteArray(R"({"data":null})") << QByteArray("application/json")
                                   << QByteArray();
        QTest::newRow("object without data") << 200 << QByteArray(R"({"total":3,"rows":[]})")
                                             << QByteArray("application/json") << QByteArray();
        QTest::newRow("text body") << 200 << QByteArray("plain words") << QByteArray("text/plain")
                                   << QByteArray();
        // The body would be a list, but the 500 status decides first, so it is not taken.
        QTest::newRow("refused keeps old")
            << 500 << QByteArray(R"({"data":[9]})") << QByteArray("application/json") << QByteArray();
    }
    void answerShapesAreCached() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, expected);
        signIn();
        // The old value is a list of a plain string, a form the server rows in this test do not
        // have, so the kept and the replaced value cannot be confused.
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("students_list"), Json::array({"old"})));
        env->server().on("GET", "/students", ScriptedResponse::raw(status, body, contentType));
        QCoro::waitFor(sync->fetchStudentsData());
        const JsonPtr cached = LocalStorage::getCachedData(QStringLiteral("students_list"));
        // An empty column means that the old value is expected to remain, so the expected value is
        // built here and not spelled out in each such row.
        const Json want = expected.isEmpty() ? Json::array({"old"}) : Json::parse(expected.toStdString());
        if (want.is_null()) {
            QVERIFY(!cached || cached->is_null());
            QVERIFY(!sync->getCached(QStringLiteral("students_list")));
        } else {
            QVERIFY(cached);
            QCOMPARE(QString::fromStdString(cached->dump()), QString::fromStdString(want.dump()));
        }
    }

    // An answer that is not the form its key holds never replaces the cached value, for every key
    // of the sync table: the sync asks every other key, ends in error and names each answer kept.
    void wrongShapesKeepTheCache_data() {
        QTest::addColumn<QByteArray>("listAnswer"); // to paths whose key holds a list
        QTest::addColumn<QByteArray>("viewAnswer"); // to paths whose key holds one object
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("text body") << QByteArray("plain words") << QByteArray("plain words")
                                   << QByteArray("text/plain");
        QTest::newRow("text") << QByteArray(R"({"data":"words"})") << QByteArray(R"({"data":"words"})")
                              << QByteArray("application/json");
        QTest::newRow("number") << QByteArray(R"({"data":42})") << QByteArray("42")
                                << QByteArray("application/json");
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << QByteArray(R"({"data":null})")
                                   << QByteArray("application/json");
        // Each side gets what the other would need: an object without rows where a list belongs,
        // and a list of records where a single object belongs.
        QTest::newRow("the other shape")
            << QByteArray(R"({"data":{"total":3,"page":1}})") << QByteArray(R"({"data":[{"id":1}]})")
            << QByteArray("application/json");
        QTest::newRow("rows in a list for an object")
            << QByteArray(R"({"data":{"total":3}})") << QByteArray(R"({"data":[{}]})")
            << QByteArray("application/json");
        QTest::newRow("paging object without rows")
            << QByteArray(R"({"data":{"meta":{"total":0}}})")
            << QByteArray(R"({"data":{"meta":{"total":0}}})") << QByteArray("application/json");
        // Every element is either no object or an object without a usable id, so not one row
        // qualifies and the list as a whole is turned down.
        QTest::newRow("rows not records")
            << QByteArray(R"({"data":[1,"x",null,true,[],{"id":null}]})")
            << QByteArray(R"([1,"x",null,true,[],{"id":null}])") << QByteArray("application/json");
        // The names cover what the different lists are read under, and each holds values that are
        // not records. Finding the right name is thus not enough; its rows have to be records as
        // well.
        QTest::newRow("named lists of non-records")
            << QByteArray(R"({"data":{"transactions":[1],"items":["x"],"incomes":[1],"expenses":[2],)"
                          R"("salary_payouts":[3],"fee_collections":[4],"income_categories":[5],)"
                          R"("expense_categories":[6],"payment_history":[null],"fee_structures":[7],)"
                          R"("templates":["t"],"logs":[true]}})")
            << QByteArray(R"({"data":[[{"id":1}]]})") << QByteArray("application/json");
        // One entry is a proper record and one is text, so the answer cannot be taken for a list
        // even in part.
        QTest::newRow("records by key with junk")
            << QByteArray(R"({"data":{"4":{"id":4},"5":"five"}})") << QByteArray(R"({"data":true})")
            << QByteArray("application/json");
    }
    void wrongShapesKeepTheCache() {
        QFETCH(QByteArray, listAnswer);
        QFETCH(QByteArray, viewAnswer);
        QFETCH(QByteArray, contentType);
        signIn();
        // The first sync fills every key with a good value, since a kept value can only be proved
        // where there is one to lose.
        env->server().setHandler([](const RecordedRequest& request) -> std::optional<ScriptedResponse> {
            return goodAnswer(request.path);
        });
        QCoro::waitFor(sync->syncAll());
        QCOMPARE(sync->status(), SyncStatus::onlineSynced);
        const QMap<QString, Json> before = cacheSnapshot();
        // Confirms that each of the 36 paths has a key of its own and that every good answer was
        // taken; without this the comparison below could pass on an incomplete cache.
        QCOMPARE(before.size(), kSyncTable.size());

        env->server().resetScript();
        // Forgets the requests of the first sync, so the count below belongs to the second one
        // alone.
        env->server().clear();
        // Captures the row's columns by reference, so it can serve requests only while this test
        // function is running.
        env->server().setHandler([&](const RecordedRequest& request) -> std::optional<ScriptedResponse> {
            return ScriptedResponse::raw(200, asksAView(request.path) ? viewAnswer : listAnswer, contentType);
        });
        QSignalSpy notices(sync.get(), &SyncService::notice);
        QCoro::waitFor(sync->syncAll());

        QCOMPARE(env->server().requestCount(), kSyncTable.size());
        const QMap<QString, Json> after = cacheSnapshot();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(after.value(it.key()) == *it, qPrintable(it.key()));
        // The loop looks only at keys known before; equal sizes rule out that the bad answers
        // added new ones.
        QCOMPARE(after.size(), before.size());
        QCOMPARE(sync->status(), SyncStatus::syncError);
        // An answer that arrived but cannot be used is its own kind of trouble, apart from an
        // unreachable server and from a server error.
        QCOMPARE(sync->trouble(), SyncService::Trouble::unreadable);
        QCOMPARE(notices.count(), kSyncTable.size());
        // Notices come in the order of the table, one for each path, so notice i must name
        // kSyncTable.at(i).
        for (int i = 0; i < notices.count(); ++i) {
            QVERIFY(notices.at(i).at(1).toBool());
            QCOMPARE(notices.at(i).at(0).toString(),
                     QStringLiteral("The server's answer to ") + kSyncTable.at(i) +
                         QStringLiteral(" could not be read, so the saved data was kept."));
        }
    }

    // Every form the stores read under a key is cached as it came.
    void readableShapesAreCached_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("expected"); // the cached value
        // Lets the rows below be written as plain literals and converts them to the column types,
        // which must match those of addColumn exactly.
        const auto row = [](const char* name, const char* path, const char* key, const char* answer,
                            const char* expected) {
            QTest::newRow(name) << QString(path) << QString(key) << QByteArray(answer)
                                << QByteArray(expected);
        };
        // The inner "data" belongs to the paging object, so only the outer wrapper is taken off
        // and the page number and total stay with the rows.
        row("paginated students", "/students", "students_list",
            R"({"data":{"current_page":1,"data":[{"id":1}],"total":1}})",
            R"({"current_page":1,"data":[{"id":1}],"total":1})");
        row("issues under their name", "/library/issues", "library_issues",
            R"({"data":{"issues":[{"id":1}],"late":[]}})", R"({"issues":[{"id":1}],"late":[]})");
        row("no leaves", "/staff/leaves", "staff_leaves", R"({"data":[]})", "[]");
        // One row with a usable id is enough for the list to be taken, and the row without an id
        // is stored along with it and not filtered out.
        row("a stray row among records", "/staff/leaves", "staff_leaves",
            R"([{"id":null,"reason":"Fever"},{"id":7,"reason":"Leave"}])",
            R"([{"id":null,"reason":"Fever"},{"id":7,"reason":"Leave"}])");
        // Attendance rows are recognised by their status and need no id.
        row("portal days without ids", "/portal/attendance", "portal_attendance",
            R"([{"date":"2026-04-01","status":"Present"}])", R"([{"date":"2026-04-01","status":"Present"}])");
        // The one row whose cached value differs from the answer: an empty list for the bin, which
        // is a view, is stored as an empty object so that its readers find the form they expect.
        row("empty bin written as a list", "/system/bin", "system_bin", R"({"data":[]})", "{}");
        row("finance dashboard", "/finance/dashboard", "finance_dashboard",
            R"({"data":{"total_income":6750,"total_expenses":0,"net_balance":6750,"preset":"this_month"}})",
            R"({"total_income":6750,"total_expenses":0,"net_balance":6750,"preset":"this_month"})");
        row("incomes with fee collections", "/finance/incomes", "finance_incomes",
            R"({"data":{"incomes":[{"id":1}],"fee_collections":[],"total":5}})",
            R"({"incomes":[{"id":1}],"fee_collections":[],"total":5})");
        row("expenses", "/finance/expenses", "finance_expenses",
            R"({"data":{"expenses":[],"salary_payouts":[{"id":2}]}})",
            R"({"expenses":[],"salary_payouts":[{"id":2}]})");
        row("categories by kind", "/finance/categories", "finance_categories",
            R"({"data":{"income_categories":[{"id":1}],"expense_categories":[]}})",
            R"({"income_categories":[{"id":1}],"expense_categories":[]})");
        row("ledger of incomes and expenses", "/finance/transactions", "finance_transactions",
            R"({"data":{"incomes":[{"id":1}],"expenses":[{"id":2}],"total":2}})",
            R"({"incomes":[{"id":1}],"expenses":[{"id":2}],"total":2})");
        // A ledger id may be text such as "fee-1"; ids are not required to be numbers.
        row("ledger list", "/finance/transactions", "finance_transactions", R"([{"id":"fee-1"}])",
            R"([{"id":"fee-1"}])");
        row("portal fee object", "/portal/fees", "portal_fees",
            R"({"data":{"payment_history":[{"title":"Due"}],"summary":{"due":5}}})",
            R"({"payment_history":[{"title":"Due"}],"summary":{"due":5}})");
        row("portal fee list", "/portal/fees", "portal_fees", R"({"data":[{"title":"Due"}]})",
            R"([{"title":"Due"}])");
        row("templates object", "/communication/templates", "communication_templates",
            R"({"data":{"templates":[{"id":1}]}})", R"({"templates":[{"id":1}]})");
        row("paginated logs", "/communication/logs", "communication_logs",
            R"({"data":{"logs":[{"id":1,"message":"Hi"}],"total":40,"page":1}})",
            R"({"logs":[{"id":1,"message":"Hi"}],"total":40,"page":1})");
        // An empty metrics object suffices, as the member itself marks the answer as a dashboard.
        // The same view without it is turned down in the next test's rows.
        row("dashboard of metrics", "/dashboard/stats", "dashboard_stats", R"({"data":{"metrics":{}}})",
            R"({"metrics":{}})");
        // There is no "data" wrapper here, so the whole body is taken as the view.
        row("settings", "/system/settings", "system_settings", R"({"school":{"name":"A"}})",
            R"({"school":{"name":"A"}})");
    }
    void readableShapesAreCached() {
        QFETCH(QString, path);
        QFETCH(QString, key);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, expected);
        signIn();
        // Only one path gets a special answer. The rest come from the empty school, so a notice
        // could stem only from the answer under test.
        env->server().on("GET", path, ScriptedResponse::raw(200, answer, "application/json"));
        QSignalSpy notices(sync.get(), &SyncService::notice);
        QCoro::waitFor(sync->fetchAllData());
        const JsonPtr cached = LocalStorage::getCachedData(key);
        QVERIFY(cached);
        QCOMPARE(*cached, Json::parse(expected.toStdString()));
        QCOMPARE(notices.count(), 0);
    }

    // An answer that carries none of a view's figures, or rows that are no rows of their list, keeps
    // what is cached, and the user is told.
    void answersWithoutTheFiguresKeepTheCache_data() {
        // Each row is valid JSON of the right outer form, list or object. What is wrong lies one
        // level deeper, in the types of the figures or the members of the rows.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("answer");
        const auto row = [](const char* name, const char* path, const char* key, const char* answer) {
            QTest::newRow(name) << QString(path) << QString(key) << QByteArray(answer);
        };
        row("portal banner of text", "/portal/dashboard", "portal_dashboard", R"({"data":{"student":"x"}})");
        row("portal payments of junk", "/portal/fees", "portal_fees",
            R"({"data":{"payment_history":[{"junk":1}]}})");
        row("portal periods of junk", "/portal/timetable", "portal_timetable", R"({"data":[{"foo":"bar"}]})");
        // The three expected names are present but hold text, a boolean and a list, so the check
        // has to look at the types and not just at the names.
        row("finance totals of other types", "/finance/dashboard", "finance_dashboard",
            R"({"data":{"total_income":"lots","total_expenses":true,"net_balance":[]}})");
        row("empty dashboard", "/dashboard/stats", "dashboard_stats", R"({"data":{}})");
        // Unlike the empty bin, an empty list does not stand for an empty dashboard.
        row("empty dashboard written as a list", "/dashboard/stats", "dashboard_stats", "[]");
        row("credits of text", "/communication/credits", "communication_credits",
            R"({"data":{"credits":"lots"}})");
        row("logs of junk rows", "/communication/logs", "communication_logs",
            R"({"data":{"logs":[{"bogus":1}]}})");
        // An id made of blanks counts as no id, just like the empty one in
        // answerShapesAreCached_data.
        row("classes with an id of blanks", "/academics/classes", "academics_classes",
            R"({"data":[{"id":"  ","class_name":"Class 9"}]})");
    }
    void answersWithoutTheFiguresKeepTheCache() {
        QFETCH(QString, path);
        QFETCH(QString, key);
        QFETCH(QByteArray, answer);
        signIn();
        // Fills the cache with good values first; the second handler then spoils a single path
        // while all others go on answering well.
        env->server().setHandler([](const RecordedRequest& request) -> std::optional<ScriptedResponse> {
            return goodAnswer(request.path);
        });
        QCoro::waitFor(sync->fetchAllData());
        const JsonPtr before = LocalStorage::getCachedData(key);
        QVERIFY(before);
        env->server().setHandler([&](const RecordedRequest& request) -> std::optional<ScriptedResponse> {
            if (request.path == path)
                return ScriptedResponse::raw(200, answer, "application/json");
            return goodAnswer(request.path);
        });
        QSignalSpy notices(sync.get(), &SyncService::notice);
        QCoro::waitFor(sync->fetchAllData());
        const JsonPtr after = LocalStorage::getCachedData(key);
        QVERIFY(after);
        QCOMPARE(*after, *before);
        // Exactly one notice: the other paths answered well, so the complaint must be about this
        // path and come once.
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).toString(),
                 QStringLiteral("The server's answer to ") + path +
                     QStringLiteral(" could not be read, so the saved data was kept."));
    }

    // Also over a list still in the cache file (read back after a restart, not decoded yet), which
    // the fetch has decoded off the UI thread before comparing.
    void largeListIsCached_data() {
        QTest::addColumn<int>("before"); // 0 nothing cached, 1 another list, 2 the same list
        QTest::addColumn<bool>("reopened");
        for (const bool reopened : {false, true}) {
            // Appended to the row name, so the same three cases appear twice in the output, with
            // and without reopened storage.
            const char* suffix = reopened ? ", read back" : "";
            QTest::addRow("nothing cached%s", suffix) << 0 << reopened;
            QTest::addRow("another list cached%s", suffix) << 1 << reopened;
            QTest::addRow("same list cached%s", suffix) << 2 << reopened;
        }
    }
    void largeListIsCached() {
        QFETCH(int, before);
        QFETCH(bool, reopened);
        signIn();
        const QString key = QStringLiteral("students_list");
        const Json list = largeList("Student");
        // Guards the premise: if the threshold were raised above this list, the test would fail
        // here and not quietly take the path for small lists.
        QVERIFY(BoxCodec::encodedSizeReaches(list, SyncService::kWorkerCacheThreshold));
        if (before == 1)
            QVERIFY(LocalStorage::setCachedData(key, largeList("Old")));
        if (before == 2)
            QVERIFY(LocalStorage::setCachedData(key, list));
        if (reopened) {
            LocalStorage::close();
            QVERIFY(LocalStorage::init());
            // After reopening, a stored value waits undecoded until someone needs it. With nothing
            // cached there is nothing to wait, hence the comparison with before != 0.
            QCOMPARE(LocalStorage::isCachedDataPending(key), before != 0);
        }
        // Holding the locked pointer keeps the earlier object alive, so its address cannot be
        // given to a new one and the comparison of the two marks below is reliable.
        const std::shared_ptr<const void> previous = LocalStorage::cachedDataMark(key).lock();
        env->server().on("GET", "/students", ScriptedResponse::json(200, Json{{"data", list}}));
        QSignalSpy changed(sync.get(), &SyncService::changed);
        QCoro::waitFor(sync->fetchStudentsData());
        // One signal in every case, even when the fetched list equals the cached one and nothing
        // is written.
        QCOMPARE(changed.count(), 1);
        const JsonPtr cached = LocalStorage::getCachedData(key);
        QVERIFY(cached);
        // Uses == inside QVERIFY because QCOMPARE would turn both lists of 3000 rows into text
        // even when they are equal.
        QVERIFY(*cached == list);
        // An unchanged list is not written again.
        QCOMPARE(LocalStorage::cachedDataMark(key).lock() == previous, before == 2);
        // Closing and opening again reads the list from disk, which shows that it was written out
        // and not just held in memory.
        LocalStorage::close();
        QVERIFY(LocalStorage::init());
        QVERIFY(*LocalStorage::getCachedData(key) == list);
    }

    void changeDuringComparisonIsKept_data() {
        QTest::addColumn<int>("change"); // 0 written locally, 1 removed, 2 cache cleared
        QTest::newRow("written locally") << 0;
        QTest::newRow("removed") << 1;
        QTest::newRow("cache cleared") << 2;
    }
    void changeDuringComparisonIsKept() {
        QFETCH(int, change);
        signIn();
        const QString key = QStringLiteral("students_list");
        // Parsed on this thread (small body) but large once stored, so only the comparison waits.
        Json list = Json::array();
        // Each row is {"id":1}, 8 characters and a comma. The body comes to 180,010 bytes, below
        // the 262,144 checked next, while the stored form still reaches the worker threshold.
        for (int i = 0; i < 20000; ++i)
            list.push_back(Json{{"id", 1}});
        const QByteArray body = QByteArray::fromStdString(Json{{"data", list}}.dump());
        QVERIFY(body.size() < 256 * 1024);
        QVERIFY(BoxCodec::encodedSizeReaches(list, SyncService::kWorkerCacheThreshold));
        env->server().on("GET", "/students", ScriptedResponse::raw(200, body, "application/json"));
        QVERIFY(LocalStorage::setCachedData(key, Json::array({"old"})));
        // This pointer and the cache hold one reference each. A third reference can then only come
        // from the fetch, which is how the test below notices that the fetch has read the value.
        const JsonPtr old = LocalStorage::getCachedData(key);

        // Occupies the thread pool, so the comparison is queued but cannot start. That opens a
        // window of known length in which to change the cache.
        PoolBlocker blocker;
        QVERIFY(blocker.engaged());
        QSignalSpy changed(sync.get(), &SyncService::changed);
        // Started without waiting for it: the task has to stay suspended at the worker step while
        // the test goes on.
        QCoro::Task<void> fetch = sync->fetchStudentsData();
        // The fetch holds the cached value once it has read it; it then waits for the worker.
        QTRY_VERIFY_WITH_TIMEOUT(old.use_count() > 2, 30000);
        QCOMPARE(changed.count(), 0);
        // Falls exactly between the fetch's reading of the old value and its decision to write,
        // the moment at which a careless write would undo the local change.
        QVERIFY(changeLocally(key, change));
        blocker.release();
        QCoro::waitFor(std::move(fetch));
        // The fetch still announces its end once, although its result was dropped.
        QCOMPARE(changed.count(), 1);

        const JsonPtr cached = LocalStorage::getCachedData(key);
        if (change == 0) {
            QVERIFY(cached);
            QCOMPARE(*cached, Json::array({"local"}));
        } else {
            QVERIFY(!cached);
        }
        // The same outcome has to hold on disk: the local value is there after a reopen, and a
        // removed or cleared one does not come back.
        LocalStorage::close();
        QVERIFY(LocalStorage::init());
        QCOMPARE(LocalStorage::getCachedData(key) != nullptr, change == 0);
    }

    // An answer asked for before a local change of its list (an edit, a removal, a sign-out) is older
    // than that change and never replaces it.
    void answerToAChangedListIsDropped_data() {
        QTest::addColumn<bool>("cachedBefore");
        QTest::addColumn<int>("change"); // -1 none, 0 written locally, 1 removed, 2 cache cleared
        QTest::newRow("unchanged") << true << -1;
        QTest::newRow("nothing cached, unchanged") << false << -1;
        QTest::newRow("written locally") << true << 0;
        QTest::newRow("nothing cached, written locally") << false << 0;
        QTest::newRow("removed") << true << 1;
        QTest::newRow("cache cleared") << true << 2;
        // Clearing a cache that holds nothing for this key must count as a change too. Comparing
        // the value before and after would see no difference, so the answer cannot be judged by
        // the value alone.
        QTest::newRow("nothing cached, cache cleared") << false << 2;
    }
    void answerToAChangedListIsDropped() {
        QFETCH(bool, cachedBefore);
        QFETCH(int, change);
        signIn();
        const QString key = QStringLiteral("students_list");
        if (cachedBefore)
            QVERIFY(LocalStorage::setCachedData(key, Json::array({"before"})));
        const Json fromServer = Json::array({Json{{"id", 1}, {"name", "server"}}});
        // The server keeps the answer back until releaseHeld(), so the local change is certain to
        // fall between the request and its answer.
        env->server().on(
            "GET", "/students",
            ScriptedResponse::heldUntilReleased(ScriptedResponse::json(200, Json{{"data", fromServer}})));
        QCoro::Task<void> fetch = sync->fetchStudentsData();
        // Waits until the request has reached the server; changing the cache earlier would test an
        // answer asked for after the change.
        QTRY_COMPARE(env->server().heldCount(), 1);
        QVERIFY(changeLocally(key, change));
        env->server().releaseHeld();
        QCoro::waitFor(std::move(fetch));

        const JsonPtr cached = LocalStorage::getCachedData(key);
        // With no local change the held answer is current and has to be stored. This keeps the
        // test from passing if answers were simply dropped every time.
        if (change < 0) {
            QVERIFY(cached);
            QCOMPARE(*cached, fromServer);
        } else if (change == 0) {
            QVERIFY(cached);
            QCOMPARE(*cached, Json::array({"local"}));
        } else {
            QVERIFY(!cached);
        }
    }

    void pushKeepsChangesAfterNoAnswer() {
        signIn();
        queueChange("/a");
        queueChange("/b");
        queueChange("/c");
        env->server().enqueue("POST", "/a", ScriptedResponse::json(201, Json{{"data", Json::object()}}));
        // Scripted for every attempt, not just once, so a repeated request would be dropped too.
        env->server().on("POST", "/b", ScriptedResponse::dropped());
        QVERIFY(QCoro::waitFor(sync->flushPushQueue()));
        QCOMPARE(env->server().requests("POST", "/a").size(), 1);
        // Checks for at least one request and not exactly one, so the test does not depend on
        // whether a dropped request is repeated below the service.
        QVERIFY(!env->server().requests("POST", "/b").isEmpty());
        QVERIFY(env->server().requests("POST", "/c").isEmpty());
        // The push stops at the first change without an answer, so "/c" is not tried. Order is
        // kept: a later change does not overtake one whose fate is unknown.
        QCOMPARE(queuedEndpoints(), QStringList({"/b", "/c"}));
        QVERIFY(!sync->isPushing());
    }

    void pushOutcomes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("notice");
        // The rows fall into two groups. A final answer, success or refusal, removes the entry and
        // the push goes on to "/b"; any other answer ends the push with both entries still queued.
        const QStringList all = {"POST /a", "POST /b"};
        const QStringList first = {"POST /a"};
        const QString refused = QStringLiteral("The server refused the change \"Change /a\": Bad field");
        QTest::newRow("201") << 201 << all << QStringList() << QString();
        QTest::newRow("400") << 400 << all << QStringList() << refused;
        QTest::newRow("403") << 403 << all << QStringList() << refused;
        QTest::newRow("404") << 404 << all << QStringList() << refused;
        QTest::newRow("422") << 422 << all << QStringList() << refused;
        // An expired session is the one stopping case that is told to the user, because only a new
        // sign-in gets the queue moving.
        QTest::newRow("401")
            << 401 << first << QStringList({"/a", "/b"})
            << QStringLiteral("Your session has expired. Please sign in again to send your queued changes.");
        // A 409 is handled like 429 and 500, not like the other 4xx refusals: the change stays for
        // a later try and nothing is said.
        QTest::newRow("409") << 409 << first << QStringList({"/a", "/b"}) << QString();
        QTest::newRow("429") << 429 << first << QStringList({"/a", "/b"}) << QString();
        QTest::newRow("500") << 500 << first << QStringList({"/a", "/b"}) << QString();
    }
    void pushOutcomes() {
        QFETCH(int, status);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, left);
        QFETCH(QString, notice);
        signIn();
        queueChange("/a");
        queueChange("/b");
        env->server().on("POST", "/a", ScriptedResponse::json(status, Json{{"message", "Bad field"}}));
        env->server().on("POST", "/b", ScriptedResponse::json(201, Json::object()));
        QSignalSpy notices(sync.get(), &SyncService::notice);
        // True does not mean that everything was sent; the rows that stop early expect it too.
        QVERIFY(QCoro::waitFor(sync->flushPushQueue()));
        QCOMPARE(paths(env->server().requests()), sent);
        QCOMPARE(queuedEndpoints(), left);
        if (notice.isEmpty()) {
            QCOMPARE(notices.count(), 0);
        } else {
            QCOMPARE(notices.count(), 1);
            QCOMPARE(notices.at(0).at(0).toString(), notice);
            QCOMPARE(notices.at(0).at(1).toBool(), true);
        }
    }

    // A queued change answered with a success status and a refusing body leaves the queue with the
    // server's reason told; a creation refused so takes its local record along.
    void refusalInASuccessAnswerLeavesTheQueue_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        // The message is handed on word for word; with "error" in the next row that member
        // supplies the reason instead.
        QTest::newRow("success false")
            << QByteArray(R"({"success":false,"message":"Roll number taken"})") << "Roll number taken";
        QTest::newRow("error") << QByteArray(R"({"error":"Duplicate entry"})") << "Duplicate entry";
        // A general sentence takes the place of a missing message, and the id in the data must not
        // make the answer count as a success.
        QTest::newRow("success false without message") << QByteArray(R"({"success":false,"data":{"id":9}})")
                                                       << QStringLiteral("The server refused the request.");
    }
    void refusalInASuccessAnswerLeavesTheQueue() {
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        signIn();
        // The list holds the record made offline beside one from the server, so the test can tell
        // removing that single row from emptying the list.
        QVERIFY(LocalStorage::setCachedData(
            QStringLiteral("students_list"),
            Json::array({Json{{"id", "loc_1"}, {"is_offline_pending", true}}, Json{{"id", 2}}})));
        // local_id and cache_key tie the queued creation to its row in the cached list; that is
        // how a refusal finds what to take away.
        Json extra = Json{{"user_id", "5"},
                          {"school_id", "7"},
                          {"idempotency_key", "k-1"},
                          {"local_id", "loc_1"},
                          {"cache_key", "students_list"}};
        QVERIFY(LocalStorage::enqueueSyncAction(QStringLiteral("Admitted Asha"), QStringLiteral("/students"),
                                                QStringLiteral("POST"), Json{{"name", "Asha"}}, extra));
        queueChange("/b");
        // The status is 201 throughout, so only the body can tell that the change was refused.
        env->server().on("POST", "/students", ScriptedResponse::raw(201, body, "application/json"));
        env->server().on("POST", "/b", ScriptedResponse::json(201, Json::object()));
        QSignalSpy notices(sync.get(), &SyncService::notice);
        QVERIFY(QCoro::waitFor(sync->flushPushQueue()));
        // The refusal is final for its own change only: the push carries on with "/b".
        QCOMPARE(paths(env->server().requests()), QStringList({"POST /students", "POST /b"}));
        QCOMPARE(LocalStorage::syncQueueCount(), 0);
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).toString(),
                 QStringLiteral("The server refused the change \"Admitted Asha\": ") + reason);
        QCOMPARE(*LocalStorage::getCachedData(QStringLiteral("students_list")),
                 Json::array({Json{{"id", 2}}}));
    }

    // A queued change answered with a success whose body cannot be read leaves the queue (it is not
    // sent again) but stays among the unsent changes, so the user checks whether it was saved.
    void unreadableAnswerIsKeptAmongTheUnsent_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("update, page") << "PUT" << QByteArray("<html><body>Saved</body></html>");
        // The text ends in the middle of a member name, as when a connection breaks during the
        // body.
        QTest::newRow("action, cut short") << "POST" << QByteArray("{\"data\":{\"id\":3,\"na");
    }
    void unreadableAnswerIsKeptAmongTheUnsent() {
        QFETCH(QString, method);
        QFETCH(QByteArray, body);
        signIn();
        queueChange("/a", method);
        env->server().on(method.toLatin1(), "/a", ScriptedResponse::raw(200, body, "text/html"));
        QSignalSpy notices(sync.get(), &SyncService::notice);
        QVERIFY(QCoro::waitFor(sync->flushPushQueue()));
        // The success status means the server may have acted on the change, so sending it again
        // could apply it twice.
        QCOMPARE(LocalStorage::syncQueueCount(), 0);
        const auto unsent = sync->unsentChanges();
        QCOMPARE(int(unsent.size()), 1);
        QCOMPARE(unsent[0].record["description"], Json("Change /a"));
        // The record keeps the real status, 200, beside a reason that speaks of the unreadable
        // answer.
        QCOMPARE(unsent[0].record["status"], Json(200));
        QVERIFY(toQString(unsent[0].record["reason"].get<std::string>()).contains("could not be read"));
        QCOMPARE(notices.count(), 1);
        QVERIFY(notices.at(0).at(0).toString().contains("check whether it was saved"));
    }

    void pushSendsMethodsAndKeys() {
        signIn();
        // Queued in lower case and expected as POST below, so the method is matched regardless of
        // its case.
        queueChange("/x", QStringLiteral("post"));
        queueChange("/y/1", QStringLiteral("PUT"));
        queueChange("/z/2", QStringLiteral("DELETE"));
        queueChange("/w", QStringLiteral("PATCH"));
        env->server().setDefault(ScriptedResponse::json(200, Json::object()));
        QVERIFY(QCoro::waitFor(sync->flushPushQueue()));
        QCOMPARE(paths(env->server().requests()),
                 QStringList({"POST /x", "PUT /y/1", "DELETE /z/2", "GET /w"}));
        // The key stored with the queue entry travels in a header and does not appear in the body,
        // which is compared next.
        QCOMPARE(env->server().requests().at(0).header("Idempotency-Key"), QByteArray("key-/x"));
        QCOMPARE(env->server().requests().at(0).json(), Json({{"name", "/x"}}));
        QCOMPARE(sync->queueCount(), 0);
    }

    void retryReusesTheIdempotencyKey() {
        signIn();
        env->server().setDefault(ScriptedResponse::json(500, Json::object()));
        // The caller gives no key, so the service has to create one and store it with the entry.
        QVERIFY(QCoro::waitFor(sync->recordMutation(QStringLiteral("Created"), QStringLiteral("/a"),
                                                    QStringLiteral("POST"), Json{{"name", "A"}})));
        // Online: the push ran at once and got 500.
        QVERIFY(QCoro::waitFor(sync->flushPushQueue()));
        env->server().setDefault(ScriptedResponse::json(201, Json::object()));
        QVERIFY(QCoro::waitFor(sync->flushPushQueue()));
        const auto sent = env->server().requests("POST", "/a");
        QVERIFY(sent.size() >= 2);
        // An idempotency key lets a server recognise a repeated request as the same change. It
        // helps only if every attempt carries the same one, which the loop checks.
        const QByteArray key = sent.first().header("Idempotency-Key");
        QVERIFY(!key.isEmpty());
        for (const auto& request : sent)
            QCOMPARE(request.header("Idempotency-Key"), key);
        QCOMPARE(sync->queueCount(), 0);
    }

    void queuedChangeRecordsItsOwner() {
        signIn();
        // Keeps the entry in the queue, where its stored form can be examined; online it would be
        // sent at once.
        env->connectivity().setOnline(false);
        SyncService::MutationOptions options;
        options.localId = QStringLiteral("loc_1");
        QSignalSpy changed(sync.get(), &SyncService::changed);
        QVERIFY(QCoro::waitFor(sync->recordMutation(
            QStringLiteral("Created subject: Maths"), QStringLiteral("/academics/subjects"),
            QStringLiteral("POST"), Json{{"name", "Maths"}}, options)));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(env->server().requestCount(), 0);
        const auto queue = LocalStorage::getSyncQueue();
        QCOMPARE(int(queue.size()), 1);
        QStringList keys;
        for (const auto& [key, value] : queue.front().items())
            keys << toQString(key);
        // Pins the members and also their order, which Json keeps as inserted. Just local_id was
        // asked for through the options, so the entry has no cache_key or secret_fields member.
        QCOMPARE(keys, QStringList({"id", "endpoint", "method", "payload", "description", "created_at",
                                    "user_id", "school_id", "idempotency_key", "local_id"}));
        // The id 5 of the signed-in user is a number but is stored as text, the form in which
        // owners are compared.
        QCOMPARE(queue.front()["user_id"], Json("5"));
        QCOMPARE(queue.front()["school_id"], Json("7"));
        QCOMPARE(queue.front()["local_id"], Json("loc_1"));
        QCOMPARE(queue.front()["method"], Json("POST"));
    }

    void localIdsWithoutQueuedCreationAreNeverQueued_data() {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QByteArray>("payload");
        // A local id means something only on this device. The three rows put it in a path segment,
        // deep inside the body and in a query value, and each must be found.
        QTest::newRow("path") << "/students/loc_17" << QByteArray("{}");
        QTest::newRow("body") << "/students/attendance"
                              << QByteArray(R"({"records":[{"student_id":"loc_17"}]})");
        QTest::newRow("query") << "/library/issues?book_id=loc_17" << QByteArray("{}");
    }
    void localIdsWithoutQueuedCreationAreNeverQueued() {
        QFETCH(QString, endpoint);
        QFETCH(QByteArray, payload);
        signIn();
        // No creation with the local id "loc_17" is queued, so nothing would ever supply its
        // server id. The change is refused at once, even though the network is up.
        QVERIFY(!QCoro::waitFor(sync->recordMutation(
            QStringLiteral("Updated"), endpoint, QStringLiteral("PUT"), Json::parse(payload.toStdString()))));
        QCOMPARE(
            sync->lastError(),
            QStringLiteral("This record has not reached the server yet. Try again after the next sync."));
        QCOMPARE(sync->queueCount(), 0);
        QCOMPARE(env->server().requestCount(), 0);
    }

    // A class created offline, a subject of it, a change of the class, a period of the subject and an
    // unrelated change: once the class's creation is answered, the changes naming it follow its id;
    // once it is refused, they are dropped and so is the class's local record.
    void localIdsFollowTheServer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        // Each entry is method, path and raw body in one string, so both the rewritten path and
        // the rewritten payload are checked.
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<QByteArray>("classes");
        const QString refused = QStringLiteral("it names a record the server did not accept.");
        const QString noId = QStringLiteral("the server did not tell the id of the record it names.");
        // The changes that depend on the class, in queue order. The schedule names the subject as
        // well, so it is affected twice over.
        const QStringList dependents = {"Created subject: Maths (Offline)", "Updated class: 6A",
                                        "Created schedule: Maths (Offline)"};
        // The delimiter x is needed because the text itself contains a closing bracket followed by
        // a quote, which would end a plain raw string.
        QStringList refusedNotices = {
            R"x(The server refused the change "Created class: 6 (Offline)": Bad name)x"};
        QStringList noIdNotices;
        // Builds both sets of notices from the same descriptions, so the two differ only in the
        // reason given at the end.
        for (const QString& description : dependents) {
            refusedNotices << QStringLiteral("Change not sent: ") + description + QStringLiteral(" — ") +
                                  refused;
            noIdNotices << QStringLiteral("Change not sent: ") + description + QStringLiteral(" — ") + noId;
        }
        // The local record as it stays when the server gives no usable id: it is still marked
        // pending, since nobody refused it.
        const QString pending = QStringLiteral(R"([{"name":"6","id":"loc_1","is_offline_pending":true}])");
        // loc_1 becomes 41 in a member, in the path and inside an array, and stays a number. loc_2
        // becomes "s 9" from the subject's own answer. The name "loc_1 Ravi" is untouched, as only
        // a whole value is replaced and not a part of a text.
        QTest::newRow("number id")
            << 201 << QByteArray(R"({"data":{"id":41,"name":"6"}})")
            << QStringList{R"(POST /academics/classes {"name":"6"})",
                           R"(POST /academics/subjects {"name":"Maths","class_id":41})",
                           R"(PUT /academics/classes/41 {"id":41,"name":"6A"})",
                           R"(POST /academics/schedules {"subject_id":"s 9","class_ids":[41,3]})",
                           R"(POST /staff {"name":"loc_1 Ravi"})"}
            << QStringList() << QByteArray(R"([{"name":"6","id":41,"is_offline_pending":false}])");
        // The space is percent-encoded in the path, c%2041, but goes into the JSON body as it is.
        QTest::newRow("text id")
            << 200 << QByteArray(R"({"id":"c 41"})")
            << QStringList{R"(POST /academics/classes {"name":"6"})",
                           R"(POST /academics/subjects {"name":"Maths","class_id":"c 41"})",
                           R"(PUT /academics/classes/c%2041 {"id":"c 41","name":"6A"})",
                           R"(POST /academics/schedules {"subject_id":"s 9","class_ids":["c 41",3]})",
                           R"(POST /staff {"name":"loc_1 Ravi"})"}
            << QStringList() << QByteArray(R"([{"name":"6","id":"c 41","is_offline_pending":false}])");
        // The unrelated change for "/staff" is still sent after the others are dropped, so a
        // refusal reaches no further than the changes naming the record.
        QTest::newRow("refused") << 422 << QByteArray(R"({"message":"Bad name"})")
                                 << QStringList{R"(POST /academics/classes {"name":"6"})",
                                                R"(POST /staff {"name":"loc_1 Ravi"})"}
                                 << refusedNotices << QByteArray("[]");
        // A success without an id leaves the dependents with nothing to point to. They are dropped
        // with a reason of their own, while the class's local record remains.
        QTest::newRow("answered without id")
            << 201 << QByteArray(R"({"message":"Created"})")
            << QStringList{R"(POST /academics/classes {"name":"6"})", R"(POST /staff {"name":"loc_1 Ravi"})"}
            << noIdNotices << pending.toUtf8();
        // An id that is a dot segment would send the class's change to the collection's parent.
        QTest::newRow("dot dot id") << 201 << QByteArray(R"({"data":{"id":"..","name":"6"}})")
                                    << QStringList{R"(POST /academics/classes {"name":"6"})",
                                                   R"(POST /staff {"name":"loc_1 Ravi"})"}
                                    << noIdNotices << pending.toUtf8();
        // Such an answer is unreadable: the user is asked to check the class, and what names it waits no
        // more.
        QTest::newRow("answer nested too deeply")
            << 201 << ScriptedResponse::nested(201, 100000).body
            << QStringList{R"(POST /academics/classes {"name":"6"})", R"(POST /staff {"name":"loc_1 Ravi"})"}
            << QStringList{QStringLiteral(
                   "The server answered the change \"Created class: 6 (Offline)\", but its "
                   "answer could not be read: check whether it was saved.")} +
                   noIdNotices
            << pending.toUtf8();
    }
    void localIdsFollowTheServer() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, notices);
        QFETCH(QByteArray, classes);
        signIn();
        // Everything is recorded offline, so all five changes are in the queue before the class's
        // creation gets its answer.
        env->connectivity().setOnline(false);
        QVERIFY(LocalStorage::setCachedData(
            "academics_classes", Json::parse(R"([{"name":"6","id":"loc_1","is_offline_pending":true}])")));
        // Only changes with a local id name a cached list, since only those have a local row to
        // update or remove later.
        const auto record = [this](const char* description, const char* endpoint, const char* method,
                                   const char* payload, const QString& localId = {}) {
            SyncService::MutationOptions options;
            options.localId = localId;
            options.cacheKey = localId.isEmpty() ? QString() : QStringLiteral("academics_classes");
            return QCoro::waitFor(sync->recordMutation(QString::fromUtf8(description),
                                                       QString::fromUtf8(endpoint), QString::fromUtf8(method),
                                                       Json::parse(payload), options));
        };
        // The creation has to be recorded first: a change that names loc_1 is accepted only while
        // the creation of that record is in the queue.
        QVERIFY(
            record("Created class: 6 (Offline)", "/academics/classes", "POST", R"({"name":"6"})", "loc_1"));
        QVERIFY(record("Created subject: Maths (Offline)", "/academics/subjects", "POST",
                       R"({"name":"Maths","class_id":"loc_1"})", "loc_2"));
        QVERIFY(
            record("Updated class: 6A", "/academics/classes/loc_1", "PUT", R"({"id":"loc_1","name":"6A"})"));
        QVERIFY(record("Created schedule: Maths (Offline)", "/academics/schedules", "POST",
                       R"({"subject_id":"loc_2","class_ids":["loc_1",3]})"));
        QVERIFY(
            record("Registered staff member: Ravi (Offline)", "/staff", "POST", R"({"name":"loc_1 Ravi"})"));

        env->server().on("POST", "/academics/classes",
                         ScriptedResponse::raw(status, answer, "application/json"));
        // An id with a space shows that the second level follows too: the schedule has to pick up
        // the subject's id learned during the same push.
        env->server().on("POST", "/academics/subjects",
                         ScriptedResponse::json(201, Json::parse(R"({"data":{"id":"s 9"}})")));
        env->server().setDefault(ScriptedResponse::json(200, Json::object()));
        // The service is in Manual mode, so coming online sends nothing yet; the spy can be set up
        // before the push starts.
        env->connectivity().setOnline(true);
        QSignalSpy noticeSpy(sync.get(), &SyncService::notice);
        QVERIFY(QCoro::waitFor(sync->flushPushQueue()));

        QStringList requests;
        for (const auto& request : env->server().requests())
            requests << QString::fromLatin1(request.method) + u' ' + request.path + u' ' +
                            QString::fromUtf8(request.body);
        QCOMPARE(requests, sent);
        QStringList told;
        for (const auto& arguments : noticeSpy)
            told << arguments.at(0).toString();
        // The order counts: the notice on the class itself comes first, then those on its
        // dependents in queue order.
        QCOMPARE(told, notices);
        QCOMPARE(sync->queueCount(), 0);
        const Json cachedClasses = Json::parse(classes.toStdString());
        QCOMPARE(*LocalStorage::getCachedData("academics_classes"), cachedClasses);
        // From now on the class answers to the server's id (when it got one).
        QCOMPARE(sync->serverIdOf(Json("loc_1")),
                 cachedClasses.empty() ? Json("loc_1") : cachedClasses[0]["id"]);
    }

    void idempotencyKeyIsKeptWhenRewritten() {
        signIn();
        env->connectivity().setOnline(false);
        SyncService::MutationOptions creation;
        creation.localId = QStringLiteral("loc_1");
        QVERIFY(QCoro::waitFor(sync->recordMutation("Created class: 6", "/academics/classes", "POST",
                                                    Json{{"name", "6"}}, creation)));
        QVERIFY(QCoro::waitFor(sync->recordMutation("Created subject: Maths", "/academics/subjects", "POST",
                                                    Json{{"class_id", "loc_1"}})));
        // Index 1 is the subject, behind the class. It is read before the push so the rewritten
        // entry can be compared with it.
        const Json before = LocalStorage::getSyncQueue()[1];
        env->connectivity().setOnline(true);
        env->server().on("POST", "/academics/classes", ScriptedResponse::json(201, Json{{"id", 8}}));
        // The 503 keeps the subject in the queue after its payload was rewritten, which makes the
        // stored form visible.
        env->server().on("POST", "/academics/subjects", ScriptedResponse::json(503, Json::object()));
        QVERIFY(QCoro::waitFor(sync->flushPushQueue()));
        // The class has left the queue, so the subject has moved from index 1 to index 0.
        const Json after = LocalStorage::getSyncQueue()[0];
        // The stored entry itself now carries 8 instead of loc_1, so a later push no longer
        // depends on knowing the mapping.
        QCOMPARE(after["payload"], Json({{"class_id", 8}}));
        // It is still the same change after the rewrite, so key, description and entry id stay as
        // they were, and the header of the attempt matches the stored key.
        QCOMPARE(after["idempotency_key"], before["idempotency_key"]);
        QCOMPARE(after["description"], before["description"]);
        QCOMPARE(after["id"], before["id"]);
        QCOMPARE(env->server().lastRequest().header("Idempotency-Key"),
                 QByteArray::fromStdString(before["idempotency_key"].get<std::string>()));
    }

    void secretFieldsAreEncryptedInTheQueue() {
        signIn();
        env->connectivity().setOnline(false);
        SyncService::MutationOptions options;
        // Names the payload members that must not reach the queue file in readable form; the
        // others are stored as given.
        options.secretFields = {QStringLiteral("password")};
        QVERIFY(QCoro::waitFor(sync->recordMutation(
            QStringLiteral("Registered staff member: Ravi"), QStringLiteral("/staff"), QStringLiteral("POST"),
            Json{{"name", "Ravi"}, {"password", "s3cret pw"}}, options)));
        const Json entry = LocalStorage::getSyncQueue().front();
        const QString stored = toQString(entry["payload"]["password"].get<std::string>());
        QVERIFY(stored != QStringLiteral("s3cret pw"));
        // The stored text can be turned back into the original, which the push needs; a one-way
        // hash would not do.
        QCOMPARE(SecretProtector::unprotect(stored).value_or(QString()), QStringLiteral("s3cret pw"));
        // The entry records which members are encrypted, so the push knows what to decrypt before
        // sending.
        QCOMPARE(entry["secret_fields"], Json::array({"password"}));

        env->connectivity().setOnline(true);
        env->server().on("POST", "/staff", ScriptedResponse::json(201, Json::object()));
        QVERIFY(QCoro::waitFor(sync->flushPushQueue()));
        // The server gets the original value and nothing of the bookkeeping: no secret_fields
        // member appears in the body.
        QCOMPARE(env->server().lastRequest().json(), Json({{"name", "Ravi"}, {"password", "s3cret pw"}}));
        QCOMPARE(sync->queueCount(), 0);
    }

    void otherUsersChangesWait() {
        signIn();
        // The user's own changes stand around two foreign ones, one of another user and one of
        // another school, so the push has to step over these and not stop at them.
        queueChange("/mine1");
        queueChange("/theirs", QStringLiteral("POST"), QStringLiteral("8"));
        queueChange("/other-school", QStringLiteral("POST"), QStringLiteral("5"), QStringLiteral("3"));
        queueChange("/mine2");
        env->server().setDefault(ScriptedResponse::json(201, Json::object()));
        QVERIFY(QCoro::waitFor(sync->flushPushQueue()));
        QCOMPARE(paths(env->server().requests()), QStringList({"POST /mine1", "POST /mine2"}));
        QCOMPARE(queuedEndpoints(), QStringList({"/theirs", "/other-school"}));
        // The two counts differ on purpose: nothing of this user is left, while the storage still
        // holds both foreign entries.
        QCOMPARE(sync->queueCount(), 0);
        QCOMPARE(LocalStorage::syncQueueCount(), 2);
    }

    // The count is the signed-in user's changes at the signed-in school: those a push would send.
    void countsTellTheSignedInUsersQueue() {
        // Queued before anyone signs in, which shows that the count is worked out from the current
        // user at each call.
        queueChange("/mine1");
        queueChange("/theirs", QStringLiteral("POST"), QStringLiteral("8"));
        queueChange("/other-school", QStringLiteral("POST"), QStringLiteral("5"), QStringLiteral("3"));
        queueChange("/mine2");
        QCOMPARE(sync->queueCount(), 0);
        signIn();
        QCOMPARE(sync->queueCount(), 2);
        // User 8 at school 7 matches only "/theirs". The entry of school 3 belongs to user 5 and
        // so stays out of both counts.
        signIn(Json{{"id", 8}, {"name", "Ravi"}, {"role", "ADMIN"}, {"school_id", 7}});
        QCOMPARE(sync->queueCount(), 1);
        QVERIFY(LocalStorage::clearAuth());
        QCOMPARE(sync->queueCount(), 0);
    }

    // A change the server refuses stays where its owner can read it (what, when, the server's
    // reason), across a restart, until dismissed; other users never see it.
    void refusedChangesStayUntilDismissed_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        // The three rows refuse in different ways, two by status and one by the body of a 200
        // answer; the record must look the same apart from its status.
        QTest::newRow("422") << 422 << "Proof image is not readable";
        QTest::newRow("403") << 403 << "Not allowed";
        QTest::newRow("refusing body") << 200 << "Duplicate entry";
    }
    void refusedChangesStayUntilDismissed() {
        QFETCH(int, status);
        QFETCH(QString, reason);
        signIn();
        // A fixed time makes created_at predictable. The clock is set free again right after
        // queueing, so only the creation of the entries is affected.
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
        queueChange("/portal/payment-proof");
        queueChange("/b");
        Clock::reset();
        const Json answer = status == 200 ? Json{{"success", false}, {"message", toStd(reason)}}
                                          : Json{{"message", toStd(reason)}};
        env->server().on("POST", "/portal/payment-proof", ScriptedResponse::json(status, answer));
        env->server().on("POST", "/b", ScriptedResponse::json(201, Json::object()));
        QSignalSpy changes(sync.get(), &SyncService::changed);
        QVERIFY(QCoro::waitFor(sync->flushPushQueue()));
        QCOMPARE(LocalStorage::syncQueueCount(), 0);
        QCOMPARE(sync->queueCount(), 0);
        // The request bodies are those queued.
        QCOMPARE(env->server().requests("POST", "/portal/payment-proof").front().json(),
                 Json({{"name", "/portal/payment-proof"}}));

        // Reopening storage stands in for a restart of the application, so the record has to come
        // from disk.
        LocalStorage::close();
        QVERIFY(LocalStorage::init());
        auto unsent = sync->unsentChanges();
        QCOMPARE(unsent.size(), std::size_t(1));
        const Json& record = unsent.front().record;
        QCOMPARE(toQString(record.value("description", std::string())),
                 QStringLiteral("Change /portal/payment-proof"));
        QCOMPARE(toQString(record.value("reason", std::string())), reason);
        // The real status is kept even when it is 200 and the refusal was in the body.
        QCOMPARE(record.value("status", -1), status);
        QCOMPARE(toQString(record.value("created_at", std::string())),
                 QStringLiteral("2026-12-17T09:30:00.000"));
        QVERIFY(!record.value("refused_at", std::string()).empty());

        signIn(Json{{"id", 8}, {"name", "Ravi"}, {"role", "ADMIN"}, {"school_id", 7}});
        QVERIFY(sync->unsentChanges().empty());
        // Reports success for a user who has nothing to dismiss, and must leave the other user's
        // record alone, as the next sign-in shows.
        QVERIFY(sync->dismissUnsent());
        signIn();
        QCOMPARE(sync->unsentChanges().size(), std::size_t(1));
        // Drops the signals of the push, so the check below sees only those caused by the
        // dismissal.
        changes.clear();
        // The key was read before the user changed twice; it still names the same stored record.
        QVERIFY(sync->dismissUnsent(unsent.front().key));
        QVERIFY(!changes.isEmpty());
        QVERIFY(sync->unsentChanges().empty());
        // Asks the storage as well, because the service's list is limited to the current user and
        // could be empty while a record remained.
        QVERIFY(LocalStorage::unsentChanges().empty());
    }

    // Changes dropped with a refused creation they name are kept unsent too, with the reason; the
    // user may dismiss them all at once.
    void changesDroppedWithARefusedCreationAreKept() {
        signIn();
        Json extra =
            Json{{"user_id", "5"}, {"school_id", "7"}, {"idempotency_key", "k-1"}, {"local_id", "loc_1"}};
        QVERIFY(LocalStorage::enqueueSyncAction(QStringLiteral("Admitted Asha"), QStringLiteral("/students"),
                                                QStringLiteral("POST"), Json{{"name", "Asha"}}, extra));
        // The second change is no creation, it only names the student, so it must not carry a
        // local id of its own.
        extra.erase("local_id");
        QVERIFY(LocalStorage::enqueueSyncAction(QStringLiteral("Fee collection for Asha"),
                                                QStringLiteral("/fees/collect"), QStringLiteral("POST"),
                                                Json{{"student_id", "loc_1"}}, extra));
        env->server().on("POST", "/students",
                         ScriptedResponse::json(422, Json{{"message", "Roll number taken"}}));
        QVERIFY(QCoro::waitFor(sync->flushPushQueue()));
        // The collection names loc_1, which will not get a server id any more, so it must not go
        // out at all.
        QVERIFY(env->server().requests("POST", "/fees/collect").isEmpty());
        const auto unsent = sync->unsentChanges();
        QCOMPARE(unsent.size(), std::size_t(2));
        // The refused creation keeps the server's own words, while the dependent change below gets
        // a reason from the service, as no request was made for it.
        QCOMPARE(toQString(unsent[0].record.value("reason", std::string())),
                 QStringLiteral("Roll number taken"));
        QCOMPARE(toQString(unsent[1].record.value("description", std::string())),
                 QStringLiteral("Fee collection for Asha"));
        QCOMPARE(toQString(unsent[1].record.value("reason", std::string())),
                 QStringLiteral("It names a record the server did not accept."));
        QVERIFY(sync->dismissUnsent());
        QVERIFY(sync->unsentChanges().empty());
    }

    void signedOutPushesNothing() {
        // The entry belongs to user 5, but with nobody signed in there is no owner to match, so it
        // waits and the call still reports success.
        queueChange("/a");
        QVERIFY(QCoro::waitFor(sync->flushPushQueue()));
        QCOMPARE(env->server().requestCount(), 0);
        QCOMPARE(LocalStorage::syncQueueCount(), 1);
    }

    // A second push asked for while one runs returns at once; a change queued meanwhile is sent by
    // the running push, behind the older ones.
    void pushDuringPushReturnsAtOnce() {
        signIn();
        queueChange("/a");
        // The delay keeps the first push waiting for its answer while the test asks for a second
        // push and queues another change.
        env->server().on("POST", "/a",
                         ScriptedResponse::delayed(200, ScriptedResponse::json(201, Json::object())));
        env->server().on("POST", "/late", ScriptedResponse::json(201, Json::object()));
        auto first = sync->flushPushQueue();
        // The push starts inside the call, up to its first wait, so the flag is already set here
        // without an event loop having run.
        QVERIFY(sync->isPushing());
        auto second = sync->flushPushQueue();
        // Ready at once means that the second call ended without waiting; it did not join the
        // running push.
        QVERIFY(second.isReady());
        // Added while "/a" is under way. The running push has to look at the queue again after
        // each answer, or this entry would be left behind.
        queueChange("/late");
        QVERIFY(QCoro::waitFor(std::move(first)));
        QCOMPARE(paths(env->server().requests()), QStringList({"POST /a", "POST /late"}));
        QCOMPARE(sync->queueCount(), 0);
    }

    void droppedNetworkLeavesOfflineMode() {
        signIn();
        // The service from init() is in Manual mode. It is removed first, so two services do not
        // work on the same storage and server at once.
        sync.reset();
        // Set before the new service exists, so its first look at the network finds it down and
        // starts no sync.
        env->connectivity().setOnline(false);
        sync = std::make_unique<SyncService>(SyncService::StartMode::Watch);
        QTRY_COMPARE(sync->status(), SyncStatus::offlineMode);
        // "/dashboard/stats" is the first path of the table, so holding its answer stops the sync
        // at a known point with the rest still to come.
        env->server().on(
            "GET", "/dashboard/stats",
            ScriptedResponse::heldUntilReleased(ScriptedResponse::json(200, Json{{"data", Json::object()}})));
        QSignalSpy changed(sync.get(), &SyncService::changed);
        env->connectivity().setOnline(true); // starts a full sync
        QTRY_COMPARE(env->server().heldCount(), 1);
        QCOMPARE(sync->status(), SyncStatus::syncing);
        // The badge must turn at once, without waiting for the running sync to end.
        env->connectivity().setOnline(false);
        QCOMPARE(sync->status(), SyncStatus::offlineMode);
        env->server().releaseHeld();
        // syncing, push end, offline, eleven modules, end of sync.
        QTRY_COMPARE(changed.count(), 15);
        // The running sync is not cut off: only the reported state of the network changed, the
        // server still answers, and so the whole table is asked.
        QCOMPARE(env->server().requestCount(), 36);
        // The end of the sync must not overwrite the offline state set while it was running.
        QCOMPARE(sync->status(), SyncStatus::offlineMode);
    }

    void firstConnectivityAnswerStartsASync() {
        signIn();
        sync.reset();
        sync = std::make_unique<SyncService>(SyncService::StartMode::Watch);
        // Nothing has been asked yet at this point; a new service starts out as synced until the
        // first report on the network arrives.
        QCOMPARE(sync->status(), SyncStatus::onlineSynced);
        // The test makes no call to start this sync, so the requests can only come from the
        // service watching the network.
        QTRY_COMPARE(env->server().requestCount(), 36);
        // Waits, since the last request may have been counted before its answer was handled and
        // the sync ended.
        QTRY_COMPARE(sync->status(), SyncStatus::onlineSynced);
    }
};

// Runs the tests with a core application and no GUI, so no display is needed. The moc file is
// included below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(SyncServiceTest)
#include "tst_sync_service.moc"
