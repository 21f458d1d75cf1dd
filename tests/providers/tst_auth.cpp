/*
 * Checks signing in and out, and what AuthProvider then reports, against a scripted server, a
 * switchable network state and LocalStorage. A test scripts the server's answer first, then drives
 * the provider's coroutine to its end with QCoro::waitFor, and last compares the provider's
 * getters, the stored session and the requests the server recorded. Storage is the state they
 * share: some tests write a token or user straight into it, and the getters show it without a
 * sign-in. The later tests sign in several times in a row, so the order of their steps decides
 * what should still be cached.
 */
#include "core/network/ApiClient.h"
#include "core/storage/LocalStorage.h"
#include "providers/AuthProvider.h"
#include "services/AuthService.h"
#include "support/TestSupport.h"

#include <QFloat16>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include <memory>

// Compares JSON values by their text, so failures print both.
namespace QTest {
// QCOMPARE calls QTest::qCompare, so the overload has to live in this namespace. It is chosen over
// Qt's template when both sides are Json, which is why expected values are wrapped, as in
// Json("STUDENT"). Equal means equal text: an integer 1 and a float 1.0 dump differently and do
// not match.
inline bool qCompare(const Json& actual, const Json& expected, const char* actualText,
                     const char* expectedText, const char* file, int line) {
    return qCompare(QString::fromStdString(actual.dump()), QString::fromStdString(expected.dump()),
                    actualText, expectedText, file, line);
}
} // namespace QTest

namespace {

// Json::parse throws on malformed text, and empty text is malformed too. Tests whose rows may hold
// an empty body check isEmpty() before calling this.
Json parse(const QByteArray& text) {
    return Json::parse(text.toStdString());
}

Json cachedValue(const QString& key) {
    const JsonPtr value = LocalStorage::getCachedData(key);
    // A missing key becomes a JSON null, so a test can expect "gone" by comparing with Json(). A
    // stored null would look the same.
    return value ? *value : Json();
}

Json signInAnswer(const Json& user, const Json& school = Json{{"id", 7}, {"name", "Green Valley"}}) {
    return Json{
        {"token", "tok-" + user.value("email", std::string("x"))}, {"user", user}, {"school", school}};
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, with init() before and cleanup() after each row, so
// no row sees the provider of another.
class AuthTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> env;
    // Declared after env so that it is also destroyed before it, the same order cleanup() keeps.
    std::unique_ptr<AuthProvider> auth;

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        // QVERIFY returns from init() on failure, so no provider is built on an environment that
        // is not ready.
        QVERIFY(env->isReady());
        auth = std::make_unique<AuthProvider>();
    }
    void cleanup() {
        // The provider goes first, while the environment it was built in still stands.
        auth.reset();
        env.reset();
    }

    void staffBody_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        // A QVariant rather than a QString, so that a row can tell "no code given" (an invalid
        // QVariant) from a code that is given but blank.
        QTest::addColumn<QVariant>("schoolCode");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("trimmed email, password as typed")
            << " a@b.in "
            << " pw " << QVariant() << QByteArray(R"({"email":"a@b.in","password":" pw "})");
        QTest::newRow("blank school code left out")
            << "a@b.in"
            << "pw" << QVariant(QStringLiteral("   ")) << QByteArray(R"({"email":"a@b.in","password":"pw"})");
        QTest::newRow("school code trimmed")
            << "a@b.in"
            << "pw" << QVariant(QStringLiteral(" GV01 "))
            << QByteArray(R"({"email":"a@b.in","password":"pw","school_code":"GV01"})");
    }
    void staffBody() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QVariant, schoolCode);
        QFETCH(QByteArray, body);
        env->server().on("POST", "/auth/login", ScriptedResponse::json(200, signInAnswer(Json{{"id", 1}})));
        // Stays empty for the first row, while the blank row passes a set optional holding three
        // spaces. Both must end in a body without school_code.
        std::optional<QString> code;
        if (schoolCode.isValid())
            code = schoolCode.toString();
        QVERIFY(QCoro::waitFor(auth->login(email, password, code)));
        QCOMPARE(env->server().lastRequest().path, QStringLiteral("/auth/login"));
        QCOMPARE(env->server().lastRequest().json(), parse(body));
    }

    void loadingWhileSigningIn() {
        // The 100 ms delay keeps the sign-in open long enough to look at the provider halfway.
        env->server().on(
            "POST", "/auth/login",
            ScriptedResponse::delayed(100, ScriptedResponse::json(200, signInAnswer(Json{{"id", 1}}))));
        QSignalSpy changed(auth.get(), &AuthProvider::changed);
        // A QCoro task starts running when it is called and returns at its first suspension.
        // Loading is therefore already on, and the first signal already sent, before any event
        // loop turns.
        auto task = auth->login("a@b.in", "pw");
        QVERIFY(auth->isLoading());
        QCOMPARE(changed.count(), 1);
        // A task can be moved but not copied. waitFor turns the event loop until the delayed
        // answer has been handled.
        QVERIFY(QCoro::waitFor(std::move(task)));
        QVERIFY(!auth->isLoading());
        QCOMPARE(changed.count(), 2);
        QVERIFY(auth->isAuthenticated());
    }

    // The admission number is trimmed like the staff email, but an empty school code is sent as ""
    // here, where the staff form leaves the field out.
    void studentBody() {
        env->server().on("POST", "/auth/student/login",
                         ScriptedResponse::json(200, signInAnswer(Json{{"id", 2}, {"role", "STUDENT"}})));
        QVERIFY(QCoro::waitFor(auth->studentLogin(" ADM-12 ", "2012-04-01", "")));
        QCOMPARE(env->server().lastRequest().json(),
                 parse(R"({"admission_no":"ADM-12","password":"2012-04-01","school_code":""})"));
        QVERIFY(auth->isStudent());
    }

    void offlineSendsNothing_data() {
        QTest::addColumn<bool>("student");
        QTest::addColumn<QString>("message");
        QTest::newRow("staff")
            << false
            << "Internet connection is required to log in. Please connect to Wi-Fi or cellular network.";
        QTest::newRow("student")
            << true << "Internet connection is required to log in. Please connect to the internet.";
    }
    void offlineSendsNothing() {
        QFETCH(bool, student);
        QFETCH(QString, message);
        env->connectivity().setOnline(false);
        QSignalSpy changed(auth.get(), &AuthProvider::changed);
        const bool ok = student ? QCoro::waitFor(auth->studentLogin("A1", "2012-01-01", "GV"))
                                : QCoro::waitFor(auth->login("a@b.in", "pw"));
        QVERIFY(!ok);
        QCOMPARE(auth->errorMessage(), message);
        QVERIFY(!auth->isLoading());
        // The same two signals as a sign-in that reaches the server, so a listener also learns
        // that an offline attempt has ended.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(env->server().requestCount(), 0);
        QVERIFY(!auth->isAuthenticated());
    }

    void sessionIsTakenFromTheAnswer_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("hasUser");
        QTest::newRow("top level") << QByteArray(R"({"token":"t1","user":{"id":1,"name":"Asha"}})") << "t1"
                                   << true;
        // A null token at the top level does not end the search: the one inside data is taken,
        // together with the user beside it.
        QTest::newRow("inside data") << QByteArray(R"({"token":null,"data":{"token":"t2","user":{"id":1}}})")
                                     << "t2" << true;
        // A number is accepted as a token and kept as its digits. With no user in the answer none
        // is stored, yet the sign-in counts.
        QTest::newRow("numeric token") << QByteArray(R"({"data":{"token":12345}})") << "12345" << false;
        // A user that is not an object is dropped rather than stored, and does not spoil a good
        // token.
        QTest::newRow("user not an object") << QByteArray(R"({"token":"t3","user":[1]})") << "t3" << false;
    }
    void sessionIsTakenFromTheAnswer() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, token);
        QFETCH(bool, hasUser);
        env->server().on("POST", "/auth/login", ScriptedResponse::raw(200, answer, "application/json"));
        QSignalSpy changed(auth.get(), &AuthProvider::changed);
        QVERIFY(QCoro::waitFor(auth->login("a@b.in", "pw")));
        QCOMPARE(LocalStorage::getToken(), std::optional<QString>(token));
        QCOMPARE(bool(LocalStorage::getUser()), hasUser);
        QVERIFY(auth->isAuthenticated());
        QVERIFY(auth->errorMessage().isEmpty());
        QCOMPARE(changed.count(), 2);
    }

    void answerWithoutTokenFails_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("no token") << QByteArray(R"({"user":{"id":1}})");
        // An empty token is treated as no token, in line with emptyTokenIsSignedOut.
        QTest::newRow("empty token") << QByteArray(R"({"token":"","user":{"id":1}})");
        QTest::newRow("not an object") << QByteArray(R"(["ok"])");
    }
    void answerWithoutTokenFails() {
        QFETCH(QByteArray, answer);
        env->server().on("POST", "/auth/login", ScriptedResponse::raw(200, answer, "application/json"));
        QVERIFY(!QCoro::waitFor(auth->login("a@b.in", "pw")));
        QCOMPARE(auth->errorMessage(), QStringLiteral("Sign-in failed: the server sent no session token."));
        QVERIFY(!LocalStorage::getToken());
        // Two of the rows carry a proper user. It must not be left in storage without a token to
        // go with it.
        QVERIFY(!LocalStorage::getUser());
        QVERIFY(!auth->isAuthenticated());
    }

    // A token, school id or session id that would end its header (and inject headers of its own
    // into every later request) is refused at sign-in, on either form: nothing is kept, and no
    // later request carries it.
    void unsendableSessionIsRefused_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("part");
        // In a raw literal \r\n stays a JSON escape, so the body itself is valid JSON. The real
        // line break appears only once the answer has been parsed, which is where the check has to
        // look.
        QTest::newRow("token with CR LF")
            << QByteArray(R"({"token":"evil\r\nX-Injected: yes","user":{"id":1}})") << "session token";
        QTest::newRow("token with LF in data")
            << QByteArray(R"({"data":{"token":"evil\nX-Injected: yes","user":{"id":1}}})") << "session token";
        QTest::newRow("token with NUL")
            << QByteArray(R"({"token":"ev\u0000il","user":{"id":1}})") << "session token";
        QTest::newRow("school id") << QByteArray(R"({"token":"t","user":{"id":1,"school_id":"4\r\nX-A: b"}})")
                                   << "school id";
        // The school id may also come from the user's school object, so that place needs the same
        // check as school_id.
        QTest::newRow("school object id")
            << QByteArray(R"({"token":"t","user":{"id":1,"school":{"id":"4\nX-A: b"}}})") << "school id";
        QTest::newRow("session id")
            << QByteArray(R"({"token":"t","user":{"id":1,"academic_session_id":"2\rX-A: b"}})")
            << "academic session id";
        QTest::newRow("fallback session id")
            << QByteArray(R"({"token":"t","user":{"id":1,"session_id":"2\u007f"}})") << "academic session id";
    }
    void unsendableSessionIsRefused() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, part);
        const QString message = QStringLiteral("Sign-in failed: the server sent a ") + part +
                                QStringLiteral(" that cannot be used (it holds a line break or another "
                                               "control character).");
        env->server().on("POST", "/auth/login", ScriptedResponse::raw(200, answer, "application/json"));
        env->server().on("POST", "/auth/student/login",
                         ScriptedResponse::raw(200, answer, "application/json"));
        // Answers the routes without a script of their own, here the later GET of /students.
        env->server().setDefault(ScriptedResponse::json(200, Json::object()));
        for (const bool student : {false, true}) {
            const bool ok = student ? QCoro::waitFor(auth->studentLogin("A1", "2012-01-01", "GV"))
                                    : QCoro::waitFor(auth->login("a@b.in", "pw"));
            QVERIFY(!ok);
            QCOMPARE(auth->errorMessage(), message);
            QVERIFY(!LocalStorage::getToken());
            QVERIFY(!LocalStorage::getUser());
            QVERIFY(!auth->isAuthenticated());
        }
        // An ordinary request after both refusals shows what the client really sends, beyond what
        // storage says.
        QCoro::waitFor(ApiClient::get(QStringLiteral("/students")));
        const RecordedRequest later = env->server().lastRequest();
        QCOMPARE(later.path, QStringLiteral("/students"));
        QVERIFY(!later.hasHeader("X-Injected"));
        QVERIFY(!later.hasHeader("X-A"));
        // The two checks above would also pass if the token had been stripped of its line break
        // and then used. No Authorization header at all shows that it was not kept in any form.
        QVERIFY(!later.hasHeader("Authorization"));
    }

    // A sign-in through the student form is a student's session whatever role the answer names:
    // the student's routes and the portal's sync, never the staff's.
    void studentFormIsAStudentSession_data() {
        QTest::addColumn<QByteArray>("user"); // empty: the answer names none
        QTest::newRow("role ADMIN") << QByteArray(R"({"id":2,"name":"Ravi","role":"ADMIN"})");
        QTest::newRow("role teacher") << QByteArray(R"({"id":2,"role":"teacher"})");
        // Read by itself, a roles list like this yields ADMIN (see userRole_data), so the
        // student's role has to win over the list too.
        QTest::newRow("roles list") << QByteArray(R"({"id":2,"roles":[{"name":"Admin"}]})");
        QTest::newRow("no role") << QByteArray(R"({"id":2})");
        QTest::newRow("no user") << QByteArray();
    }
    void studentFormIsAStudentSession() {
        QFETCH(QByteArray, user);
        Json answer{{"token", "tok-s"}};
        if (!user.isEmpty())
            answer["user"] = parse(user);
        env->server().on("POST", "/auth/student/login", ScriptedResponse::json(200, answer));
        QVERIFY(QCoro::waitFor(auth->studentLogin("ADM-12", "2012-04-01", "GV")));
        QVERIFY(auth->isStudent());
        QCOMPARE(auth->userRole(), QStringLiteral("STUDENT"));
        // A user is stored even when the answer holds none, because the role is read back from the
        // stored user.
        const std::optional<Json> stored = LocalStorage::getUser();
        QVERIFY(stored);
        QCOMPARE((*stored)["role"], Json("STUDENT"));
        // Only the role is overruled; the rest of the server's user survives.
        if (!user.isEmpty())
            QCOMPARE(stored->value("id", Json()), Json(2));

        // The staff form keeps the role the answer names.
        env->server().on("POST", "/auth/login",
                         ScriptedResponse::json(200, signInAnswer(Json{{"id", 1}, {"role", "ADMIN"}})));
        // Signs in on the same provider without a logout between, so the forced STUDENT role must
        // not outlast the session it belongs to.
        QVERIFY(QCoro::waitFor(auth->login("a@b.in", "pw")));
        QCOMPARE(auth->userRole(), QStringLiteral("ADMIN"));
        QVERIFY(!auth->isStudent());
    }

    void refusedSignInKeepsTheServerMessage() {
        // The server's own words reach the user unchanged, not a general text for status 401.
        env->server().on(
            "POST", "/auth/login",
            ScriptedResponse::json(401, Json{{"message", "These credentials do not match our records."}}));
        QVERIFY(!QCoro::waitFor(auth->login("a@b.in", "bad")));
        QCOMPARE(auth->errorMessage(), QStringLiteral("These credentials do not match our records."));
        QVERIFY(!auth->isLoading());
        QVERIFY(!auth->isAuthenticated());
    }

    void signInReplacesTheWholeBox() {
        env->server().enqueue(
            "POST", "/auth/login",
            ScriptedResponse::json(200, signInAnswer(Json{{"id", 1}, {"email", "a@b.in"}})));
        QVERIFY(QCoro::waitFor(auth->login("a@b.in", "pw")));
        QVERIFY(LocalStorage::getSchool());
        // This answer names no school. The first sign-in's "Green Valley" must go rather than
        // linger beside the second user's token, and schoolName() then falls back to its default.
        env->server().enqueue("POST", "/auth/login",
                              ScriptedResponse::json(200, Json{{"token", "t2"}, {"user", {{"id", 2}}}}));
        QVERIFY(QCoro::waitFor(auth->login("c@d.in", "pw")));
        QCOMPARE(LocalStorage::getToken(), std::optional<QString>(QStringLiteral("t2")));
        QVERIFY(!LocalStorage::getSchool());
        QCOMPARE(auth->schoolName(), QStringLiteral("School MorveskERP"));
    }

    void cacheFollowsItsOwner() {
        const auto signInAs = [&](const Json& user, const Json& school) {
            env->server().enqueue("POST", "/auth/login",
                                  ScriptedResponse::json(200, signInAnswer(user, school)));
            QVERIFY(QCoro::waitFor(auth->login("x@y.in", "pw")));
        };
        // The school object keeps id 7 in every answer below, while the user's school_id changes
        // to 8. It is thus the user's school_id that must tell one owner from another.
        const Json school = Json{{"id", 7}, {"name", "Green Valley"}};
        signInAs(Json{{"id", 1}, {"school_id", 7}}, school);
        // Written after the sign-in, so that the data belong to user 1 of school 7 when the next
        // sign-in compares owners.
        QVERIFY(LocalStorage::setCachedData("students_list", Json::array({1})));
        QVERIFY(LocalStorage::enqueueSyncAction("Created", "/students", "POST", Json::object()));
        QCoro::waitFor(auth->logout());
        // The same user again: the cache stays.
        signInAs(Json{{"id", 1}, {"school_id", 7}}, school);
        QVERIFY(LocalStorage::getCachedData("students_list"));
        // The same user id at another school: cleared.
        signInAs(Json{{"id", 1}, {"school_id", 8}}, school);
        QVERIFY(!LocalStorage::getCachedData("students_list"));
        // Filled again, as otherwise the next check would pass merely because the list was already
        // gone.
        QVERIFY(LocalStorage::setCachedData("students_list", Json::array({2})));
        // Another user (known by e-mail only): cleared; the queue stays.
        signInAs(Json{{"email", "z@y.in"}, {"school_id", 8}}, school);
        QVERIFY(!LocalStorage::getCachedData("students_list"));
        // The action queued under the first user outlives the logout, the change of school and the
        // change of user: unsent work is not cache.
        QCOMPARE(LocalStorage::syncQueueCount(), 1);
    }

    // What exists only on this computer stays with its school across other users' sign-ins.
    void localOnlyDataStayWithTheirSchool() {
        const auto signInAs = [&](int id, int school) {
            env->server().enqueue(
                "POST", "/auth/login",
                ScriptedResponse::json(
                    200, signInAnswer(Json{{"id", id}, {"school_id", school}}, Json{{"id", school}})));
            QVERIFY(QCoro::waitFor(auth->login("x@y.in", "pw")));
        };
        const Json logs = Json::array({Json{{"id", 1}, {"certificate_type", "Bonafide Certificate"}}});
        // Stands for a record made on this computer: it has a local id and a pending mark, unlike
        // the plain {"id": 2} stored beside it.
        const Json made = Json{{"name", "Maths"}, {"id", "loc_5"}, {"is_offline_pending", true}};
        signInAs(1, 7);
        QVERIFY(LocalStorage::setCachedData("certificate_logs", logs));
        QVERIFY(LocalStorage::setCachedData("active_working_session_id", Json(3)));
        // A mixed list: after another user signs in, [made, {"id": 2}] must shrink to [made], so
        // the key is filtered record by record rather than kept or dropped whole.
        QVERIFY(LocalStorage::setCachedData("academics_subjects", Json::array({made, Json{{"id", 2}}})));
        QVERIFY(LocalStorage::setCachedData("students_list", Json::array({Json{{"id", 4}}})));

        // Another user of the same school: only the server's data go.
        signInAs(2, 7);
        QCOMPARE(cachedValue("certificate_logs"), logs);
        QCOMPARE(cachedValue("active_working_session_id"), Json(3));
        QCOMPARE(cachedValue("academics_subjects"), Json::array({made}));
        QCOMPARE(cachedValue("students_list"), Json());

        // Another school: none of the first school's data; its own log is its own.
        signInAs(3, 8);
        QCOMPARE(cachedValue("certificate_logs"), Json());
        QCOMPARE(cachedValue("active_working_session_id"), Json());
        QCOMPARE(cachedValue("academics_subjects"), Json());
        const Json otherLogs = Json::array({Json{{"id", 9}}});
        // Uses the same key as the first school's log, which must not be overwritten by it.
        QVERIFY(LocalStorage::setCachedData("certificate_logs", otherLogs));

        // Back at the first school: its data are there again.
        signInAs(1, 7);
        QCOMPARE(cachedValue("certificate_logs"), logs);
        QCOMPARE(cachedValue("active_working_session_id"), Json(3));
        // Only the local record returns. {"id": 2} was dropped when user 2 signed in and is not
        // brought back.
        QCOMPARE(cachedValue("academics_subjects"), Json::array({made}));
        // One more switch shows that setting aside works both ways: the second school gets its own
        // log back and sees nothing of the first school's working session.
        signInAs(3, 8);
        QCOMPARE(cachedValue("certificate_logs"), otherLogs);
        QCOMPARE(cachedValue("active_working_session_id"), Json());
    }

    void logout_data() {
        QTest::addColumn<bool>("online");
        QTest::newRow("online") << true;
        QTest::newRow("offline") << false;
    }
    void logout() {
        QFETCH(bool, online);
        // The session is written straight to storage, so the request count below covers the logout
        // alone.
        QVERIFY(LocalStorage::setToken("tok"));
        QVERIFY(LocalStorage::setUser(Json{{"id", 1}}));
        QVERIFY(LocalStorage::setCachedData("students_list", Json::array({1})));
        QVERIFY(LocalStorage::enqueueSyncAction("Created", "/students", "POST", Json::object()));
        env->connectivity().setOnline(online);
        // The server fails on purpose: signing out on this computer must not depend on its answer.
        env->server().on("POST", "/auth/logout", ScriptedResponse::json(500, Json::object()));
        QSignalSpy changed(auth.get(), &AuthProvider::changed);
        QCoro::waitFor(auth->logout());
        // One signal, where a sign-in sends two.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!auth->isAuthenticated());
        QVERIFY(!LocalStorage::getUser());
        // Cache and queue survive the logout, so the same user finds them again; clearing is left
        // to the next sign-in, which knows the new owner.
        QVERIFY(LocalStorage::getCachedData("students_list"));
        QCOMPARE(LocalStorage::syncQueueCount(), 1);
        if (online) {
            QCOMPARE(env->server().requestCount(), 1);
            // The request still carries the token, so it has to go out before the session is
            // cleared.
            QCOMPARE(env->server().lastRequest().header("Authorization"), QByteArray("Bearer tok"));
        } else {
            QCOMPARE(env->server().requestCount(), 0);
        }
    }

    void emptyTokenIsSignedOut() {
        // Changes storage behind the provider's back: isAuthenticated() must follow the stored
        // token at once, and a stored empty one counts as signed out.
        QVERIFY(LocalStorage::setToken(QString()));
        QVERIFY(!auth->isAuthenticated());
        QVERIFY(LocalStorage::setToken("t"));
        QVERIFY(auth->isAuthenticated());
    }

    // The order of the search: role first, then the first entry of roles by name, then by title,
    // or the entry itself if it is text. What is found is put in capitals.
    void userRole_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("role");
        QTest::newRow("no user") << QByteArray() << "Guest";
        QTest::newRow("role") << QByteArray(R"({"role":"teacher"})") << "TEACHER";
        QTest::newRow("numeric role") << QByteArray(R"({"role":5})") << "5";
        QTest::newRow("roles title") << QByteArray(R"({"roles":[{"title":"Accountant"}]})") << "ACCOUNTANT";
        QTest::newRow("roles name first")
            << QByteArray(R"({"role":null,"roles":[{"name":"Admin","title":"x"}]})") << "ADMIN";
        QTest::newRow("roles text") << QByteArray(R"({"roles":["admin"]})") << "ADMIN";
        // USER means that no role could be found at all; STAFF, in the last row, means that an
        // entry exists but has neither name nor title.
        QTest::newRow("empty roles") << QByteArray(R"({"roles":[]})") << "USER";
        QTest::newRow("roles not a list") << QByteArray(R"({"roles":"x"})") << "USER";
        QTest::newRow("empty role object") << QByteArray(R"({"roles":[{}]})") << "STAFF";
    }
    void userRole() {
        QFETCH(QByteArray, user);
        QFETCH(QString, role);
        // The empty row stores nothing, so it tests the "Guest" answer for a missing user.
        if (!user.isEmpty())
            QVERIFY(LocalStorage::setUser(parse(user)));
        QCOMPARE(auth->userRole(), role);
    }

    void namesAndFallbacks() {
        QCOMPARE(auth->userName(), QStringLiteral("User"));
        QCOMPARE(auth->userEmail(), QStringLiteral("N/A"));
        QCOMPARE(auth->schoolName(), QStringLiteral("School MorveskERP"));
        QVERIFY(LocalStorage::setUser(Json{{"email", "a@b.in"}}));
        // Without a name the email stands in for it, and "User" comes only when both are missing.
        QCOMPARE(auth->userName(), QStringLiteral("a@b.in"));
        QCOMPARE(auth->userEmail(), QStringLiteral("a@b.in"));
        // A mobile number stored as a number shows as its digits; an empty one stays empty.
        QVERIFY(LocalStorage::setUser(Json{{"email", 9876543210LL}}));
        // 9876543210 is above 2147483647, the largest 32-bit int, so the digits come out right
        // only if the number is not narrowed on the way.
        QCOMPARE(auth->userEmail(), QStringLiteral("9876543210"));
        QVERIFY(LocalStorage::setUser(Json{{"email", ""}}));
        QCOMPARE(auth->userEmail(), QString());
        // Null counts as absent and gives "N/A", whereas the empty text just before is a value and
        // is shown as it is.
        QVERIFY(LocalStorage::setUser(Json{{"email", nullptr}}));
        QCOMPARE(auth->userEmail(), QStringLiteral("N/A"));
        QVERIFY(LocalStorage::setUser(Json{{"name", "Asha"}, {"email", "a@b.in"}}));
        QCOMPARE(auth->userName(), QStringLiteral("Asha"));
        QVERIFY(LocalStorage::setUser(Json::object()));
        QCOMPARE(auth->userName(), QStringLiteral("User"));
        QVERIFY(LocalStorage::setSchool(Json{{"name", nullptr}}));
        QCOMPARE(auth->schoolName(), QStringLiteral("School MorveskERP"));
        QVERIFY(LocalStorage::setSchool(Json{{"name", "Green Valley"}}));
        QCOMPARE(auth->schoolName(), QStringLiteral("Green Valley"));
    }
};

// Runs under a QCoreApplication: no display is needed, but there is an event loop for
// QCoro::waitFor and the delayed answers.
QTEST_GUILESS_MAIN(AuthTest)
#include "tst_auth.moc"
