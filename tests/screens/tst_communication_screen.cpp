/*
 * Drives the four communication pages (send, templates, credits, logs) in real windows against a
 * scripted HTTP server, and checks what they show, what they send and what they say on failure. A
 * test scripts the server's answers, opens a page through the shared fixture, waits for the load,
 * then works the widgets by object name and compares request bodies, toasts, table rows or
 * clipboard text. The answers must be scripted before a page opens, because opening it starts its
 * load. The JSON constants at the top are shared by the tests, so a change to a value there can
 * shift expectations in several of them.
 */
#include "support/CsvColumns.h"
#include "support/Waits.h"
#include "support/screen/ScreenFixture.h"

#include "core/communication/CommunicationRules.h"
#include "core/storage/LocalStorage.h"
#include "core/utils/PreparedList.h"
#include "providers/school_data/CommunicationStore.h"
#include "screens/communication/CommunicationScreen.h"
#include "screens/communication/CreditsPage.h"
#include "screens/communication/LogsPage.h"
#include "screens/communication/SendMessagePage.h"
#include "screens/communication/TemplatesPage.h"
#include "widgets/forms/CsvImportDialog.h"
#include "widgets/forms/FormField.h"
#include "widgets/frame/LoadFailureBanner.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"

#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

#include <string>
#include <vector>

using namespace ScreenDrivers;
using namespace CommunicationRules;

namespace {

Json parse(const char* text) {
    return Json::parse(text);
}

// The odd values here are deliberate inputs. One section carries a label and the other a
// section_name, email_configured is the number 1 instead of true, whatsapp_configured is false,
// and the SMS balance has a fraction while the other two balances are absent. The tests expect two
// channels, a balance of 99 and zeros for the absent ones, so tidying these values would empty
// those checks.
const char* const kSendData = R"({"data":{
    "classes":[{"id":10,"class_name":"Class 10"},{"id":5,"class_name":"Class 5"}],
    "sections":[{"id":1,"class_id":10,"label":"A - Class 10"},{"id":3,"class_id":5,"section_name":"A"}],
    "templates":[{"id":7,"name":"Absence","type":"WhatsApp","category":"Attendance Alert","subject":null,
                  "message":"{{student_name}} was absent"},
                 {"id":8,"name":"Fees","type":"SMS","category":"Fee Reminder","message":"Pay {{amount}}"}],
    "channels":{"email_configured":1,"sms_configured":true,"whatsapp_configured":false},
    "credits":{"sms_balance":99.9}}})";

// The first template is global and has a numeric id; the second belongs to the school and has a
// text id with a blank in it. The blank makes the delete and import tests prove that the id is
// encoded in the path, as T%201. The order matters too, as tests address the second one as record
// 1.
const char* const kTemplates = R"({"templates":[
    {"id":1,"name":"Fee Due","type":"Internal","category":"Fee Reminder","subject":"Fee due","message":"Dear {{student_name}}","status":"Active","is_global":true},
    {"id":"T 1","name":"Closure","type":"SMS","category":"General","subject":null,"message":"Closed on {{date}}","status":"Inactive","is_global":false}]})";

const char* const kCredits = R"({"credits":{"sms_balance":1450,"whatsapp_balance":0,"email_balance":100000},
    "channels":{"sms_enabled":true,"whatsapp_enabled":true,"email_enabled":1},
    "pending_requests":[{"id":101,"channel":"SMS","requested_credits":5000,"status":"Pending","time_ago":"2 hours ago"}],
    "recent_requests":[{"id":101,"channel":"SMS","requested_credits":5000,"approved_credits":null,"reason":"Fee \u0022Q2\u0022","admin_note":null,"status":"Pending","date":"Sep 23, 2026"},
                       {"id":98,"channel":"WhatsApp","requested_credits":2500,"approved_credits":2500,"reason":"Exams","admin_note":"Approved in full","status":"Approved","date":"Sep 10, 2026"}]})";

// The three logs differ where the log tests look: one Internal and two SMS, a null subject in the
// second, no subject member at all in the third, and an error_log on the second alone. Their order
// is the row order the tests use.
const char* const kLogs = R"({"logs":[
    {"id":101,"date_formatted":"18 Sep 2026","time_formatted":"09:15 AM","type":"Internal","category":"General","subject":"Parent Teacher Meeting on Saturday","message":"PTM","total_recipients":450,"successful":450,"failed":0,"status":"Completed","sent_by":"Admin"},
    {"id":102,"date_formatted":"16 Sep 2026","time_formatted":"02:45 PM","type":"SMS","category":"Fee Reminder","subject":null,"message":"Fee \u0022due\u0022","total_recipients":64,"successful":62,"failed":2,"status":"Completed","sent_by":"Accountant","error_log":"2 numbers rejected"},
    {"id":106,"date_formatted":"05 Sep 2026","time_formatted":"08:30 AM","type":"SMS","category":"General","message":"Happy Teachers Day","total_recipients":38,"successful":0,"failed":38,"status":"Failed","sent_by":"Principal"}]})";

// Adds to the window fixture a signed-in session and a server that answers unscripted paths. One
// instance serves the whole test class, so what a test leaves behind has to be removed by
// tearDown.
struct Fixture : ScreenWindowFixture {
    bool setUp() {
        // Clearing first lets setUp run on a fixture that was used before, so windows or answers
        // of an earlier test do not reach the next one.
        tearDown();
        if (!signedIn.setUp())
            return false;
        // A request that no test scripted gets a definite 404 with a message, so a page that asks
        // for something unexpected shows a failure and does not wait for an answer.
        server().setDefault(ScriptedResponse::json(404, Json{{"message", "Not found"}}));
        return true;
    }
    // The communication screen on `page`, alone in a window.
    CommunicationScreen* open(const QString& page, int width = 1280) {
        // The screen is created inside the fixture's new window before it is shown. Tests that
        // need the state before the first frame, or a window that is already on screen, build the
        // screen themselves.
        auto* screen = new CommunicationScreen(signedIn.context(), page, newWindow());
        if (!showInWindow(screen, width, 900))
            return nullptr;
        return screen;
    }
    // Counts the requests recorded for one method and path, as an int so that it compares with
    // plain literals and can be added to, as in asked + 1. A request is counted when the server
    // has it, which can be before the page has dealt with the answer; tests that need the page's
    // reaction wait for that separately.
    int count(const QByteArray& method, const QString& path) {
        return static_cast<int>(server().requests(method, path).size());
    }
};

QPushButton* button(const Fixture& f, const QString& name) {
    return f.findAnywhere<QPushButton>(name);
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot whose name ends in _data
// to supply the rows of the test it is named after. The init and cleanup slots run around each
// test and each data row, so the shared fixture starts afresh every time.
class CommunicationScreenTest final : public QObject {
    Q_OBJECT

    Fixture f;

    // Opens the send page and returns it once its load has ended, whether it succeeded or failed;
    // null means that the window did not show or that neither outcome came within ten seconds.
    // Callers must therefore check isLoaded themselves, and must script the send data first, or
    // the default 404 ends the load as a failure.
    SendMessagePage* openSend() {
        auto* screen = f.open(QStringLiteral("send"));
        if (!screen)
            return nullptr;
        SendMessagePage* page = screen->sendPage();
        // The banner is tested with isHidden, which reports whether the banner itself was hidden
        // and does not depend on its window being visible.
        return QTest::qWaitFor([page] { return page->isLoaded() || !page->failureBanner()->isHidden(); },
                               10000)
                   ? page
                   : nullptr;
    }

private Q_SLOTS:
    // When this check fails, Qt Test skips the test function, so no test runs on a fixture that is
    // half set up.
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    // The send form shows its channel and recipient rows with the page; the fields below follow
    // after the first frame, or at once when something needs them, and only once.
    void sendFormCompletesAfterTheFirstFrame() {
        f.server().on("GET", "/communication/send-data", ScriptedResponse::json(200, parse(kSendData)));
        // Built by hand because the fixture's open also shows the window, and by then the fields
        // below may exist already. Until showInWindow further down, the page is still waiting for
        // its first frame.
        auto* screen = new CommunicationScreen(f.signedIn.context(), QStringLiteral("send"), f.newWindow());
        SendMessagePage* page = screen->sendPage();
        QVERIFY(f.find<JsonComboBox>(QStringLiteral("commSendRecipientType")));
        QVERIFY(page->sendButton());
        // The message box does not exist yet, and form() must cope with that: it reads the missing
        // field as an empty message.
        QVERIFY(!f.find<QPlainTextEdit>(QStringLiteral("commSendMessage")));
        QVERIFY(page->form().message.isEmpty());
        // Inserting a placeholder needs the message box, so this call makes the page build its
        // remaining fields at once. The blank in front of the placeholder is put there even though
        // the message was empty.
        page->insertVariable(QStringLiteral("{{student_name}}"));
        QCOMPARE(f.window->findChildren<QPlainTextEdit*>(QStringLiteral("commSendMessage")).size(), 1);
        QCOMPARE(page->form().message, QStringLiteral(" {{student_name}}"));
        QVERIFY(f.showInWindow(screen, 1280, 900));
        QVERIFY(QTest::qWaitFor([page] { return page->isLoaded(); }, 10000));
        // The delayed build still comes round once the window is shown. A second message box or a
        // second placeholder button here would mean that it did not notice the fields built early.
        QCOMPARE(f.window->findChildren<QPlainTextEdit*>(QStringLiteral("commSendMessage")).size(), 1);
        QCOMPARE(f.window->findChildren<QWidget*>(QStringLiteral("commSendVar_student_name")).size(), 1);
        QVERIFY(f.find<JsonComboBox>(QStringLiteral("commSendTemplate"))->count() > 0);
        // The arriving send data fills the template list but must leave alone the text that was
        // entered before it.
        QCOMPARE(page->form().message, QStringLiteral(" {{student_name}}"));
    }

    // Opened in a shown window (a route or a link), the recipient row follows the page's first frame
    // and the fields below it a frame later: until then the form reads the first recipient type;
    // then each is built once, filled from the send data, and Tab goes through them in the order
    // shown.
    void sendRecipientsFollowTheFirstFrameOfAShownWindow() {
        f.server().on("GET", "/communication/send-data", ScriptedResponse::json(200, parse(kSendData)));
        QWidget* window = f.newWindow();
        window->resize(1280, 900);
        window->show();
        // The window has to be on screen before the screen is created. That is what makes the page
        // put off its recipient row as well; in a window not yet shown the row is there from the
        // start, as the test before this one checks.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* screen = new CommunicationScreen(f.signedIn.context(), QStringLiteral("send"), window);
        window->layout()->addWidget(screen);
        SendMessagePage* page = screen->sendPage();
        QVERIFY(page->sendButton());
        QVERIFY(!f.find<JsonComboBox>(QStringLiteral("commSendRecipientType")));
        // With no recipient field to read, the form must still give a valid type, and a class id
        // that is empty.
        QCOMPARE(page->form().recipientType, QStringLiteral("All Students"));
        QVERIFY(page->form().classId.isEmpty());
        // The message box belongs to the last part to be built, so waiting for it also covers the
        // recipient row. The load is awaited separately, since it can end before or after the
        // fields exist.
        QTRY_VERIFY(f.find<QPlainTextEdit>(QStringLiteral("commSendMessage")));
        QVERIFY(QTest::qWaitFor([page] { return page->isLoaded(); }, 10000));
        // The search goes by name over plain QWidget, so a duplicate is found whatever its class
        // is.
        for (const char* name :
             {"commSendRecipientType", "commSendClass", "commSendSection", "commSendMessage"})
            QCOMPARE(window->findChildren<QWidget*>(QString::fromLatin1(name)).size(), 1);
        auto* recipients = f.find<JsonComboBox>(QStringLiteral("commSendRecipientType"));
        auto* classes = f.find<JsonComboBox>(QStringLiteral("commSendClass"));
        // The classes are filled in although the field is hidden for the default recipient type;
        // choosing another type then has to do no more than show it.
        QCOMPARE(classes->count(), 2);
        QVERIFY(!classes->isVisible());
        recipients->setCurrentIndex(recipients->findText(QStringLiteral("Class Students")));
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user.
        // The test emits it by hand so that the page reacts as it would to a click.
        Q_EMIT recipients->activated(recipients->currentIndex());
        QVERIFY(classes->isVisible());
        classes->setCurrentIndex(classes->findText(QStringLiteral("Class 5")));
        QCOMPARE(page->form().recipientType, QStringLiteral("Class Students"));
        // The class was set without an activated signal, so form() has to read it from the field
        // as it stands. The numeric id 5 comes out as text.
        QCOMPARE(page->form().classId, QStringLiteral("5"));
        // The fields in Tab order, the send button last.
        QStringList order;
        QWidget* at = f.find<JsonComboBox>(QStringLiteral("commSendCategory"));
        // The focus chain is a ring, so without the limit of 400 steps a button missing from it
        // would keep the loop going for ever. The walk moves on before it records a name, which is
        // why the category field it starts from is not in the expected list.
        for (int i = 0; i < 400 && at != page->sendButton(); ++i) {
            at = at->nextInFocusChain();
            // nextInFocusChain also passes through hidden widgets, so fields the chosen recipient
            // type does not show are still checked for their place. The placeholder buttons share
            // the commSend prefix, and their absence from the expected list means that they must
            // not take focus by Tab.
            if ((at->focusPolicy() & Qt::TabFocus) && !at->objectName().isEmpty() &&
                at->objectName().startsWith(QStringLiteral("commSend")))
                order << at->objectName();
        }
        QCOMPARE(order,
                 (QStringList{"commSendRecipientType", "commSendClass", "commSendSection", "commSendCustom",
                              "commSendTemplate", "commSendSubject", "commSendMessage", "commSendButton"}));
    }

    // A school's long class and section lists share the send data's lists: every class and section
    // is offered under its name, and a class chosen offers its own sections.
    void longRecipientListsAreOffered() {
        Json data = parse(kSendData);
        Json classes = Json::array();
        Json sections = Json::array();
        for (int i = 1; i <= 5000; ++i) {
            classes.push_back(Json{{"id", i}, {"class_name", "Class " + std::to_string(i)}});
            // Section ids start at 100001 so that they cannot be mistaken for class ids: section
            // S4321 of class 4321 has the id 104321, and a mix-up of the two would show in the
            // form's ids.
            sections.push_back(
                Json{{"id", 100000 + i}, {"class_id", i}, {"section_name", "S" + std::to_string(i)}});
        }
        data["data"]["classes"] = classes;
        data["data"]["sections"] = sections;
        f.server().on("GET", "/communication/send-data", ScriptedResponse::json(200, data));
        SendMessagePage* page = openSend();
        QVERIFY(page && page->isLoaded());
        auto* klass = f.find<JsonComboBox>(QStringLiteral("commSendClass"));
        auto* section = f.find<JsonComboBox>(QStringLiteral("commSendSection"));
        // The lists are waited for even though the page is loaded, since entries this numerous may
        // reach the fields later than the rest of the data.
        QTRY_COMPARE(klass->count(), 5000);
        QTRY_COMPARE(section->count(), 5000);
        QCOMPARE(klass->itemText(4999), QStringLiteral("Class 5000"));
        QCOMPARE(section->itemText(0), QStringLiteral("S1"));
        // The first class must not be preselected, or a message could go to it without anyone
        // having chosen it.
        QCOMPARE(klass->currentIndex(), -1);
        f.choose(QStringLiteral("commSendRecipientType"), QStringLiteral("Section Students"));
        f.choose(QStringLiteral("commSendClass"), QStringLiteral("Class 4321"));
        // Before a class is chosen the field offers all 5000 sections; the choice cuts them to the
        // one whose class_id is 4321.
        QCOMPARE(section->count(), 1);
        f.choose(QStringLiteral("commSendSection"), QStringLiteral("S4321"));
        QCOMPARE(page->form().classId, QStringLiteral("4321"));
        QCOMPARE(page->form().sectionId, QStringLiteral("104321"));
    }

    // Send stays off until the real send data loaded; a failed load is said with Retry and no
    // sample data takes its place.
    void sendWaitsForItsData() {
        // A queued answer is used up by one request, and after that the standing answer applies.
        // The first load therefore fails with 500, and the one started by Retry gets the real
        // data.
        f.server().enqueue("GET", "/communication/send-data",
                           ScriptedResponse::json(500, Json{{"message", "Database unavailable"}}));
        f.server().on("GET", "/communication/send-data", ScriptedResponse::json(200, parse(kSendData)));
        SendMessagePage* page = openSend();
        QVERIFY(page);
        QVERIFY(!page->isLoaded());
        QVERIFY(!page->sendButton()->isEnabled());
        QVERIFY(page->failureBanner()->text().contains(QStringLiteral("Database unavailable")));
        // A dash stands for a balance not known yet. After the load an absent balance reads 0, so
        // the two cases can be told apart on the page.
        QVERIFY(page->creditsText().contains(QStringLiteral("SMS: —")));
        QCOMPARE(f.find<QComboBox>(QStringLiteral("commSendClass"))->count(), 0);
        QTest::mouseClick(page->failureBanner()->retryButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([page] { return page->isLoaded(); }, 10000));
        QVERIFY(page->failureBanner()->isHidden());
        QVERIFY(page->sendButton()->isEnabled());
        // Only a true flag readies a channel; a fraction of a balance is dropped.
        auto* type = f.find<JsonComboBox>(QStringLiteral("commSendType"));
        // The two entries are Internal and SMS. E-mail is left out because its flag is the number
        // 1, and WhatsApp because its flag is false. In the line below, the balance 99.9 is cut to
        // 99 and not rounded to 100.
        QCOMPARE(type->count(), 2);
        QCOMPARE(type->itemText(1), QStringLiteral("SMS Text Message"));
        QVERIFY(page->creditsText().startsWith(QStringLiteral("SMS: 99   WhatsApp: 0   Email: 0")));
    }

    // The request's members, in order, with ids as text and the subject only for portal and e-mail.
    void sendPostsTheForm() {
        f.server().on("GET", "/communication/send-data", ScriptedResponse::json(200, parse(kSendData)));
        f.server().on("POST", "/communication/send",
                      ScriptedResponse::json(200, parse(R"({"total":40,"successful":40,"failed":0})")));
        SendMessagePage* page = openSend();
        QVERIFY(page && page->isLoaded());
        f.choose(QStringLiteral("commSendType"), QStringLiteral("SMS Text Message"));
        f.choose(QStringLiteral("commSendRecipientType"), QStringLiteral("Section Students"));
        f.choose(QStringLiteral("commSendClass"), QStringLiteral("Class 10"));
        // Only the chosen class's sections are offered.
        QCOMPARE(f.find<QComboBox>(QStringLiteral("commSendSection"))->count(), 1);
        f.choose(QStringLiteral("commSendSection"), QStringLiteral("A - Class 10"));
        // SMS has no subject, but its field still exists and can hold text from before the channel
        // was changed. The null subject in the body below proves that such text is not sent.
        f.find<QLineEdit>(QStringLiteral("commSendSubject"))->setText(QStringLiteral("hidden"));
        f.find<QPlainTextEdit>(QStringLiteral("commSendMessage"))
            ->setPlainText(QStringLiteral("  Exam on {{date}} "));
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return f.dialog(QStringLiteral("sendResult")) != nullptr; }, 10000));
        // The body is compared byte for byte, so the order of the members counts as well. The
        // message has lost its outer blanks, and the numeric ids 10 and 1 are sent as the texts
        // \"10\" and \"1\".
        QCOMPARE(
            f.server().requests("POST", "/communication/send").last().body,
            QByteArray(
                R"({"type":"SMS","category":"General","recipient_type":"Section Students","subject":null,"message":"Exam on {{date}}","class_id":"10","section_id":"1"})"));
        QCOMPARE(f.dialog(QStringLiteral("sendResult"))->titleLabel()->text(),
                 QStringLiteral("Message Dispatched"));
        // "Send Another" empties the texts and keeps the recipients.
        QTest::mouseClick(f.dialog(QStringLiteral("sendResult"))->cancelButton(), Qt::LeftButton);
        QVERIFY(f.find<QPlainTextEdit>(QStringLiteral("commSendMessage"))->toPlainText().isEmpty());
        QCOMPARE(page->form().sectionId, QStringLiteral("1"));
    }

    // Each row breaks one rule and meets the others, so the expected text does not depend on the
    // order in which the page checks them. The subject and the message are blanks and not empty
    // strings, to show that blanks count as nothing entered. In the field column \"toast\" names
    // no field: a missing class is reported by a toast, the other mistakes by the error text of
    // their field.
    void sendChecksTheForm_data() {
        QTest::addColumn<QString>("recipients");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no subject") << "All Students"
                                    << " "
                                    << "Hi"
                                    << "subject"
                                    << "Subject title is required for Internal messages";
        QTest::newRow("no message") << "All Students"
                                    << "S"
                                    << "  "
                                    << "message"
                                    << "Please enter message body content";
        QTest::newRow("no custom recipients") << "Custom (Enter manually)"
                                              << "S"
                                              << "Hi"
                                              << "custom"
                                              << "Please enter at least one recipient identifier";
        QTest::newRow("no class") << "Class Students"
                                  << "S"
                                  << "Hi"
                                  << "toast"
                                  << "Please select a Class.";
    }
    void sendChecksTheForm() {
        QFETCH(QString, recipients);
        QFETCH(QString, subject);
        QFETCH(QString, message);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        f.server().on("GET", "/communication/send-data", ScriptedResponse::json(200, parse(kSendData)));
        SendMessagePage* page = openSend();
        QVERIFY(page && page->isLoaded());
        f.choose(QStringLiteral("commSendRecipientType"), recipients);
        f.find<QLineEdit>(QStringLiteral("commSendSubject"))->setText(subject);
        f.find<QPlainTextEdit>(QStringLiteral("commSendMessage"))->setPlainText(message);
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        if (field == QLatin1String("toast")) {
            QTRY_COMPARE(f.toast(), expected);
        } else {
            const QString name = field == QLatin1String("subject")   ? QStringLiteral("commSendSubject")
                                 : field == QLatin1String("message") ? QStringLiteral("commSendMessage")
                                                                     : QStringLiteral("commSendCustom");
            // The error belongs to the FormField wrapped directly around the input, so the test
            // goes up one parent. The cast gives null if the layout changes and another widget
            // comes between them, and the next check then stops the test.
            auto* formField = qobject_cast<FormField*>(f.find<QWidget>(name)->parentWidget());
            QVERIFY(formField);
            QTRY_COMPARE(formField->error(), expected);
        }
        // A message sent by mistake could reach the server after the error is already on screen.
        // The count of POSTs is therefore read after this wait and not at once.
        Waits::quiet([this] { return f.server().requestCount(); });
        QCOMPARE(f.count("POST", "/communication/send"), 0);
    }

    // The dialog's title follows the totals; a refusal shows the server's text in red.
    void sendOutcome_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::newRow("all sent") << QByteArray(R"({"total":40,"successful":40,"failed":0})") << 200
                                  << "Message Dispatched";
        QTest::newRow("some failed") << QByteArray(R"({"total":40,"successful":38,"failed":2})") << 200
                                     << "Message Partly Delivered";
        QTest::newRow("all failed") << QByteArray(R"({"total":5,"successful":0,"failed":5})") << 200
                                    << "Message Not Delivered";
        // The total of 40 sits inside a data member here, while the other answers have it at the
        // top level. It is not read from there, so the page sees no total and reports that nobody
        // matched.
        QTest::newRow("none matched")
            << QByteArray(R"({"data":{"total":40}})") << 200 << "No Recipients Matched";
        QTest::newRow("refused") << QByteArray(R"({"message":"Class has no students"})") << 422
                                 << "Class has no students";
    }
    void sendOutcome() {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QString, title);
        f.server().on("GET", "/communication/send-data", ScriptedResponse::json(200, parse(kSendData)));
        f.server().on("POST", "/communication/send",
                      ScriptedResponse::json(status, Json::parse(answer.toStdString())));
        SendMessagePage* page = openSend();
        QVERIFY(page && page->isLoaded());
        // A new form is on the Internal channel, which requires a subject. Without this text the
        // page's own check would stop the message before it reached the server.
        f.find<QLineEdit>(QStringLiteral("commSendSubject"))->setText(QStringLiteral("Notice"));
        f.find<QPlainTextEdit>(QStringLiteral("commSendMessage"))->setPlainText(QStringLiteral("Hello"));
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return f.count("POST", "/communication/send") == 1; }, 10000));
        if (status != 200) {
            QVERIFY(QTest::qWaitFor([&] { return f.toast() == title; }, 10000));
            QVERIFY(f.toastIsError());
            // After a refusal the text must still be in the form, so that the user can correct the
            // recipients and send again without retyping.
            QCOMPARE(f.find<QPlainTextEdit>(QStringLiteral("commSendMessage"))->toPlainText(),
                     QStringLiteral("Hello"));
            return;
        }
        QVERIFY(QTest::qWaitFor([&] { return f.dialog(QStringLiteral("sendResult")) != nullptr; }, 10000));
        QCOMPARE(f.dialog(QStringLiteral("sendResult"))->titleLabel()->text(), title);
    }

    // A template for a channel the school has not set up keeps the channel and says so.
    void templateOfAnUnofferedChannel() {
        f.server().on("GET", "/communication/send-data", ScriptedResponse::json(200, parse(kSendData)));
        SendMessagePage* page = openSend();
        QVERIFY(page && page->isLoaded());
        // The list names a template by its name with its channel in brackets. The WhatsApp
        // template still brings its category and message, but the channel stays Internal because
        // whatsapp_configured is false in the send data.
        f.choose(QStringLiteral("commSendTemplate"), QStringLiteral("Absence (WhatsApp)"));
        QCOMPARE(page->form().channel, QStringLiteral("Internal"));
        QCOMPARE(page->form().category, QStringLiteral("Attendance Alert"));
        QCOMPARE(page->form().message, QStringLiteral("{{student_name}} was absent"));
        QVERIFY(f.toast().contains(QStringLiteral("WhatsApp")));
        f.choose(QStringLiteral("commSendTemplate"), QStringLiteral("Fees (SMS)"));
        QCOMPARE(page->form().channel, QStringLiteral("SMS"));
        // A placeholder before the message had a cursor goes to the end after a blank.
        page->insertVariable(QStringLiteral("{{date}}"));
        QCOMPARE(page->form().message, QStringLiteral("Pay {{amount}} {{date}}"));
    }

    void offlineSendIsRefused() {
        f.server().on("GET", "/communication/send-data", ScriptedResponse::json(200, parse(kSendData)));
        SendMessagePage* page = openSend();
        QVERIFY(page && page->isLoaded());
        f.cutNetwork();
        // The network is cut after the load, so the form is complete and its button is enabled.
        // Clearing the server then drops the load's own request from the count, and the final zero
        // speaks for the send alone.
        f.server().clear();
        f.find<QLineEdit>(QStringLiteral("commSendSubject"))->setText(QStringLiteral("Notice"));
        f.find<QPlainTextEdit>(QStringLiteral("commSendMessage"))->setPlainText(QStringLiteral("Hello"));
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return f.toast() == CommunicationStore::offlineText; }, 10000));
        QCOMPARE(f.server().requestCount(), 0);
    }

    // The four pages are one screen: a page's header link shows the other page, reports it once
    // (for the main layout to follow with its route) and reads that page's data from the server.
    void pageLinksShowTheirPages_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("path"); // what the page taken asks for
        QTest::newRow("send to logs") << "send"
                                      << "commSendViewLogs"
                                      << "logs"
                                      << "/communication/logs";
        QTest::newRow("send to templates") << "send"
                                           << "commSendTemplates"
                                           << "templates"
                                           << "/communication/templates";
        QTest::newRow("send to credits") << "send"
                                         << "commSendCreditsButton"
                                         << "credits"
                                         << "/communication/credits";
        QTest::newRow("logs to send") << "logs"
                                      << "commLogsSend"
                                      << "send"
                                      << "/communication/send-data";
        QTest::newRow("templates to send") << "templates"
                                           << "commTemplatesSend"
                                           << "send"
                                           << "/communication/send-data";
        QTest::newRow("credits to send") << "credits"
                                         << "commCreditsBack"
                                         << "send"
                                         << "/communication/send-data";
    }
    void pageLinksShowTheirPages() {
        QFETCH(QString, from);
        QFETCH(QString, link);
        QFETCH(QString, to);
        QFETCH(QString, path);
        // All four answers are scripted whatever the row is, because a row loads two pages and
        // neither may fall back to the default 404.
        f.server().on("GET", "/communication/send-data", ScriptedResponse::json(200, parse(kSendData)));
        f.server().on("GET", "/communication/logs", ScriptedResponse::json(200, parse(kLogs)));
        f.server().on("GET", "/communication/templates", ScriptedResponse::json(200, parse(kTemplates)));
        f.server().on("GET", "/communication/credits", ScriptedResponse::json(200, parse(kCredits)));
        CommunicationScreen* screen = f.open(from);
        QVERIFY(screen);
        // The first page's fetch has to be over before requests are counted; otherwise a late one
        // could be taken for a request caused by the click.
        QTRY_VERIFY(screen->property("fetched").toBool());
        QCOMPARE(screen->currentPage()->key(), from);
        QCOMPARE(f.server().requestCount(), 1); // the page shown, and only it
        // The number of earlier requests is taken before the click, so the last check measures
        // what the click added.
        const int asked = f.count("GET", path);
        // The spy has to be attached before the click, since it records nothing that was emitted
        // earlier.
        QSignalSpy chosen(screen, &ModuleScreen::pageChosen);
        QTest::mouseClick(button(f, link), Qt::LeftButton);
        // The page, its pill and the signal are checked without waiting, because the switch has to
        // be complete when the click returns. The request at the end is waited for, as it travels
        // through the event loop.
        QCOMPARE(screen->currentPage()->key(), to);
        QVERIFY(screen->pill(to)->isChecked());
        QVERIFY(!screen->pill(from)->isChecked());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toString(), to);
        QTRY_COMPARE(f.count("GET", path), asked + 1);
    }

    // Templates: the list is the server's; a refused save keeps the dialog and the list.
    void templateSaveRefusedKeepsTheDialog() {
        f.server().on("GET", "/communication/templates", ScriptedResponse::json(200, parse(kTemplates)));
        f.server().on("POST", "/communication/templates",
                      ScriptedResponse::json(422, Json{{"message", "The name is taken."}}));
        auto* screen = f.open(QStringLiteral("templates"));
        QVERIFY(screen);
        TemplatesPage* page = screen->templatesPage();
        QVERIFY(QTest::qWaitFor([page] { return page->table()->rowCount() == 2; }, 10000));
        AppModalDialog* dialog = page->showForm();
        // The name has blanks around it on purpose. The request must carry \"Holiday\", while the
        // field keeps the text exactly as typed after the refusal.
        typeInto(f.findAnywhere<QLineEdit>(QStringLiteral("templateNameField")),
                 QStringLiteral("  Holiday  "));
        f.findAnywhere<QLineEdit>(QStringLiteral("templateSubjectField"))->setText(QStringLiteral("Closed"));
        f.findAnywhere<QPlainTextEdit>(QStringLiteral("templateMessageField"))
            ->setPlainText(QStringLiteral("On {{date}}"));
        confirm(dialog);
        QVERIFY(QTest::qWaitFor([&] { return f.count("POST", "/communication/templates") == 1; }, 10000));
        QCOMPARE(
            f.server().requests("POST", "/communication/templates").last().body,
            QByteArray(
                R"({"name":"Holiday","type":"Internal","category":"General","subject":"Closed","message":"On {{date}}","status":"Active"})"));
        // The server has counted the request before the dialog has handled its answer. Waiting
        // until the dialog is no longer busy makes sure that the checks below look at the state
        // after the refusal.
        QVERIFY(QTest::qWaitFor([&] { return !dialog->isBusy(); }, 10000));
        QVERIFY(f.dialog(QStringLiteral("addTemplate")));
        QCOMPARE(f.findAnywhere<QLineEdit>(QStringLiteral("templateNameField"))->text(),
                 QStringLiteral("  Holiday  "));
        QCOMPARE(page->table()->rowCount(), 2);
    }

    // The id goes into the path as one encoded segment; the row goes only when the server agreed.
    void templateDelete() {
        f.server().on("GET", "/communication/templates", ScriptedResponse::json(200, parse(kTemplates)));
        // The path holds the id \"T 1\" with its blank encoded as %20; an unencoded id would miss
        // this answer and get the default 404. The refusal is queued for the first attempt, and
        // the answer for the second is set further down.
        f.server().enqueue("DELETE", "/communication/templates/T%201",
                           ScriptedResponse::json(403, Json{{"message", "Not yours."}}));
        auto* screen = f.open(QStringLiteral("templates"));
        QVERIFY(screen);
        TemplatesPage* page = screen->templatesPage();
        QVERIFY(QTest::qWaitFor([page] { return page->table()->rowCount() == 2; }, 10000));
        QVERIFY(button(f, QStringLiteral("commTemplatesSend")));
        // Record 1 is the school's own template. Record 0 is the global one, which offers no
        // delete.
        confirm(page->confirmDelete(page->table()->record(1)));
        QVERIFY(QTest::qWaitFor([&] { return f.toast() == QStringLiteral("Not yours."); }, 10000));
        QCOMPARE(page->table()->rowCount(), 2);
        f.server().on("DELETE", "/communication/templates/T%201",
                      ScriptedResponse::json(200, Json::object()));
        // The list answer changes together with the delete answer, so a list read again after the
        // delete does not bring the deleted row back.
        f.server().on("GET", "/communication/templates",
                      ScriptedResponse::json(
                          200, Json{{"templates", Json::array({parse(kTemplates)["templates"][0]})}}));
        confirm(page->confirmDelete(page->table()->record(1)));
        QVERIFY(QTest::qWaitFor([page] { return page->table()->rowCount() == 1; }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return f.toast() == QStringLiteral("Template deleted successfully."); },
                                10000));
    }

    // Reached by a link in a shown window, the templates' filters and table follow the page's first
    // frame: a channel chosen meanwhile is kept, and the rows shown are the list's, filtered.
    void templatesBodyFollowsTheFirstFrame() {
        f.server().on("GET", "/communication/send-data", ScriptedResponse::json(200, parse(kSendData)));
        f.server().on("GET", "/communication/templates", ScriptedResponse::json(200, parse(kTemplates)));
        auto* screen = f.open(QStringLiteral("send"));
        QVERIFY(screen);
        QTest::mouseClick(button(f, QStringLiteral("commSendTemplates")), Qt::LeftButton);
        TemplatesPage* page = screen->templatesPage();
        // The page and its failure banner exist straight after the click, while table() is still
        // null. Code that uses the table this early has to allow for that.
        QVERIFY(page && page->failureBanner());
        QVERIFY(!page->table());
        QVERIFY(!f.find<JsonComboBox>(QStringLiteral("commTemplatesCategory")));
        // No filter field exists yet to hold this choice, so the page has to remember it and apply
        // it when the table is built. The first rows shown are then the one SMS template and not
        // both.
        page->setChannelFilter(QStringLiteral("SMS"));
        // The pointer is checked first because the table may still be missing on the first tries.
        QTRY_VERIFY(page->table() && page->table()->rowCount() == 1);
        QCOMPARE(cellText(page->table(), 0, 0), QStringLiteral("Closure"));
        QCOMPARE(f.window->findChildren<AppErpTable*>(QStringLiteral("commTemplatesTable")).size(), 1);
        page->setChannelFilter(QStringLiteral("All"));
        QTRY_COMPARE(page->table()->rowCount(), 2);
    }

    void templatesFilterAndExport() {
        f.server().on("GET", "/communication/templates", ScriptedResponse::json(200, parse(kTemplates)));
        auto* screen = f.open(QStringLiteral("templates"));
        TemplatesPage* page = screen->templatesPage();
        QVERIFY(QTest::qWaitFor([page] { return page->table()->rowCount() == 2; }, 10000));
        // Global templates offer no edit or delete.
        QCOMPARE(cellText(page->table(), 0, 6), QStringLiteral("Global"));
        page->setChannelFilter(QStringLiteral("SMS"));
        QCOMPARE(page->table()->rowCount(), 1);
        page->setChannelFilter(QStringLiteral("All"));
        // The text matches the first template by its category \"Fee Reminder\", as its name \"Fee
        // Due\" does not contain \"fee re\". This shows that the search ignores case and looks
        // beyond the name.
        QTest::keyClicks(page->table()->searchBox(), QStringLiteral("fee re"));
        QCOMPARE(page->table()->rowCount(), 1);
        // The search still leaves one row in the table, yet the export holds both templates: this
        // page exports its whole list, unlike the logs page, which exports the rows shown. A null
        // subject becomes an empty quoted field, and the text starts with a byte order mark, by
        // which spreadsheets recognise UTF-8.
        page->exportCsv();
        QCOMPARE(
            QGuiApplication::clipboard()->text(),
            QStringLiteral(
                "\uFEFFTemplate Name,Type,Category,Subject,Message,Status\n"
                "\"Fee Due\",\"Internal\",\"Fee Reminder\",\"Fee due\",\"Dear {{student_name}}\",\"Active\"\n"
                "\"Closure\",\"SMS\",\"General\",\"\",\"Closed on {{date}}\",\"Inactive\"\n"));
    }

    // A list too big to prepare at once: the page shows it once its search keys are ready, and the
    // search and filters work on it; a sync's list takes its place the same way.
    void templatesOfABigList() {
        // The size is taken from the constant so that the list stays above the limit if that
        // changes. The search for number 4101 needs at least 4102 templates, however, so the test
        // works only while the constant is 4002 or more.
        const int count = static_cast<int>(kPreparedOffThreadFrom) + 100;
        Json list = Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back(Json{{"id", i + 1},
                                {"name", "Template " + std::to_string(i)},
                                {"type", i % 2 ? "SMS" : "Email"},
                                {"category", "General"},
                                {"message", "Hello"},
                                {"status", "Active"}});
        f.server().on("GET", "/communication/templates",
                      ScriptedResponse::json(200, Json{{"templates", list}}));
        auto* screen = f.open(QStringLiteral("templates"));
        TemplatesPage* page = screen->templatesPage();
        QVERIFY(QTest::qWaitFor([&] { return page->table()->rowCount() == count; }, 10000));
        QTest::keyClicks(page->table()->searchBox(), QStringLiteral("template 4101"));
        QCOMPARE(page->table()->rowCount(), 1);
        // sourceRow gives the place in the full list, not in the filtered table, so the single row
        // shown still answers 4101.
        QCOMPARE(page->table()->sourceRow(0), 4101);
        page->setChannelFilter(QStringLiteral("Email"));
        QCOMPARE(page->table()->rowCount(), 0);
        page->setChannelFilter(QStringLiteral("All"));
        page->table()->searchBox()->clear();

        // Removing the first template moves the others up by one, so template 4101 is now at place
        // 4100. Search keys left over from the old list would lead to the wrong row, which the
        // last check would show.
        list.erase(list.begin());
        // Writing to the cache and calling reload stands for a sync that has brought a new list.
        // The scripted server still answers with the old one, so the shorter count can come only
        // from the cache.
        LocalStorage::setCachedData(QStringLiteral("communication_templates"), Json{{"templates", list}});
        page->reload();
        QVERIFY(QTest::qWaitFor([&] { return page->table()->rowCount() == count - 1; }, 10000));
        QTest::keyClicks(page->table()->searchBox(), QStringLiteral("template 4101"));
        QCOMPARE(page->table()->rowCount(), 1);
        QCOMPARE(page->table()->sourceRow(0), 4100);
    }

    // The import sends each row (an update for a name that exists) and names the refused rows.
    void templateImportSendsEachRow() {
        f.server().on("GET", "/communication/templates", ScriptedResponse::json(200, parse(kTemplates)));
        // The queued refusal meets the first POST, which is the row \"Long\". Later POSTs would
        // succeed, so one refused row must not end the import of the rest.
        f.server().enqueue("POST", "/communication/templates",
                           ScriptedResponse::json(422, Json{{"message", "Message too long"}}));
        f.server().on("POST", "/communication/templates", ScriptedResponse::json(201, Json::object()));
        f.server().on("PUT", "/communication/templates/T%201", ScriptedResponse::json(200, Json::object()));
        auto* screen = f.open(QStringLiteral("templates"));
        TemplatesPage* page = screen->templatesPage();
        QVERIFY(QTest::qWaitFor([page] { return page->table()->rowCount() == 2; }, 10000));
        const QString csv = QStringLiteral("Template Name,Type,Category,Subject,Message,Status\n"
                                           "\"Long\",\"Email\",\"General\",\"S\",\"x\",\"Active\"\n\n"
                                           "closure,SMS,General,,\"Shut, today\",Active\n"
                                           "\"fee due\",Internal\n"
                                           ",SMS\n"
                                           "Solo\n");
        // waitFor runs the event loop until the import has finished, so the requests and the toast
        // can be checked directly afterwards. The second argument is the \"update existing\"
        // choice.
        QCoro::waitFor(page->importCsv(csv, true));
        QCOMPARE(f.count("POST", "/communication/templates"), 1); // "Solo" has no message
        // The update sends the name as the CSV spells it, in small letters, and the empty subject
        // as null. The comma inside the quoted message stays part of the text.
        QCOMPARE(
            f.server().requests("PUT", "/communication/templates/T%201").last().body,
            QByteArray(
                R"({"name":"closure","type":"SMS","category":"General","subject":null,"message":"Shut, today","status":"Active"})"));
        // One in, three left out: the lines with their reasons, not in green.
        QCOMPARE(f.toast(),
                 QStringLiteral("Imported 1 template. 4 lines left out: line 2 (Long: Message too "
                                "long), line 5 (fee due: a global template is not updated), line 6 "
                                "(Template Name is required), line 7 (Message is required)."));
        QVERIFY(!f.toastIsError());
        QCOMPARE(AppToast::current(f.window.get())->kind(), AppToast::Kind::Info);
        // A header followed by an empty line holds no rows, and that gets its own notice instead
        // of an import of 0 templates.
        QCoro::waitFor(page->importCsv(QStringLiteral("Template Name,Message\n\n"), true));
        QVERIFY(QTest::qWaitFor(
            [&] { return f.toast() == QStringLiteral("CSV does not contain any data rows."); }, 10000));
    }

    // With the server stopped, a send is told as not sent with the reason, never the bare reason, and
    // a refresh's banner joins its two sentences with a full stop.
    void serverDownIsToldInFull() {
        f.server().on("GET", "/communication/send-data", ScriptedResponse::json(200, parse(kSendData)));
        SendMessagePage* page = openSend();
        QVERIFY(page);
        QVERIFY(page->isLoaded());
        // The server stops after a load that succeeded, so the page has earlier data to keep
        // showing. This differs from the offline test: the network is still there, and the failure
        // is found by trying to connect.
        f.server().stop();
        QCoro::waitFor(page->load());
        QCOMPARE(page->failureBanner()->text(),
                 QStringLiteral("The send form could not be refreshed: Connection refused. It shows what the "
                                "server sent earlier."));
        auto* message = f.find<QPlainTextEdit>(QStringLiteral("commSendMessage"));
        QVERIFY(message);
        message->setPlainText(QStringLiteral("School closes early today."));
        // The subject is needed for the Internal channel; without it the send would end at the
        // form's own check and never try the server.
        f.find<QLineEdit>(QStringLiteral("commSendSubject"))->setText(QStringLiteral("Notice"));
        QCoro::waitFor(page->send());
        QCOMPARE(f.toast(),
                 QStringLiteral("Not sent: the server could not be reached (Connection refused). Try "
                                "again when it can be reached."));
        QVERIFY(f.toastIsError());
    }

    // With "update existing" off, a row whose name is held already is skipped, and the notice names
    // each such row.
    void templateImportReportsSkippedRows() {
        f.server().on("GET", "/communication/templates", ScriptedResponse::json(200, parse(kTemplates)));
        f.server().on("POST", "/communication/templates", ScriptedResponse::json(201, Json::object()));
        auto* screen = f.open(QStringLiteral("templates"));
        TemplatesPage* page = screen->templatesPage();
        QVERIFY(QTest::qWaitFor([page] { return page->table()->rowCount() == 2; }, 10000));
        QCoro::waitFor(page->importCsv(
            QStringLiteral(
                "Template Name,Type,Message\ncLOSURE,SMS,x\nNew One,Email,Hi\n\nfee due,Internal,y\n"),
            false));
        QCOMPARE(f.count("POST", "/communication/templates"), 1);
        QCOMPARE(f.count("PUT", "/communication/templates/T%201"), 0);
        QCOMPARE(
            f.toast(),
            QStringLiteral("Imported 1 template. 2 lines left out: line 2 (cLOSURE: a template of this name "
                           "exists), line 5 (fee due: a template of this name exists)."));
        QVERIFY(!f.toastIsError());
        QCOMPARE(AppToast::current(f.window.get())->kind(), AppToast::Kind::Info);
    }

    void templatesLoadFailure() {
        f.server().on("GET", "/communication/templates",
                      ScriptedResponse::json(503, Json{{"message", "Down"}}));
        auto* screen = f.open(QStringLiteral("templates"));
        TemplatesPage* page = screen->templatesPage();
        QVERIFY(QTest::qWaitFor([page] { return !page->failureBanner()->isHidden(); }, 10000));
        QVERIFY(page->failureBanner()->text().contains(QStringLiteral("Down")));
        // The table exists but must stay empty: a failed first load may not be covered up with
        // rows that did not come from the server.
        QCOMPARE(page->table()->rowCount(), 0);
    }

    // A channel the school has not set up shows its card faded; a card in use is painted as it is
    // (its fade effect off), before the overview loads and after.
    void creditCardsFadeOnlyWhenNotSetUp() {
        Json overview = parse(kCredits);
        overview["channels"]["whatsapp_enabled"] = false;
        // The shared data has the number 1 here, which does not count as enabled. It is set to
        // true so that WhatsApp is the one channel not set up.
        overview["channels"]["email_enabled"] = true;
        f.server().on("GET", "/communication/credits", ScriptedResponse::json(200, overview));
        // Gives null when the card is missing or has no opacity effect, so the first loop checks
        // for null before it asks whether the effect is on.
        const auto fade = [this](const QString& channel) {
            auto* card = f.find<QWidget>(QStringLiteral("commCreditsCard_") + channel);
            return card ? qobject_cast<QGraphicsOpacityEffect*>(card->graphicsEffect()) : nullptr;
        };
        // Built without being shown, so that the cards can be checked before the overview arrives.
        // At that point no channel is known to be off, and none may look faded.
        auto* screen =
            new CommunicationScreen(f.signedIn.context(), QStringLiteral("credits"), f.newWindow());
        for (const QString& channel :
             {QStringLiteral("SMS"), QStringLiteral("WhatsApp"), QStringLiteral("Email")})
            QVERIFY(fade(channel) && !fade(channel)->isEnabled());
        QVERIFY(f.showInWindow(screen, 1280, 900));
        // The SMS balance changes from a dash to a figure when the overview is applied, so waiting
        // for it ensures that the channel flags have arrived too.
        QTRY_COMPARE(screen->creditsPage()->balanceText(QStringLiteral("SMS")), QStringLiteral("1,450"));
        QVERIFY(fade(QStringLiteral("WhatsApp"))->isEnabled());
        QCOMPARE(fade(QStringLiteral("WhatsApp"))->opacity(), 0.5);
        for (const QString& channel : {QStringLiteral("SMS"), QStringLiteral("Email")})
            QVERIFY(!fade(channel)->isEnabled());
    }

    // Credits: dashes until loaded; grouped figures; the request's body and its duplicate check.
    void creditsAndRequests() {
        f.server().enqueue("GET", "/communication/credits",
                           ScriptedResponse::json(503, Json{{"message", "Down"}}));
        f.server().on("GET", "/communication/credits", ScriptedResponse::json(200, parse(kCredits)));
        f.server().on("POST", "/communication/credits/request", ScriptedResponse::json(201, Json::object()));
        auto* screen = f.open(QStringLiteral("credits"));
        CreditsPage* page = screen->creditsPage();
        QVERIFY(QTest::qWaitFor([page] { return !page->failureBanner()->isHidden(); }, 20000));
        QCOMPARE(page->balanceText(QStringLiteral("SMS")), QStringLiteral("—"));
        // Until the overview has loaded, the page cannot know the enabled channels or the pending
        // requests, so it opens no dialog and returns null.
        QVERIFY(!page->showRequestDialog());
        QTest::mouseClick(page->failureBanner()->retryButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([page] { return page->isLoaded(); }, 10000));
        QCOMPARE(page->balanceText(QStringLiteral("SMS")), QStringLiteral("1,450"));
        QCOMPARE(page->balanceText(QStringLiteral("Email")), QStringLiteral("100,000"));
        QCOMPARE(page->pendingText(), QStringLiteral("• SMS — 5,000 credits requested (2 hours ago)"));
        // Column 2 holds the approved credits. They are null for the pending request and show as a
        // dash, not as 0, which would read as a refusal.
        QCOMPARE(cellText(page->table(), 0, 2), QStringLiteral("—"));
        QCOMPARE(cellText(page->table(), 1, 2), QStringLiteral("2,500"));
        // SMS has a pending request: refused here, nothing sent, the dialog keeps what was typed.
        AppModalDialog* dialog = page->showRequestDialog(QStringLiteral("SMS"));
        confirm(dialog);
        QVERIFY(QTest::qWaitFor([&] { return !dialog->isBusy(); }, 10000));
        QVERIFY(f.dialog(QStringLiteral("requestCredits")));
        QCOMPARE(f.count("POST", "/communication/credits/request"), 0);
        // The closed dialog is deleted some time later. The test waits until the QPointer turns
        // null, because the next dialog has fields with the same object names and a search could
        // still find those of the old one.
        QPointer<AppModalDialog> first(dialog);
        dialog->closeWith();
        QVERIFY(QTest::qWaitFor([&] { return first.isNull(); }, 5000));
        // E-mail's flag is 1, not true: the preset falls to the next enabled channel.
        dialog = page->showRequestDialog(QStringLiteral("Email"));
        QCOMPARE(f.findAnywhere<JsonComboBox>(QStringLiteral("creditChannelField"))->currentText(),
                 QStringLiteral("SMS"));
        // WhatsApp has no pending request: its entry in the recent ones is approved already. The
        // duplicate check therefore lets this one through.
        f.choose(QStringLiteral("creditChannelField"), QStringLiteral("WhatsApp"));
        typeInto(f.findAnywhere<QLineEdit>(QStringLiteral("creditAmountField")), QStringLiteral(" 250 "));
        confirm(dialog);
        QVERIFY(
            QTest::qWaitFor([&] { return f.count("POST", "/communication/credits/request") == 1; }, 10000));
        // The typed \" 250 \" is sent as the number 250 without its blanks, and the reason left
        // empty is sent as null.
        QCOMPARE(f.server().requests("POST", "/communication/credits/request").last().body,
                 QByteArray(R"({"channel":"WhatsApp","requested_credits":250,"reason":null})"));
        page->exportCsv();
        // Numbers are written without quotes, and a missing approved amount leaves its field
        // empty. Texts are quoted with inner quotes doubled, so the reason Fee \"Q2\" comes out as
        // \"Fee \"\"Q2\"\"\".
        QCOMPARE(
            QGuiApplication::clipboard()->text(),
            QStringLiteral(
                "\uFEFFChannel,Requested Credits,Approved Credits,Reason,Admin Note,Status,Date\n"
                "\"SMS\",5000,,\"Fee \"\"Q2\"\"\",\"\",\"Pending\",\"Sep 23, 2026\"\n"
                "\"WhatsApp\",2500,2500,\"Exams\",\"Approved in full\",\"Approved\",\"Sep 10, 2026\"\n"));
    }

    // A credits overview a sync caches replaces the shown history; the search runs over the new one.
    void creditsFollowANewOverview() {
        f.server().on("GET", "/communication/credits", ScriptedResponse::json(200, parse(kCredits)));
        auto* screen = f.open(QStringLiteral("credits"));
        CreditsPage* page = screen->creditsPage();
        QVERIFY(QTest::qWaitFor([page] { return page->isLoaded(); }, 10000));
        QCOMPARE(page->table()->rowCount(), 2);
        Json overview = parse(kCredits);
        overview["credits"]["sms_balance"] = 99;
        overview["recent_requests"].push_back(Json{{"id", 120},
                                                   {"channel", "Email"},
                                                   {"requested_credits", 900},
                                                   {"reason", "Newsletter"},
                                                   {"status", "Approved"},
                                                   {"date", "Oct 1, 2026"}});
        // The new overview is put in the cache as a sync would do it, while the server still holds
        // the old one. The checks after reload do not wait, so reload has to apply the cached data
        // before it returns.
        LocalStorage::setCachedData(QStringLiteral("communication_credits"), overview);
        page->reload();
        QCOMPARE(page->balanceText(QStringLiteral("SMS")), QStringLiteral("99"));
        QCOMPARE(page->table()->rowCount(), 3);
        QTest::keyClicks(page->table()->searchBox(), QStringLiteral("newsletter"));
        QCOMPARE(page->table()->rowCount(), 1);
        // The added request is last in the overview's list, so its source row is 2 although the
        // search shows it as the first row.
        QCOMPARE(page->table()->sourceRow(0), 2);
    }

    // The rows lie on both sides of the limits: 9 is refused and 10 accepted, 100000 accepted and
    // 100001 refused. An empty message means that the number is valid. Blank text and a fraction
    // have messages of their own, so they are not reported as too small.
    void creditNumbers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank") << "  "
                               << "Please specify credits";
        QTest::newRow("fraction") << "12.5"
                                  << "Must be a valid integer";
        QTest::newRow("nine") << "9"
                              << "Minimum 10 credits required";
        QTest::newRow("ten") << "10"
                             << "";
        QTest::newRow("most") << "100000"
                              << "";
        QTest::newRow("too many") << "100001"
                                  << "Maximum 100,000 credits allowed";
    }
    void creditNumbers() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QCOMPARE(creditsError(typed), message);
    }

    // Logs: the filters go to the server form-encoded, narrow the list at once, and the export
    // takes the shown rows.
    void logsFiltersSearchAndExport() {
        f.server().on("GET", "/communication/logs", ScriptedResponse::json(200, parse(kLogs)));
        auto* screen = f.open(QStringLiteral("logs"));
        LogsPage* page = screen->logsPage();
        QVERIFY(QTest::qWaitFor([page] { return page->table()->rowCount() == 3; }, 10000));
        QVERIFY(button(f, QStringLiteral("commLogsSend"))->isEnabled());
        // With no filter set the request has no query string at all, rather than empty parameters.
        QVERIFY(!f.server().requests("GET", "/communication/logs").first().hasQuery);
        // Choosing a type narrows the loaded rows from three to two without a request. The server
        // is asked again when the filter button is clicked, and the count of 2 below confirms that
        // the choices alone sent nothing.
        f.choose(QStringLiteral("commLogsType"), QStringLiteral("SMS"));
        QCOMPARE(page->table()->rowCount(), 2);
        f.choose(QStringLiteral("commLogsCategory"), QStringLiteral("Fee Reminder"));
        QTest::mouseClick(button(f, QStringLiteral("commLogsFilter")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return f.count("GET", "/communication/logs") == 2; }, 10000));
        // The blank in \"Fee Reminder\" is sent as a plus sign, as form encoding requires. Filters
        // left at their default do not appear in the query.
        QCOMPARE(f.server().requests("GET", "/communication/logs").last().query,
                 QByteArray("type=SMS&category=Fee+Reminder"));
        QTest::mouseClick(button(f, QStringLiteral("commLogsReset")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return f.count("GET", "/communication/logs") == 3; }, 10000));
        QVERIFY(!f.server().requests("GET", "/communication/logs").last().hasQuery);
        // The word occurs only in the sender of the third log, so the search has to cover that
        // column as well.
        QTest::keyClicks(page->table()->searchBox(), QStringLiteral("principal"));
        QCOMPARE(page->table()->rowCount(), 1);
        page->exportCsv();
        // One row is exported because one row is shown. Date and time are joined in one field, the
        // counts are unquoted numbers, and the subject this log does not have becomes an empty
        // field.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral(
                     "\uFEFFDate & Time,Type,Category,Subject,Message,Recipients,Successful,Failed,"
                     "Status,Sent By\n\"05 Sep 2026 08:30 AM\",\"SMS\",\"General\",\"\",\"Happy Teachers "
                     "Day\",38,0,38,\"Failed\",\"Principal\"\n"));
        page->table()->searchBox()->clear();
        // None of the three logs contains this word, so the table must end up empty and not keep
        // its earlier rows.
        QTest::keyClicks(page->table()->searchBox(), QStringLiteral("gateway"));
        QCOMPARE(page->table()->rowCount(), 0);
    }

    // A big list of logs: shown once its search keys are ready, searchable and exported as shown.
    void logsOfABigList() {
        // The list is kept above the same limit as in the big templates test. The search for
        // notice 4150 needs at least 4151 logs, so the constant must not fall below 4051.
        const int count = static_cast<int>(kPreparedOffThreadFrom) + 100;
        Json logs = Json::array();
        for (int i = 0; i < count; ++i)
            logs.push_back(Json{{"id", i + 1},
                                {"type", "SMS"},
                                {"category", "General"},
                                {"subject", "Notice " + std::to_string(i)},
                                {"message", "Hello"},
                                {"status", i == 17 ? "Failed" : "Completed"},
                                {"sent_by", "Admin"}});
        f.server().on("GET", "/communication/logs", ScriptedResponse::json(200, Json{{"logs", logs}}));
        auto* screen = f.open(QStringLiteral("logs"));
        LogsPage* page = screen->logsPage();
        QVERIFY(QTest::qWaitFor([&] { return page->table()->rowCount() == count; }, 10000));
        QTest::keyClicks(page->table()->searchBox(), QStringLiteral("notice 4150"));
        QCOMPARE(page->table()->rowCount(), 1);
        // shownRows gives places in the full list, which here equal the number in the subject, so
        // the result can be checked without reading cells.
        QCOMPARE(page->shownRows(), std::vector<int>{4150});
        page->table()->searchBox()->clear();
        f.choose(QStringLiteral("commLogsStatus"), QStringLiteral("Failed"));
        QCOMPARE(page->shownRows(), std::vector<int>{17});
        // Filtering changes which rows are shown but not what is held: with a single row on view,
        // logs() still returns the complete list.
        QCOMPARE(page->logs().size(), static_cast<std::size_t>(count));
    }

    void logDetail() {
        f.server().on("GET", "/communication/logs", ScriptedResponse::json(200, parse(kLogs)));
        auto* screen = f.open(QStringLiteral("logs"));
        LogsPage* page = screen->logsPage();
        QVERIFY(QTest::qWaitFor([page] { return page->table()->rowCount() == 3; }, 10000));
        // Record 1 is the log with a null subject, two failed recipients and an error text, so one
        // dialog shows both the optional parts that appear and the one that is left out.
        page->showDetail(page->table()->record(1));
        QCOMPARE(f.findAnywhere<QLabel>(QStringLiteral("logDetailWhen"))->text(),
                 QStringLiteral("16 Sep 2026 • 02:45 PM"));
        QCOMPARE(f.findAnywhere<QLabel>(QStringLiteral("logDetailFailed"))->text(), QStringLiteral("✗ 2"));
        QCOMPARE(f.findAnywhere<QLabel>(QStringLiteral("logDetailErrorText"))->text(),
                 QStringLiteral("2 numbers rejected"));
        // A log without a subject gets no subject label at all, instead of an empty one.
        QVERIFY(!f.findAnywhere<QLabel>(QStringLiteral("logDetailSubject")));
        // The message is shown as plain text. With Qt's automatic format, a message containing
        // markup would be rendered as rich text and not shown as it was sent.
        QCOMPARE(f.findAnywhere<QLabel>(QStringLiteral("logDetailMessage"))->textFormat(), Qt::PlainText);
    }

    // 999 is the largest number that needs no separator, and 100000 checks a group of three digits
    // before the comma. In -1450 the sign must not count as a digit when the groups are formed.
    void groupedNumbers() {
        QCOMPARE(groupedNumber(999), QStringLiteral("999"));
        QCOMPARE(groupedNumber(1450), QStringLiteral("1,450"));
        QCOMPARE(groupedNumber(100000), QStringLiteral("100,000"));
        QCOMPARE(groupedNumber(-1450), QStringLiteral("-1,450"));
    }
};

QTEST_MAIN(CommunicationScreenTest)
#include "tst_communication_screen.moc"
