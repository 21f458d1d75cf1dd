/*
 * Drives the portal store against a fake school server and a local cache. The tests seed the cache
 * or script the server's answers, call the store, then compare three things: what the cache holds,
 * what the sync queue holds and which requests the server recorded. One part reads kept pages
 * through the getters, one fetches the whole portal, and the rest follow a payment proof as it is
 * accepted, refused, or queued and pushed later by the sync service.
 */
#include "providers/school_data/PortalStore.h"
#include "tst_store_modules_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace store_test;

namespace {

// Serves as the path the server sees and as the "endpoint" of the queued change, so both must stay
// the same text.
const QString kProofPath = QStringLiteral("/portal/fees/pay-proof");
// Parsed before use, so the spacing here is free. Bodies are compared by their dumped text, so the
// values and the way they are written do count.
const char* const kProof = R"({"invoice_id":"INV 7","amount":1500.0,"payment_mode":"UPI",
                              "transaction_ref":"UTR123","proof_image":"data:image/png;base64,AAAA"})";
// In the order the requests are made, since the lists are compared item by item. An accepted proof
// is followed by this same fetch.
const QStringList kPortalFetch{"GET /portal/dashboard", "GET /portal/timetable", "GET /portal/attendance",
                               "GET /portal/fees", "GET /portal/exams"};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in "_data" fills the rows for the slot of
// the same name, and init() and cleanup() run around each row.
class StorePortalTest : public QObject {
    Q_OBJECT

private:
    // Shared by the tests, set up and torn down around each row. Exact counts such as "one queued
    // entry" or "no requests" depend on that.
    StoreFixture f;

    // Turns a row's "which" into a call. Text that matches no branch reads the exams, so a row for
    // a new getter needs its own branch here.
    JsonPtr getter(const QString& which) const {
        if (which == "dashboard")
            return f.store->portal().portalDashboard();
        if (which == "timetable")
            return f.store->portal().portalTimetable();
        if (which == "attendance")
            return f.store->portal().portalAttendance();
        if (which == "fees")
            return f.store->portal().portalFees();
        if (which == "feesData")
            return f.store->portal().portalFeesData();
        return f.store->portal().portalExams();
    }

private Q_SLOTS:
    // When this check fails, Qt Test does not run the test function for that row.
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    // Each getter has an empty answer of its own shape, given when nothing is cached or the cached
    // value has the wrong shape: "{}" for the dashboard and the fee data, "[]" for the others.
    void getters_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value"); // empty: nothing cached
        QTest::addColumn<QByteArray>("expected");
        // One cached value read in two ways: portalFees() answers the list inside
        // "payment_history", portalFeesData() the whole object.
        const QByteArray fees = R"({"total_due":500,"payment_history":[{"id":1,"amount":500}]})";
        QTest::newRow("dashboard, nothing cached") << "dashboard"
                                                   << "portal_dashboard" << QByteArray() << QByteArray("{}");
        QTest::newRow("dashboard") << "dashboard"
                                   << "portal_dashboard"
                                   << QByteArray(R"({"student":{"name":"Asha"},"attendance_rate":92.5})")
                                   << QByteArray(R"({"student":{"name":"Asha"},"attendance_rate":92.5})");
        // A list where an object is expected is answered as "{}", not passed on.
        QTest::newRow("dashboard not an object")
            << "dashboard"
            << "portal_dashboard" << QByteArray(R"([{"id":1}])") << QByteArray("{}");
        QTest::newRow("timetable, nothing cached") << "timetable"
                                                   << "portal_timetable" << QByteArray() << QByteArray("[]");
        QTest::newRow("timetable") << "timetable"
                                   << "portal_timetable" << QByteArray(R"([{"day":"Monday","period":1}])")
                                   << QByteArray(R"([{"day":"Monday","period":1}])");
        QTest::newRow("attendance, nothing cached")
            << "attendance"
            << "portal_attendance" << QByteArray() << QByteArray("[]");
        QTest::newRow("attendance") << "attendance"
                                    << "portal_attendance"
                                    << QByteArray(R"([{"date":"2026-10-01","status":"Present"}])")
                                    << QByteArray(R"([{"date":"2026-10-01","status":"Present"}])");
        QTest::newRow("exams, nothing cached") << "exams"
                                               << "portal_exams" << QByteArray() << QByteArray("[]");
        QTest::newRow("exams") << "exams"
                               << "portal_exams" << QByteArray(R"([{"exam":"Term 1"}])")
                               << QByteArray(R"([{"exam":"Term 1"}])");
        // The inner quotes make this a valid JSON string, so it parses, is cached, and is then
        // turned down for not being a list.
        QTest::newRow("exams not a list") << "exams"
                                          << "portal_exams" << QByteArray(R"("none")") << QByteArray("[]");
        QTest::newRow("fees, nothing cached") << "fees"
                                              << "portal_fees" << QByteArray() << QByteArray("[]");
        QTest::newRow("fee data, nothing cached") << "feesData"
                                                  << "portal_fees" << QByteArray() << QByteArray("{}");
        QTest::newRow("fees as a list") << "fees"
                                        << "portal_fees" << QByteArray(R"([{"id":1,"status":"Paid"}])")
                                        << QByteArray(R"([{"id":1,"status":"Paid"}])");
        // The older of the two getters' shapes suits portalFees() alone: a bare list holds no fee
        // object, so portalFeesData() answers "{}".
        QTest::newRow("fee data of a list")
            << "feesData"
            << "portal_fees" << QByteArray(R"([{"id":1,"status":"Paid"}])") << QByteArray("{}");
        QTest::newRow("fees of the fee object")
            << "fees"
            << "portal_fees" << fees << QByteArray(R"([{"id":1,"amount":500}])");
        QTest::newRow("fee data of the fee object") << "feesData"
                                                    << "portal_fees" << fees << fees;
    }
    void getters() {
        QFETCH(QString, which);
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        // Empty text stands for "nothing cached" and is not valid JSON, so it must not reach
        // parse().
        if (!value.isEmpty())
            QVERIFY(f.put(key, parse(value)));
        const JsonPtr result = getter(which);
        // A getter answers an empty value, not a null pointer, when the cache has nothing. The
        // next line dereferences it.
        QVERIFY(result);
        QCOMPARE(result->dump(), parse(expected).dump());
        // Reading never writes.
        QCOMPARE(cached(key), value.isEmpty() ? Json() : parse(value));
        // The getters answer from the cache alone, although the network is up here.
        QCOMPARE(f.server().requestCount(), 0);
    }

    // The bodies mix both shapes: the dashboard and the fees are objects, the other three are
    // lists. The getters must give back what was fetched.
    void fetchPortalFillsTheCache() {
        const std::pair<const char*, const char*> answers[] = {
            {"/portal/dashboard", R"({"student":{"name":"Asha"}})"},
            {"/portal/timetable", R"([{"day":"Monday","period_name":"1"}])"},
            {"/portal/attendance", R"([{"date":"2026-10-01"}])"},
            {"/portal/fees", R"({"payment_history":[{"id":3,"amount":500}]})"},
            {"/portal/exams", R"([{"exam_name":"Term 1"}])"},
        };
        // Each body is wrapped in "data", as the server sends it. The comparisons below expect it
        // without that wrapper.
        for (const auto& [path, body] : answers)
            f.server().on("GET", path, ScriptedResponse::json(200, Json{{"data", parse(body)}}));
        // Created before the fetch, because a spy records only the signals emitted after it is
        // connected.
        QSignalSpy changed(f.store.get(), &SchoolDataProvider::changed);
        QCoro::waitFor(f.store->fetchPortal());
        QCOMPARE(sent(f.server()), kPortalFetch);
        // At least one signal is required, so the store may announce the pages together or one by
        // one.
        QVERIFY(changed.count() >= 1);
        QCOMPARE(*f.store->portal().portalDashboard(), parse(answers[0].second));
        QCOMPARE(*f.store->portal().portalTimetable(), parse(answers[1].second));
        QCOMPARE(*f.store->portal().portalAttendance(), parse(answers[2].second));
        // The single answer for "/portal/fees" feeds this getter and portalFeesData(): here the
        // inner list, below the whole object.
        QCOMPARE(*f.store->portal().portalFees(), parse(R"([{"id":3,"amount":500}])"));
        QCOMPARE(*f.store->portal().portalFeesData(), parse(answers[3].second));
        QCOMPARE(*f.store->portal().portalExams(), parse(answers[4].second));
    }

    // "result" is what ok() must tell. A proof that was queued counts as ok, so only the refusal
    // is false.
    void paymentProof_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message"); // "*": any text
        QTest::addColumn<QStringList>("requests");
        // No answer is scripted for this row, so the fixture's own default answer must count as
        // acceptance. The portal is then fetched again to show the new state.
        QTest::newRow("accepted") << "accepted" << true << QString()
                                  << (QStringList{"POST /portal/fees/pay-proof"} + kPortalFetch);
        QTest::newRow("refused") << "refused" << false << "The proof image is unreadable"
                                 << QStringList{"POST /portal/fees/pay-proof"};
        // Sent without an answer: kept under its key (not confirmed yet), never told as refused.
        QTest::newRow("no answer") << "dropped" << true << QString() << QStringList();
        // Nothing reaches the server, yet the student sees no error, because the proof waits in
        // the queue.
        QTest::newRow("offline") << "offline" << true << QString() << QStringList();
    }
    void paymentProof() {
        QFETCH(QString, how);
        QFETCH(bool, result);
        QFETCH(QString, message);
        QFETCH(QStringList, requests);
        const Json fees = parse(R"([{"id":"INV 7","status":"Pending"}])");
        // Gives the cache an invoice to compare at the end, which shows that an unaccepted proof
        // does not alter it.
        QVERIFY(f.put("portal_fees", fees));
        if (how == "refused")
            f.server().on("POST", kProofPath,
                          ScriptedResponse::json(422, Json{{"message", message.toStdString()}}));
        else if (how == "dropped")
            f.server().on("POST", kProofPath, ScriptedResponse::dropped());
        else if (how == "offline")
            f.cutNetwork();
        // Made after the cache is seeded, so that the signals counted below come from the
        // submission.
        QSignalSpy changed(f.store.get(), &SchoolDataProvider::changed);

        QCOMPARE(QCoro::waitFor(f.store->portal().submitPortalPaymentProof(parse(kProof))).ok(), result);
        QVERIFY(changed.count() >= 2);
        if (message == "*")
            QVERIFY(!f.store->errorMessage().isEmpty() && f.store->errorMessage() != "earlier");
        else
            QCOMPARE(f.store->errorMessage(), message);
        if (how != "dropped") // the client may resend a request whose connection was dropped
            QCOMPARE(sent(f.server()), requests);
        const auto posts = f.server().requests("POST", kProofPath);
        // Offline is the one case without a POST. A dropped connection still leaves the request
        // recorded at the server.
        QCOMPARE(posts.isEmpty(), how == "offline");
        for (const auto& post : posts) {
            QCOMPARE(post.json().dump(), parse(kProof).dump());
            // The key must be there from the first try, so that a proof sent again can be
            // recognised as the same one.
            QVERIFY(!post.header("Idempotency-Key").isEmpty());
        }
        // Without a confirmed answer there is nothing new to read, so the fees are not fetched.
        if (how == "dropped")
            QVERIFY(f.server().requests("GET", "/portal/fees").isEmpty());

        const auto entries = queue();
        // Offline and dropped both leave one entry, while an accepted or refused proof is settled
        // and must not be sent again.
        QCOMPARE(int(entries.size()), how == "offline" || how == "dropped" ? 1 : 0);
        if (how == "offline" || how == "dropped") {
            QCOMPARE(entries[0]["description"], Json("Payment proof submitted for verification"));
            QCOMPARE(entries[0]["endpoint"], Json(kProofPath.toStdString()));
            QCOMPARE(entries[0]["method"], Json("POST"));
            QCOMPARE(entries[0]["payload"].dump(), parse(kProof).dump());
        }
        // The invoice keeps its status until the portal is fetched again.
        if (how != "accepted")
            QCOMPARE(cached("portal_fees"), fees);
    }

    // A proof kept offline goes out later with one key for every try; the server's later refusal
    // reaches the student as a notice naming the proof and the reason, and the proof leaves the queue.
    void queuedProofRetriesWithOneKeyAndARefusalIsTold() {
        // The network goes down before the submission, so the proof goes straight to the queue and
        // this try never reaches the server.
        f.cutNetwork();
        QVERIFY(QCoro::waitFor(f.store->portal().submitPortalPaymentProof(parse(kProof))).isQueued());
        QCOMPARE(f.sync->queueCount(), 1);

        f.setOnline(true);
        // Answers whatever else the sync asks for with an empty list, so that the proof is the one
        // request that fails.
        f.server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        f.server().on("POST", kProofPath, ScriptedResponse::json(500, Json{{"message", "busy"}}));
        QSignalSpy notices(f.sync.get(), &SyncService::notice);
        QCoro::waitFor(f.sync->flushPushQueue());
        QCOMPARE(f.sync->queueCount(), 1); // kept for the next push
        // Replaces the 500 answer. A 500 keeps the proof for another try, whereas a 422 ends it.
        f.server().on("POST", kProofPath,
                      ScriptedResponse::json(422, Json{{"message", "Unknown reference"}}));
        QCoro::waitFor(f.sync->flushPushQueue());

        const auto posts = f.server().requests("POST", kProofPath);
        // Two pushes make two requests.
        QCOMPARE(posts.size(), 2);
        QVERIFY(!posts[0].header("Idempotency-Key").isEmpty());
        QCOMPARE(posts[1].header("Idempotency-Key"), posts[0].header("Idempotency-Key"));
        QCOMPARE(posts[1].json().dump(), parse(kProof).dump());
        QCOMPARE(f.sync->queueCount(), 0);
        QCOMPARE(notices.count(), 1);
        const QString text = notices.at(0).at(0).toString();
        QVERIFY2(text.contains(QStringLiteral("Payment proof submitted for verification")) &&
                     text.contains(QStringLiteral("Unknown reference")),
                 qPrintable(text));
        // The notice carries a flag beside its text, and it must be set for a refusal.
        QVERIFY(notices.at(0).at(1).toBool());
    }
};

// Runs the tests on a QCoreApplication, without a display. The .moc include below is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(StorePortalTest)
#include "tst_store_portal.moc"
