/*
 * Drives the system screen as a user would and checks three things against each other: the
 * requests a scripted server recorded, the screen's shared state, and what the widgets show. Most
 * tests script the server's answers, open a page through one of the open helpers, act with mouse
 * and keys, then compare. The answers have to be in place before the screen opens, because opening
 * a page can start its load at once. State often changes one event loop turn before the page shows
 * it, so many checks retry instead of comparing once. A few tests use the settings form or the
 * reports summary directly, without a window.
 */
#include "core/system/RecordsBin.h"
#include "core/system/ReportsCentre.h"
#include "core/system/SchoolSettingsForm.h"
#include "core/utils/Clock.h"
#include "providers/school_data/SystemStore.h"
#include "screens/system/BackupsPage.h"
#include "screens/system/RecordsBinPage.h"
#include "screens/system/ReportsCentrePage.h"
#include "screens/system/SettingsPage.h"
#include "screens/system/SystemScreen.h"
#include "services/SyncService.h"
#include "support/Waits.h"
#include "support/screen/ScreenFixture.h"
#include "widgets/dialogs/AlertDialog.h"
#include "widgets/forms/FormField.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/table/AppErpTable.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using ScreenDrivers::bodyOf;
using ScreenDrivers::keysOf;

namespace {

// Comparing dumped text keeps the JSON type in the comparison: the integer 5 dumps as 5, a real as
// 5.0 and a text as "5" in quotes, while a plain numeric comparison would take 5 and 5.0 as equal.
QString dumped(const Json& value) {
    return toQString(value.dump());
}

using Fixture = ScreenFixture<SystemScreen>;

// The mix of types is deliberate and several tests lean on it: start_value is the real 5.0,
// pin_code a number, one reset flag the text "1" and the other missing, the two OTP flags "true"
// and 0, and "prefix_class_num" and "diagonal" are codes the form has to carry through unchanged.
// Changing a value here changes what those tests prove.
Json settingsView() {
    // The groups sit under "data" here, while some form tests below pass the groups without that
    // wrapper; the form reads both shapes.
    return Json::parse(R"({"success":true,"data":{
        "school":{"name":"Morvesk Public School","principal_name":"Dr. Meera Saxena","board_type":"CBSE",
                  "email":"office@morvesk.example","mobile_number":"+91 98290 41120","alternate_mobile":"",
                  "address":"14 Station Road","city":"Jaipur","state":"Rajasthan","pin_code":302006},
        "admission_setting":{"prefix":"MPS","start_value":5.0,"padding":4,"format":"prefix_year_num",
                             "reset_session_wise":"1"},
        "employee_setting":{"prefix":"EMP","start_value":1,"padding":3,"format":"prefix_class_num"},
        "payment_settings":{"upi_id":"school@sbi","account_holder":"Morvesk Trust","bank_name":"SBI",
                            "account_number":"321","ifsc_code":"SBIN0031234"},
        "id_card_settings":{"header_text":"MORVESK","sub_header_text":"Jaipur","accent_color":"#2563eb",
                            "watermark_text":null,"footer_left":"Teacher","footer_right":"Principal",
                            "orientation":"diagonal","back_instructions":"Line one\nLine two",
                            "back_helpline":"0141-2220451","back_website":null},
        "admin_otp_enabled":"true","staff_otp_enabled":0}})");
}

// The keys a save is expected to post, in the order of the form's field table. Switch fields are
// left out because each of them is sent by its own toggle request and never with the form.
QStringList saveKeys() {
    QStringList keys;
    for (const SchoolSettingsForm::Field& f : SchoolSettingsForm::fields())
        if (f.kind != SchoolSettingsForm::Kind::Switch)
            keys << QLatin1String(f.key);
    return keys;
}

// Three student entries, one staff entry and one receipt make the total of 5 that later tests wait
// for. The bare 7 is not an object but still counts as a row. Missing users and dates exercise the
// fallback texts, and the receipt's reason contains "adm" so that a search for it can show that
// reasons are not searched.
Json binView() {
    return Json::parse(R"({"data":{
        "deleted_students":[{"id":41,"description":"Student record deleted: Rahul Vyas, ADM-0041",
                             "user":{"name":"Rakesh"},"created_at":"not a date"},
                            {"id":42,"description":"Student record deleted: Isha Jain"},
                            7],
        "deleted_staff":[{"id":13,"description":"Staff profile deleted: Suresh, EMP-0013","user":{}}],
        "cancelled_receipts":[{"id":900,"receipt_number":"RCP-900","student_name":"Isha K","amount":1500,
                               "cancellation_reason":"Duplicate adm entry","cancelled_by_name":"Sunita",
                               "updated_at":"2026-11-18"}]}})");
}

} // namespace

// One fixture member serves all the tests in turn, so a test has to set it up itself, directly or
// through an open helper, and cleanup takes it down again.
class SystemScreenTest final : public QObject {
    Q_OBJECT

    Fixture f;

    // Returns false when the set-up or the opening fails, so callers wrap it in QVERIFY. The
    // answers registered here stand for the whole test; a test that needs another answer for one
    // request queues it with enqueue, which goes ahead of the standing one.
    bool open(const QString& page, const Json& settings = settingsView(), int width = 1280) {
        if (!f.setUpLists(QStringLiteral("system"), {}))
            return false;
        f.server().on("GET", "/system/settings", ScriptedResponse::json(200, settings));
        f.server().on("GET", "/system/bin", ScriptedResponse::json(200, binView()));
        // Saves and toggles succeed by default, so a test has to script only the refusals.
        f.server().on("POST", "/system/settings",
                      ScriptedResponse::json(200, Json{{"message", "Settings saved successfully"}}));
        f.server().on("POST", "/system/settings/toggle-otp",
                      ScriptedResponse::json(200, Json{{"message", "OTP updated"}}));
        // Waits just until a page is current. A load may still be running then, which is why the
        // tests that use open() directly retry their first check on loaded data.
        return f.openScreen(page, width, 900, [this] { return f.screen->currentPage() != nullptr; });
    }
    bool openSettings(const Json& settings = settingsView()) {
        // Also returns true when the load ended with an error, so a test of a bad answer can use
        // this helper and look at the reason afterwards.
        return open(QStringLiteral("settings"), settings) && QTest::qWaitFor([this] {
                   // Done once the answer was applied: the form is ready or says why not.
                   const SystemScreenState& state = f.screen->state();
                   // The page shows the state on a later turn of the event loop: until then a
                   // press of Save would meet the button as it was before the load.
                   const SettingsPage* page = this->settings();
                   // A count of zero loads is also true before the first load has begun, so a
                   // request must have reached the server as well. The last condition compares the
                   // button with the state, which holds for both outcomes: on when ready, off when
                   // refused.
                   return state.settingsLoads == 0 &&
                          f.server().requests("GET", "/system/settings").size() > 0 &&
                          (state.settingsReady || !state.settingsError.isEmpty()) && page &&
                          page->saveButton()->isEnabled() == state.settingsReady;
               });
    }
    SettingsPage* settings() const { return f.page<SettingsPage>(); }
    // The settings widget named `name`: a pane's widgets are built when it is first shown, so the
    // panes are chosen in turn until it is there.
    template <typename T> T* setting(const QString& name) {
        // The loop has no fixed number of panes; it ends when no navigation button carries the
        // next number. A misspelt name therefore costs one click per pane and gives null.
        for (int pane = 0;; ++pane) {
            // A widget that was built earlier is found even while its pane is hidden, so asking
            // for it again clicks nothing. A first request can leave another pane chosen than
            // before, which matters to tests that check the active pane.
            if (T* found = f.find<T>(name))
                return found;
            auto* nav = f.find<QPushButton>(QStringLiteral("systemSettingsNav_") + QString::number(pane));
            if (!nav)
                return nullptr;
            QTest::mouseClick(nav, Qt::LeftButton);
        }
    }
    QLineEdit* edit(const QString& key) { return setting<QLineEdit>(QStringLiteral("setting_") + key); }
    // A failed check leaves this helper but not the test that called it; the test runs on with the
    // failure recorded. The same holds for type() and pressSave().
    void choosePane(int pane) {
        auto* nav = f.find<QPushButton>(QStringLiteral("systemSettingsNav_") + QString::number(pane));
        QVERIFY(nav);
        QTest::mouseClick(nav, Qt::LeftButton);
        QCOMPARE(f.screen->state().activePane, pane);
    }
    // Real key events are used because setText would not emit textEdited, the signal that tells
    // typing from filling by code. Selecting first makes the new text replace the old one instead
    // of being added to it.
    void type(const QString& key, const QString& text) {
        QLineEdit* e = edit(key);
        QVERIFY2(e, qPrintable(key));
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // A click on a disabled button does nothing, so the tests of blocked saves can press it as
    // well and then check that no request was made.
    void pressSave() {
        QPushButton* save = f.find<QPushButton>(QStringLiteral("systemSaveSettings"));
        QVERIFY(save);
        QTest::mouseClick(save, Qt::LeftButton);
    }
    // The size is turned into an int because QCOMPARE wants the same type on both sides and the
    // expected counts are plain int literals.
    int posts(const QString& path) { return int(f.server().requests("POST", path).size()); }
    int gets(const QString& path) { return int(f.server().requests("GET", path).size()); }

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also after a failed one. The
    // clock is process-wide state that one test fixes, so it has to be put back here or later
    // tests would run on that date.
    void cleanup() {
        f.tearDown();
        Clock::reset();
    }

    // Each page opens under its header and loads only what it shows.
    void pagesOpen_data() {
        // The shared columns are added first, so each row below gives four values for them and
        // then its own two counts. Adding a column above this call would shift every row.
        f.pageColumns();
        QTest::addColumn<int>("settingsGets");
        QTest::addColumn<int>("binGets");
        QTest::newRow("settings") << "settings"
                                  << "settings"
                                  << "School Settings" << QStringList{"Save Changes"} << 1 << 0;
        QTest::newRow("backups") << "backups"
                                 << "backups"
                                 << "Data Backups" << QStringList{"Generate Backup"} << 0 << 0;
        QTest::newRow("bin") << "bin"
                             << "bin"
                             << "Bin / Deleted Items" << QStringList{"Export"} << 0 << 1;
        QTest::newRow("reports") << "reports"
                                 << "reports"
                                 << "Reports Center" << QStringList{"Export"} << 0 << 0;
        // A key that names no page still shows the settings page, but with both counts at zero:
        // falling back to it starts no load.
        QTest::newRow("unknown key") << "elsewhere"
                                     << "settings"
                                     << "School Settings" << QStringList{"Save Changes"} << 0 << 0;
    }
    void pagesOpen() {
        QFETCH(QString, key);
        QFETCH(int, settingsGets);
        QFETCH(int, binGets);
        QVERIFY(open(key));
        // A request that should not happen cannot be waited for, so the counts are compared only
        // after this wait on the request count.
        Waits::quiet([this] { return f.server().requestCount(); });
        f.verifyPage(f.screen->currentPage());
        QCOMPARE(gets("/system/settings"), settingsGets);
        QCOMPARE(gets("/system/bin"), binGets);
        // The total catches a request to any other path, which the two separate counts would miss.
        QCOMPARE(f.server().requestCount(), settingsGets + binGets);
    }

    // The answer fills the form: texts as sent, whole reals without ".0", on/off in every spelling,
    // codes outside the choices held with no choice shown.
    void settingsLoadIntoTheForm() {
        QVERIFY(openSettings());
        QTRY_COMPARE(edit("name")->text(), QString("Morvesk Public School"));
        // The answer holds the number 302006; the form keeps a pin code as text.
        QCOMPARE(edit("pin_code")->text(), QString("302006"));
        QCOMPARE(edit("adm_start_value")->text(), QString("5"));
        QCOMPARE(edit("emp_padding")->text(), QString("3"));
        const SchoolSettingsForm& form = f.screen->state().form;
        // Reads on from the text "1" in the answer, as the admin flag below does from the text
        // "true" and the staff flag from the number 0.
        QVERIFY(form.flag("adm_reset"));
        QVERIFY(!form.flag("emp_reset")); // missing: the built-in off stays
        QVERIFY(form.flag("school_admin_login_otp"));
        QVERIFY(!form.flag("school_staff_login_otp"));
        QCOMPARE(setting<QComboBox>("setting_emp_format")->currentIndex(), -1);
        // The unknown code stays in the form although the combo box shows nothing, so a save can
        // send it back instead of replacing it with a choice nobody made.
        QCOMPARE(form.text("emp_format"), QString("prefix_class_num"));
        QCOMPARE(setting<QPlainTextEdit>("setting_idcard_back_instructions")->toPlainText(),
                 QString("Line one\nLine two"));
        // The answer's accent colour is #2563eb, and the matching swatch has to be the checked
        // one.
        QVERIFY(setting<QPushButton>("systemSwatch_Blue")->isChecked());
        QVERIFY(settings()->saveButton()->isEnabled());
        QVERIFY(!f.find<QLabel>("systemSettingsErrorText")->isVisible());
    }

    // One POST with every member in order, texts trimmed, numbers whole, held codes unchanged, and
    // no login OTP switch; the server's message is shown.
    void saveSendsTheWholeForm() {
        QVERIFY(openSettings());
        // The spaces around both typed values are there to show the trimming: the name goes out as
        // "Morvesk High" and " 12 " as the number 12.
        type("name", "  Morvesk High  ");
        type("emp_start_value", " 12 ");
        pressSave();
        QTRY_COMPARE(posts("/system/settings"), 1);
        const RecordedRequest sent = f.server().requests("POST", "/system/settings").front();
        // The key lets a server recognise a repeated send of the same save, so a save without one
        // could be carried out twice.
        QVERIFY(!sent.header("Idempotency-Key").isEmpty());
        // The order is read from the raw body, because a parsed JSON object need not keep its
        // members in the order they were sent.
        QCOMPARE(keysOf(sent.body), saveKeys());
        const Json body = sent.json();
        QCOMPARE(dumped(body["name"]), dumped(Json("Morvesk High")));
        // This field was not touched. It was loaded as 5.0 and has to go out as the integer 5,
        // which only the comparison of dumped text can tell apart.
        QCOMPARE(dumped(body["adm_start_value"]), dumped(Json(5)));
        QCOMPARE(dumped(body["emp_start_value"]), dumped(Json(12)));
        QCOMPARE(dumped(body["emp_padding"]), dumped(Json(3)));
        QCOMPARE(dumped(body["emp_format"]), dumped(Json("prefix_class_num")));
        QCOMPARE(dumped(body["idcard_accent_color"]), dumped(Json("#2563eb")));
        QCOMPARE(dumped(body["idcard_orientation"]), dumped(Json("diagonal")));
        // On/off settings are posted as 1 and 0, not as true and false. The second one was missing
        // from the answer and goes out with its built-in off.
        QCOMPARE(dumped(body["adm_reset"]), dumped(Json(1)));
        QCOMPARE(dumped(body["emp_reset"]), dumped(Json(0)));
        QCOMPARE(dumped(body["pin_code"]), dumped(Json("302006")));
        QTRY_COMPARE(f.toast(), QString("Settings saved successfully"));
        QVERIFY(!f.toastIsError());
        // A successful save makes the form as sent the new point of comparison, so leaving the
        // page and coming back asks nothing.
        QVERIFY(!f.screen->state().hasUnsavedEdits());
    }

    // The first column picks how the save fails and the second is the exact toast. The three cases
    // differ in how far the request gets: refused by the server, held back because the device is
    // offline, or sent to a server that is gone.
    void saveRefusedKeepsTheEdits_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::newRow("refused") << "refused"
                                 << "The school's name is required.";
        QTest::newRow("offline") << "offline" << SystemStore::offlineText;
        // The network is up but the server refuses the connection: told as not saved, never the
        // bare reason, and the badge leaves "synced".
        QTest::newRow("server down")
            << "server down"
            << "Not saved: the server could not be reached (Connection refused). Try "
               "again when it can be reached.";
    }
    void saveRefusedKeepsTheEdits() {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        QVERIFY(openSettings());
        // The edit is made while everything still works and the connection is broken after it, so
        // the save starts from a ready form with its button on.
        type("city", "Udaipur");
        if (how == QLatin1String("offline"))
            f.cutNetwork();
        else if (how == QLatin1String("server down"))
            f.server().stop();
        else
            f.server().enqueue(
                "POST", "/system/settings",
                ScriptedResponse::json(422, Json{{"message", "The school's name is required."}}));
        pressSave();
        QTRY_COMPARE(f.toast(), expected);
        QVERIFY(f.toastIsError());
        // The request is recorded only in the refused case; in the other two it never reaches the
        // server.
        QCOMPARE(posts("/system/settings"), how == QLatin1String("refused") ? 1 : 0);
        // Being offline does not count as a sync error. The status changes to an error just when
        // the network is up and the server cannot be reached.
        QCOMPARE(f.store().syncService().status() == SyncStatus::syncError,
                 how == QLatin1String("server down"));
        // A failed save must not reload or reset the form: the typed city stays, still counts as
        // unsaved, and the button comes back on so the user can try again.
        QCOMPARE(edit("city")->text(), QString("Udaipur"));
        QVERIFY(f.screen->state().hasUnsavedEdits());
        // The toast comes with the state; the page shows it on a later turn of the event loop.
        QTRY_VERIFY(settings()->saveButton()->isEnabled());
    }

    // Until a load has read the whole settings, both save buttons are off, the reason is shown and
    // the form holds no invented contact or bank details.
    void saveWaitsForAFullLoad_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");
        QTest::newRow("server error") << 500 << "{\"message\":\"Database unavailable\"}";
        QTest::newRow("payment details not an object")
            << 200 << "{\"school\":{\"name\":\"A\"},\"payment_settings\":[],\"admin_otp_enabled\":false}";
        QTest::newRow("not an object") << 200 << "[1,2]";
    }
    void saveWaitsForAFullLoad() {
        QFETCH(int, status);
        QFETCH(QString, answer);
        // Scripted by hand because open() answers the settings request with status 200, and one
        // row here needs a 500.
        QVERIFY(f.setUpLists(QStringLiteral("system"), {}));
        f.server().on("GET", "/system/settings",
                      ScriptedResponse::json(status, Json::parse(answer.toStdString())));
        // Both conditions are needed: the request shows that the load began and the zero count
        // shows that it ended.
        QVERIFY(f.openScreen("settings", 1280, 900, [this] {
            return gets("/system/settings") == 1 && f.screen->state().settingsLoads == 0;
        }));
        QVERIFY(!settings()->saveButton()->isEnabled());
        QVERIFY(!settings()->header()->actionButton()->isEnabled());
        auto* error = f.find<QLabel>("systemSettingsErrorText");
        QVERIFY(error->isVisible());
        if (status == 500)
            QVERIFY2(error->text().contains("Database unavailable"), qPrintable(error->text()));
        // Looking up each field walks through the panes, so this also builds the payment pane and
        // shows that it is filled with nothing.
        for (const char* key : {"payment_bank_name", "payment_account_number", "payment_ifsc_code",
                                "payment_account_holder", "payment_upi_id", "email", "principal_name"})
            QCOMPARE(edit(key)->text(), QString());
        // A load that is refused still fills in what it could read. The row with a school shows
        // "A", while the 500 and the "[1,2]" answers leave the name empty.
        QCOMPARE(edit("name")->text(), QString(status == 200 && answer.contains("school") ? "A" : ""));
        // The header's button is off too; pressing it sends nothing.
        QCoro::waitFor(f.screen->saveSettings());
        QCOMPARE(posts("/system/settings"), 0);
    }

    // Settings that could not be loaded offline load by themselves once the connection is back: the
    // banner goes without a Retry.
    void settingsBannerGoesOnReconnect() {
        QVERIFY(f.setUpLists(QStringLiteral("system"), {}));
        f.server().on("GET", "/system/settings", ScriptedResponse::json(200, settingsView()));
        // The connection has to be down before the screen opens, or the first load would succeed
        // and there would be no banner to clear.
        f.signedIn.setOnline(false);
        QVERIFY(f.openScreen("settings", 1280, 900, [this] {
            return f.screen->currentPage() != nullptr && f.screen->state().settingsLoads == 0 &&
                   !f.screen->state().settingsError.isEmpty();
        }));
        auto* error = f.find<QLabel>("systemSettingsErrorText");
        QTRY_VERIFY(error->isVisible());
        QVERIFY(!settings()->saveButton()->isEnabled());
        f.signedIn.setOnline(true);
        QCoro::waitFor(f.signedIn.sync().syncAll()); // what a reconnection starts
        // No button is pressed between the sync and this check, so the reload can have come only
        // from the connection's return.
        QTRY_VERIFY(!error->isVisible());
        QVERIFY(f.screen->state().settingsError.isEmpty());
        QTRY_VERIFY(settings()->saveButton()->isEnabled());
        QCOMPARE(edit("name")->text(), QStringLiteral("Morvesk Public School"));
    }

    // A load that lacks a group the form shows, brings no settings object, or holds a member of
    // another form keeps both save buttons off with the reason; nothing is sent, and no field shows
    // a member's JSON text.
    void incompleteLoadsAreNeverSaved_data() {
        QTest::addColumn<QString>("change"); // what is done to the full settings
        QTest::addColumn<QString>("reason"); // part of the message shown
        // Each change is a verb and a path that the test below takes apart: "list
        // admission_setting.prefix" means that the prefix in that group becomes a list. A path
        // without a dot means the whole group.
        QTest::newRow("payment details missing") << "drop payment_settings"
                                                 << "payment_settings";
        QTest::newRow("id card settings null") << "null id_card_settings"
                                               << "id_card_settings";
        QTest::newRow("e-mail an object") << "object school.email"
                                          << "school.email";
        QTest::newRow("prefix a list") << "list admission_setting.prefix"
                                       << "admission_setting.prefix";
        QTest::newRow("prefix missing") << "drop employee_setting.prefix"
                                        << "employee_setting.prefix";
        // An empty list is the empty object (as array-based encoders write it): a view without
        // its members, which is no view of the settings.
        QTest::newRow("data an empty list") << "empty data"
                                            << "The server's answer holds no view.";
    }
    void incompleteLoadsAreNeverSaved() {
        QFETCH(QString, change);
        QFETCH(QString, reason);
        Json answer = settingsView();
        Json& view = answer["data"];
        // For "drop employee_setting.prefix" the first word is the verb "drop" and the path has
        // two parts, the group and its member. With one part, as in "null id_card_settings", the
        // branches below act on the group itself.
        const QStringList words = change.split(u' ');
        const QStringList path = words.last().split(u'.');
        // Indexing adds a null member when the name is absent. That happens only for "empty data",
        // whose branch then replaces all of "data", so both references are dead from there on and
        // must not be used.
        Json& group = view[toStd(path.first())];
        if (change == "empty data")
            answer["data"] = Json::array();
        else if (path.size() == 1 && words.first() == "drop")
            view.erase(toStd(path.first()));
        else if (path.size() == 1)
            group = nullptr;
        else if (words.first() == "drop")
            group.erase(toStd(path.last()));
        else
            group[toStd(path.last())] =
                words.first() == "object" ? Json{{"address", "x"}} : Json::array({"A"});
        // Succeeds although the load is refused, because the helper accepts a stated reason in
        // place of a ready form.
        QVERIFY(openSettings(answer));
        QVERIFY(!settings()->saveButton()->isEnabled());
        QVERIFY(!settings()->header()->actionButton()->isEnabled());
        auto* error = f.find<QLabel>("systemSettingsErrorText");
        QTRY_VERIFY(error->isVisible());
        QVERIFY2(error->text().contains(reason), qPrintable(error->text()));
        // An object or a list in place of a text must not end up in the field as its JSON text,
        // which a later save would store as the real value.
        QVERIFY2(!edit("email")->text().contains(u'{'), qPrintable(edit("email")->text()));
        QVERIFY(!edit("adm_prefix")->text().contains(u'['));
        // An edit is made first so that there is something to save. The save is then tried both
        // ways, by the button and by a direct call, and neither may send anything.
        type("city", "Udaipur");
        pressSave();
        QCoro::waitFor(f.screen->saveSettings());
        Waits::quiet([this] { return f.server().requestCount(); });
        QCOMPARE(posts("/system/settings"), 0);
    }

    // A member the server sends as null is loaded as empty, never as a built-in value.
    void nullMembersLoadEmpty() {
        SchoolSettingsForm form;
        Json answer = settingsView();
        answer["data"]["admission_setting"]["prefix"] = nullptr;
        answer["data"]["school"]["email"] = Json{{"address", "x"}};
        // The earlier text tells the two cases apart: a member of the wrong type leaves the form's
        // text as it was, while null replaces it with an empty one.
        form.setText("email", "kept");
        QVERIFY(form.apply(answer));
        QCOMPARE(form.text("adm_prefix"), QString());
        QCOMPARE(form.text("email"), QString("kept"));
        // The wrong type is reported by its path, group first. Null counts as a proper value, so
        // once the e-mail is null nothing is incomplete; an answer that is a list altogether is
        // reported as "settings".
        QCOMPARE(SchoolSettingsForm::incompletePart(answer), QString("school.email"));
        answer["data"]["school"]["email"] = nullptr;
        QCOMPARE(SchoolSettingsForm::incompletePart(answer), QString());
        QCOMPARE(SchoolSettingsForm::incompletePart(Json::array()), QString("settings"));
    }

    // A flip sends only its own request; a refused flip puts the switch back.
    void otpSwitches_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("refused");
        QTest::newRow("admin off") << "systemAdminOtp"
                                   << "school_admin_login_otp" << false;
        QTest::newRow("staff on, refused") << "systemStaffOtp"
                                           << "school_staff_login_otp" << true;
    }
    void otpSwitches() {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(bool, refused);
        QVERIFY(openSettings());
        // The pane is set in the state and announced by hand, without a click, so the page has to
        // follow the state. The switches are on the pane numbered 4, the last of the five.
        f.screen->state().activePane = 4;
        f.screen->stateChanged();
        QCheckBox* toggle = nullptr;
        // The pane is built on a later turn, so the lookup is repeated inside the condition and
        // leaves the pointer set once it passes.
        QTRY_VERIFY((toggle = f.find<QCheckBox>(name)) != nullptr && toggle->isVisible());
        // The sample settings have the admin switch on and the staff switch off, so the first row
        // turns one off and the second tries to turn one on.
        const bool before = toggle->isChecked();
        const auto word = [](bool on) { return on ? QString("On") : QString("Off"); };
        QCOMPARE(toggle->text(), word(before));
        if (refused)
            f.server().enqueue(
                "POST", "/system/settings/toggle-otp",
                ScriptedResponse::json(403, Json{{"message", "Only the school admin may change this."}}));
        toggle->click();
        QCOMPARE(f.screen->state().form.flag(key), !before); // at once, before the answer
        QTRY_COMPARE(posts("/system/settings/toggle-otp"), 1);
        // Compared byte by byte, so member order and number form count too. The first row expects
        // {"key":"school_admin_login_otp","enabled":0}.
        const QByteArray expected =
            QByteArray("{\"key\":\"") + key.toLatin1() + "\",\"enabled\":" + (before ? "0" : "1") + "}";
        QCOMPARE(f.server().requests("POST", "/system/settings/toggle-otp").front().body, expected);
        QTRY_VERIFY(!f.toast().isEmpty());
        QCOMPARE(f.toastIsError(), refused);
        // The form was changed before the answer came, so a refusal has to undo that change; after
        // a success it simply stays.
        QCOMPARE(f.screen->state().form.flag(key), refused ? before : !before);
        // The toast comes with the state; the page shows it on a later turn of the event loop.
        QTRY_COMPARE(toggle->isChecked(), refused ? before : !before);
        QCOMPARE(toggle->text(), word(refused ? before : !before));
        // A switch is stored by its own request, so a flip must neither mark the form as edited
        // nor send the whole form.
        QVERIFY(!f.screen->state().hasUnsavedEdits());
        QCOMPARE(posts("/system/settings"), 0);
    }

    // A number that is not whole is refused under its field; nothing is sent.
    void numbersMustBeWhole() {
        QVERIFY(openSettings());
        type("adm_padding", "4.5");
        // Typing left the pane with the field chosen. Going back to the first pane makes the check
        // below mean something: the failed save itself has to bring pane 1 to the front.
        choosePane(0);
        pressSave();
        QTRY_VERIFY(f.toastIsError());
        QCOMPARE(f.toast(), QString("Zero Padding Width must be a whole number."));
        QCOMPARE(f.screen->state().activePane, 1);
        // The input's direct parent is the form field that carries the error text, so the layout
        // inside FormField matters to this cast.
        auto* field = qobject_cast<FormField*>(edit("adm_padding")->parentWidget());
        QVERIFY(field);
        QTRY_COMPARE(field->error(), QString("Zero Padding Width must be a whole number."));
        QCOMPARE(posts("/system/settings"), 0);
        type("adm_padding", "5.0");
        // Compared at once, without a retry: typing clears the error right away. "5.0" is accepted
        // because its value is whole, and it is sent as 5.
        QCOMPARE(field->error(), QString());
        pressSave();
        QTRY_COMPARE(posts("/system/settings"), 1);
        QCOMPARE(dumped(f.server().requests("POST", "/system/settings").front().json()["adm_padding"]),
                 dumped(Json(5)));
    }

    // Coming back to the settings asks before unsaved edits are replaced.
    void returningAsksBeforeDroppingEdits_data() {
        QTest::addColumn<bool>("discard");
        QTest::newRow("keep") << false;
        QTest::newRow("discard") << true;
    }
    void returningAsksBeforeDroppingEdits() {
        QFETCH(bool, discard);
        QVERIFY(openSettings());
        type("name", "Half typed");
        // Leaving with unsaved edits asks nothing. The question comes on the way back, when a
        // reload would overwrite them.
        f.screen->setSubpage("backups");
        f.screen->setSubpage("settings");
        AlertDialog* ask = nullptr;
        QTRY_VERIFY((ask = f.findAnywhere<AlertDialog>("systemUnsavedSettings")) != nullptr);
        // No second request may go out while the question is open, or its answer could replace the
        // edits before the user has chosen.
        QCOMPARE(gets("/system/settings"), 1);
        auto* button = f.findAnywhere<QPushButton>(discard ? "systemDiscardEdits" : "systemKeepEdits");
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // Discarding starts the second load and its answer replaces the typed name. Keeping must
        // start no load, which again can be told only after the requests have settled.
        if (discard) {
            QTRY_COMPARE(gets("/system/settings"), 2);
            QTRY_COMPARE(edit("name")->text(), QString("Morvesk Public School"));
        } else {
            Waits::quiet([this] { return f.server().requestCount(); });
            QCOMPARE(gets("/system/settings"), 1);
            QCOMPARE(edit("name")->text(), QString("Half typed"));
        }
    }

    // Without edits the settings load again on return, and the chosen pane stays.
    void returningWithoutEditsReloads() {
        QVERIFY(openSettings());
        f.screen->state().activePane = 3;
        f.screen->setSubpage("bin");
        f.screen->setSubpage("settings");
        // The second request shows that the return was handled, so the missing dialog below is a
        // real result and not just an early look.
        QTRY_COMPARE(gets("/system/settings"), 2);
        QVERIFY(!f.findAnywhere<AlertDialog>("systemUnsavedSettings"));
        QCOMPARE(f.screen->state().activePane, 3);
    }

    // The settings page comes without a pane: the chosen one is built after its first frame, also
    // while the settings load, and shown once they are in.
    void firstPaneFollowsTheFirstFrame() {
        QVERIFY(f.setUpLists(QStringLiteral("system"), {}));
        // The answer is held at the server so that the loading state lasts until the test lets it
        // go; an immediate answer would make the checks in between depend on timing.
        f.server().on("GET", "/system/settings",
                      ScriptedResponse::heldUntilReleased(ScriptedResponse::json(200, settingsView())));
        // The window is put together here instead of by openScreen, because the first checks have
        // to run right after the constructor, before any turn of the event loop could build the
        // pane.
        f.newWindow();
        f.screen = new SystemScreen(f.signedIn.context(), QStringLiteral("settings"), f.window.get());
        QVERIFY(f.find<QWidget>("systemSettingsNavCard"));
        QVERIFY(!f.find<QWidget>("systemSettingsPane_0"));
        f.window->layout()->addWidget(f.screen);
        f.window->resize(1280, 900);
        f.window->show();
        QTRY_VERIFY(f.find<QWidget>("systemSettingsPane_0"));
        QTRY_COMPARE(f.server().heldCount(), 1);
        QVERIFY(f.screen->state().settingsLoads > 0);
        // Being built and being shown are separate steps: the pane exists by now but stays hidden
        // until the settings are in.
        QVERIFY(!f.find<QWidget>("systemSettingsPane_0")->isVisible());
        f.server().releaseHeld();
        QTRY_VERIFY(f.screen->state().settingsReady);
        QTRY_VERIFY(f.find<QWidget>("systemSettingsPane_0")->isVisible());
        QCOMPARE(f.find<QLineEdit>("setting_name")->text(), QString("Morvesk Public School"));
    }

    // While the settings load no pane is shown and only the chosen one may be built; each other pane
    // is built when first chosen, filled from the form. What was typed stays across panes.
    void panesAreBuiltWhenFirstShown() {
        QVERIFY(f.setUpLists(QStringLiteral("system"), {}));
        f.server().on("GET", "/system/settings",
                      ScriptedResponse::heldUntilReleased(ScriptedResponse::json(200, settingsView())));
        QVERIFY(f.openScreen("settings", 1280, 900, [this] { return f.screen->currentPage() != nullptr; }));
        QTRY_COMPARE(f.server().heldCount(), 1);
        QVERIFY(f.screen->state().settingsLoads > 0);
        QVERIFY(f.find<QLabel>("systemSettingsLoading")->isVisible());
        for (int pane = 0; pane < 5; ++pane) {
            auto* built = f.find<QWidget>(QStringLiteral("systemSettingsPane_") + QString::number(pane));
            // The chosen pane may or may not be built by now, depending on when the first frame
            // came, so it just has to be out of sight. The others must not exist at all.
            QVERIFY(pane == 0 ? !built || !built->isVisible() : !built);
        }
        f.server().releaseHeld();
        QTRY_VERIFY(f.screen->state().settingsReady);
        // Uses the plain lookup instead of edit(), which would click through the panes to find a
        // missing field and so build the very panes this test expects to be absent.
        QTRY_VERIFY(f.find<QLineEdit>("setting_name") && f.find<QLineEdit>("setting_name")->isVisible());
        QCOMPARE(f.find<QLineEdit>("setting_name")->text(), QString("Morvesk Public School"));
        QVERIFY(!f.find<QLineEdit>("setting_payment_upi_id"));
        type("city", "Udaipur");
        choosePane(2);
        // Looked up without a retry, so choosing a pane has to build it before the click returns.
        // Its text comes from the form, which was loaded before this widget existed.
        auto* upi = f.find<QLineEdit>("setting_payment_upi_id");
        QVERIFY(upi);
        QVERIFY(upi->isVisible());
        QCOMPARE(upi->text(), QString("school@sbi"));
        QVERIFY(!f.find<QLineEdit>("setting_name")->isVisible());
        choosePane(0);
        QCOMPARE(edit("city")->text(), QString("Udaipur"));
        QVERIFY(!upi->isVisible());
    }

    // The rows expected here follow from the sample bin: three students, one staff member and one
    // receipt, with the table showing one segment at a time and the three counts always showing
    // them all.
    void binShowsItsSegmentsWithOneSearch() {
        QVERIFY(open("bin"));
        auto* page = f.page<RecordsBinPage>();
        QTRY_COMPARE(page->table()->rowCount(), 3);
        QCOMPARE(f.text("systemBinCount_0"), QString("3"));
        QCOMPARE(f.text("systemBinCount_1"), QString("1"));
        QCOMPARE(f.text("systemBinCount_2"), QString("1"));
        QCOMPARE(ScreenDrivers::cellText(page->table(), 0, 2), QString("Rakesh"));
        QCOMPARE(ScreenDrivers::cellText(page->table(), 0, 3), QString("not a date"));
        // The second entry has neither a user nor a date, so the table falls back to "System" and
        // "Recent". The third is the bare 7, which still gets a row, with "Student deleted" as its
        // text.
        QCOMPARE(ScreenDrivers::cellText(page->table(), 1, 2), QString("System"));
        QCOMPARE(ScreenDrivers::cellText(page->table(), 1, 3), QString("Recent"));
        QCOMPARE(ScreenDrivers::cellText(page->table(), 2, 1), QString("Student deleted"));
        // The search ignores case: "adm" finds "ADM-0041" in the first entry and nothing in the
        // other two. The segment's count stays at 3, since it tells what the bin holds and not
        // what the search leaves.
        QTest::keyClicks(page->table()->searchBox(), "adm");
        QCOMPARE(page->table()->rowCount(), 1);
        QCOMPARE(page->table()->countLabel(), QString("1 Record"));
        QCOMPARE(f.text("systemBinCount_0"), QString("3"));
        QTest::mouseClick(f.find<QPushButton>("systemBinSegment_2"), Qt::LeftButton);
        // The receipts' search looks at the number and the name only, never the reason.
        QCOMPARE(page->table()->searchBox()->text(), QString("adm"));
        QCOMPARE(page->table()->rowCount(), 0);
        page->table()->searchBox()->clear();
        QTest::keyClicks(page->table()->searchBox(), "rcp");
        QCOMPARE(page->table()->rowCount(), 1);
        QCOMPARE(page->table()->countLabel(), QString("1 Receipt"));
        // Amounts get two decimals, so 1500 shows as ₹1500.00, and the next column shows ₹0.00
        // instead of staying blank. The date 2026-11-18 is written out in the last check.
        QCOMPARE(ScreenDrivers::cellText(page->table(), 0, 3), QString("₹1500.00"));
        QCOMPARE(ScreenDrivers::cellText(page->table(), 0, 4), QString("₹0.00"));
        QCOMPARE(ScreenDrivers::cellText(page->table(), 0, 7), QString("18 Nov, 2026"));
        // The segment and search stay across pages; the bin loads again on return.
        f.screen->setSubpage("backups");
        f.screen->setSubpage("bin");
        QTRY_COMPARE(gets("/system/bin"), 2);
        // The page pointer from before the switch is used again below, so this test needs the page
        // to live on while another one is shown.
        QCOMPARE(f.screen->state().binSegment, RecordsBin::Segment::Receipts);
        QCOMPARE(page->table()->searchBox()->text(), QString("rcp"));
    }

    // A failed load keeps the lists; a list the answer leaves out keeps what it held.
    void binLoadsReplaceOnlyWhatCame() {
        QVERIFY(open("bin"));
        QTRY_COMPARE(f.screen->state().bin.students->size(), size_t(3));
        // The queued failure serves one request, and waitFor returns when that load has ended, so
        // the unchanged size is the result of the failure and not of an early look.
        f.server().enqueue("GET", "/system/bin", ScriptedResponse::json(500, Json{{"message", "down"}}));
        QCoro::waitFor(f.screen->loadBin());
        QCOMPARE(f.screen->state().bin.students->size(), size_t(3));
        f.server().enqueue("GET", "/system/bin",
                           ScriptedResponse::json(200, Json::parse("{\"deleted_students\":[]}")));
        QCoro::waitFor(f.screen->loadBin());
        // An empty list in the answer is real information and clears the students. The staff and
        // receipts are not mentioned at all, so they keep one entry each.
        QCOMPARE(f.screen->state().bin.students->size(), size_t(0));
        QCOMPARE(f.screen->state().bin.staff->size(), size_t(1));
        QCOMPARE(f.screen->state().bin.receipts->size(), size_t(1));
    }

    // An answer to an earlier load that comes after the answer to a later one is not shown; the
    // search finds what the shown lists hold.
    void binShowsTheLatestAnswer() {
        QVERIFY(open("bin"));
        QTRY_COMPARE(f.screen->state().bin.total(), 5);
        // Taken before the first of the two loads, so the wait below is for that load's own
        // request and not for the one made on opening.
        const int before = f.server().requestCount();
        f.server().enqueue(
            "GET", "/system/bin",
            ScriptedResponse::heldUntilReleased(ScriptedResponse::json(
                200, Json::parse(
                         R"({"deleted_students":[{"id":1,"description":"Student record deleted: Old"}]})"))));
        bool earlierDone = false;
        bool laterDone = false;
        // waitFor would block here on the held answer, so the end of the load is noted by a
        // callback instead.
        QCoro::connect(f.screen->loadBin(), f.screen, [&earlierDone] { earlierDone = true; });
        // The first request has to take the held answer before the next one is queued. Without
        // these two waits the second load could be given the held answer and the order would be
        // reversed.
        QVERIFY(f.server().waitForRequests(before + 1));
        QTRY_COMPARE(f.server().heldCount(), 1);
        f.server().enqueue("GET", "/system/bin",
                           ScriptedResponse::json(200, Json::parse(R"({"deleted_students":[
            {"id":2,"description":"Student record deleted: Newer One"},
            {"id":3,"description":"Student record deleted: Newer Two"}]})")));
        QCoro::connect(f.screen->loadBin(), f.screen, [&laterDone] { laterDone = true; });
        QTRY_VERIFY(laterDone);
        QVERIFY(!earlierDone);
        // The late answer holds one student and the shown one two, so the size of 2 tells which of
        // them was kept.
        f.server().releaseHeld();
        QTRY_VERIFY(earlierDone);
        QCOMPARE(f.screen->state().bin.students->size(), size_t(2));
        // A load whose answer is dropped still has to be counted as ended, or the bin would seem
        // to be loading for ever.
        QCOMPARE(f.screen->state().binLoads, 0);
        auto* page = f.page<RecordsBinPage>();
        QTRY_COMPARE(page->table()->rowCount(), 2);
        QCOMPARE(f.text("systemBinCount_0"), QString("2"));
        QTest::keyClicks(page->table()->searchBox(), "two");
        QCOMPARE(page->table()->rowCount(), 1);
        QCOMPARE(ScreenDrivers::cellText(page->table(), 0, 1), QString("Student record deleted: Newer Two"));
        // The key is added to what is already there, so the search is now "twox" and matches
        // nothing.
        QTest::keyClicks(page->table()->searchBox(), "x");
        QCOMPARE(page->table()->rowCount(), 0);
    }

    // The refresh control reloads the bin; the export copies the lists as fetched.
    void binRefreshAndExport() {
        QVERIFY(open("bin"));
        QTRY_COMPARE(f.screen->state().bin.total(), 5);
        QTest::mouseClick(f.screen->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(gets("/system/bin"), 2);
        // The refresh control is told by the current page what to reload; on the bin it must leave
        // the dashboard figures alone.
        QCOMPARE(gets("/dashboard/stats"), 0);
        QTest::mouseClick(f.screen->currentPage()->header()->exportButton(), Qt::LeftButton);
        QVERIFY(f.dialog("exportCsv"));
        const QString csv = QGuiApplication::clipboard()->text();
        const QStringList lines = csv.split(u'\n', Qt::SkipEmptyParts);
        // One heading and five records: three students, one staff member and one receipt, in that
        // order. That puts the staff record at index 4 and the receipt at index 5.
        QCOMPARE(lines.size(), 6);
        // The text starts with the byte order mark U+FEFF, by which spreadsheet programs recognise
        // UTF-8. The heading is written without quotes and the records with them.
        QCOMPARE(lines[0], QString(QChar(0xFEFF)) + QString("Log ID,Action Details,Deleted By,Deleted On"));
        QCOMPARE(
            lines[1],
            QString("\"41\",\"Student record deleted: Rahul Vyas, ADM-0041\",\"Rakesh\",\"not a date\""));
        QCOMPARE(lines[4],
                 QString("\"13\",\"Staff profile deleted: Suresh, EMP-0013\",\"System\",\"Recent\""));
        QVERIFY2(lines[5].startsWith("\"900\",\"Cancelled receipt RCP-900 for Isha K"), qPrintable(lines[5]));
        QVERIFY(csv.count("BIN-00") == 0);
        // Looks the dialog up on each call, because the dialog is closed and opened again below
        // and a kept pointer would refer to the old one.
        const auto subtitle = [this] {
            QLabel* label = f.dialog("exportCsv")->findChild<QLabel*>(QStringLiteral("dialogSubtitle"));
            return label ? label->text() : QString();
        };
        QCOMPARE(subtitle(), QString("5 audit records exported (all segments)"));
        // With a search typed the export still holds every record, and says so.
        f.dialog("exportCsv")->closeWith();
        // The old dialog has to be gone before the export is pressed again, or the next lookup
        // could find it and read the old subtitle.
        QTRY_VERIFY(!f.dialog("exportCsv"));
        QTest::keyClicks(f.page<RecordsBinPage>()->table()->searchBox(), "rahul");
        QCOMPARE(f.page<RecordsBinPage>()->table()->rowCount(), 1);
        QTest::mouseClick(f.screen->currentPage()->header()->exportButton(), Qt::LeftButton);
        QVERIFY(f.dialog("exportCsv"));
        QCOMPARE(subtitle(), QString("5 audit records exported (all segments; the search does not apply)"));
        QCOMPARE(QGuiApplication::clipboard()->text(), csv);
    }

    // The backups page shows marked samples and its actions say they are not available.
    void backupsClaimNothing() {
        QVERIFY(open("backups"));
        auto* page = f.page<BackupsPage>();
        QTRY_COMPARE(page->table()->rowCount(), 3);
        QVERIFY(f.find<QLabel>("systemBackupsSampleNote")->isVisible());
        // Upper case is typed on purpose: the search has to find the one matching sample whatever
        // the case.
        QTest::keyClicks(page->table()->searchBox(), "SESSION");
        QCOMPARE(page->table()->rowCount(), 1);
        QCOMPARE(page->table()->countLabel(), QString("1 Archive"));
        page->table()->searchBox()->clear();
        QTest::keyClicks(page->table()->searchBox(), "storage");
        QCOMPARE(page->table()->rowCount(), 0);
        page->table()->searchBox()->clear();
        ScreenDrivers::clickNamed(page->table(), 0, 4, "delete");
        QTRY_COMPARE(f.toast(), BackupsPage::deleteText);
        // The row is still there after the delete was pressed, and no request was made in the
        // whole test: the action gives its message and changes nothing.
        QCOMPARE(page->table()->rowCount(), 3);
        QTest::mouseClick(page->header()->actionButton(), Qt::LeftButton);
        QVERIFY(!f.anyDialogOpen());
        QCOMPARE(f.server().requestCount(), 0);
    }

    // Reached in a shown window, the backups table follows the page's first frame (the sample note
    // comes with the page), built once with the search the screen kept.
    void backupsTableFollowsTheFirstFrame() {
        // Another page is opened first so that the window is already on screen when the backups
        // page is created. The search is put into the state before that page exists, so the table
        // can get it only from there.
        QVERIFY(open("settings"));
        f.screen->state().backupSearch = QStringLiteral("session");
        f.screen->setSubpage("backups");
        auto* page = f.page<BackupsPage>();
        // Checked without a retry and directly after the switch: the page has to be there while
        // its table is not yet.
        QVERIFY(page && !page->table());
        QVERIFY(f.find<QLabel>("systemBackupsSampleNote"));
        QTRY_VERIFY(page->table() && page->table()->rowCount() == 1);
        // Exactly one table may exist, which rules out building it once empty and again with the
        // kept search.
        QCOMPARE(f.window->findChildren<AppErpTable*>(QStringLiteral("systemBackupsTable")).size(), 1);
        QCOMPARE(page->table()->countLabel(), QString("1 Archive"));
        page->table()->searchBox()->clear();
        QTRY_COMPARE(page->table()->rowCount(), 3);
    }

    // The reports centre's summary holds only what the store has.
    void reportsCentreFiguresComeFromTheStore() {
        // The date is the same as the one passed to summary() below. The page dates its export by
        // the clock, so without this its CSV could not be compared with the one made here.
        Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        const ReportsCentre::Summary none =
            ReportsCentre::summary(Json::array(), Json::array(), Json::array(), QDate(2026, 12, 15));
        // Empty lists give no rows at all, just the heading line with its line break, instead of
        // rows with zeros.
        QCOMPARE(none.rows, 0);
        QCOMPARE(none.csv, QString(QChar(0xFEFF)) +
                               QString("Report Module,Metric / Description,Value,Status,Generated At\n"));
        const ReportsCentre::Summary some =
            ReportsCentre::summary(Json::parse("[{\"id\":1},{\"id\":2},\"junk\"]"),
                                   Json::parse("[{\"paid_amount\":1200.5},{\"amount\":\"300\"},{\"id\":9}]"),
                                   Json::array(), QDate(2026, 12, 15));
        // Two rows come from three lists: the students, where "junk" is not counted and leaves 2,
        // and the collections. The empty staff list adds no row.
        QCOMPARE(some.rows, 2);
        QVERIFY(some.csv.contains(
            "\"Students Directory\",\"Students on record\",\"2\",\"From synced records\",\"2026-12-15\""));
        // The money collected: the paid amounts; a receipt's "amount" is what was due.
        QVERIFY(some.csv.contains("\"Total Collections (INR)\",\"1200.50\""));
        QVERIFY(!some.csv.contains("Staff"));

        QVERIFY(open("reports"));
        // A pill of its own, beside Settings, Backups and Bin.
        QCOMPARE(f.screen->pillKeys(), QStringList({"settings", "backups", "bin", "reports"}));
        QCOMPARE(f.screen->pill("reports")->text(), QString("Reports Center"));
        QTest::mouseClick(f.find<QPushButton>("systemReportButton_0"), Qt::LeftButton);
        QTRY_VERIFY(f.toast().contains("not available"));
        QTest::mouseClick(f.screen->currentPage()->header()->exportButton(), Qt::LeftButton);
        QVERIFY(f.dialog("exportCsv"));
        // The opened screen has no synced records, so its export equals the empty summary, heading
        // included. Nothing is requested either, since the figures come from the store.
        QCOMPARE(QGuiApplication::clipboard()->text(), none.csv);
        QCOMPARE(f.server().requestCount(), 0);
    }

    // The width is the window's, passed on through open(): one column of cards at 600 and two at
    // 1280.
    void reportCardsFollowTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrow") << 600 << 1;
        QTest::newRow("wide") << 1280 << 2;
    }
    void reportCardsFollowTheWidth() {
        QFETCH(int, width);
        QFETCH(int, columns);
        QVERIFY(open("reports", settingsView(), width));
        QTRY_COMPARE(f.page<ReportsCentrePage>()->columns(), columns);
    }

    // The communication keys go to the main layout as routes.
    void communicationKeysBecomeRoutes() {
        QVERIFY(open("backups"));
        // The spy has to be connected before the key is set, or the signal would be missed.
        QSignalSpy routes(f.screen, &ModuleScreen::routeRequested);
        f.screen->setSubpage("comm_templates");
        QTRY_COMPARE(routes.size(), 1);
        QCOMPARE(routes.front().front().toString(), QString("comm_templates"));
        // The key is handed on and not taken as a page of this screen, so the backups page stays
        // the current one.
        QCOMPARE(f.screen->currentSubpage(), QString("backups"));
    }

    // The CSV preview shows the first 1500 characters; the clipboard holds all of it.
    void csvPreviewIsCut() {
        QVERIFY(open("backups"));
        // The byte order mark and 1600 letters make 1601 characters, so a limit of 1500 has to cut
        // the text while the clipboard copy stays whole.
        const QString csv = QString(QChar(0xFEFF)) + QString(1600, u'x');
        f.screen->showCsvPreview(f.screen, 1, csv, "Bin Audit Logs", "s", "t");
        QVERIFY(f.dialog("exportCsv"));
        QCOMPARE(QGuiApplication::clipboard()->text(), csv);
        auto* shown = f.findAnywhere<QPlainTextEdit>("previewText");
        QVERIFY(shown);
        QCOMPARE(shown->toPlainText().size(), 1500);
    }

    // ---- The settings form without widgets ----

    void onOffSettings_data() {
        QTest::addColumn<QString>("value");
        // The values are written as JSON source, so "1" with its inner quotes is a text and 1
        // without them a number. An empty value means that the member is left out altogether.
        QTest::addColumn<int>("expected"); // -1: left as it was
        QTest::newRow("true") << "true" << 1;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("1.0") << "1.0" << 1;
        QTest::newRow("text 1") << "\"1\"" << 1;
        QTest::newRow("text true") << "\"true\"" << 1;
        QTest::newRow("false") << "false" << 0;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("text 0") << "\"0\"" << 0;
        QTest::newRow("text yes") << "\"yes\"" << 0;
        QTest::newRow("null") << "null" << -1;
        QTest::newRow("missing") << "" << -1;
    }
    void onOffSettings() {
        QFETCH(QString, value);
        QFETCH(int, expected);
        // Both starting values are needed: from off alone, a setting that was left as it was could
        // not be told from one that was set to off.
        for (bool start : {false, true}) {
            SchoolSettingsForm form;
            form.setFlag("emp_reset", start);
            form.setFlag("school_staff_login_otp", start);
            const std::string member = value.isEmpty() ? "" : value.toStdString();
            // The same value is put into a group's member and into a top-level one, so both places
            // are read by the same rule. For the number 1 the view is
            // {"employee_setting":{"reset_session_wise":1},"staff_otp_enabled":1}.
            const Json view =
                Json::parse(value.isEmpty() ? std::string("{\"employee_setting\":{}}")
                                            : "{\"employee_setting\":{\"reset_session_wise\":" + member +
                                                  "},\"staff_otp_enabled\":" + member + "}");
            QVERIFY(form.apply(view));
            const bool want = expected < 0 ? start : expected == 1;
            QCOMPARE(form.flag("emp_reset"), want);
            QCOMPARE(form.flag("school_staff_login_otp"), want);
        }
    }

    void wholeNumbers_data() {
        QTest::addColumn<QString>("text");
        // INT_MIN stands for "no number" in this table, which works because no row expects it as a
        // real result.
        QTest::addColumn<int>("expected"); // INT_MIN: refused
        QTest::newRow("plain") << "12" << 12;
        QTest::newRow("spaces") << " 12 " << 12;
        QTest::newRow("negative") << "-3" << -3;
        QTest::newRow("leading zeros") << "007" << 7;
        QTest::newRow("whole real") << "5.0" << 5;
        QTest::newRow("fraction") << "5.5" << INT_MIN;
        QTest::newRow("text") << "abc" << INT_MIN;
        QTest::newRow("empty") << "" << INT_MIN;
        // 99999999999 is above the largest int, 2147483647, and has to be refused instead of
        // wrapping round to some other number.
        QTest::newRow("too big") << "99999999999" << INT_MIN;
    }
    void wholeNumbers() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        // An absent result means refused. When a number is expected, value_or turns an absent one
        // into INT_MIN, so the comparison fails with a readable value.
        const std::optional<int> n = SchoolSettingsForm::wholeNumber(text);
        if (expected == INT_MIN)
            QVERIFY(!n);
        else
            QCOMPARE(n.value_or(INT_MIN), expected);
    }

    // A group that is neither an object nor null stops the reading there.
    void readingStopsAtABadGroup() {
        SchoolSettingsForm form;
        // The payment group is a plain text, so apply returns false there. What was read before it
        // stays in the form, and what comes after it is not read.
        QVERIFY(!form.apply(Json::parse(R"({"school":{"name":"A"},"admission_setting":{"prefix":"X"},
            "payment_settings":"oops","id_card_settings":{"header_text":"H"},"admin_otp_enabled":false})")));
        QCOMPARE(form.text("name"), QString("A"));
        QCOMPARE(form.text("adm_prefix"), QString("X"));
        QCOMPARE(form.text("idcard_header_text"), QString());
        // The view says false, but that member comes after the bad group, so the flag keeps its
        // built-in value, which is on.
        QVERIFY(form.flag("school_admin_login_otp"));
        // The built-in form holds no invented school, contact or bank details.
        const SchoolSettingsForm fresh;
        // The two prefixes are left out because they are the text fields allowed to start with a
        // value; any other text field has to start empty, including ones added to the table later.
        for (const SchoolSettingsForm::Field& field : SchoolSettingsForm::fields())
            if (field.kind == SchoolSettingsForm::Kind::Text && QByteArray(field.key) != "adm_prefix" &&
                QByteArray(field.key) != "emp_prefix")
                QCOMPARE(fresh.text(field.key), QString());
    }
};

// Makes the main function, which creates the application object and runs the private slots. The
// include after it is needed because a class with Q_OBJECT that is defined in a .cpp file gets its
// meta-object code from the matching .moc file.
QTEST_MAIN(SystemScreenTest)
#include "tst_system_screen.moc"
