/*
 * Runs store operations while the network is cut, then checks what the cached views show as the
 * queued change is refused, retried and finally accepted. The closures and server data of a
 * scenario come from cases(), and the expected JSON texts come from a data table joined to it by
 * name. The main test seeds the cache, runs the operation, fetches while the server still holds
 * the old values, pushes again and fetches the new ones. Each stage depends on the queue and cache
 * left by the one before, so the steps cannot be reordered. The remaining tests cover withdrawal
 * before sending, an online void, a large list, and a loan queued behind an admission.
 */
#include "core/storage/CacheKeys.h"
#include "core/storage/ListChanges.h"
#include "core/students/CertificateIssue.h"
#include "core/students/StudentRegistry.h"
#include "providers/school_data/ExamsStore.h"
#include "providers/school_data/FeesStore.h"
#include "providers/school_data/FinanceViewStore.h"
#include "providers/school_data/LibraryStore.h"
#include "providers/school_data/PortalStore.h"
#include "providers/school_data/StaffStore.h"
#include "providers/school_data/StudentsStore.h"
#include "tst_store_modules_fixture.h"

#include <QTest>

#include <functional>
#include <map>

using namespace store_test;

namespace {

// This date is also written out inside kDayKey, so the two have to change together. If they
// differ, the attendance case seeds and reads one day while the store saves and fetches another.
const QString kDay = QStringLiteral("2026-03-02");
// The attendance day the table's day operation saves, as the store caches it.
const QString kDayKey = QStringLiteral("student_attendance_3_4_2026-03-02");

// What the server holds before and after the change, per path it answers a fetch of.
struct ServerState {
    // Keys are request paths and values are bare payloads; serve() puts the "data" envelope around
    // them. The value in `before` must not contain the change, because a fetch that returns it is
    // what would wipe out an effect applied only once to the cache.
    std::map<QString, Json> before;
    std::map<QString, Json> after;
};

// One queued operation: the cache and server it starts from, the operation, the fetch that
// follows it, and what the cache shows of it.
struct QueuedCase {
    // Keyed by cache key, not by request path as in ServerState. Each entry is written to storage
    // before the operation runs, so index arguments such as returnBook(0) refer to rows of these
    // lists.
    std::map<QString, Json> cache;
    ServerState server;
    std::function<QCoro::Task<StoreResult>(SchoolDataProvider&)> run;
    // Takes both objects because some views are reloaded by a SyncService module fetch, while the
    // marks grid and the attendance day are fetched through their own store.
    std::function<QCoro::Task<void>(SchoolDataProvider&, SyncService&)> fetch;
    // Needs no argument because it reads the cached views directly. It returns a JSON array whose
    // item order has to match the expected texts in the data table.
    std::function<Json()> shown;
};

// A free coroutine keeps its own copy of the member pointer in its frame, so the task does not
// depend on the closure that started it. The service is held by reference and must outlive the
// task.
QCoro::Task<void> fetchWith(SyncService& sync, StoreEngine::Fetcher fetcher) {
    co_await (sync.*fetcher)();
}

// Turns a SyncService member function into the fetch step of a case. The returned lambda is
// deliberately a plain function that hands over to fetchWith: a coroutine lambda would read its
// capture through the closure object, which may be gone when the coroutine resumes.
std::function<QCoro::Task<void>(SchoolDataProvider&, SyncService&)>
module(QCoro::Task<void> (SyncService::*fetcher)()) {
    return [fetcher](SchoolDataProvider&, SyncService& sync) { return fetchWith(sync, fetcher); };
}

// The arguments 3, kDay and 4 have to match the parts of kDayKey and those given to
// saveStudentAttendance, otherwise the fetch refreshes a different cached day and the check proves
// nothing.
QCoro::Task<void> fetchDay(SchoolDataProvider& store) {
    const StoreView view = co_await store.students().fetchStudentAttendance(Json(3), kDay, Json(4), true);
    Q_UNUSED(view);
}

Json listOf(const char* text) {
    return Json::parse(text);
}

// The member `name` of the first record of the list under `key` whose id is `id`.
Json memberOf(const QString& key, const Json& id, const char* name) {
    // Returns null both when no record has the id and when the record lacks the member, so an
    // expected null does not tell the two apart. With duplicate ids the first record wins.
    for (const Json& record : cached(key))
        if (record.is_object() && StoreEngine::idEquals(record.value("id", Json()), id))
            return record.value(name, Json());
    return Json();
}

// Reloads in sequence the modules behind the views that feeViews() reads. The dashboard count
// cases use it too, since they need the students and the dashboard refreshed together.
QCoro::Task<void> fetchFeeViews(SyncService& sync) {
    co_await sync.fetchStudentsData();
    co_await sync.fetchDashboardData();
    co_await sync.fetchFeesData();
}

QCoro::Task<void> fetchMarks(SchoolDataProvider& store) {
    // The ids go in as class 3, exam 5, section 4, subject 9, whereas kMarksKey has them in the
    // order exam, class, subject, section. Keep both orders in mind when changing an id.
    const StoreView view =
        co_await store.exams().fetchExamMarks(ClassId(3), ExamId(5), SectionId(4), SubjectId(9));
    Q_UNUSED(view);
}

// A member of a cached view (null when the view or member is missing).
Json viewMember(const QString& key, const char* member) {
    // The object test comes first because value() throws on JSON that is not an object, which
    // includes the null of an absent view.
    const Json view = cached(key);
    return view.is_object() ? view.value(member, Json()) : Json();
}

// Every view a receipt shows in: the student's pending fee, the receipts, the dashboard's collected
// figures and recent fees, the income page's fee rows and the finance figures.
Json feeViews() {
    // Fetched once and tested before use, as value() on a missing metrics object would throw. The
    // list counts below need no such test: size() of a null JSON value is 0, so a missing list and
    // an empty one both show as 0.
    const Json metrics = viewMember(CacheKeys::dashboardStats, "metrics");
    // The order is pending fee, receipts, total collected, collected today, recent fees, income
    // rows, total income. For example [2275,1,9000,0,1,1,9000] is a student owing 2275 with one
    // receipt in each list and 9000 in both totals.
    return Json{memberOf(CacheKeys::studentsList, 7, "pending_fee"),
                cached(CacheKeys::feeCollections).size(),
                metrics.is_object() ? metrics.value("total_collected_fees", Json()) : Json(),
                metrics.is_object() ? metrics.value("today_collected_fees", Json()) : Json(),
                viewMember(CacheKeys::dashboardStats, "recent_fees").size(),
                viewMember(CacheKeys::financeIncomes, "fee_collections").size(),
                viewMember(CacheKeys::financeDashboard, "total_income")};
}

// The fee views as the server holds them, with `paid` collected and `receipts` made.
std::map<QString, Json> feeServer(int pending, int total, const Json& receipts) {
    // The dashboard's recent fees are a reduced form of the receipts, so they are derived from the
    // same list and the row counts of the three views agree by construction.
    Json recent = Json::array();
    for (const Json& r : receipts)
        recent.push_back(Json{{"receipt_number", r.value("receipt_number", Json())},
                              {"paid_amount", r.value("paid_amount", Json())}});
    // `total` feeds the dashboard and the finance figures alike, while today_collected_fees is
    // fixed at 0 whatever the receipts. A 2000 seen there can therefore come only from a queued
    // effect, not from a fetch.
    return {
        {"/students", Json::array({Json{{"id", 7}, {"admission_number", "A-7"}, {"pending_fee", pending}}})},
        {"/fees/collections", receipts},
        {"/dashboard/stats",
         Json{{"metrics", Json{{"total_collected_fees", total}, {"today_collected_fees", 0}}},
              {"recent_fees", recent}}},
        {"/finance/incomes", Json{{"incomes", Json::array()}, {"fee_collections", receipts}}},
        {"/finance/dashboard",
         Json{{"total_income", total}, {"total_fee_income", total}, {"net_balance", total}}}};
}

const char* const kReceipt =
    R"([{"id":50,"student_id":7,"receipt_number":"R-50","amount":2000,"paid_amount":2000,
                                  "payment_mode":"Cash","payment_date":"2026-02-20"}])";

// The cache as the fee views' fetches leave it.
std::map<QString, Json> feeCache(const std::map<QString, Json>& server) {
    // Uses at(), so a server map that lacks one of these five paths throws instead of seeding a
    // partial cache. The cached values equal the payloads the server answers with.
    return {{CacheKeys::studentsList, server.at("/students")},
            {CacheKeys::feeCollections, server.at("/fees/collections")},
            {CacheKeys::dashboardStats, server.at("/dashboard/stats")},
            {CacheKeys::financeIncomes, server.at("/finance/incomes")},
            {CacheKeys::financeDashboard, server.at("/finance/dashboard")}};
}

// Built from exam 5, class 3, subject 9 and section 4, the ids used by fetchMarks and by the body
// of the marks save.
const char* const kMarksKey = "exam_marks_5_3_9_4";

// Only student 1's mark varies; student 2 stays at 60. That second row shows whether saving one
// student's mark disturbs the others in the grid.
Json marksView(int theory) {
    return Json{{"students", listOf(R"([{"id":1,"name":"Vivaan"},{"id":2,"name":"Aditya"}])")},
                {"existing_marks", Json::array({Json{{"student_id", 1}, {"theory_marks", theory}},
                                                Json{{"student_id", 2}, {"theory_marks", 60}}})}};
}

// The theory marks the cached marks view holds for each student.
Json shownMarks() {
    // Keeps the row order of existing_marks, so the expected text [70,60] also fixes which student
    // comes first.
    Json shown = Json::array();
    for (const Json& row : viewMember(QString::fromLatin1(kMarksKey), "existing_marks"))
        shown.push_back(row.value("theory_marks", Json()));
    return shown;
}

const char* const kIssues =
    R"([{"id":21,"book_id":11,"book_number":"B-1","book_title":"Atlas","status":"Issued"}])";
const char* const kBooks =
    R"([{"id":11,"book_number":"B-1","title":"Atlas","total_copies":3,"available_copies":2}])";
const char* const kStudents =
    R"([{"id":7,"name":"Asha","admission_number":"A-7","class_id":3,"section_id":4,"pending_fee":4275}])";

// Builds the whole map afresh on each call. The closures capture by value or use file constants,
// so a case copied out of the result stays usable after the map is destroyed.
std::map<QString, QueuedCase> cases() {
    std::map<QString, QueuedCase> all;

    all["library return"] = {
        {{CacheKeys::libraryIssues, listOf(kIssues)}, {CacheKeys::libraryBooks, listOf(kBooks)}},
        {{{"/library/issues", listOf(kIssues)}, {"/library/books", listOf(kBooks)}},
         {{"/library/issues", listOf(R"([{"id":21,"book_id":11,"status":"Returned"}])")},
          {"/library/books", listOf(R"([{"id":11,"total_copies":3,"available_copies":3}])")}}},
        [](SchoolDataProvider& s) {
            // The argument is a row position in the cached issues, not an id. Row 0 holds issue
            // 21, which is why the expected request path ends in /21.
            return s.library().returnBook(0, Json{{"return_date", "2026-03-02"}});
        },
        module(&SyncService::fetchLibraryData),
        [] {
            // Reads both lists the return touches: the issue turns Returned and the book goes from
            // 2 to 3 available copies. The row count shows that the issue was updated in place and
            // not added a second time.
            return Json{memberOf(CacheKeys::libraryIssues, 21, "status"),
                        memberOf(CacheKeys::libraryBooks, 11, "available_copies"),
                        cached(CacheKeys::libraryIssues).size()};
        }};

    all["library issue"] = {
        {{CacheKeys::libraryIssues, Json::array()}, {CacheKeys::libraryBooks, listOf(kBooks)}},
        {{{"/library/issues", Json::array()}, {"/library/books", listOf(kBooks)}},
         {{"/library/issues", listOf(R"([{"id":30,"book_id":11,"status":"Issued"}])")},
          {"/library/books", listOf(R"([{"id":11,"total_copies":3,"available_copies":1}])")}}},
        [](SchoolDataProvider& s) {
            return s.library().issueBook(Json{{"book_id", 11},
                                              {"book_number", "B-1"},
                                              {"member_name", "Asha"},
                                              {"member_id", "A-7"},
                                              {"status", "Issued"}});
        },
        module(&SyncService::fetchLibraryData),
        [] {
            // An empty list has no row 0 to read, so the status is replaced by null; this gives
            // the starting value [0,null,2]. Issuing one copy then leads to [1,"Issued",1].
            const Json issues = cached(CacheKeys::libraryIssues);
            return Json{issues.size(), issues.empty() ? Json() : issues[0].value("status", Json()),
                        memberOf(CacheKeys::libraryBooks, 11, "available_copies")};
        }};

    // Shared by the two ways of naming the payer, by admission number or by student id. Both
    // bodies must find student 7 and lower the pending fee from 4275 to 2275, so a lookup that
    // works for only one of them fails its row.
    const auto feeCase = [](Json body) {
        return QueuedCase{
            {{CacheKeys::studentsList, listOf(kStudents)}},
            {{{"/students", listOf(kStudents)}},
             {{"/students", listOf(R"([{"id":7,"admission_number":"A-7","pending_fee":2275}])")}}},
            [body](SchoolDataProvider& s) { return s.fees().collectFee(body); },
            module(&SyncService::fetchStudentsData),
            [] { return Json{memberOf(CacheKeys::studentsList, 7, "pending_fee")}; }};
    };
    all["fee collection"] = feeCase(Json{{"student_admission_no", "A-7"},
                                         {"amount", 2000.0},
                                         {"paid_amount", 2000.0},
                                         {"due_amount", 4275.0}});
    all["quick fee"] = feeCase(Json{{"student_id", 7}, {"amount", 2000.0}, {"paid_amount", 2000.0}});

    all["payment proof"] = {
        {{CacheKeys::portalFees, Json{{"payment_history", Json::array()}}}},
        {{{"/portal/fees", Json{{"payment_history", Json::array()}}}},
         {{"/portal/fees", Json{{"payment_history",
                                 listOf(R"([{"reference_no":"UTR-1","amount":500,"status":"Pending"}])")}}}}},
        [](SchoolDataProvider& s) {
            return s.portal().submitPortalPaymentProof(
                Json{{"amount", 500.0}, {"transaction_reference", "UTR-1"}});
        },
        module(&SyncService::fetchPortalData),
        [] {
            // Lists each proof as a pair of reference and status. The body sends
            // transaction_reference while the view is read through reference_no, so the row shown
            // while queued depends on the store carrying one over to the other.
            Json shown = Json::array();
            for (const Json& row : cached(CacheKeys::portalFees).value("payment_history", Json::array()))
                shown.push_back(Json{row.value("reference_no", Json()), row.value("status", Json())});
            return shown;
        }};

    // A receipt the server made, voided offline: its amount back on the student's pending fee and
    // off every figure, its rows gone.
    const auto paidServer = feeServer(2275, 9000, listOf(kReceipt));
    const auto voidedServer = feeServer(4275, 7000, Json::array());
    all["receipt void"] = {feeCache(paidServer),
                           {paidServer, voidedServer},
                           [](SchoolDataProvider& s) { return s.fees().deleteFeeCollection(0); },
                           [](SchoolDataProvider&, SyncService& sync) { return fetchFeeViews(sync); },
                           feeViews};
    // A payment made offline, seen in the same views.
    all["receipt"] = {feeCache(voidedServer),
                      {voidedServer, feeServer(2275, 9000, listOf(kReceipt))},
                      [](SchoolDataProvider& s) {
                          return s.fees().collectFee(Json{{"student_id", 7},
                                                          {"receipt_number", "R-50"},
                                                          {"amount", 2000.0},
                                                          {"paid_amount", 2000.0},
                                                          {"payment_mode", "Cash"}});
                      },
                      [](SchoolDataProvider&, SyncService& sync) { return fetchFeeViews(sync); },
                      feeViews};

    // The dashboard counts a student admitted or archived while the change waits.
    const auto countCase = [](const Json& before, const Json& after,
                              std::function<QCoro::Task<StoreResult>(SchoolDataProvider&)> run) {
        const auto stats = [](const Json& students) {
            return Json{{"metrics", Json{{"total_students", students.size()}}}};
        };
        // Only the two counts are compared: 1 and 1 at the start, 2 and 2 after an admission, 0
        // and 0 after an archive. Names and ids of the rows do not matter to the result.
        return QueuedCase{{{CacheKeys::studentsList, before}, {CacheKeys::dashboardStats, stats(before)}},
                          {{{"/students", before}, {"/dashboard/stats", stats(before)}},
                           {{"/students", after}, {"/dashboard/stats", stats(after)}}},
                          std::move(run),
                          [](SchoolDataProvider&, SyncService& sync) { return fetchFeeViews(sync); },
                          [] {
                              // Indexing a temporary, non-const null with a string gives null
                              // instead of an error, so missing metrics show up as a failed
                              // comparison and not as an exception.
                              return Json{cached(CacheKeys::studentsList).size(),
                                          viewMember(CacheKeys::dashboardStats, "metrics")["total_students"]};
                          }};
    };
    const Json two = listOf(R"([{"id":8,"name":"Ravi","class_id":3},{"id":7,"name":"Asha"}])");
    all["admission"] = countCase(listOf(kStudents), two, [](SchoolDataProvider& s) {
        return s.students().admitStudent(Json{{"name", "Ravi"}, {"class_id", 3}});
    });
    all["archive"] = countCase(listOf(kStudents), Json::array(),
                               [](SchoolDataProvider& s) { return s.students().deleteStudent(0); });

    // A transfer certificate: the student shows as transferred, and no second one is offered.
    const Json active = listOf(R"([{"id":7,"name":"Asha","admission_number":"A-7","status":"Active"}])");
    all["transfer certificate"] = {
        {{CacheKeys::studentsList, active}},
        {{{"/students", active}},
         {{"/students",
           listOf(R"([{"id":7,"name":"Asha","admission_number":"A-7","status":"Transferred"}])")}}},
        [](SchoolDataProvider& s) {
            return s.students().issueCertificate(
                Json{{"certificate_type", "Transfer Certificate"}, {"student_id", 7}, {"serial_no", "TC-1"}});
        },
        module(&SyncService::fetchStudentsData),
        [] {
            // Copies the student out, since the list returned by cached() is a temporary. at(0)
            // throws if the list came back empty.
            const Json student = cached(CacheKeys::studentsList).at(0);
            const StudentRegistry::Pill pill = StudentRegistry::statusPill(student);
            // The first two items read the same while waiting and when settled. The amber tone and
            // transferWaits tell the stages apart: both are true while the change is queued and
            // false once the server's own Transferred status is fetched.
            return Json{student.value("status", Json()), pill.text.toStdString(), pill.tone == Tone::Amber,
                        CertificateIssue::transferWaits(student)};
        }};

    // Marks saved offline stay in the grid over the server's older marks.
    all["marks save"] = {{{QString::fromLatin1(kMarksKey), marksView(55)}},
                         {{{"/exams/marks", marksView(55)}}, {{"/exams/marks", marksView(70)}}},
                         [](SchoolDataProvider& s) {
                             // Sends a mark for student 1 only. The view has to show 70 over the
                             // server's 55 and keep 60 for student 2, which a replacement of the
                             // whole list would lose.
                             return s.exams().saveExamMarks(Json{
                                 {"exam_id", 5},
                                 {"class_id", 3},
                                 {"subject_id", 9},
                                 {"section_id", 4},
                                 {"marks", Json::array({Json{{"student_id", 1}, {"theory_marks", 70}}})}});
                         },
                         [](SchoolDataProvider& s, SyncService&) { return fetchMarks(s); },
                         shownMarks};

    const Json dayBefore = Json{{"students", listOf(R"([{"id":1,"name":"A"},{"id":2,"name":"B"}])")},
                                {"attendance", Json::object()},
                                {"is_already_marked", false}};
    // A copy of the value, so setting the attendance below leaves dayBefore as the server's
    // unmarked day.
    Json dayAfter = dayBefore;
    dayAfter["attendance"] = Json{{"1", Json{{"status", "Absent"}, {"remarks", "fever"}}}};
    all["attendance day"] = {
        {{kDayKey, dayBefore}},
        {{{"/students/attendance", dayBefore}}, {{"/students/attendance", dayAfter}}},
        [](SchoolDataProvider& s) {
            // The operation takes a list of records with a student_id, while the cached view holds
            // an object keyed by the id as text. The effect must convert between them for key "1"
            // to appear in the view.
            return s.students().saveStudentAttendance(
                listOf(R"([{"student_id":1,"status":"Absent","remarks":"fever"}])"), Json(3), kDay, Json(4));
        },
        [](SchoolDataProvider& s, SyncService&) { return fetchDay(s); },
        [] {
            const Json day = cached(kDayKey);
            const Json marks = day.value("attendance", Json::object());
            // contains() guards the lookup because indexing a const JSON object with an absent key
            // is undefined. An unmarked day therefore gives [0,null].
            return Json{marks.size(), marks.contains("1") ? marks["1"].value("status", Json()) : Json()};
        }};

    all["leave application"] = {
        {{CacheKeys::staffLeaves, Json::array()}},
        {{{"/staff/leaves", Json::array()}},
         {{"/staff/leaves", listOf(R"([{"id":40,"staff_id":3,"reason":"Fever","status":"Pending"}])")}}},
        [](SchoolDataProvider& s) {
            return s.staff().applyStaffLeave(
                Json{{"staff_id", 3}, {"reason", "Fever"}, {"status", "Pending"}});
        },
        module(&SyncService::fetchStaffData),
        [] {
            // The count matters as much as the reason: after the settling fetch there must be one
            // row, so the locally added application may not remain beside the server's leave 40.
            const Json leaves = cached(CacheKeys::staffLeaves);
            return Json{leaves.size(), leaves.empty() ? Json() : leaves[0].value("reason", Json())};
        }};

    all["leave decision"] = {
        {{CacheKeys::staffLeaves, listOf(R"([{"id":9,"status":"Pending"}])")}},
        {{{"/staff/leaves", listOf(R"([{"id":9,"status":"Pending"}])")}},
         {{"/staff/leaves", listOf(R"([{"id":9,"status":"Approved"}])")}}},
        [](SchoolDataProvider& s) { return s.staff().approveRejectLeave(0, QStringLiteral("Approved")); },
        module(&SyncService::fetchStaffData),
        [] { return Json{memberOf(CacheKeys::staffLeaves, 9, "status")}; }};

    all["payment-request decision"] = {
        {{CacheKeys::feePaymentRequests, listOf(R"([{"id":5,"amount":500,"status":"Pending"}])")}},
        {{{"/fees/payment-requests", listOf(R"([{"id":5,"amount":500,"status":"Pending"}])")}},
         {{"/fees/payment-requests", listOf(R"([{"id":5,"amount":500,"status":"Approved"}])")}}},
        [](SchoolDataProvider& s) { return s.financeViews().approvePaymentRequest(5); },
        module(&SyncService::fetchFeesData),
        [] { return Json{memberOf(CacheKeys::feePaymentRequests, 5, "status")}; }};

    return all;
}

} // namespace

// Every operation that can be queued: queued offline, its push answered 503, a fetch of its module
// (or view) succeeding meanwhile. The fetched view shows the change's effect, marked as waiting,
// so that the action is not offered again; once pushed, the server got it once (one key), and the
// next fetch shows the server's values without the effect laid over them a second time.
class QueuedEffectsTest : public QObject {
    Q_OBJECT

private:
    StoreFixture f;

    // Scripts a GET answer for each path. It is called again with the later state, so the newer
    // answer for a path has to take the place of the older one.
    void serve(const std::map<QString, Json>& lists) {
        for (const auto& [path, value] : lists)
            f.server().on("GET", path, ScriptedResponse::json(200, Json{{"data", value}}));
    }

private Q_SLOTS:
    // Qt Test calls init and cleanup around every data row, so each case begins with its own
    // set-up fixture and an earlier row's cache, queue and recorded requests are not meant to
    // carry over.
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    void effectOutlivesAFetch_data() {
        // The name is a key of cases() as well as the row's tag. Adding an operation takes an
        // entry there and a row here with the same spelling; a name without an entry makes at()
        // throw.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        // The JSON texts are wrapped in QByteArray explicitly, because Qt Test stores a bare
        // string literal as a QString, which would not match the type of these columns.
        QTest::addColumn<QByteArray>("before");  // shown before the change
        QTest::addColumn<QByteArray>("queued");  // shown after the fetch while it waits
        QTest::addColumn<QByteArray>("settled"); // shown after the push and the next fetch
        QTest::newRow("library return")
            << "library return"
            << "POST"
            << "/library/return/21" << QByteArray(R"(["Issued",2,1])") << QByteArray(R"(["Returned",3,1])")
            << QByteArray(R"(["Returned",3,1])");
        QTest::newRow("library issue") << "library issue"
                                       << "POST"
                                       << "/library/issue" << QByteArray("[0,null,2]")
                                       << QByteArray(R"([1,"Issued",1])") << QByteArray(R"([1,"Issued",1])");
        QTest::newRow("fee collection")
            << "fee collection"
            << "POST"
            << "/fees/collect" << QByteArray("[4275]") << QByteArray("[2275]") << QByteArray("[2275]");
        QTest::newRow("quick fee") << "quick fee"
                                   << "POST"
                                   << "/fees/collect" << QByteArray("[4275]") << QByteArray("[2275]")
                                   << QByteArray("[2275]");
        QTest::newRow("payment proof")
            << "payment proof"
            << "POST"
            << "/portal/fees/pay-proof" << QByteArray("[]") << QByteArray(R"([["UTR-1","Pending"]])")
            << QByteArray(R"([["UTR-1","Pending"]])");
        QTest::newRow("attendance day") << "attendance day"
                                        << "POST"
                                        << "/students/attendance" << QByteArray("[0,null]")
                                        << QByteArray(R"([1,"Absent"])") << QByteArray(R"([1,"Absent"])");
        QTest::newRow("leave application") << "leave application"
                                           << "POST"
                                           << "/staff/leaves" << QByteArray("[0,null]")
                                           << QByteArray(R"([1,"Fever"])") << QByteArray(R"([1,"Fever"])");
        QTest::newRow("receipt void")
            << "receipt void"
            << "DELETE"
            << "/fees/collections/50" << QByteArray("[2275,1,9000,0,1,1,9000]")
            << QByteArray("[4275,0,7000,0,0,0,7000]") << QByteArray("[4275,0,7000,0,0,0,7000]");
        // The fourth item goes 0, 2000, 0: the payment counts as collected today only while its
        // effect lies over the fetched dashboard, since the scripted server reports 0 for it.
        QTest::newRow("receipt") << "receipt"
                                 << "POST"
                                 << "/fees/collect" << QByteArray("[4275,0,7000,0,0,0,7000]")
                                 << QByteArray("[2275,1,9000,2000,1,1,9000]")
                                 << QByteArray("[2275,1,9000,0,1,1,9000]");
        QTest::newRow("transfer certificate")
            << "transfer certificate"
            << "PUT"
            << "/students/7" << QByteArray(R"(["Active","Active",false,false])")
            << QByteArray(R"(["Transferred","Transferred",true,true])")
            << QByteArray(R"(["Transferred","Transferred",false,false])");
        QTest::newRow("admission") << "admission"
                                   << "POST"
                                   << "/students/admit" << QByteArray("[1,1]") << QByteArray("[2,2]")
                                   << QByteArray("[2,2]");
        QTest::newRow("archive") << "archive"
                                 << "DELETE"
                                 << "/students/7" << QByteArray("[1,1]") << QByteArray("[0,0]")
                                 << QByteArray("[0,0]");
        QTest::newRow("marks save") << "marks save"
                                    << "POST"
                                    << "/exams/marks" << QByteArray("[55,60]") << QByteArray("[70,60]")
                                    << QByteArray("[70,60]");
        QTest::newRow("leave decision") << "leave decision"
                                        << "PUT"
                                        << "/staff/leaves/9" << QByteArray(R"(["Pending"])")
                                        << QByteArray(R"(["Approved"])") << QByteArray(R"(["Approved"])");
        QTest::newRow("payment-request decision")
            << "payment-request decision"
            << "POST"
            << "/fees/payment-requests/5/approve" << QByteArray(R"(["Pending"])")
            << QByteArray(R"(["Approved"])") << QByteArray(R"(["Approved"])");
    }
    void effectOutlivesAFetch() {
        QFETCH(QString, name);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, queued);
        QFETCH(QByteArray, settled);
        // Taken as a copy because at() returns a reference into the temporary map, which is
        // destroyed at the end of this statement.
        const QueuedCase c = cases().at(name);
        for (const auto& [key, value] : c.cache)
            QVERIFY(f.put(key, value));
        // Confirms the seeded state first, so a later match cannot come from a cache that already
        // showed the change.
        QCOMPARE_JSON(c.shown(), parse(before));

        // Queued offline.
        f.cutNetwork();
        const StoreResult result = QCoro::waitFor(c.run(*f.store));
        QVERIFY2(result.isQueued(), qPrintable(result.message));
        // One entry per operation, however many views it changes; a receipt alters five cached
        // views and still queues a single request.
        QCOMPARE(int(queue().size()), 1);
        QCOMPARE_JSON(c.shown(), parse(queued));

        // Back online: the push is answered 503 and stops; a fetch of the module succeeds.
        f.setOnline(true);
        // Module fetches may ask for more paths than the case scripts. The default answers those
        // with an empty list, so the fetch can succeed.
        f.server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        serve(c.server.before);
        // Scripted apart from the GET answers by method, which matters for paths such as
        // /staff/leaves and /exams/marks that serve both the fetch and the change.
        f.server().on(method.toLatin1(), path, ScriptedResponse::json(503, Json{{"message", "Busy"}}));
        // The flush is expected to return true even though the server refused the request, so its
        // result does not say that the queue was emptied. The queue size on the next line does.
        QVERIFY(QCoro::waitFor(f.sync->flushPushQueue()));
        QCOMPARE(int(queue().size()), 1);
        QCoro::waitFor(c.fetch(*f.store, *f.sync));
        // The server has just answered with the old values, so this holds only if the waiting
        // effect is laid over the fetched data. For the receipt void, the fetch brings 9000 and
        // the view must still show 7000.
        QCOMPARE_JSON(c.shown(), parse(queued));
        // Marked as waiting to be sent.
        const Json entry = queue().front();
        QVERIFY(entry.contains("effects") || entry.contains("cache_key"));

        // Pushed: the server got the change twice with one key (it holds it once), and the next
        // fetch shows its values as they are.
        f.server().on(method.toLatin1(), path, ScriptedResponse::json(200, Json{{"data", Json{{"id", 77}}}}));
        QVERIFY(QCoro::waitFor(f.sync->flushPushQueue()));
        QCOMPARE(int(queue().size()), 0);
        const auto sent = f.server().requests(method.toLatin1(), path);
        // The first request is the one answered 503 and the second the one accepted. Exactly two
        // also means that the fetch in between did not send the change.
        QCOMPARE(sent.size(), 2);
        // The key is compared for POST only; the equal body below is required of PUT and DELETE as
        // well.
        if (method == "POST")
            QCOMPARE(sent[1].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
        QCOMPARE(sent[1].body, sent[0].body);
        serve(c.server.after);
        QCoro::waitFor(c.fetch(*f.store, *f.sync));
        QCOMPARE_JSON(c.shown(), parse(settled));
    }

    // A receipt made offline and withdrawn before it was sent gives back all it showed.
    void withdrawnReceiptGivesItAllBack() {
        for (const auto& [key, value] : feeCache(feeServer(4275, 7000, Json::array())))
            QVERIFY(f.put(key, value));
        // Recorded from the views themselves, so the final comparison asks for the exact starting
        // state and not for separately written numbers.
        const Json before = feeViews();
        f.cutNetwork();
        QVERIFY(QCoro::waitFor(f.store->fees().collectFee(
                                   Json{{"student_id", 7}, {"amount", 2000.0}, {"paid_amount", 2000.0}}))
                    .isQueued());
        // The 2000 leaves the pending fee (4275 to 2275), joins both totals (7000 to 9000) and
        // counts as collected today, with one row added to each list.
        QCOMPARE_JSON(feeViews(), parse("[2275,1,9000,2000,1,1,9000]"));
        const StoreResult withdrawn = QCoro::waitFor(f.store->fees().deleteFeeCollection(0));
        // Done and not queued: withdrawing an unsent receipt removes its own queue entry, so no
        // DELETE is left waiting for a receipt the server has not seen.
        QVERIFY2(withdrawn.isDone(), qPrintable(withdrawn.message));
        QCOMPARE(int(queue().size()), 0);
        QCOMPARE_JSON(feeViews(), before);
        // Expects false and not null, so the flag has to be present on the student and cleared; a
        // record without the member would fail here.
        QCOMPARE_JSON(memberOf(CacheKeys::studentsList, 7, "is_offline_pending"), Json(false));
    }

    // Voided online: the amount is back on the student's pending fee and off the figures at once,
    // as accepted, also when the students cannot be fetched again right then.
    void receiptVoidedOnline() {
        for (const auto& [key, value] : feeCache(feeServer(2275, 9000, listOf(kReceipt))))
            QVERIFY(f.put(key, value));
        // Every request other than the scripted DELETE fails, so the values checked below cannot
        // have come from a new fetch. They must be worked out from the cached receipt: 2275 + 2000
        // = 4275 and 9000 - 2000 = 7000.
        f.server().setDefault(ScriptedResponse::json(503, Json{{"message", "Busy"}}));
        f.server().on("DELETE", "/fees/collections/50",
                      ScriptedResponse::json(200, Json{{"success", true}, {"message", "Deleted"}}));
        const StoreResult voided = QCoro::waitFor(f.store->fees().deleteFeeCollection(0));
        QVERIFY2(voided.isDone(), qPrintable(voided.message));
        QCOMPARE(int(queue().size()), 0);
        QCOMPARE_JSON(feeViews(), parse("[4275,0,7000,0,0,0,7000]"));
        QCOMPARE_JSON(memberOf(CacheKeys::studentsList, 7, "is_offline_pending"), Json(false));
    }

    // On a big list an effect changes the record it names only, and says so to the list's holders
    // (who remake that record alone); the list before it is left as it was.
    void effectOnABigListNamesItsRecord() {
        Json students = Json::array();
        // Ids start at 1 while positions start at 0, so student 4000 sits at index 3999, the only
        // index the change report may contain.
        for (int i = 0; i < 5000; ++i)
            students.push_back(Json{{"id", i + 1}, {"name", "S" + std::to_string(i)}, {"pending_fee", 1000}});
        QVERIFY(f.put(CacheKeys::studentsList, students));
        // Holding this pointer keeps the earlier list available for comparison. The effect must
        // publish a new list and leave this one alone: after the 300 payment, the new list shows
        // 700 and this one still 1000.
        const JsonPtr before = LocalStorage::getCachedData(CacheKeys::studentsList);
        f.cutNetwork();
        QVERIFY(QCoro::waitFor(f.store->fees().collectFee(
                                   Json{{"student_id", 4000}, {"amount", 300.0}, {"paid_amount", 300.0}}))
                    .isQueued());
        const JsonPtr after = LocalStorage::getCachedData(CacheKeys::studentsList);
        QVERIFY(after != before);
        const auto changed = ListChanges::between(before, after);
        // An empty optional would mean that no record-level difference is known between the two
        // lists, so it is checked before the indexes are read.
        QVERIFY(changed.has_value());
        QCOMPARE(*changed, std::vector<std::size_t>{3999});
        QCOMPARE_JSON((*after)[3999]["pending_fee"], Json(700));
        QCOMPARE_JSON((*before)[3999]["pending_fee"], Json(1000));
        QCOMPARE(after->size(), before->size());
    }

    // A loan to a student admitted offline names the member by an identifier made from the
    // student's local id. It waits behind the admission and then names the admission number the
    // server gave the student (its id in place of the local one when the answer has no number).
    void loanFollowsAStudentAdmittedOffline_data() {
        QTest::addColumn<QByteArray>("admitted");
        QTest::addColumn<QString>("memberId");
        QTest::newRow("with an admission number")
            << QByteArray(R"({"data":{"id":57,"admission_number":"ADM-2026-042"}})") << "ADM-2026-042";
        // Without a number in the answer, the server's id 57 takes the place of the local id after
        // the same prefix. With a number, the whole identifier is replaced, prefix included.
        QTest::newRow("without one") << QByteArray(R"({"data":{"id":57}})") << "ADM-57";
    }
    void loanFollowsAStudentAdmittedOffline() {
        QFETCH(QByteArray, admitted);
        QFETCH(QString, memberId);
        QVERIFY(f.put(CacheKeys::libraryBooks, listOf(kBooks)));
        f.cutNetwork();
        QVERIFY(QCoro::waitFor(f.store->students().admitStudent(Json{{"name", "Ravi"}, {"class_id", 3}}))
                    .isQueued());
        // The new student is expected in row 0, and its local id must be a string, since
        // get<std::string>() throws on a number.
        const QString localId =
            QString::fromStdString(cached(CacheKeys::studentsList)[0]["id"].get<std::string>());
        Json loan{{"book_id", 11},
                  {"book_number", "B-1"},
                  {"member_name", "Ravi"},
                  {"member_id", QString(QStringLiteral("ADM-") + localId).toStdString()},
                  {"status", "Issued"}};
        QVERIFY(QCoro::waitFor(f.store->library().issueBook(loan)).isQueued());
        // Both changes wait as separate entries. The admission was queued first and has to be sent
        // first, because its answer supplies the identifier for the loan.
        QCOMPARE(int(queue().size()), 2);

        f.setOnline(true);
        f.server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        f.server().on("POST", "/students/admit", ScriptedResponse::json(201, parse(admitted)));
        f.server().on("POST", "/library/issue",
                      ScriptedResponse::json(201, Json{{"data", Json{{"id", 90}}}}));
        QVERIFY(QCoro::waitFor(f.sync->flushPushQueue()));
        QCOMPARE(int(queue().size()), 0);
        const auto loans = f.server().requests("POST", "/library/issue");
        QCOMPARE(loans.size(), 1);
        // Checks the body that was actually sent: the loan was queued with the local identifier,
        // so the match shows it was rewritten between the admission's answer and its own sending.
        QCOMPARE(QString::fromStdString(loans[0].json()["member_id"].get<std::string>()), memberId);
    }
};

// Runs under a core application without a GUI, which still provides the event loop that
// QCoro::waitFor needs.
QTEST_GUILESS_MAIN(QueuedEffectsTest)
#include "tst_queued_effects.moc"
