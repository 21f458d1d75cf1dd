/*
 * Checks how the fees store reads its cached lists and how its creates, updates, deletes and
 * imports behave when the server accepts, refuses or cannot be reached. The usual test seeds a
 * list in LocalStorage, scripts an answer on the fixture's server, starts a store operation by
 * name, then compares the cached list, the requests received and the sync queue. Data rows name
 * the operation as a string, so one test body can serve many operations through a single lookup
 * table. LocalStorage, server and queue are shared state, which is why the fixture is set up
 * before and torn down after each row.
 */
#include "tst_store_modules_fixture.h"

#include "core/storage/LocalStorage.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/FeesStore.h"
#include "services/SyncService.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include <algorithm>
#include <memory>

namespace {

using store_test::cached;
using store_test::parsed;

} // namespace

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name plus "_data". A new test therefore has to be a private slot, and its data slot has to keep
// that naming, or it is not run with its rows.
class StoreFeesTest : public QObject {
    Q_OBJECT

private:
    // Holds the store, the scripted server and the sync service that the tests look at. It lives
    // as long as the test object, so only init() and cleanup() keep one row's state from reaching
    // the next.
    StoreFixture f;

    // The fees store operation `name`, started with `index` and `payload`.
    QCoro::Task<StoreResult> operationNamed(const QString& name, int index, const Json& payload) {
        FeesStore& s = f.store->fees();
        // The lambdas capture by reference and the table is local, so they may only be called
        // before this function returns. The table also fixes the import flags: types and
        // structures pass true, durations passes false, and the expected bodies in import_data()
        // depend on that.
        const StoreFixture::Operations operations{
            {"createFeeType", [&] { return s.createFeeType(payload); }},
            {"updateFeeType", [&] { return s.updateFeeType(index, payload); }},
            {"deleteFeeType", [&] { return s.deleteFeeType(index); }},
            {"createFeeDuration", [&] { return s.createFeeDuration(payload); }},
            {"updateFeeDuration", [&] { return s.updateFeeDuration(index, payload); }},
            {"deleteFeeDuration", [&] { return s.deleteFeeDuration(index); }},
            {"createFeeStructure", [&] { return s.createFeeStructure(payload); }},
            {"updateFeeStructure", [&] { return s.updateFeeStructure(index, payload); }},
            {"deleteFeeStructure", [&] { return s.deleteFeeStructure(index); }},
            {"collectFee", [&] { return s.collectFee(payload); }},
            {"deleteFeeCollection", [&] { return s.deleteFeeCollection(index); }},
            {"importFeeTypes", [&] { return s.importFeeTypes(payload, true); }},
            {"importFeeDurations", [&] { return s.importFeeDurations(payload, false); }},
            {"importFeeStructures", [&] { return s.importFeeStructures(payload, true); }},
        };
        return StoreFixture::startNamed(name, operations);
    }
    // Runs the event loop until the operation finishes and keeps only success or failure. Tests
    // that need the reason for a failure read it from the store's errorMessage() afterwards.
    // Waiting here also keeps the payload reference valid for the whole operation.
    bool run(const QString& operation, int index, const Json& payload) {
        return QCoro::waitFor(operationNamed(operation, index, payload)).ok();
    }

private Q_SLOTS:
    // Qt Test calls this before every data row as well as every plain test. If the QVERIFY fails,
    // the test function is skipped, so no test runs on a half-built fixture.
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    // The rows cover the shapes a cached value may have: absent, a bare array, an array wrapped in
    // a member, and a value that holds no list at all. Text must give an empty list, not the text
    // itself.
    void getters_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("types, nothing cached") << "fees_types" << QByteArray() << QByteArray("[]");
        QTest::newRow("types, data member")
            << "fees_types" << QByteArray(R"({"data":[{"id":1}]})") << QByteArray(R"([{"id":1}])");
        QTest::newRow("durations, singular key")
            << "fee_durations" << QByteArray(R"([{"id":2}])") << QByteArray(R"([{"id":2}])");
        QTest::newRow("structures, fee_structures member")
            << "fees_structures" << QByteArray(R"({"fee_structures":[{"id":3}]})")
            << QByteArray(R"([{"id":3}])");
        QTest::newRow("collections, text") << "fees_collections" << QByteArray(R"("x")") << QByteArray("[]");
    }
    void getters() {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        // An empty value stands for "nothing cached", so the write is skipped and the getter meets
        // a missing key.
        if (!value.isEmpty())
            QVERIFY(LocalStorage::setCachedData(key, parsed(value)));
        JsonPtr list;
        if (key == "fees_types")
            list = f.store->fees().feeTypes();
        else if (key == "fee_durations")
            list = f.store->fees().feeDurations();
        else if (key == "fees_structures")
            list = f.store->fees().feeStructures();
        else
            list = f.store->fees().feeCollections();
        // Even with nothing cached the getter must return a list, never a null pointer; this check
        // also guards the dereference below.
        QVERIFY(list);
        QCOMPARE_JSON(*list, parsed(expected));
    }

    void gettersShareTheCachedList() {
        QVERIFY(LocalStorage::setCachedData("fees_types", Json::array({Json{{"id", 1}}})));
        // Compares addresses, not contents: both calls must hand out the same object, so an equal
        // copy would fail here.
        QCOMPARE(f.store->fees().feeTypes().get(), LocalStorage::getCachedData("fees_types").get());
    }

    // Each change sends its request once online, answers the server's refusal, and offline is applied
    // locally and queued with its path, method, body and text.
    void changes_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("seed");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("payload");
        // Adds the columns for method, path, body and text that currentOperation() reads back.
        // Rows are filled in column order, so this call has to stay after the five columns above.
        StoreFixture::operationColumns();

        QTest::newRow("create fee type")
            << "createFeeType"
            << "fees_types" << QByteArray("[]") << -1 << QByteArray(R"({"name":"Tuition"})") << "POST"
            << "/fees/types" << QByteArray(R"({"name":"Tuition"})") << "Created fee type: Tuition (Offline)";
        // A create without a name still goes through, and the missing name appears as "null" in
        // the text. The update without a name further down leaves that place empty instead.
        QTest::newRow("create fee type without name")
            << "createFeeType"
            << "fees_types" << QByteArray("[]") << -1 << QByteArray(R"({"amount":5})") << "POST"
            << "/fees/types" << QByteArray(R"({"amount":5})") << "Created fee type: null (Offline)";
        // The index is a position in the list, not an id: position 1 holds the record with id 7,
        // so the path ends in /7 and the id is added to the body.
        QTest::newRow("update fee type by position")
            << "updateFeeType"
            << "fees_types" << QByteArray(R"([{"id":3},{"id":7,"name":"Old"}])") << 1
            << QByteArray(R"({"name":"Bus"})") << "PUT"
            << "/fees/types/7" << QByteArray(R"({"id":7,"name":"Bus"})") << "Updated fee type: Bus";
        // Position 0 holds id 3, but the payload carries id 12, so the request goes to
        // /fees/types/12. The seed contains a record 12 so that the local check can find the
        // changed one.
        QTest::newRow("update fee type, payload id wins")
            << "updateFeeType"
            << "fees_types" << QByteArray(R"([{"id":3},{"id":12}])") << 0
            << QByteArray(R"({"name":"Bus","id":12})") << "PUT"
            << "/fees/types/12" << QByteArray(R"({"id":12,"name":"Bus"})") << "Updated fee type: Bus";
        QTest::newRow("update fee type without name")
            << "updateFeeType"
            << "fees_types" << QByteArray(R"([{"id":3}])") << 0 << QByteArray(R"({"amount":9})") << "PUT"
            << "/fees/types/3" << QByteArray(R"({"id":3,"amount":9})") << "Updated fee type: ";
        QTest::newRow("delete fee type")
            << "deleteFeeType"
            << "fees_types" << QByteArray(R"([{"id":3}])") << 0 << QByteArray() << "DELETE"
            << "/fees/types/3" << QByteArray("{}") << "Deleted fee type (Offline)";
        QTest::newRow("create fee duration, name")
            << "createFeeDuration"
            << "fee_durations" << QByteArray("[]") << -1 << QByteArray(R"({"name":"Monthly"})") << "POST"
            << "/fees/durations" << QByteArray(R"({"name":"Monthly"})")
            << "Created fee duration: Monthly (Offline)";
        // With both names present the text uses duration_name, giving "Quarterly" and not "M",
        // while the body is sent with both.
        QTest::newRow("create fee duration, duration_name first")
            << "createFeeDuration"
            << "fee_durations" << QByteArray("[]") << -1
            << QByteArray(R"({"name":"M","duration_name":"Quarterly"})") << "POST"
            << "/fees/durations" << QByteArray(R"({"name":"M","duration_name":"Quarterly"})")
            << "Created fee duration: Quarterly (Offline)";
        // An id may be text. In the path the space becomes %20 and the slash %2F, so the id stays
        // one path segment; in the body it is left as it is.
        QTest::newRow("update fee duration, text id encoded")
            << "updateFeeDuration"
            << "fee_durations" << QByteArray(R"([{"id":"A 1/2"}])") << 0
            << QByteArray(R"({"duration_name":"Term"})") << "PUT"
            << "/fees/durations/A%201%2F2" << QByteArray(R"({"id":"A 1/2","duration_name":"Term"})")
            << "Updated fee duration: Term";
        QTest::newRow("delete fee duration")
            << "deleteFeeDuration"
            << "fee_durations" << QByteArray(R"([{"id":4}])") << 0 << QByteArray() << "DELETE"
            << "/fees/durations/4" << QByteArray("{}") << "Deleted fee duration (Offline)";
        QTest::newRow("create fee structure")
            << "createFeeStructure"
            << "fees_structures" << QByteArray("[]") << -1 << QByteArray(R"({"name":"Class 1"})") << "POST"
            << "/fees/structures" << QByteArray(R"({"name":"Class 1"})")
            << "Created fee structure: Class 1 (Offline)";
        // Position 5 in a list of three matches no record, so the update becomes a POST to the
        // collection path with no id in the body. The text still says "Updated", but with the
        // "(Offline)" ending that the PUT rows lack.
        QTest::newRow("update fee structure beyond the list creates")
            << "updateFeeStructure"
            << "fees_structures" << QByteArray(R"([{"id":1},{"id":2},{"id":3}])") << 5
            << QByteArray(R"({"name":"New"})") << "POST"
            << "/fees/structures" << QByteArray(R"({"name":"New"})")
            << "Updated fee structure: New (Offline)";
        QTest::newRow("update fee structure at -1 creates")
            << "updateFeeStructure"
            << "fees_structures" << QByteArray(R"([{"id":1}])") << -1 << QByteArray(R"({"name":"New"})")
            << "POST"
            << "/fees/structures" << QByteArray(R"({"name":"New"})")
            << "Updated fee structure: New (Offline)";
        QTest::newRow("delete fee structure")
            << "deleteFeeStructure"
            << "fees_structures" << QByteArray(R"([{"id":8}])") << 0 << QByteArray() << "DELETE"
            << "/fees/structures/8" << QByteArray("{}") << "Deleted fee structure (Offline)";
        // When both amounts are given, amount wins over paid_amount: the text shows 1200.5, not 3.
        // The next two rows cover the fallback to paid_amount and the "null" shown when neither is
        // present.
        QTest::newRow("collect fee, amount")
            << "collectFee"
            << "fees_collections" << QByteArray("[]") << -1
            << QByteArray(R"({"amount":1200.5,"paid_amount":3})") << "POST"
            << "/fees/collect" << QByteArray(R"({"amount":1200.5,"paid_amount":3})")
            << "Fee collection of Rs. 1200.5 (Offline)";
        QTest::newRow("collect fee, paid amount")
            << "collectFee"
            << "fees_collections" << QByteArray("[]") << -1 << QByteArray(R"({"paid_amount":500})") << "POST"
            << "/fees/collect" << QByteArray(R"({"paid_amount":500})")
            << "Fee collection of Rs. 500 (Offline)";
        QTest::newRow("collect fee, no amount")
            << "collectFee"
            << "fees_collections" << QByteArray("[]") << -1 << QByteArray(R"({"student_id":2})") << "POST"
            << "/fees/collect" << QByteArray(R"({"student_id":2})") << "Fee collection of Rs. null (Offline)";
        QTest::newRow("void receipt")
            << "deleteFeeCollection"
            << "fees_collections" << QByteArray(R"([{"id":30},{"id":31}])") << 1 << QByteArray() << "DELETE"
            << "/fees/collections/31" << QByteArray("{}") << "Voided fee collection receipt (Offline)";
    }
    void changes() {
        QFETCH(QString, operation);
        QFETCH(QString, key);
        QFETCH(QByteArray, seed);
        QFETCH(int, index);
        QFETCH(QByteArray, payload);
        const StoreFixture::OperationCase c = StoreFixture::currentOperation();
        // Delete rows have an empty payload, which cannot be parsed as JSON, so an empty object
        // takes its place.
        const Json given = payload.isEmpty() ? Json::object() : parsed(payload);
        // Counted from the seed, so it is the size before any change. Delete rows need a non-empty
        // seed, because this is unsigned and before - 1 would wrap at zero.
        const std::size_t before = parsed(seed).size();
        const auto seedList = [&] { QVERIFY(LocalStorage::setCachedData(key, parsed(seed))); };
        // The expected method decides the change in size: one more for POST, one fewer for DELETE,
        // the same for PUT. A failed check returns from this lambda only, which also means list[0]
        // below is not reached when the size is wrong.
        const auto changedLocally = [&] {
            const Json list = cached(key);
            if (c.method == "POST")
                QCOMPARE(list.size(), before + 1);
            else if (c.method == "DELETE")
                QCOMPARE(list.size(), before - 1);
            else
                QCOMPARE(list.size(), before);
            // A new record goes to the front of the list, marked as pending until the server has
            // accepted it.
            if (c.method == "POST")
                QCOMPARE_JSON(list[0]["is_offline_pending"], Json(true));
            // An update is looked up by the id in the expected body, not by position, because the
            // payload id may point to another record than the index does.
            if (c.method == "PUT") {
                const Json id = c.body["id"];
                QVERIFY(std::any_of(list.begin(), list.end(), [&](const Json& record) {
                    return record["id"] == id && record["is_offline_pending"] == Json(true);
                }));
            }
        };
        // The operation is passed as a callable, not as a started task, so each stage can start it
        // afresh. After a refusal the cached list must equal the seed exactly. The named members
        // must stay in the order in which their struct declares them.
        f.verifyOperation([&] { return operationNamed(operation, index, given); },
                          {.prepare = seedList,
                           .afterRefused = [&] { QCOMPARE_JSON(cached(key), parsed(seed)); },
                           .afterOffline = changedLocally});
    }

    // Online: the request goes out once and the accepted record replaces the local one.
    void sentOnline_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        // Tells whether the change should lead to a new fetch of the fees module. It is false for
        // the three duration rows only.
        QTest::addColumn<bool>("refetches");
        QTest::newRow("create fee type") << "createFeeType"
                                         << "fees_types" << -1 << "POST"
                                         << "/fees/types" << true;
        QTest::newRow("update fee type") << "updateFeeType"
                                         << "fees_types" << 0 << "PUT"
                                         << "/fees/types/9" << true;
        QTest::newRow("create fee duration") << "createFeeDuration"
                                             << "fee_durations" << -1 << "POST"
                                             << "/fees/durations" << false;
        QTest::newRow("update fee duration") << "updateFeeDuration"
                                             << "fee_durations" << 0 << "PUT"
                                             << "/fees/durations/9" << false;
        QTest::newRow("delete fee duration") << "deleteFeeDuration"
                                             << "fee_durations" << 0 << "DELETE"
                                             << "/fees/durations/9" << false;
        QTest::newRow("update fee structure") << "updateFeeStructure"
                                              << "fees_structures" << 0 << "PUT"
                                              << "/fees/structures/9" << true;
        QTest::newRow("collect fee") << "collectFee"
                                     << "fees_collections" << -1 << "POST"
                                     << "/fees/collect" << true;
        QTest::newRow("void receipt") << "deleteFeeCollection"
                                      << "fees_collections" << 0 << "DELETE"
                                      << "/fees/collections/9" << true;
    }
    void sentOnline() {
        QFETCH(QString, operation);
        QFETCH(QString, key);
        QFETCH(int, index);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(bool, refetches);
        // The one record has id 9, so index 0 leads to the paths ending in /9. "Old" is cached,
        // "New" is sent and "Server" is answered, so the name found afterwards shows which of them
        // was kept.
        QVERIFY(LocalStorage::setCachedData(key, Json::array({Json{{"id", 9}, {"name", "Old"}}})));
        f.server().on(method.toLatin1(), path,
                      ScriptedResponse::json(200, Json{{"data", {{"id", 9}, {"name", "Server"}}}}));
        QVERIFY(run(operation, index, Json{{"name", "New"}}));
        QCOMPARE(f.server().requests(method.toLatin1(), path).size(), 1);
        QCOMPARE(f.sync->queueCount(), 0);
        // A delete is expected to take away the only seeded record, leaving no first entry to
        // compare. For the others the server's record must be first, with its pending mark set to
        // false.
        if (method != "DELETE")
            QCOMPARE_JSON(cached(key)[0],
                          Json({{"id", 9}, {"name", "Server"}, {"is_offline_pending", false}}));
        if (refetches) {
            // The fetch may still be under way when the operation has answered, so this polls
            // while events are processed. A plain QCOMPARE could look too early. The incomes
            // request serves as the sign that the module is being fetched.
            QTRY_COMPARE(f.server().requests("GET", "/finance/incomes").size(), 1);
        } else {
            // No module owns "fee_durations": nothing is fetched again.
            QCoreApplication::processEvents();
            QCOMPARE(f.server().requests("GET", "/fees/structures").size(), 0);
        }
    }

    // A 422 is an answer, not a lost connection: the operation fails, the server's message reaches
    // errorMessage(), the list is as it was and nothing is queued for a later try.
    void refusedChangeKeepsTheList() {
        const Json seed = Json::array({Json{{"id", 3}, {"name", "Tuition"}}});
        QVERIFY(LocalStorage::setCachedData("fees_types", seed));
        f.server().on("PUT", "/fees/types/3", ScriptedResponse::json(422, Json{{"message", "Name taken."}}));
        QVERIFY(!run("updateFeeType", 0, Json{{"name", "Bus"}}));
        QCOMPARE(f.store->errorMessage(), QStringLiteral("Name taken."));
        QCOMPARE_JSON(cached("fees_types"), seed);
        QCOMPARE(f.sync->queueCount(), 0);
    }

    void deleteOutsideTheList() {
        QVERIFY(LocalStorage::setCachedData("fees_types", Json::array({Json{{"id", 3}}})));
        // With one record, 1 is the first position past the end. Both bad positions must fail
        // before any request is sent, unlike an update outside the list, which turns into a
        // create.
        QVERIFY(!run("deleteFeeType", 1, Json()));
        QVERIFY(!run("deleteFeeType", -1, Json()));
        QCOMPARE(f.server().requestCount(), 0);
        QCOMPARE(cached("fees_types").size(), std::size_t(1));
    }

    // The expected body wraps the imported array under a key that differs per operation and adds
    // update_existing, whose value comes from the flag in operationNamed().
    void import_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("types") << "importFeeTypes"
                               << "/fees/types/import"
                               << QByteArray(R"({"types":[{"name":"A"}],"update_existing":true})");
        QTest::newRow("durations") << "importFeeDurations"
                                   << "/fees/durations/import"
                                   << QByteArray(R"({"durations":[{"name":"A"}],"update_existing":false})");
        QTest::newRow("structures") << "importFeeStructures"
                                    << "/fees/structures/import"
                                    << QByteArray(R"({"structures":[{"name":"A"}],"update_existing":true})");
    }
    void import() {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        f.server().on("POST", path, ScriptedResponse::json(200, Json{{"message", "Imported"}}));
        // The extra level of braces makes "data" an array with one record. This answer is what the
        // fetch after the import puts into the cache, whichever list was imported.
        f.server().on("GET", "/fees/types", ScriptedResponse::json(200, Json{{"data", {{{"id", 1}}}}}));
        QVERIFY(run(operation, -1, Json::array({Json{{"name", "A"}}})));
        const auto posts = f.server().requests("POST", path);
        QCOMPARE(posts.size(), 1);
        QCOMPARE_JSON(posts.first().json(), parsed(body));
        // The whole fees module was fetched before the answer.
        QCOMPARE(f.server().requests("GET", "/finance/incomes").size(), 1);
        QCOMPARE_JSON(cached("fees_types"), Json::array({Json{{"id", 1}}}));
    }

    void importFailure_data() {
        QTest::addColumn<bool>("answered");
        QTest::newRow("refused") << true;
        QTest::newRow("no answer") << false;
    }
    void importFailure() {
        QFETCH(bool, answered);
        // The import is sent even in this state. The refused row proves it, since its message can
        // only come from the scripted answer, and it also shows that an empty array is still
        // posted.
        f.setOnline(false);
        QVERIFY(LocalStorage::setCachedData("fees_types", Json::array({Json{{"id", 1}}})));
        f.server().on("POST", "/fees/types/import",
                      answered ? ScriptedResponse::json(422, Json{{"message", "Row 2 has no name."}})
                               : ScriptedResponse::dropped());
        QVERIFY(!run("importFeeTypes", -1, Json::array()));
        // A dropped connection brings no server text, so that row only asks for some message and
        // does not fix its wording.
        if (answered)
            QCOMPARE(f.store->errorMessage(), QStringLiteral("Row 2 has no name."));
        else
            QVERIFY(!f.store->errorMessage().isEmpty());
        // A failed import is not kept for later, even offline, unlike the single changes tested
        // above. The cached list stays, and no fetch follows.
        QCOMPARE(f.sync->queueCount(), 0);
        QCOMPARE_JSON(cached("fees_types"), Json::array({Json{{"id", 1}}}));
        QCOMPARE(f.server().requests("GET", "/fees/types").size(), 0);
    }
};

QTEST_GUILESS_MAIN(StoreFeesTest)
#include "tst_store_fees.moc"
