/*
 * Runs the staff part of the store against a scripted server, a local cache and an offline queue.
 * Tests put lists in the cache, script or cut the server, wait for one call to finish, then
 * compare the requests sent, the queued entries and the cached lists. Plain changes go through a
 * table of rows and one shared check, while leave decisions, passwords and imports have tests of
 * their own. The fixture is shared by the whole class, so it is set up and torn down around each
 * test row. Changes and leave decisions take a list position, which makes the cached list a
 * precondition for finding the id.
 */
#include "providers/school_data/StaffStore.h"
#include "tst_store_modules_fixture.h"

#include "core/storage/SecretProtector.h"

#include <QTest>

using namespace store_test;

namespace {

// These cache keys are also what the getters are compared with, so they have to match the keys the
// store reads and writes.
const QString kStaff = QStringLiteral("staff_list");
const QString kLeaves = QStringLiteral("staff_leaves");

// One id is a number and one is text with a space. The text id makes the rows below show that an
// id is percent-encoded in a path but keeps its type and text in a body.
const char* const kStaffList = R"([{"id":11,"name":"Ravi"},{"id":"T 12","name":"Mala"}])";
// The ids are not in order, so a position cannot be mistaken for an id: position 0 is leave 40,
// position 1 is 39 and position 2 is 41.
const char* const kLeaveList = R"([{"id":40,"status":"Pending"},{"id":39,"status":"Pending"},
                                   {"id":41,"status":"Pending","reason":"Fever"}])";

} // namespace

class StoreStaffTest : public QObject {
    Q_OBJECT

private:
    StoreFixture f;

    // A failed QVERIFY returns from this helper and not from the test that called it. The failure
    // is still recorded, but the caller goes on with an incomplete cache.
    void putLists() {
        QVERIFY(f.put(kStaff, parse(kStaffList)));
        QVERIFY(f.put(kLeaves, parse(kLeaveList)));
    }

    // A row gives the operation, the list position and the payload, then the expected method,
    // path, body and description. The values must follow the order of the columns that
    // changeColumns adds.
    static void changeRows() {
        changeColumns();
        QTest::newRow("createStaff") << "createStaff" << 0 << QByteArray(R"({"name":"Anil","email":"a@b.c"})")
                                     << "POST"
                                     << "/staff" << QByteArray(R"({"name":"Anil","email":"a@b.c"})")
                                     << "Registered staff member: Anil (Offline)";
        // A create without a name puts the word null in the description, while the update without
        // a name further down leaves that place blank.
        QTest::newRow("createStaff without name")
            << "createStaff" << 0 << QByteArray(R"({"email":"a@b.c"})") << "POST"
            << "/staff" << QByteArray(R"({"email":"a@b.c"})") << "Registered staff member: null (Offline)";
        // Position 1 holds the id "T 12". The path carries it as T%2012, and the body gets it back
        // as plain text, placed before the fields of the payload.
        QTest::newRow("updateStaff text id")
            << "updateStaff" << 1 << QByteArray(R"({"name":"Mala K"})") << "PUT"
            << "/staff/T%2012" << QByteArray(R"({"id":"T 12","name":"Mala K"})") << "Updated staff: Mala K";
        QTest::newRow("updateStaff without name")
            << "updateStaff" << 0 << QByteArray(R"({"salary":25000.0})") << "PUT"
            << "/staff/11" << QByteArray(R"({"id":11,"salary":25000.0})") << "Updated staff: ";
        QTest::newRow("deleteStaff") << "deleteStaff" << 0 << QByteArray("{}") << "DELETE"
                                     << "/staff/11" << QByteArray("{}") << "Deleted staff member (Offline)";
        QTest::newRow("applyStaffLeave")
            << "applyStaffLeave" << 0 << QByteArray(R"({"leave_type":"Sick","reason":"Fever"})") << "POST"
            << "/staff/leaves" << QByteArray(R"({"leave_type":"Sick","reason":"Fever"})")
            << "Applied leave application: Fever (Offline)";
        QTest::newRow("applyStaffLeave without reason")
            << "applyStaffLeave" << 0 << QByteArray(R"({"leave_type":"Sick"})") << "POST"
            << "/staff/leaves" << QByteArray(R"({"leave_type":"Sick"})")
            << "Applied leave application:  (Offline)";
        // For a decision the payload is a bare JSON string, not an object. Position 2 leads to
        // leave 41, so the request goes to /staff/leaves/41 with the string wrapped as the status.
        QTest::newRow("approve") << "approve" << 2 << QByteArray(R"("Approved")") << "PUT"
                                 << "/staff/leaves/41" << QByteArray(R"({"status":"Approved"})")
                                 << "Leave marked Approved";
        QTest::newRow("reject") << "reject" << 0 << QByteArray(R"("Rejected")") << "PUT"
                                << "/staff/leaves/40" << QByteArray(R"({"status":"Rejected"})")
                                << "Leave marked Rejected";
    }
    QCoro::Task<StoreResult> change(const QString& op, int index, Json payload) {
        StaffStore& s = f.store->staff();
        // The string is read inside the lambda, so the conversion runs only for approve and
        // reject. The other operations carry an object, on which get<std::string> would throw.
        const auto decide = [&] {
            return s.approveRejectLeave(index, toQString(payload.get<std::string>()));
        };
        return StoreFixture::startNamed(op, {{"createStaff", [&] { return s.createStaff(payload); }},
                                             {"updateStaff", [&] { return s.updateStaff(index, payload); }},
                                             {"deleteStaff", [&] { return s.deleteStaff(index); }},
                                             {"applyStaffLeave", [&] { return s.applyStaffLeave(payload); }},
                                             {"approve", decide},
                                             {"reject", decide}});
    }

    QCoro::Task<StoreResult> runImport(const QString& op) {
        StaffStore& s = f.store->staff();
        const Json rows = Json::array({Json{{"name", "A"}}});
        return StoreFixture::startNamed(
            op, {{"staff", [&] { return s.importStaff(rows, true); }},
                 {"attendance", [&] { return s.importStaffAttendance("2026-01-05", rows, true); }}});
    }

private Q_SLOTS:
    // Qt Test calls init before and cleanup after each test function, and for each row of a
    // data-driven one, so rows do not depend on each other's cache or queue.
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    // The first three checks dereference the results with nothing put in the cache yet: a getter
    // has to return an empty list then, not a null pointer. The later ones compare addresses, so
    // an equal copy would fail.
    void gettersShareTheCache() {
        QVERIFY(f.store->staff().staff()->empty());
        QVERIFY(f.store->staff().staffRoles()->empty());
        QVERIFY(f.store->staff().staffLeaves()->empty());
        putLists();
        QVERIFY(f.put("staff_roles", Json{{"data", Json::array({Json{{"id", 1}}})}}));
        QCOMPARE(f.store->staff().staff().get(), LocalStorage::getCachedData(kStaff).get());
        QCOMPARE(f.store->staff().staffLeaves().get(), LocalStorage::getCachedData(kLeaves).get());
        // The roles were cached inside a "data" wrapper. The getter must point at the inner array
        // of that same cached document, not at the wrapper.
        QCOMPARE(f.store->staff().staffRoles().get(),
                 &LocalStorage::getCachedData("staff_roles")->at("data"));
    }

    void changes_data() { changeRows(); }
    void changes() {
        const ChangeCase c = currentChange();
        // The lists are put in the cache before the operation, because a position can be turned
        // into an id only through them. The reload that follows a change may still be running when
        // the call returns, so its end is polled for.
        f.verifyOperation([&] { return change(c.op, c.index, c.payload); },
                          {.prepare =
                               [&] {
                                   putLists();
                                   f.markLastFetch("/staff/leaves");
                               },
                           .afterDone = [&] { QTRY_VERIFY(f.lastFetchDone(kLeaves)); }});
    }

    // Position 2 is leave 41. The decision shows in the cache at once with a pending flag, and
    // leave 40 at position 0 is checked to prove that its neighbour was not touched.
    void leaveDecisionOffline() {
        putLists();
        f.cutNetwork();
        QVERIFY(QCoro::waitFor(f.store->staff().approveRejectLeave(2, "Approved")));
        const Json leave = cached(kLeaves)[2];
        QCOMPARE(leave["id"], Json(41));
        QCOMPARE(leave["status"], Json("Approved"));
        QCOMPARE(leave["is_offline_pending"], Json(true));
        QCOMPARE(cached(kLeaves)[0]["status"], Json("Pending"));
    }

    // A refusal is final: the server's text becomes the error message, the cached list equals what
    // was put there, and nothing is queued for another try.
    void leaveDecisionRefused() {
        putLists();
        f.server().on("PUT", "/staff/leaves/41",
                      ScriptedResponse::json(403, Json{{"message", "Not your team"}}));
        QVERIFY(!QCoro::waitFor(f.store->staff().approveRejectLeave(2, "Rejected")));
        QCOMPARE(f.store->errorMessage(), QStringLiteral("Not your team"));
        QCOMPARE(cached(kLeaves), parse(kLeaveList));
        QCOMPARE(int(queue().size()), 0);
    }

    // The list has three leaves, so valid positions are 0 to 2. The rows try -1, the length
    // itself, and 0 when there is no list at all.
    void leaveDecisionOutsideTheList_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("below") << -1;
        QTest::newRow("at length") << 3;
        QTest::newRow("empty list") << 0;
    }
    void leaveDecisionOutsideTheList() {
        QFETCH(int, index);
        if (QTest::currentDataTag() != QLatin1String("empty list"))
            putLists();
        const Json before = cached(kLeaves);
        QVERIFY(!QCoro::waitFor(f.store->staff().approveRejectLeave(index, "Approved")));
        QCOMPARE(f.store->errorMessage(), StaffStore::leaveNotFoundText);
        QCOMPARE(cached(kLeaves), before);
        // The position is checked before anything is sent or queued, so even a reachable server
        // sees no request.
        QCOMPARE(f.server().requestCount(), 0);
        QCOMPARE(int(queue().size()), 0);
    }

    // A leave without an id is never addressed by its position, online or offline.
    void leaveDecisionWithoutId_data() {
        QTest::addColumn<bool>("online");
        QTest::newRow("online") << true;
        QTest::newRow("offline") << false;
    }
    void leaveDecisionWithoutId() {
        QFETCH(bool, online);
        // Position 0 exists here, so the call gets past the range check and fails for the absent
        // id, with a different message from the one for a bad position.
        QVERIFY(f.put(kLeaves, parse(R"([{"status":"Pending","reason":"Fever"}])")));
        if (!online)
            f.cutNetwork();
        const Json before = cached(kLeaves);
        QVERIFY(!QCoro::waitFor(f.store->staff().approveRejectLeave(0, "Approved")));
        QCOMPARE(f.store->errorMessage(), StoreEngine::noIdText);
        QCOMPARE(cached(kLeaves), before);
        QCOMPARE(f.server().requestCount(), 0);
        QCOMPARE(int(queue().size()), 0);
    }

    // Both rows end with the create in the queue, one because there is no network and one because
    // the request went out and its answer was lost.
    void passwordIsNeverCached_data() {
        QTest::addColumn<bool>("online");
        QTest::newRow("offline") << false;
        QTest::newRow("no answer") << true;
    }
    void passwordIsNeverCached() {
        QFETCH(bool, online);
        if (online)
            f.server().on("POST", "/staff", ScriptedResponse::dropped());
        else
            f.cutNetwork();
        const Json payload =
            parse(R"({"name":"Anil","login_access":true,"role":"Teacher","password":"s3cret pw"})");
        QVERIFY(QCoro::waitFor(f.store->staff().createStaff(payload)));
        const Json record = cached(kStaff)[0];
        QVERIFY(!record.contains("password"));
        QCOMPARE(record["role"], Json("Teacher"));
        // The queued payload still has to carry the password for the later push, so it holds a
        // protected string that unprotect turns back into exactly the text given.
        const Json entry = queue().front();
        const Json sealed = entry["payload"]["password"];
        QVERIFY(sealed.is_string());
        QVERIFY(sealed != Json("s3cret pw"));
        QCOMPARE(SecretProtector::unprotect(toQString(sealed.get<std::string>())),
                 std::optional<QString>(QStringLiteral("s3cret pw")));
        // The whole entry is searched, not just the payload, so the plain text may not turn up in
        // the description or another field either.
        QVERIFY(!QByteArray::fromStdString(entry.dump()).contains("s3cret pw"));
        if (online) // The password went to the server in the request itself.
            QCOMPARE(f.server().requests("POST", "/staff").first().json()["password"], Json("s3cret pw"));
    }

    // The server's reply carries a password of its own. The cached record must drop it and hold
    // just the id, the name and a cleared pending flag.
    void passwordNotCachedFromTheServersCopy() {
        f.server().on(
            "POST", "/staff",
            ScriptedResponse::json(201, Json{{"data", {{"id", 30}, {"name", "Anil"}, {"password", "x"}}}}));
        f.markLastFetch("/staff/leaves");
        QVERIFY(
            QCoro::waitFor(f.store->staff().createStaff(Json{{"name", "Anil"}, {"password", "s3cret pw"}})));
        QCOMPARE(cached(kStaff)[0], Json({{"id", 30}, {"name", "Anil"}, {"is_offline_pending", false}}));
        QTRY_VERIFY(f.lastFetchDone(kLeaves));
    }

    void imports_data() {
        QTest::addColumn<QString>("op");
        StoreFixture::operationColumns();
        QTest::newRow("staff") << "staff"
                               << "POST"
                               << "/staff/import"
                               << QByteArray(R"({"staff":[{"name":"A"}],"update_existing":true})")
                               << QString();
        QTest::newRow("attendance")
            << "attendance"
            << "POST"
            << "/staff/attendance/import"
            << QByteArray(R"({"date":"2026-01-05","update_existing":true,"records":[{"name":"A"}]})")
            << QString();
    }
    // Accepted, an import fetches the staff lists again; refused or offline, it fetches nothing.
    void imports() {
        QFETCH(QString, op);
        // The requests are counted when the lambda is called, so each hook sees the number at the
        // end of its own outcome: one after an accepted import, none after the others.
        const auto refetches = [&] { return f.server().requests("GET", "/staff/leaves").size(); };
        f.verifyOperation([&] { return runImport(op); }, {.afterDone = [&] { QCOMPARE(refetches(), 1); },
                                                          .afterRefused = [&] { QCOMPARE(refetches(), 0); },
                                                          .afterOffline = [&] { QCOMPARE(refetches(), 0); }});
    }
};

// The tests wait on coroutines and polled conditions, which need an event loop but no windows, so
// a QCoreApplication is enough.
QTEST_GUILESS_MAIN(StoreStaffTest)
#include "tst_store_staff.moc"
