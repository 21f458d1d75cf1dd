/*
 * Runs the communication store against a scripted server and checks what it sends, caches and
 * answers. operation() starts a store call by name, so a data row can pair that name with the
 * request it must produce, and verifyOperation() takes the row through the accepted, refused and
 * offline outcomes. The view rows go through verifyView() with their path, query and cache key,
 * and the getters are read from values put straight into the cache. Qt Test calls init() and
 * cleanup() around each row, so the shared fixture starts anew.
 */
#include "providers/school_data/CommunicationStore.h"
#include "tst_store_modules_fixture.h"

#include <QTest>

using namespace store_test;

class StoreCommunicationTest : public QObject {
    Q_OBJECT

private:
    StoreFixture f;

    CommunicationStore& store() { return f.store->communication(); }

    // The names in this map must match the "op" column of operations_data(). The function is no
    // coroutine itself: it hands back the task that startNamed() returns for the chosen entry.
    QCoro::Task<StoreResult> operation(const QString& op) {
        CommunicationStore& s = store();
        return StoreFixture::startNamed(
            op, {{"sendMessage",
                  [&] {
                      // The expected body in operations_data() is the same object, so the null
                      // subject and the text "10" for class_id must arrive unchanged.
                      return s.sendMessage(
                          parse(R"({"type":"SMS","category":"General","recipient_type":"Class Students",
                                                 "subject":null,"message":"Closed tomorrow","class_id":"10"})"));
                  }},
                 {"createTemplate", [&] { return s.createTemplate(parse(kTemplate)); }},
                 {"updateTemplate", [&] { return s.updateTemplate(Json(7), parse(kTemplate)); }},
                 {"updateTemplate text id", [&] { return s.updateTemplate(Json("T 1"), parse(kTemplate)); }},
                 {"deleteTemplate", [&] { return s.deleteTemplate(Json(7)); }},
                 {"requestCredits", [&] { return s.requestCredits("WhatsApp", 500, "  Exam results  "); }},
                 {"requestCredits without reason", [&] { return s.requestCredits("SMS", 10, " "); }}});
    }

    // Serves as the argument and as the expected body, so an edit here moves both sides of the
    // comparison together.
    static constexpr const char* kTemplate =
        R"({"name":"Holiday","type":"Email","category":"General","subject":"Closed","message":"On {{date}}","status":"Active"})";

private Q_SLOTS:
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    // Each change is sent once and never queued; an accepted template change or credit request
    // reads its view again (`refetch`), a refused one does not.
    void operations_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("refetch");
        // Adds the remaining columns after "op" and "refetch"; the rows below must stream their
        // values in that order.
        StoreFixture::operationColumns();
        const QByteArray message = R"({"type":"SMS","category":"General","recipient_type":"Class Students",
                                       "subject":null,"message":"Closed tomorrow","class_id":"10"})";
        // With an empty refetch path, operations() expects no view to be read even after an
        // accepted send.
        QTest::newRow("sendMessage") << "sendMessage" << QString() << "POST"
                                     << "/communication/send" << message << QString();
        QTest::newRow("createTemplate") << "createTemplate"
                                        << "/communication/templates"
                                        << "POST"
                                        << "/communication/templates" << QByteArray(kTemplate) << QString();
        QTest::newRow("updateTemplate") << "updateTemplate"
                                        << "/communication/templates"
                                        << "PUT"
                                        << "/communication/templates/7" << QByteArray(kTemplate) << QString();
        // The id "T 1" holds a space, so it must be percent-encoded as one path segment: T%201.
        QTest::newRow("updateTemplate text id")
            << "updateTemplate text id"
            << "/communication/templates"
            << "PUT"
            << "/communication/templates/T%201" << QByteArray(kTemplate) << QString();
        QTest::newRow("deleteTemplate") << "deleteTemplate"
                                        << "/communication/templates"
                                        << "DELETE"
                                        << "/communication/templates/7" << QByteArray() << QString();
        // The reason is passed as "  Exam results  " and must be sent trimmed.
        QTest::newRow("requestCredits")
            << "requestCredits"
            << "/communication/credits"
            << "POST"
            << "/communication/credits/request"
            << QByteArray(R"({"channel":"WhatsApp","requested_credits":500,"reason":"Exam results"})")
            << QString();
        // A reason of one blank is empty once trimmed and is sent as null, not as an empty text.
        QTest::newRow("requestCredits without reason")
            << "requestCredits without reason"
            << "/communication/credits"
            << "POST"
            << "/communication/credits/request"
            << QByteArray(R"({"channel":"SMS","requested_credits":10,"reason":null})") << QString();
    }
    void operations() {
        QFETCH(QString, op);
        QFETCH(QString, refetch);
        // Counts the reads of the row's view. The empty path is answered with 0 here, before the
        // server is asked about it.
        const auto refetches = [&] {
            return refetch.isEmpty() ? 0 : int(f.server().requests("GET", refetch).size());
        };
        f.verifyOperation([&] { return operation(op); },
                          {.afterDone = [&] { QCOMPARE(refetches(), refetch.isEmpty() ? 0 : 1); },
                           .afterRefused = [&] { QCOMPARE(refetches(), 0); },
                           .afterOffline =
                               [&] {
                                   QCOMPARE(f.store->errorMessage(), CommunicationStore::offlineText);
                                   // The offline case is refused with a text and leaves no trace
                                   // on the server, unlike changes that wait in a queue.
                                   QCOMPARE(f.server().requestCount(), 0);
                               }});
    }

    void templateWithoutIdSendsNothing() {
        // A null id stands for a record without one. Both calls must stop before a path is built
        // from it.
        StoreResult result = QCoro::waitFor(store().updateTemplate(Json(), parse(kTemplate)));
        QVERIFY(result.isRefused());
        QCOMPARE(result.message, CommunicationStore::noIdText);
        result = QCoro::waitFor(store().deleteTemplate(Json()));
        QCOMPARE(result.message, CommunicationStore::noIdText);
        // Checked last so that it covers the update and the delete together.
        QCOMPARE(f.server().requestCount(), 0);
    }

    // The delivery totals stand at the top of the answer; a refusal answers none.
    void sendMessageAnswersTheTotals() {
        f.server().on("POST", "/communication/send",
                      ScriptedResponse::json(
                          200, Json{{"success", true}, {"total", 40}, {"successful", 38}, {"failed", 2}}));
        Json answer;
        QVERIFY(QCoro::waitFor(store().sendMessage(Json::object(), &answer)).isDone());
        QCOMPARE(answer["total"], Json(40));
        QCOMPARE(answer["failed"], Json(2));
        // Scripting the same route again turns the second send into a refusal.
        f.server().on("POST", "/communication/send",
                      ScriptedResponse::json(422, Json{{"message", "Subject is required"}}));
        QCOMPARE(QCoro::waitFor(store().sendMessage(Json::object(), &answer)).message,
                 QStringLiteral("Subject is required"));
        // The variable still held the totals of the first send, so null here shows that the
        // refusal cleared it.
        QVERIFY(answer.is_null());
    }

    void views_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("key");
        QTest::newRow("send data") << "sendData"
                                   << "/communication/send-data" << QByteArray() << "communication_send_data";
        QTest::newRow("templates") << "templates"
                                   << "/communication/templates" << QByteArray() << "communication_templates";
        QTest::newRow("credits") << "credits"
                                 << "/communication/credits" << QByteArray() << "communication_credits";
        QTest::newRow("logs") << "logs"
                              << "/communication/logs" << QByteArray() << "communication_logs";
        // The cache key is the base name, an underscore and the encoded query, so "Fee Reminder"
        // appears as Fee+Reminder in both.
        QTest::newRow("logs filtered")
            << "logs filtered"
            << "/communication/logs" << QByteArray("type=SMS&category=Fee+Reminder&status=Failed")
            << "communication_logs_type=SMS&category=Fee+Reminder&status=Failed";
        // Filters left empty drop out of the query and the key: just status=Completed remains,
        // with no empty type or category.
        QTest::newRow("logs by status") << "logs by status"
                                        << "/communication/logs" << QByteArray("status=Completed")
                                        << "communication_logs_status=Completed";
    }
    void views() {
        QFETCH(QString, view);
        QFETCH(QString, path);
        QFETCH(QByteArray, query);
        QFETCH(QString, key);
        // Picks the call for the row's view. A name without a branch ends at the unfiltered logs,
        // so a new row needs its own branch here. The filters are given in the order type,
        // category, status.
        const auto fetch = [&]() -> QCoro::Task<StoreView> {
            if (view == "sendData")
                return store().fetchSendData();
            if (view == "templates")
                return store().fetchTemplates();
            if (view == "credits")
                return store().fetchCredits();
            if (view == "logs filtered")
                return store().fetchLogs({"SMS", "Fee Reminder", "Failed"});
            if (view == "logs by status")
                return store().fetchLogs({{}, {}, "Completed"});
            return store().fetchLogs();
        };
        verifyView(f, fetch, path, query, key);
    }

    // The getters read what the full sync cached: the lists inside their objects (or a cached list
    // itself), nothing cached as empty.
    void gettersReadTheSyncedViews() {
        // With nothing cached the getters still return pointers that can be dereferenced: empty
        // lists, and an empty object for the credits.
        QVERIFY(store().templates()->empty());
        QVERIFY(store().logs()->empty());
        QVERIFY(store().credits()->is_object() && store().credits()->empty());
        // Three cached shapes are covered: a list inside an object, a bare list, and an object
        // wrapped in "data", of which the getter returns the inner part.
        QVERIFY(f.put("communication_templates", parse(R"({"templates":[{"id":1}],"variables":["date"]})")));
        QVERIFY(f.put("communication_logs", parse(R"([{"id":5}])")));
        QVERIFY(f.put("communication_credits", parse(R"({"data":{"credits":{"sms_balance":9}}})")));
        QCOMPARE_JSON(*store().templates(), parse(R"([{"id":1}])"));
        QCOMPARE_JSON(*store().logs(), parse(R"([{"id":5}])"));
        QCOMPARE_JSON(*store().credits(), parse(R"({"credits":{"sms_balance":9}})"));
        // A "logs" member that is text counts as no list, so the getter gives an empty one and not
        // the list read before.
        QVERIFY(f.put("communication_logs", parse(R"({"logs":"none"})")));
        QVERIFY(store().logs()->empty());
        QCOMPARE(f.server().requestCount(), 0);
    }
};

QTEST_GUILESS_MAIN(StoreCommunicationTest)
#include "tst_store_communication.moc"
