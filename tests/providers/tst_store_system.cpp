#include "providers/school_data/SystemStore.h"
#include "tst_store_modules_fixture.h"

#include <QTest>

using namespace store_test;

class StoreSystemTest : public QObject {
    Q_OBJECT

private:
    StoreFixture f;

    SystemStore& store() { return f.store->system(); }

    static constexpr const char* kForm =
        R"({"name":"Morvesk School","adm_start_value":1,"adm_reset":0,"idcard_accent_color":"#4F46E5",
            "school_admin_login_otp":1,"school_staff_login_otp":0})";

    QCoro::Task<StoreResult> operation(const QString& op) {
        if (op == "saveSettings")
            return store().saveSettings(parse(kForm));
        if (op == "admin otp on")
            return store().toggleLoginOtp("school_admin_login_otp", true);
        return store().toggleLoginOtp("school_staff_login_otp", false);
    }

private Q_SLOTS:
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    // Sent once, never queued; accepted, the settings are read again.
    void operations_data() {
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
        const auto refetches = [&] { return int(f.server().requests("GET", "/system/settings").size()); };
        f.verifyOperation([&] { return operation(op); }, {.afterDone = [&] { QCOMPARE(refetches(), 1); },
                                                          .afterRefused = [&] { QCOMPARE(refetches(), 0); },
                                                          .afterOffline =
                                                              [&] {
                                                                  QCOMPARE(f.store->errorMessage(),
                                                                           SystemStore::offlineText);
                                                                  QCOMPARE(f.server().requestCount(), 0);
                                                              }});
    }

    // A save the server accepted shows in the cached settings.
    void savedSettingsAreReadAgain() {
        f.server().on("GET", "/system/settings",
                      ScriptedResponse::json(200, Json{{"data", Json{{"school", Json{{"name", "New"}}}}}}));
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
        verifyView(
            f, [&] { return view == "bin" ? store().fetchBin() : store().fetchSettings(); }, path,
            QByteArray(), key);
    }

    void gettersReadTheSyncedViews() {
        QVERIFY(store().settings()->empty());
        QVERIFY(store().bin()->empty());
        QVERIFY(f.put("system_settings", parse(R"({"school":{"name":"A"}})")));
        QVERIFY(f.put("system_bin", parse(R"({"data":{"deleted_staff":[]}})")));
        QCOMPARE_JSON(*store().settings(), parse(R"({"school":{"name":"A"}})"));
        QCOMPARE_JSON(*store().bin(), parse(R"({"deleted_staff":[]})"));
    }
};

QTEST_GUILESS_MAIN(StoreSystemTest)
#include "tst_store_system.moc"
