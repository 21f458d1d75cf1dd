#include "core/fees/FeeCollectionForm.h"
#include "core/result/OutcomeText.h"
#include "core/result/StoreResult.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/ChangeEffects.h"
#include "core/storage/LocalStorage.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/ExamsStore.h"
#include "providers/school_data/FeesStore.h"
#include "providers/school_data/LibraryStore.h"
#include "providers/school_data/StoreEngine.h"
#include "providers/school_data/StudentsStore.h"
#include "services/SyncService.h"
#include "support/StoreFixture.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include <map>
#include <memory>

// Every change takes one road: the queue. A newer save never overtakes an older change that waits,
// and an answer lost keeps the change under its key until the server settles it, once.
namespace {

const QString kSubjects = QStringLiteral("academics_subjects");

Json cached(const QString& key) {
    const JsonPtr value = LocalStorage::getCachedData(key);
    return value ? *value : Json();
}

// A school server holding one collection of records by id, as a real one would: a name is taken
// once, a change of a record it lacks is refused with 404. While `failing`, every change is
// answered 503 and nothing is made.
struct RecordServer {
    QString collection;
    std::map<long long, Json> records;
    long long nextId = 10;
    bool failing = false;

    static long long idIn(const QString& path, const QString& collection) {
        const QString rest = path.mid(collection.size() + 1);
        return rest.section(u'/', 0, 0).toLongLong();
    }
    ScriptedResponse answer(const RecordedRequest& request) {
        if (request.method == "GET") {
            Json list = Json::array();
            for (const auto& [id, record] : records)
                list.push_back(record);
            return ScriptedResponse::json(200, Json{{"data", list}});
        }
        if (failing)
            return ScriptedResponse::json(503, Json{{"message", "Service Unavailable"}});
        const Json body = request.json();
        if (request.method == "POST" && request.path == collection) {
            for (const auto& [id, record] : records)
                if (record["name"] == body["name"])
                    return ScriptedResponse::json(422, Json{{"message", "The name has already been taken."}});
            Json made = body;
            made["id"] = nextId;
            records[nextId++] = made;
            return ScriptedResponse::json(201, Json{{"data", made}});
        }
        const long long id = idIn(request.path, collection);
        const auto found = records.find(id);
        if (found == records.end())
            return ScriptedResponse::json(404, Json{{"message", "No such record."}});
        if (request.method == "PUT") {
            for (const auto& [key, value] : body.items())
                if (key != "id")
                    found->second[key] = value;
            return ScriptedResponse::json(200, Json{{"data", found->second}});
        }
        if (request.method == "DELETE") {
            records.erase(found);
            return ScriptedResponse::json(200, Json::object());
        }
        found->second["archived"] = true;
        return ScriptedResponse::json(200, Json::object());
    }
    Json names() const {
        Json list = Json::array();
        for (const auto& [id, record] : records)
            list.push_back(record.value("name", Json()));
        return list;
    }
};

} // namespace

class ChangeRoadTest : public QObject {
    Q_OBJECT

private:
    StoreFixture f;
    std::unique_ptr<StoreEngine> engine;

    QStringList changesSent() { return f.changesSent(); }

private Q_SLOTS:
    void init() {
        QVERIFY(f.setUp());
        engine = std::make_unique<StoreEngine>(*f.sync);
    }
    void cleanup() {
        engine.reset();
        f.tearDown();
    }

    // An older change waits (its push answered 503); a newer save of the same record made online is
    // not sent beside the queue but waits behind it; once the server serves again the queue drains
    // in order and the server holds what the newer save made.
    void newerChangeNeverOvertakesAnOlderOne_data() {
        QTest::addColumn<QString>("older");
        QTest::addColumn<QString>("newer");
        QTest::addColumn<QByteArray>("held");     // the server's records' names in the end
        QTest::addColumn<QStringList>("settled"); // the changes the server made, in order
        QTest::newRow("update, then update")
            << "update Q"
            << "update Z" << QByteArray(R"(["Rack Z"])")
            << QStringList{"PUT /academics/subjects/1", "PUT /academics/subjects/1"};
        QTest::newRow("delete, then create")
            << "delete"
            << "create" << QByteArray(R"(["Maths"])")
            << QStringList{"DELETE /academics/subjects/1", "POST /academics/subjects"};
        QTest::newRow("update, then delete")
            << "update Q"
            << "delete" << QByteArray("[]")
            << QStringList{"PUT /academics/subjects/1", "DELETE /academics/subjects/1"};
        QTest::newRow("update, then action")
            << "update Q"
            << "action" << QByteArray(R"(["Rack Q"])")
            << QStringList{"PUT /academics/subjects/1", "POST /academics/subjects/1/archive"};
        QTest::newRow("create, then update") << "create"
                                             << "update created" << QByteArray(R"(["Maths","Art II"])")
                                             << QStringList{"POST /academics/subjects"};
    }
    void newerChangeNeverOvertakesAnOlderOne() {
        QFETCH(QString, older);
        QFETCH(QString, newer);
        QFETCH(QByteArray, held);
        QFETCH(QStringList, settled);
        RecordServer school{QStringLiteral("/academics/subjects"), {{1, Json{{"id", 1}, {"name", "Maths"}}}}};
        QStringList made;
        f.server().setHandler([&](const RecordedRequest& request) -> std::optional<ScriptedResponse> {
            ScriptedResponse answer = school.answer(request);
            if (request.method != "GET" && answer.status < 300)
                made << QString::fromLatin1(request.method) + u' ' + request.path;
            return answer;
        });
        QVERIFY(LocalStorage::setCachedData(kSubjects, Json::array({Json{{"id", 1}, {"name", "Maths"}}})));

        const auto run = [&](const QString& what) {
            if (what == "update Q" || what == "update Z")
                return QCoro::waitFor(
                    engine->wrappedUpdate(kSubjects, "Updated subject", "/academics/subjects", 0,
                                          Json{{"name", what == "update Q" ? "Rack Q" : "Rack Z"}}));
            if (what == "delete")
                return QCoro::waitFor(
                    engine->genericDelete(kSubjects, "Deleted subject", "/academics/subjects", 0));
            if (what == "create")
                return QCoro::waitFor(
                    engine->genericCreate(kSubjects, "Created subject", "/academics/subjects",
                                          Json{{"name", older == "create" ? "Art" : "Maths"}}));
            if (what == "action")
                return QCoro::waitFor(
                    engine->sendOrQueue("Archived subject", "/academics/subjects/1/archive", Json::object()));
            // The record the older change created, still only here.
            return QCoro::waitFor(
                engine->genericUpdate(kSubjects, "Updated subject", "/academics/subjects/0", 0,
                                      Json{{"id", cached(kSubjects)[0]["id"]}, {"name", "Art II"}}));
        };

        // The older change is sent at once and answered 503: it waits, not confirmed yet.
        school.failing = true;
        const StoreResult first = run(older);
        QVERIFY(first.isQueued());
        QVERIFY(first.unconfirmed);
        QCOMPARE(OutcomeText::of(first, {QStringLiteral("Saved successfully!")}),
                 OutcomeText::unconfirmedText);
        QCOMPARE(f.sync->queueCount(), 1);

        // The newer save, online while the older one waits: queued behind it, nothing made.
        const StoreResult second = run(newer);
        QVERIFY2(second.isQueued(), qPrintable(second.message));
        QVERIFY(made.isEmpty());
        QVERIFY(f.sync->unsentChanges().empty());

        // The server serves again: the queue drains oldest first.
        school.failing = false;
        QVERIFY(QCoro::waitFor(f.sync->flushPushQueue()));
        QCOMPARE(f.sync->queueCount(), 0);
        QCOMPARE(made, settled);
        QCOMPARE(school.names(), Json::parse(held.toStdString()));
        QVERIFY(f.sync->unsentChanges().empty());
    }

    // The same through the modules' own saves: marks saved again while older marks wait, and a book
    // edited again while an older edit waits.
    void moduleSavesKeepTheirOrder_data() {
        QTest::addColumn<QString>("module");
        QTest::newRow("marks") << "marks";
        QTest::newRow("library book") << "book";
    }
    void moduleSavesKeepTheirOrder() {
        QFETCH(QString, module);
        bool failing = true;
        std::map<long long, Json> marks; // by student
        Json book = Json{{"id", 4}, {"title", "Atlas"}, {"rack_number", "A"}};
        f.server().setHandler([&](const RecordedRequest& request) -> std::optional<ScriptedResponse> {
            if (request.method == "GET")
                return std::nullopt;
            if (failing)
                return ScriptedResponse::json(503, Json{{"message", "Service Unavailable"}});
            const Json body = request.json();
            if (request.path == "/exams/marks") {
                for (const Json& mark : body["marks"])
                    marks[mark["student_id"].get<long long>()] = mark["theory_marks"];
                return ScriptedResponse::json(200, Json{{"message", "Marks saved"}});
            }
            if (request.path == "/library/books/4") {
                for (const auto& [key, value] : body.items())
                    book[key] = value;
                return ScriptedResponse::json(200, Json{{"data", book}});
            }
            return std::nullopt;
        });
        QVERIFY(LocalStorage::setCachedData(CacheKeys::libraryBooks, Json::array({book})));
        const auto save = [&](int aditya, const char* rack) {
            if (module == "marks")
                return QCoro::waitFor(f.store->exams().saveExamMarks(
                    Json{{"exam_id", 11},
                         {"class_id", 5},
                         {"marks", Json::array({Json{{"student_id", 1}, {"theory_marks", 70}},
                                                Json{{"student_id", 2}, {"theory_marks", aditya}}})}}));
            return QCoro::waitFor(f.store->library().updateBook(0, Json{{"rack_number", rack}}));
        };

        QVERIFY(save(60, "Rack Q").isQueued());
        QVERIFY(save(65, "Rack Z").isQueued());
        failing = false;
        QVERIFY(QCoro::waitFor(f.sync->flushPushQueue()));
        QCOMPARE(f.sync->queueCount(), 0);
        if (module == "marks") {
            QCOMPARE(marks[1], Json(70));
            QCOMPARE(marks[2], Json(65));
        } else {
            QCOMPARE(book["rack_number"], Json("Rack Z"));
        }
    }

    // Collect Fee ₹500 online: the server makes the receipt but its answer is lost, the next push is
    // answered 503, the one after that settles it. The user is told it is not confirmed yet (never
    // that it failed), the receipt waits in the fee list with the student's due lowered, the change
    // is sent again only under its own key, and the server holds one receipt.
    void lostAnswerMakesOneReceipt() {
        QVERIFY(LocalStorage::setCachedData(
            CacheKeys::studentsList,
            Json::array({Json{{"id", 3}, {"first_name", "Ravi"}, {"pending_fee", 1500}}})));
        enum class Mode { loseAnswer, unavailable, serve };
        Mode mode = Mode::loseAnswer;
        std::map<QByteArray, Json> receipts; // by Idempotency-Key
        QList<QByteArray> keys;
        f.server().setHandler([&](const RecordedRequest& request) -> std::optional<ScriptedResponse> {
            if (request.method != "POST" || request.path != "/fees/collect")
                return std::nullopt;
            const QByteArray key = request.header("Idempotency-Key");
            keys << key;
            if (mode == Mode::unavailable)
                return ScriptedResponse::json(503, Json{{"message", "Service Unavailable"}});
            // A repeat of a key already served is answered with the first receipt.
            if (!receipts.count(key)) {
                Json receipt = request.json();
                receipt["id"] = 70 + static_cast<int>(receipts.size());
                receipts[key] = receipt;
            }
            if (mode == Mode::loseAnswer)
                return ScriptedResponse::dropped();
            return ScriptedResponse::json(201, Json{{"data", receipts[key]}});
        });

        const Json payload{{"student_id", 3},        {"student_admission_no", "ADM-3"},
                           {"amount", 500.0},        {"paid_amount", 500.0},
                           {"payment_mode", "Cash"}, {"receipt_number", "R-1"}};
        const StoreResult collected = QCoro::waitFor(f.store->fees().collectFee(payload));
        QVERIFY(collected.isQueued());
        QVERIFY(collected.unconfirmed);
        QCOMPARE(
            OutcomeText::of(collected, {QStringLiteral("Fee payment of ₹500.00 recorded successfully!")}),
            OutcomeText::unconfirmedText);
        QVERIFY(f.store->errorMessage().isEmpty());
        // Waiting where the user looks: the receipt in the list, the due lowered.
        const Json fees = cached(CacheKeys::feeCollections);
        QCOMPARE(int(fees.size()), 1);
        QCOMPARE(fees[0]["is_offline_pending"], Json(true));
        QCOMPARE(cached(CacheKeys::studentsList)[0]["pending_fee"], Json(1000));
        QCOMPARE(f.sync->queueCount(), 1);
        QVERIFY(f.sync->unsentChanges().empty());

        mode = Mode::unavailable;
        QVERIFY(QCoro::waitFor(f.sync->flushPushQueue()));
        QCOMPARE(f.sync->queueCount(), 1);
        QVERIFY(f.sync->unsentChanges().empty());

        mode = Mode::serve;
        QVERIFY(QCoro::waitFor(f.sync->flushPushQueue()));
        QCOMPARE(f.sync->queueCount(), 0);
        QCOMPARE(int(receipts.size()), 1);
        QVERIFY(keys.size() >= 3);
        for (const QByteArray& key : keys)
            QCOMPARE(key, keys.first());
        QVERIFY(f.sync->unsentChanges().empty());
    }

    // A fee collected for a student admitted on this computer goes out, once the admission is
    // answered, under the server's id and admission number, never under the typed name.
    void feeForAStudentAdmittedHereNamesTheServersStudent() {
        f.cutNetwork();
        QVERIFY(QCoro::waitFor(f.store->students().admitStudent(
                                   Json{{"first_name", "Ravi"}, {"last_name", "Offline"}, {"class_id", 5}}))
                    .isQueued());
        FeeCollectionForm::Values values;
        values.student = QStringLiteral("Ravi Offline");
        const FeeCollectionForm::Student student =
            FeeCollectionForm::resolveStudent(cached(CacheKeys::studentsList), values.student);
        QCOMPARE(student.match, FeeCollectionForm::Student::Match::Found);
        QVERIFY(StoreEngine::isLocalId(student.localId));
        QVERIFY(QCoro::waitFor(f.store->fees().collectFee(FeeCollectionForm::payload(values, student, "R-9")))
                    .isQueued());

        f.setOnline(true);
        f.server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        f.server().on("POST", "/students/admit",
                      ScriptedResponse::json(201, Json{{"data", Json{{"id", 45},
                                                                     {"first_name", "Ravi"},
                                                                     {"last_name", "Offline"},
                                                                     {"admission_number", "ADM-045"}}}}));
        f.server().on("POST", "/fees/collect", ScriptedResponse::json(201, Json{{"data", Json{{"id", 80}}}}));
        QVERIFY(QCoro::waitFor(f.sync->flushPushQueue()));
        QCOMPARE(f.sync->queueCount(), 0);
        const Json fee = f.server().requests("POST", "/fees/collect").first().json();
        QCOMPARE(fee["student_id"], Json(45));
        QCOMPARE(fee["student_admission_no"], Json("ADM-045"));
        QCOMPARE(fee["amount"], Json(5000.0));
    }

    // Refused by the server while the user waits: told by the operation with the server's message,
    // and not kept again among the unsent changes; a refusal that comes later is kept there.
    void refusalWhileWaitingIsToldOnce() {
        f.server().on("POST", "/academics/subjects",
                      ScriptedResponse::json(409, Json{{"message", "The name has already been taken."}}));
        QSignalSpy notices(f.sync.get(), &SyncService::notice);
        const StoreResult result = QCoro::waitFor(engine->genericCreate(
            kSubjects, "Created subject", "/academics/subjects", Json{{"name", "Maths"}}));
        QVERIFY(result.isRefused());
        QCOMPARE(result.message, QStringLiteral("The name has already been taken."));
        QCOMPARE(f.sync->queueCount(), 0);
        QVERIFY(f.sync->unsentChanges().empty());
        QCOMPARE(notices.count(), 0);
        QCOMPARE(cached(kSubjects), Json::array());
    }

    // An update or a delete carries its effects on the road like a creation: kept with the queued
    // change, shown while it waits, and laid over a fetch made while its push fails. An update of a
    // record whose creation waits is folded into that creation and keeps its effects there, after
    // the creation's own.
    void updatesAndDeletesCarryTheirEffects_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("shown"); // the student's pending fee while the change waits
        QTest::newRow("update") << "update" << 1500;
        QTest::newRow("delete") << "delete" << 1500;
        QTest::newRow("update folded into a creation") << "folded update" << 1700;
    }
    void updatesAndDeletesCarryTheirEffects() {
        QFETCH(QString, change);
        QFETCH(int, shown);
        f.cutNetwork();
        const Json student = Json::array({Json{{"id", 3}, {"pending_fee", 1000}}});
        QVERIFY(LocalStorage::setCachedData(CacheKeys::studentsList, student));
        QVERIFY(LocalStorage::setCachedData(kSubjects, Json::array({Json{{"id", 1}, {"name", "Maths"}}})));
        const auto onFee = [](int step) {
            return Json::array({ChangeEffects::onRecord(CacheKeys::studentsList, Json(3), Json::object(),
                                                        Json{{"pending_fee", step}})});
        };
        const Json effects = onFee(500);
        Json kept = effects;
        if (change == "folded update") {
            QVERIFY(QCoro::waitFor(engine->genericCreate(kSubjects, "Created subject", "/academics/subjects",
                                                         Json{{"name", "Art"}}, {}, onFee(200)))
                        .isQueued());
            kept = onFee(200);
            kept.push_back(effects[0]);
        }
        const StoreResult result =
            change == "delete"
                ? QCoro::waitFor(
                      engine->genericDelete(kSubjects, "Deleted subject", "/academics/subjects", 0, effects))
                : QCoro::waitFor(engine->wrappedUpdate(kSubjects, "Updated subject", "/academics/subjects", 0,
                                                       Json{{"name", "Art II"}}, {}, effects));
        QVERIFY(result.isQueued());
        auto queue = LocalStorage::getSyncQueue();
        QCOMPARE(int(queue.size()), 1);
        QCOMPARE(queue[0]["effects"], kept);
        QCOMPARE(cached(CacheKeys::studentsList)[0]["pending_fee"], Json(shown));

        // Back online, the push answered 503: the students fetched meanwhile still show it.
        f.setOnline(true);
        f.server().setDefault(ScriptedResponse::json(503, Json{{"message", "Service Unavailable"}}));
        f.server().on("GET", "/students", ScriptedResponse::json(200, Json{{"data", student}}));
        QVERIFY(QCoro::waitFor(f.sync->flushPushQueue()));
        QCoro::waitFor(f.sync->fetchStudentsData());
        QCOMPARE(f.sync->queueCount(), 1);
        QCOMPARE(cached(CacheKeys::studentsList)[0]["pending_fee"], Json(shown));
        QCOMPARE(cached(CacheKeys::studentsList)[0]["is_offline_pending"], Json(true));
    }

    // A change whose push does not settle within the wait answers queued (on disk already); the push
    // goes on and settles it later.
    void slowAnswerIsToldAsQueued() {
        f.server().on("POST", "/academics/subjects",
                      ScriptedResponse::heldUntilReleased(
                          ScriptedResponse::json(201, Json{{"data", Json{{"id", 31}, {"name", "Maths"}}}})));
        engine->setAnswerWaitMs(50);
        const StoreResult result = QCoro::waitFor(engine->genericCreate(
            kSubjects, "Created subject", "/academics/subjects", Json{{"name", "Maths"}}));
        QVERIFY(result.isQueued());
        // Out with the server when the wait ended: it may be making it.
        QVERIFY(result.unconfirmed);
        QCOMPARE(int(LocalStorage::getSyncQueue().size()), 1);
        QCOMPARE(f.server().heldCount(), 1);
        f.server().releaseHeld();
        QTRY_COMPARE(f.sync->queueCount(), 0);
        QTRY_COMPARE(cached(kSubjects)[0]["id"], Json(31));
    }
};

QTEST_GUILESS_MAIN(ChangeRoadTest)
#include "tst_change_road.moc"
