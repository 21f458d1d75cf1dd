/*
 * Runs the system store against a scripted server and checks the requests it sends, the results it
 * returns and the views it keeps in the cache. Qt Test pairs a slot with the _data slot of its
 * name, if there is one, and runs it once per row. Answers are scripted on the fixture's server
 * first, then a store call is waited for, and only then are results and cache compared. The test
 * for answers of another form also goes through the communication and reports stores.
 */
#include "providers/school_data/CommunicationStore.h"
#include "providers/school_data/ReportsStore.h"
#include "providers/school_data/SystemStore.h"
#include "tst_store_modules_fixture.h"

#include <QTest>

using namespace store_test;

class StoreSystemTest : public QObject {
    Q_OBJECT

private:
    // One fixture object serves the whole run; init() and cleanup() renew its state around each
    // row, so request counts start afresh.
    StoreFixture f;

    SystemStore& store() { return f.store->system(); }

    // Serves both as the form that is saved and as the body expected in the saveSettings row, so a
    // change here moves both sides of the comparison together.
    static constexpr const char* kForm =
        R"({"name":"Morvesk School","adm_start_value":1,"adm_reset":0,"idcard_accent_color":"#4F46E5",
            "school_admin_login_otp":1,"school_staff_login_otp":0})";

    // The names here must match the op column of operations_data(). The function is no coroutine
    // itself: it hands on the task that startNamed() returns. The bool arguments are expected as 1
    // and 0 in the request bodies.
    QCoro::Task<StoreResult> operation(const QString& op) {
        SystemStore& s = store();
        return StoreFixture::startNamed(
            op, {{"saveSettings", [&] { return s.saveSettings(parse(kForm)); }},
                 {"admin otp on", [&] { return s.toggleLoginOtp("school_admin_login_otp", true); }},
                 {"staff otp off", [&] { return s.toggleLoginOtp("school_staff_login_otp", false); }}});
    }

private Q_SLOTS:
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    // Sent once, never queued; accepted, the settings are read again.
    void operations_data() {
        // Streamed values fill the columns in the order these were added, so op has to come before
        // the shared columns of the fixture.
        QTest::addColumn<QString>("op");
        StoreFixture::operationColumns();
        QTest::newRow("saveSettings") << "saveSettings"
                                      << "POST"
                                      << "/system/settings" << QByteArray(kForm) << QString();
        QTest::newRow("admin otp on")
            << "admin otp on"
            << "POST"
            << "/system/settings/toggle-otp" << QByteArray(R"({"key":"school_admin_login_otp","enabled":1})")
            << QString();
        QTest::newRow("staff otp off")
            << "staff otp off"
            << "POST"
            << "/system/settings/toggle-otp" << QByteArray(R"({"key":"school_staff_login_otp","enabled":0})")
            << QString();
    }
    void operations() {
        QFETCH(QString, op);
        // Counted anew at each call, as the checks below run after different outcomes. The cast
        // gives QCOMPARE an int on both sides, since it wants matching types.
        const auto refetches = [&] { return int(f.server().requests("GET", "/system/settings").size()); };
        // The operation is passed as a callable, so the fixture decides when it starts. One read
        // of the settings must follow an accepted change and none a refused one. Designated
        // initializers have to keep the order in which the members are declared.
        f.verifyOperation([&] { return operation(op); }, {.afterDone = [&] { QCOMPARE(refetches(), 1); },
                                                          .afterRefused = [&] { QCOMPARE(refetches(), 0); },
                                                          .afterOffline =
                                                              [&] {
                                                                  QCOMPARE(f.store->errorMessage(),
                                                                           SystemStore::offlineText);
                                                                  // Zero covers the change itself as well as the read
                                                                  // that would follow it.
                                                                  QCOMPARE(f.server().requestCount(), 0);
                                                              }});
    }

    // A save the server accepted shows in the cached settings.
    void savedSettingsAreReadAgain() {
        // The form carries another school name than the "New" answered here, so finding "New" in
        // the cache shows that it came from the read and not from the form. The "data" layer of
        // the answer is gone in what settings() returns.
        f.server().on("GET", "/system/settings",
                      ScriptedResponse::json(200, Json{{"data", Json{{"school", Json{{"name", "New"}}}}}}));
        // The cache is looked at right after this task ends, with no further wait, so the read has
        // to be finished before the save completes.
        QVERIFY(QCoro::waitFor(store().saveSettings(parse(kForm))).isDone());
        QCOMPARE((*store().settings())["school"]["name"], Json("New"));
    }

    // An accepted change answers the server's message; without one, the fixed success text.
    void acceptedChangesAnswerTheServersMessage_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("with message")
            << QByteArray(R"({"message":"Settings saved successfully"})") << "Settings saved successfully";
        QTest::newRow("without message") << QByteArray(R"({"success":true})") << "Success";
    }
    void acceptedChangesAnswerTheServersMessage() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        f.server().on("POST", "/system/settings",
                      ScriptedResponse::json(200, Json::parse(answer.toStdString())));
        // Both endpoints get the row's answer, since the slot makes both kinds of change in turn.
        f.server().on("POST", "/system/settings/toggle-otp",
                      ScriptedResponse::json(200, Json::parse(answer.toStdString())));
        const StoreResult saved = QCoro::waitFor(store().saveSettings(parse(kForm)));
        QVERIFY(saved.isDone());
        QCOMPARE(saved.message, message);
        const StoreResult flipped = QCoro::waitFor(store().toggleLoginOtp("school_admin_login_otp", false));
        QVERIFY(flipped.isDone());
        QCOMPARE(flipped.message, message);
    }

    void views_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        QTest::newRow("settings") << "settings"
                                  << "/system/settings"
                                  << "system_settings";
        QTest::newRow("bin") << "bin"
                             << "/system/bin"
                             << "system_bin";
    }
    void views() {
        QFETCH(QString, view);
        QFETCH(QString, path);
        QFETCH(QString, key);
        // Any view name but "bin" ends up in fetchSettings(), so a further row needs its own
        // branch here.
        verifyView(
            f, [&] { return view == "bin" ? store().fetchBin() : store().fetchSettings(); }, path,
            QByteArray(), key);
    }

    // A page's own fetch of a view keeps to the form the full sync keeps to: an answer of another
    // form is no view, and the view kept before stays.
    void directViewsOfAnotherFormAreRefused_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("settings, a list of rows") << "settings"
                                                  << "/system/settings"
                                                  << "system_settings" << QByteArray(R"({"data":[{}]})");
        // Being an object is not enough: {"meta":{"total":0}} is refused as settings too.
        QTest::newRow("settings, another object")
            << "settings"
            << "/system/settings"
            << "system_settings" << QByteArray(R"({"data":{"meta":{"total":0}}})");
        QTest::newRow("settings, text") << "settings"
                                        << "/system/settings"
                                        << "system_settings" << QByteArray(R"({"data":"none"})");
        QTest::newRow("bin, list") << "bin"
                                   << "/system/bin"
                                   << "system_bin" << QByteArray(R"({"data":[{"id":1}]})");
        QTest::newRow("credits, number") << "credits"
                                         << "/communication/credits"
                                         << "communication_credits" << QByteArray(R"({"data":12})");
        QTest::newRow("templates, rows not records")
            << "templates"
            << "/communication/templates"
            << "communication_templates" << QByteArray(R"({"data":{"templates":[1,"x",null]}})");
        QTest::newRow("templates, object without templates")
            << "templates"
            << "/communication/templates"
            << "communication_templates" << QByteArray(R"({"total":3})");
        // The cache key carries the filter: logs fetched with the status Failed are kept under
        // communication_logs_status=Failed.
        QTest::newRow("filtered logs, rows not records")
            << "logs"
            << "/communication/logs"
            << "communication_logs_status=Failed" << QByteArray(R"({"logs":[true,{"id":null}]})");
        QTest::newRow("report filters, list") << "reports meta"
                                              << "/reports/meta"
                                              << "reports_meta" << QByteArray(R"({"data":[{"id":1}]})");
    }
    void directViewsOfAnotherFormAreRefused() {
        QFETCH(QString, view);
        QFETCH(QString, path);
        QFETCH(QString, key);
        QFETCH(QByteArray, answer);
        // The same value is put under the key of every row; it holds a templates list, a logs list
        // and a school object.
        const Json kept = parse(R"({"templates":[{"id":1}],"logs":[{"id":2}],"school":{"name":"A"}})");
        QVERIFY(f.put(key, kept));
        f.server().on("GET", path, ScriptedResponse::raw(200, answer, "application/json"));
        // A view name not listed here falls through to the reports view.
        const auto fetch = [&]() -> QCoro::Task<StoreView> {
            if (view == "settings")
                return store().fetchSettings();
            if (view == "bin")
                return store().fetchBin();
            if (view == "credits")
                return f.store->communication().fetchCredits();
            if (view == "templates")
                return f.store->communication().fetchTemplates();
            if (view == "logs")
                return f.store->communication().fetchLogs({{}, {}, "Failed"});
            return f.store->reports().fetchReportsMeta();
        };
        const StoreView fetched = QCoro::waitFor(fetch());
        QCOMPARE(f.server().requestCount(), 1);
        // A refusal still carries a view: the one kept before, with fromCache set, while the
        // result tells why nothing new came.
        QVERIFY(fetched.result.isRefused());
        QCOMPARE(fetched.result.message, StoreEngine::noViewText);
        QVERIFY(fetched.fromCache);
        QVERIFY(fetched.view);
        QCOMPARE_JSON(*fetched.view, kept);
        // The stored copy is compared besides the one handed out, so an overwritten cache would
        // show.
        QCOMPARE_JSON(cached(key), kept);
    }

    void gettersReadTheSyncedViews() {
        // The getters can be dereferenced before anything is cached; they then give an empty
        // value.
        QVERIFY(store().settings()->empty());
        QVERIFY(store().bin()->empty());
        QVERIFY(f.put("system_settings", parse(R"({"school":{"name":"A"}})")));
        // The getter strips a "data" layer: {"data":{"deleted_staff":[]}} reads as
        // {"deleted_staff":[]}, while settings stored without that layer read as they are.
        QVERIFY(f.put("system_bin", parse(R"({"data":{"deleted_staff":[]}})")));
        QCOMPARE_JSON(*store().settings(), parse(R"({"school":{"name":"A"}})"));
        QCOMPARE_JSON(*store().bin(), parse(R"({"deleted_staff":[]})"));
    }
};

// The stores need an event loop but no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(StoreSystemTest)
#include "tst_store_system.moc"
