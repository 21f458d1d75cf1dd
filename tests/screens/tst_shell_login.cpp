/*
 * Opens the application window against a scripted server and checks what the sign-in screen shows,
 * what it sends and which screen follows. A test starts signed out, sets up answers, storage or
 * the online state as it needs, opens the window, then fills fields and clicks buttons found by
 * object name. Results are read back from the widgets, from the requests the server recorded and
 * from the sync and auth objects reached through one shared store. The window must be open before
 * any helper looks for a widget, and an answer must be scripted before the click that asks for it.
 */
#include "app/SchoolApp.h"
#include "core/storage/LocalStorage.h"
#include "screens/auth/LoginScreen.h"
#include "screens/main_layout/MainLayoutScreen.h"
#include "support/TestSupport.h"
#include "support/screen/SignedInStore.h"
#include "theme/AppTheme.h"
#include "widgets/shell/AppSidebar.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/AppTopBar.h"
#include "widgets/shell/SidebarItem.h"
#include "widgets/shell/SyncStatusBadge.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Lets a ScriptedResponse travel inside a QVariant, which addColumn and QFETCH need in the refused
// sign-in test.
Q_DECLARE_METATYPE(ScriptedResponse)

namespace {

// Body of a successful answer for both the staff and the student endpoint. Token and school are
// fixed, so the user, and above all its role, is what a test varies.
Json signInAnswer(const Json& user) {
    return Json{{"token", "tok-1"}, {"user", user}, {"school", Json{{"id", 7}, {"name", "Green Valley"}}}};
}

} // namespace

// The application window and the sign-in screen, driven through their widgets.
class ShellLoginTest : public QObject {
    Q_OBJECT

private:
    // Shared by the whole class, but set up and torn down around each test function and each data
    // row, so no row sees the state of the one before.
    SignedInStore shell;
    // Points at the window that openApp handed out. It is null until makeApp runs and again after
    // cleanup, and the helpers below use it without a check.
    SchoolApp* app = nullptr;

    void makeApp(int width = 1280, int height = 800) { app = &shell.openApp(width, height); }
    // The cast gives null while another screen is current, so QVERIFY(login()) also proves that
    // the sign-in screen is the one showing. layout() works the same way.
    LoginScreen* login() const { return qobject_cast<LoginScreen*>(app->currentScreen()); }
    MainLayoutScreen* layout() const { return qobject_cast<MainLayoutScreen*>(app->currentScreen()); }
    // Searches the whole widget tree by object name, so it also finds fields on the tab that is
    // hidden. The warning names the missing widget, since a null result used by a caller would not
    // say which name failed.
    template <typename T> T* find(const QString& name) const {
        T* widget = app->findChild<T*>(name);
        if (!widget)
            qWarning() << "no widget" << name;
        return widget;
    }
    // Replaces the whole text at once without sending key events. A failed QVERIFY here marks the
    // test as failed but returns only from this helper; the caller carries on.
    void type(const QString& field, const QString& text) {
        auto* edit = find<QLineEdit>(field);
        QVERIFY(edit);
        edit->setText(text);
    }
    void click(const QString& button) {
        auto* widget = find<QPushButton>(button);
        QVERIFY(widget);
        // The click is delivered before mouseClick returns, so effects that need no event loop,
        // such as validation errors, can be checked on the next line.
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // The label's name is the field name plus "Error": "email" is read from "emailError".
    // Visibility is judged relative to the window, so it does not depend on the window itself
    // being shown. A hidden or missing label gives an empty string, which the tests read as no
    // error.
    QString errorOf(const QString& field) const {
        auto* label = app->findChild<QLabel*>(field + QStringLiteral("Error"));
        return label && label->isVisibleTo(app) ? label->text() : QString();
    }

private Q_SLOTS:
    void init() { QVERIFY(shell.setUpSignedOut()); }
    void cleanup() {
        // Forget the window before the store is torn down, so no old pointer carries over into the
        // next row.
        app = nullptr;
        shell.tearDown();
    }

    void titleAndFirstScreen() {
        makeApp();
        QCOMPARE(app->windowTitle(), QStringLiteral("School MorveskERP"));
        QVERIFY(login());
    }

    void cardFitsTheWindow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("cardWidth");
        // The card is capped at 440 and otherwise fills the window less 14 on each side. A width
        // of 800 would leave 772, so the cap applies; a width of 400 leaves 372.
        QTest::newRow("wide: at most 440") << 1280 << 440;
        QTest::newRow("800") << 800 << 440;
        QTest::newRow("mobile: margins 14") << 400 << 400 - 2 * 14;
    }
    void cardFitsTheWindow() {
        QFETCH(int, width);
        QFETCH(int, cardWidth);
        makeApp(width, 800);
        auto* card = find<QWidget>(QStringLiteral("loginCard"));
        // The width may settle only after layout events have run, hence the retrying compare.
        QTRY_COMPARE(card->width(), cardWidth);
        // Centred, with the whole notice and one ampersand in the tab label.
        const QRect onScreen(card->mapTo(app, QPoint(0, 0)), card->size());
        // One pixel of slack covers integer rounding. In a 1280 window a card from 420 to 859 has
        // its centre at 639, while half the window is 640.
        QVERIFY(qAbs(onScreen.center().x() - app->width() / 2) <= 1);
        auto* notice = find<QLabel>(QStringLiteral("internetPillText"));
        QCOMPARE(notice->text(), QStringLiteral("Internet Connection Required to Login"));
        // A label narrower than its size hint would cut the text off.
        QVERIFY(notice->width() >= notice->sizeHint().width());
        auto* staffTab = find<QPushButton>(QStringLiteral("tabStaff"));
        // Button text draws "&&" as a single ampersand, so the pair is folded before comparing
        // with what the user sees.
        QCOMPARE(staffTab->text().replace(QStringLiteral("&&"), QStringLiteral("&")),
                 QStringLiteral("Staff & Admin"));
        // A lone ampersand would turn the character after it into a shortcut; an empty key
        // sequence has a count of zero.
        QVERIFY(!QKeySequence::mnemonic(staffTab->text()).count());
    }

    void storedTokenOpensMainLayout() {
        // The token has to be stored before the window opens, because the first screen is checked
        // straight after. Being offline shows that the main layout opens without asking the
        // server.
        QVERIFY(LocalStorage::setToken(QStringLiteral("stored")));
        shell.setOnline(false);
        makeApp();
        QVERIFY(layout());
        QCOMPARE(layout()->currentRoute(), QStringLiteral("dashboard"));
    }

    void staffValidation_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("emailError");
        QTest::addColumn<QString>("passwordError");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "Email is required"
                                    << "Password is required";
        // There is an @ but no dot in the part after it. The password is filled, so its expected
        // error is empty.
        QTest::newRow("no dot after @") << "a@b"
                                        << "pw"
                                        << "Enter a valid email address"
                                        << "";
        QTest::newRow("space inside") << "a b@c.in"
                                      << "pw"
                                      << "Enter a valid email address"
                                      << "";
        // A password of nothing but spaces counts as missing, although spaces around a real
        // password are kept, as staffSignInBody checks.
        QTest::newRow("spaces-only password") << "a@b.in"
                                              << "   "
                                              << ""
                                              << "Password is required";
        // The value is blanks only. It is reported as missing rather than as badly formed, so the
        // address is trimmed before it is checked.
        QTest::newRow("spaces around email") << "  "
                                             << "pw"
                                             << "Email is required"
                                             << "";
    }
    void staffValidation() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, emailError);
        QFETCH(QString, passwordError);
        makeApp();
        type(QStringLiteral("email"), email);
        type(QStringLiteral("password"), password);
        click(QStringLiteral("staffSignIn"));
        QCOMPARE(errorOf(QStringLiteral("email")), emailError);
        QCOMPARE(errorOf(QStringLiteral("password")), passwordError);
        // Each row has at least one error, and a form with an error must be stopped before a
        // request goes out.
        QCOMPARE(shell.server().requestCount(), 0);
    }

    void studentValidation() {
        makeApp();
        login()->setCurrentTab(1);
        // Only the admission number is filled, so the first click must flag the other two fields
        // and leave this one alone. Unlike on the staff form, the school code is required here.
        type(QStringLiteral("admissionNo"), QStringLiteral("A-1"));
        click(QStringLiteral("studentSignIn"));
        QCOMPARE(errorOf(QStringLiteral("studentSchoolCode")), QStringLiteral("School code required"));
        QCOMPARE(errorOf(QStringLiteral("admissionNo")), QString());
        QCOMPARE(errorOf(QStringLiteral("dob")), QStringLiteral("Date of birth required"));
        // Blanks count as empty here as well, so the field that passed on the first click now
        // fails.
        type(QStringLiteral("admissionNo"), QStringLiteral("  "));
        click(QStringLiteral("studentSignIn"));
        QCOMPARE(errorOf(QStringLiteral("admissionNo")), QStringLiteral("Admission number required"));
        QCOMPARE(shell.server().requestCount(), 0);
    }

    void staffSignInBody_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("schoolCode");
        QTest::addColumn<QByteArray>("body");
        // The address is trimmed but the password goes out with its spaces, since they may be part
        // of it. With no school code, the key is left out altogether.
        QTest::newRow("no school code")
            << " head@school.in "
            << " secret "
            << "" << QByteArray(R"({"email":"head@school.in","password":" secret "})");
        QTest::newRow("school code")
            << "head@school.in"
            << "pw"
            << "GV01" << QByteArray(R"({"email":"head@school.in","password":"pw","school_code":"GV01"})");
        // A code of blanks trims to nothing and is then treated like a missing one, not sent as an
        // empty string.
        QTest::newRow("blank school code")
            << "head@school.in"
            << "pw"
            << "   " << QByteArray(R"({"email":"head@school.in","password":"pw"})");
    }
    void staffSignInBody() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, schoolCode);
        QFETCH(QByteArray, body);
        // The layout may ask for data as soon as it opens. The 503 default answers requests that
        // have no script of their own, so only the sign-in succeeds.
        shell.server().setDefault(ScriptedResponse::json(503, Json{{"message", "busy"}}));
        shell.server().on(
            "POST", "/auth/login",
            ScriptedResponse::json(
                200, signInAnswer(Json{
                         {"id", 1}, {"name", "Asha Rao"}, {"email", "head@school.in"}, {"role", "admin"}})));
        makeApp();
        type(QStringLiteral("staffSchoolCode"), schoolCode);
        type(QStringLiteral("email"), email);
        type(QStringLiteral("password"), password);
        click(QStringLiteral("staffSignIn"));
        // The answer arrives through the event loop, so the change of screen has to be waited for.
        QTRY_VERIFY(layout());
        const auto requests = shell.server().requests("POST", QStringLiteral("/auth/login"));
        QCOMPARE(requests.size(), 1);
        // Compared byte for byte, so key order, spacing and absent keys all count.
        QCOMPARE(requests.first().body, body);
        QCOMPARE(layout()->currentRoute(), QStringLiteral("dashboard"));
        QCOMPARE(layout()->currentTitle(), QStringLiteral("Dashboard"));
        QCOMPARE(layout()->currentScreenName(), QStringLiteral("DashboardScreen"));
    }

    void studentSignIn_data() {
        QTest::addColumn<QString>("role");
        QTest::newRow("lower") << "student";
        QTest::newRow("upper") << "STUDENT";
        QTest::newRow("mixed") << "StuDent";
        // The student form opens a student session whatever role the answer names.
        QTest::newRow("admin") << "ADMIN";
        QTest::newRow("teacher") << "teacher";
    }
    void studentSignIn() {
        QFETCH(QString, role);
        shell.server().setDefault(ScriptedResponse::json(503, Json{{"message", "busy"}}));
        shell.server().on(
            "POST", "/auth/student/login",
            ScriptedResponse::json(
                200, signInAnswer(Json{{"id", 9}, {"name", "Ravi"}, {"role", role.toStdString()}})));
        makeApp();
        // Tab 1 is the student form, tab 0 the staff form.
        login()->setCurrentTab(1);
        type(QStringLiteral("studentSchoolCode"), QStringLiteral("GV01"));
        type(QStringLiteral("admissionNo"), QStringLiteral("ADM-7"));
        type(QStringLiteral("dob"), QStringLiteral("12/05/2010"));
        click(QStringLiteral("studentSignIn"));
        QTRY_VERIFY(layout());
        const auto requests = shell.server().requests("POST", QStringLiteral("/auth/student/login"));
        QCOMPARE(requests.size(), 1);
        // The date of birth is sent as the password exactly as typed, with no change of date
        // format.
        QCOMPARE(requests.first().body,
                 QByteArray(R"({"admission_no":"ADM-7","password":"12/05/2010","school_code":"GV01"})"));
        QCOMPARE(layout()->currentRoute(), QStringLiteral("student_dashboard"));
        QCOMPARE(layout()->currentTitle(), QStringLiteral("Dashboard"));
        QCOMPARE(layout()->currentScreenName(), QStringLiteral("StudentPortalScreen"));
        AppSidebar* sidebar = layout()->sidebar();
        QVERIFY(sidebar);
        QVERIFY(sidebar->isStudentMenu());
        QStringList links;
        // Joining key and label lets a single comparison check the entries, their wording and
        // their order.
        for (SidebarItem* item : sidebar->items())
            links << item->key() + QLatin1Char('=') + item->label();
        QCOMPARE(links,
                 QStringList({"student_dashboard=Dashboard", "student_timetable=Class Routine",
                              "student_attendance=Attendance History", "student_fees=Fee Dues & Receipts",
                              "student_exams=Exams & Results", "student_messages=School Notices"}));
        // Sidebar items are looked up by "link_" plus the route key; the mark shows which route is
        // current.
        QVERIFY(sidebar->item(QStringLiteral("link_student_dashboard"))->isMarked());
        // Any other route falls back to the student's overview.
        layout()->onRouteSelected(QStringLiteral("fees_types"), QStringLiteral("Fee Types"));
        QCOMPARE(layout()->currentRoute(), QStringLiteral("student_dashboard"));
        QCOMPARE(layout()->currentScreenName(), QStringLiteral("StudentPortalScreen"));
        layout()->onRouteSelected(QStringLiteral("student_fees"), QStringLiteral("Fee Dues & Receipts"));
        // A route of the student menu selects a part of the portal page, here "student_fees"
        // giving the subpage "fees".
        QCOMPARE(layout()->currentPage()->subpage(), QStringLiteral("fees"));
    }

    // A student's first sync asks only the portal's views (whatever role the student form's answer
    // names); one the server refuses shows the student neither a notice nor a sync error.
    void studentSyncRefusalsStayQuiet_data() {
        QTest::addColumn<QString>("role");
        QTest::newRow("student") << "STUDENT";
        QTest::newRow("admin") << "ADMIN";
    }
    void studentSyncRefusalsStayQuiet() {
        QFETCH(QString, role);
        // The order of the tests matters. The dashboard is matched before the general /portal/
        // case because it answers with an object, while the other views answer with a list. Fees
        // are left out of that case and drop through to the 403, so /portal/exams gets an empty
        // list and /portal/fees is refused.
        shell.server().setHandler([role](const RecordedRequest& request) -> std::optional<ScriptedResponse> {
            if (request.method == "POST" && request.path == QLatin1String("/auth/student/login"))
                return ScriptedResponse::json(
                    200, signInAnswer(Json{{"id", 9}, {"name", "Ravi"}, {"role", role.toStdString()}}));
            if (request.path == QLatin1String("/portal/dashboard"))
                return ScriptedResponse::json(200, Json{{"data", Json{{"student", Json::object()}}}});
            if (request.path.startsWith(QLatin1String("/portal/")) &&
                request.path != QLatin1String("/portal/fees"))
                return ScriptedResponse::json(200, Json{{"data", Json::array()}});
            return ScriptedResponse::json(403,
                                          Json{{"message", "Students can only use the student portal."}});
        });
        makeApp();
        login()->setCurrentTab(1);
        type(QStringLiteral("studentSchoolCode"), QStringLiteral("GV01"));
        type(QStringLiteral("admissionNo"), QStringLiteral("ADM-7"));
        type(QStringLiteral("dob"), QStringLiteral("2010-05-12"));
        click(QStringLiteral("studentSignIn"));
        QTRY_VERIFY(layout());
        // isSyncing() is also false before a sync begins. Waiting for the exams request first
        // makes sure that the next wait sees the end of the sync and not the time before it.
        QTRY_VERIFY(!shell.server().requests("GET", QStringLiteral("/portal/exams")).isEmpty());
        QTRY_VERIFY(!shell.sync().isSyncing());
        // Without a request for the refused view, the checks for silence below would prove
        // nothing.
        QVERIFY(!shell.server().requests("GET", QStringLiteral("/portal/fees")).isEmpty());
        // The sign-in itself is a POST and is passed over; each GET has to stay under /portal/.
        for (const RecordedRequest& request : shell.server().requests())
            QVERIFY2(request.method != "GET" || request.path.startsWith(QLatin1String("/portal/")),
                     qPrintable(request.path));
        QCOMPARE(shell.sync().status(), SyncStatus::onlineSynced);
        QCOMPARE(layout()->topBar()->badge()->label(), QStringLiteral("Online (Synced)"));
        // Lets a notice that is still queued reach the toast before its absence is checked.
        QApplication::processEvents();
        const AppToast* toast = AppToast::current(app);
        // No toast, a hidden one or one of another kind all pass; only a visible error fails.
        QVERIFY2(!toast || !toast->isVisible() || toast->kind() != AppToast::Kind::Error,
                 qPrintable(toast ? toast->text() : QString()));
        // An empty queue means that no further notice is waiting to be shown later.
        QVERIFY(!toast || toast->waiting() == 0);
    }

    void offlineShowsDialogAndSendsNothing_data() {
        QTest::addColumn<int>("tab");
        QTest::newRow("staff") << 0;
        QTest::newRow("student") << 1;
    }
    void offlineShowsDialogAndSendsNothing() {
        QFETCH(int, tab);
        makeApp();
        // The connection drops after the window has opened, so the sign-in has to notice the
        // change at the click.
        shell.setOnline(false);
        login()->setCurrentTab(tab);
        // Both forms get valid values, so a missing request cannot be put down to validation.
        type(QStringLiteral("email"), QStringLiteral("a@b.in"));
        type(QStringLiteral("password"), QStringLiteral("pw"));
        type(QStringLiteral("studentSchoolCode"), QStringLiteral("GV01"));
        type(QStringLiteral("admissionNo"), QStringLiteral("ADM-7"));
        type(QStringLiteral("dob"), QStringLiteral("2010-05-12"));
        const QString button = tab == 0 ? QStringLiteral("staffSignIn") : QStringLiteral("studentSignIn");
        click(button);
        // The dialog is looked up after the click has returned, so it must open without blocking
        // in a loop of its own.
        auto* dialog = app->findChild<QDialog*>(QStringLiteral("internetRequiredDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("alertTitle"))->text(),
                 QStringLiteral("Internet Required"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("alertText"))->text(),
                 QStringLiteral(
                     "Login requires an active internet connection to authenticate your credentials with "
                     "the ERP server.\n\nPlease connect to Wi-Fi or mobile data and try again."));
        // The button must stay usable, so the user can try again once connected.
        QVERIFY(find<QPushButton>(button)->isEnabled());
        // QPointer turns null when the dialog is deleted, so the wait below proves that OK
        // destroys it and does not merely hide it.
        QPointer<QDialog> guard(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("alertOk")), Qt::LeftButton);
        QTRY_VERIFY(!guard);
        QCOMPARE(shell.server().requestCount(), 0);
        QVERIFY(login());
    }

    void refusedSignInShowsServerMessage_data() {
        QTest::addColumn<ScriptedResponse>("response");
        QTest::addColumn<QString>("toast");
        QTest::newRow("server message")
            << ScriptedResponse::json(401, Json{{"message", "Invalid credentials for this school"}})
            << "Invalid credentials for this school";
        // An empty toast column means that the server gave no text, and the expected wording is
        // worked out in the test.
        QTest::newRow("no text at all") << ScriptedResponse::raw(422, "", "") << "";
    }
    void refusedSignInShowsServerMessage() {
        QFETCH(ScriptedResponse, response);
        QFETCH(QString, toast);
        shell.server().on("POST", "/auth/login", response);
        makeApp();
        type(QStringLiteral("email"), QStringLiteral("a@b.in"));
        type(QStringLiteral("password"), QStringLiteral("wrong"));
        click(QStringLiteral("staffSignIn"));
        // There may be no toast yet while the answer is on its way, so the pointer is tested
        // before it is used.
        QTRY_VERIFY(AppToast::current(app) && AppToast::current(app)->isVisible());
        // The text is chosen in three steps: the row's own message, else the error kept by the
        // auth object, else the fixed "Authentication failed".
        const QString expected = toast.isEmpty() ? shell.auth().errorMessage() : toast;
        QCOMPARE(AppToast::current(app)->text(),
                 expected.isEmpty() ? QStringLiteral("Authentication failed") : expected);
        QCOMPARE(AppToast::current(app)->kind(), AppToast::Kind::Error);
        QVERIFY(login());
        // A refused sign-in keeps the typed password, so the user can correct it.
        QCOMPARE(find<QLineEdit>(QStringLiteral("password"))->text(), QStringLiteral("wrong"));
    }

    void buttonsDisabledWhileSigningIn() {
        // Holding the answer back keeps the sign-in pending for as long as the test needs to look
        // at the buttons.
        shell.server().on(
            "POST", "/auth/login",
            ScriptedResponse::heldUntilReleased(ScriptedResponse::json(401, Json{{"message", "no"}})));
        makeApp();
        type(QStringLiteral("email"), QStringLiteral("a@b.in"));
        type(QStringLiteral("password"), QStringLiteral("pw"));
        click(QStringLiteral("staffSignIn"));
        // One held answer shows that the request has reached the server and is still open.
        QTRY_COMPARE(shell.server().heldCount(), 1);
        // The button on the other tab is disabled too, so switching tabs cannot start a second
        // sign-in.
        QVERIFY(!find<QPushButton>(QStringLiteral("staffSignIn"))->isEnabled());
        QVERIFY(!find<QPushButton>(QStringLiteral("studentSignIn"))->isEnabled());
        shell.server().releaseHeld();
        // Even a refusal must give both buttons back, and the staff button must then carry its
        // normal caption.
        QTRY_VERIFY(find<QPushButton>(QStringLiteral("staffSignIn"))->isEnabled());
        QVERIFY(find<QPushButton>(QStringLiteral("studentSignIn"))->isEnabled());
        QCOMPARE(find<QPushButton>(QStringLiteral("staffSignIn"))->text(),
                 QStringLiteral("Sign In as Staff / Admin"));
    }

    void tabsKeepTextAndEnterStartsNothing() {
        makeApp();
        type(QStringLiteral("email"), QStringLiteral("a@b.in"));
        login()->setCurrentTab(1);
        type(QStringLiteral("admissionNo"), QStringLiteral("ADM-7"));
        QTest::mouseClick(find<QPushButton>(QStringLiteral("tabStaff")), Qt::LeftButton);
        QCOMPARE(login()->currentTab(), 0);
        QCOMPARE(find<QLineEdit>(QStringLiteral("email"))->text(), QStringLiteral("a@b.in"));
        QCOMPARE(find<QLineEdit>(QStringLiteral("admissionNo"))->text(), QStringLiteral("ADM-7"));
        type(QStringLiteral("password"), QStringLiteral("pw"));
        // Both staff fields hold valid values, so if Return submitted the form it would get past
        // validation and reach the server. Processing events gives such a request the chance to
        // show up in the count.
        QTest::keyClick(find<QLineEdit>(QStringLiteral("password")), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(shell.server().requestCount(), 0);
        QCOMPARE(errorOf(QStringLiteral("email")), QString());
    }

    void tabSlidesToTheChosenPage_data() {
        // Each row is a series of tab clicks, made one after another without waiting for a slide
        // to finish.
        QTest::addColumn<QList<int>>("choices");
        QTest::newRow("to student") << QList<int>{1};
        QTest::newRow("to student and back") << QList<int>{1, 0};
        // The second and third clicks fall within a running slide, so the last choice must win
        // over the earlier ones.
        QTest::newRow("back before the slide ends") << QList<int>{1, 0, 1};
        QTest::newRow("the tab already shown") << QList<int>{0};
    }
    void tabSlidesToTheChosenPage() {
        QFETCH(QList<int>, choices);
        makeApp();
        auto* pages = find<QWidget>(QStringLiteral("loginPages"));
        // Climbs from a field to the ancestor that sits directly inside loginPages, which is the
        // page that slides. The result is null if the field is not inside it, hence the check
        // below.
        const auto pageOf = [pages](QWidget* field) {
            while (field && field->parentWidget() != pages)
                field = field->parentWidget();
            return field;
        };
        QWidget* const shown[] = {pageOf(find<QLineEdit>(QStringLiteral("email"))),
                                  pageOf(find<QLineEdit>(QStringLiteral("admissionNo")))};
        // Both arrays are indexed by tab number, so 1 - choice is always the other tab.
        QPushButton* const tabs[] = {find<QPushButton>(QStringLiteral("tabStaff")),
                                     find<QPushButton>(QStringLiteral("tabStudent"))};
        QVERIFY(shown[0] && shown[1]);
        for (int choice : choices) {
            QTest::mouseClick(tabs[choice], Qt::LeftButton);
            // The choice holds at once and its page is shown while it slides in.
            QCOMPARE(login()->currentTab(), choice);
            QVERIFY(tabs[choice]->isChecked());
            QVERIFY(!tabs[1 - choice]->isChecked());
            QVERIFY(shown[choice]->isVisible());
        }
        const int last = choices.last();
        // The slide is over when the page fills its container from the top left corner; only then
        // must the other page be hidden.
        QTRY_COMPARE(shown[last]->geometry(), pages->rect());
        QTRY_VERIFY(!shown[1 - last]->isVisible());
        QCOMPARE(login()->currentTab(), last);
    }

    void passwordEyeSwitchesEcho() {
        makeApp();
        auto* password = find<QLineEdit>(QStringLiteral("password"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // The eye is an action owned by the line edit, so it is searched for there and not in the
        // window.
        auto* toggle = password->findChild<QAction*>(QStringLiteral("togglePassword"));
        QVERIFY(toggle);
        toggle->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        toggle->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // The date of birth serves as the student's password and is masked as well.
        QCOMPARE(find<QLineEdit>(QStringLiteral("dob"))->echoMode(), QLineEdit::Password);
    }

    void textScaleFollowsWidthAndFontScale() {
        makeApp(1600, 800);
        // Compared with the provider's own result for this width and modifier, so the window must
        // pass both on.
        QCOMPARE(app->textScale(), FontScaleProvider::textScale(1600, shell.fontScale().fontScaleModifier()));
        for (int i = 0; i < 10; ++i)
            shell.fontScale().increaseFont();
        QCOMPARE(app->textScale(), 1.45);
        // The application font follows the scale from a base of 14 pixels: 14 * 1.45 = 20.3, which
        // rounds to 20.
        QCOMPARE(QApplication::font().pixelSize(), qRound(14 * 1.45));
        shell.fontScale().resetFont();
        // With the modifier reset, what remains is the part that comes from the 1600 width.
        QCOMPARE(app->textScale(), 1.15);
        app->resize(340, 700);
        // The narrower width takes effect through a resize event, hence the wait; 340 gives 0.86
        // before any decrease.
        QTRY_COMPARE(app->textScale(), 0.86);
        for (int i = 0; i < 10; ++i)
            shell.fontScale().decreaseFont();
        QCOMPARE(app->textScale(), 0.7);
        // The theme's static scale has to agree with the window's.
        QCOMPARE(AppTheme::textScale(), 0.7);
    }

    void syncNoticesShowAsToasts() {
        makeApp();
        // The signal is emitted by the test itself, so no server or sync run is involved. The flag
        // passed as true must give a toast of the Error kind, and it has to be there without
        // waiting.
        Q_EMIT shell.sync().notice(QStringLiteral("The server refused \"Add student\": duplicate"), true);
        QVERIFY(AppToast::current(app));
        QCOMPARE(AppToast::current(app)->text(),
                 QStringLiteral("The server refused \"Add student\": duplicate"));
        QCOMPARE(AppToast::current(app)->kind(), AppToast::Kind::Error);
    }
};

// Supplies main() with an application object and runs the private slots as tests. The moc output
// is included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(ShellLoginTest)
#include "tst_shell_login.moc"
