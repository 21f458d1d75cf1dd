/*
 * Drives ApiClient against local HTTP servers and checks the headers, address and body a request
 * carries, and the ApiResponse made from what comes back. init builds a new TestEnvironment for
 * each row; a test then stores a token and user or scripts a reply, awaits the client's coroutine
 * with QCoro::waitFor, and reads the RecordedRequest or the response. Tests of partial writes, a
 * busy thread and a refused connection use a plain QTcpServer and point ApiClient at it with
 * setBaseUrl. Status code 0 stands for an exchange that brought no complete answer.
 */
#include "core/constants/ApiConstants.h"
#include "core/network/ApiClient.h"
#include "core/storage/LocalStorage.h"
#include "support/TestSupport.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <QCoroTask>

#include <algorithm>
#include <memory>

namespace {

// Stands in for a missing header in the expected columns, so that a header left out and a header
// sent empty do not compare equal.
const QByteArray kAbsent = "<absent>";

QByteArray headerOrAbsent(const RecordedRequest& request, const QByteArray& name) {
    return request.hasHeader(name) ? request.header(name) : kAbsent;
}

// Header names are compared without regard to case, as HTTP requires. A missing header gives -1,
// which sorts before any real position, so an order check proves nothing unless presence is
// checked first.
qsizetype headerPosition(const RecordedRequest& request, const QByteArray& name) {
    for (qsizetype i = 0; i < request.headers.size(); ++i)
        if (request.headers.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString dumped(const Json& value) {
    return QString::fromStdString(value.dump());
}

} // namespace

class TestApiClient final : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    FakeSchoolServer& server() { return env->server(); }

private Q_SLOTS:
    // Qt Test calls this before every data row as well as every plain test, so no token, user or
    // scripted reply is carried over from the row before.
    void init() {
        env = std::make_unique<TestEnvironment>();
        QVERIFY(env->isReady());
        // Paths without a reply of their own answer 200 with an empty list, so tests that only
        // look at the request need no script.
        server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
    }
    // Runs after a failed test too. setBaseUrl changes a setting of ApiClient itself, not of this
    // object, so the next environment has to set the address again for its own server to be
    // reached.
    void cleanup() { env.reset(); }

    void sendsStandardHeadersOnEveryMethod_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("GET") << QByteArray("GET");
        QTest::newRow("POST") << QByteArray("POST");
        QTest::newRow("PUT") << QByteArray("PUT");
        QTest::newRow("DELETE") << QByteArray("DELETE");
    }
    void sendsStandardHeadersOnEveryMethod() {
        QFETCH(QByteArray, method);
        QVERIFY(LocalStorage::setToken(QStringLiteral("tok-1")));
        // The user id, school id and session id all differ, so a header filled from the wrong
        // field would show.
        QVERIFY(LocalStorage::setUser(Json{{"id", 1}, {"school_id", 4}, {"academic_session_id", 2}}));

        ApiResponse response;
        if (method == "GET")
            response = QCoro::waitFor(ApiClient::get(QStringLiteral("/students")));
        else if (method == "POST")
            response = QCoro::waitFor(ApiClient::post(QStringLiteral("/students"), Json{{"a", 1}}));
        else if (method == "PUT")
            response = QCoro::waitFor(ApiClient::put(QStringLiteral("/students/1"), Json{{"a", 1}}));
        else
            response = QCoro::waitFor(ApiClient::remove(QStringLiteral("/students/1")));
        QVERIFY(response.success);

        const RecordedRequest request = server().lastRequest();
        QCOMPARE(request.method, method);
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // The name in brackets depends on the platform, so only the part before it is checked
        // everywhere and the full text on Linux.
        QVERIFY(request.header("User-Agent").startsWith("SchoolMorveskERP/1.0 ("));
#ifdef Q_OS_LINUX
        QCOMPARE(request.header("User-Agent"), QByteArray("SchoolMorveskERP/1.0 (Linux)"));
#endif
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(request.header("X-School-Id"), QByteArray("4"));
        QCOMPARE(request.header("X-Session-Id"), QByteArray("2"));

        // Neighbours are compared by position, so other headers may stand between them. The value
        // checks above have already proved that each of the six is present.
        const QList<QByteArray> order{"Accept",        "Content-Type", "User-Agent",
                                      "Authorization", "X-School-Id",  "X-Session-Id"};
        for (qsizetype i = 1; i < order.size(); ++i)
            QVERIFY2(headerPosition(request, order.at(i - 1)) < headerPosition(request, order.at(i)),
                     order.at(i).constData());
    }

    void headerFallbacks_data() {
        QTest::addColumn<QVariant>("token");  // invalid: none stored
        QTest::addColumn<QByteArray>("user"); // JSON text; empty: none stored
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<QByteArray>("schoolId");
        QTest::addColumn<QByteArray>("sessionId");

        QTest::newRow("nothing stored") << QVariant() << QByteArray() << kAbsent << kAbsent << kAbsent;
        // A QVariant holding a null QString is still valid, so this row does store an empty token.
        // It must act like no token at all: no Authorization header, rather than Bearer with
        // nothing after it.
        QTest::newRow("empty token") << QVariant(QString()) << QByteArray() << kAbsent << kAbsent << kAbsent;
        QTest::newRow("token only") << QVariant(QStringLiteral("abc")) << QByteArray()
                                    << QByteArray("Bearer abc") << kAbsent << kAbsent;
        // With both ids present the user's own school_id is used: 12 is sent and the 7 of the
        // school object is ignored.
        QTest::newRow("school_id wins")
            << QVariant() << QByteArray("{\"school_id\":12,\"school\":{\"id\":7}}") << kAbsent
            << QByteArray("12") << kAbsent;
        // A null school_id counts as missing, so the lookup goes on to the school object and sends
        // 7.
        QTest::newRow("null school_id, school object")
            << QVariant() << QByteArray("{\"school_id\":null,\"school\":{\"id\":7}}") << kAbsent
            << QByteArray("7") << kAbsent;
        // Ids may be text and are sent as they stand, without quotes. The session id here comes
        // from session_id because academic_session_id is absent.
        QTest::newRow("text ids") << QVariant()
                                  << QByteArray("{\"school_id\":\"S-9\",\"session_id\":\"2024-25\"}")
                                  << kAbsent << QByteArray("S-9") << QByteArray("2024-25");
        QTest::newRow("neither school id")
            << QVariant() << QByteArray("{\"school_id\":null,\"school\":{\"id\":null}}") << kAbsent << kAbsent
            << kAbsent;
        // A school given as plain text has no id to read. That must cost only the school header:
        // the token and the session are still sent.
        QTest::newRow("school not an object")
            << QVariant(QStringLiteral("t")) << QByteArray("{\"school\":\"Green Valley\",\"session_id\":4}")
            << QByteArray("Bearer t") << kAbsent << QByteArray("4");
        QTest::newRow("academic_session_id wins")
            << QVariant() << QByteArray("{\"academic_session_id\":3,\"session_id\":9}") << kAbsent << kAbsent
            << QByteArray("3");
        QTest::newRow("null academic_session_id")
            << QVariant() << QByteArray("{\"academic_session_id\":null,\"session_id\":9}") << kAbsent
            << kAbsent << QByteArray("9");
    }
    void headerFallbacks() {
        QFETCH(QVariant, token);
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, authorization);
        QFETCH(QByteArray, schoolId);
        QFETCH(QByteArray, sessionId);

        // Nothing is stored for an invalid token or an empty user, so those rows test storage that
        // was never written, which differs from storing an empty value.
        if (token.isValid())
            QVERIFY(LocalStorage::setToken(token.toString()));
        if (!user.isEmpty())
            QVERIFY(LocalStorage::setUser(Json::parse(user.toStdString())));

        const ApiResponse response = QCoro::waitFor(ApiClient::get(QStringLiteral("/dashboard/stats")));
        QVERIFY(response.success);
        const RecordedRequest request = server().lastRequest();
        QCOMPARE(headerOrAbsent(request, "Authorization"), authorization);
        QCOMPARE(headerOrAbsent(request, "X-School-Id"), schoolId);
        QCOMPARE(headerOrAbsent(request, "X-Session-Id"), sessionId);
    }

    // A stored session whose token, school id or session id would end its header (a line break
    // injecting headers of its own) sends nothing: the request is answered at once.
    void unsendableSessionSendsNothing_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("user");
        QTest::newRow("token with CR LF") << QStringLiteral("evil\r\nX-Injected: yes") << QByteArray("{}");
        QTest::newRow("token with LF") << QStringLiteral("evil\nX-Injected: yes") << QByteArray("{}");
        QTest::newRow("token with NUL")
            << QStringLiteral("ev") + QChar(0) + QStringLiteral("il") << QByteArray("{}");
        QTest::newRow("token with DEL") << QStringLiteral("evil\x7f") << QByteArray("{}");
        // Inside the raw string the backslash sequences are JSON escapes. They become real line
        // breaks only when the test parses the text, so the user is stored with the control
        // characters in its id.
        QTest::newRow("school id with CR LF")
            << QStringLiteral("t") << QByteArray(R"({"school_id":"4\r\nX-Injected: yes"})");
        QTest::newRow("school object id with LF")
            << QStringLiteral("t") << QByteArray(R"({"school":{"id":"4\nX-Injected: yes"}})");
        QTest::newRow("session id with CR")
            << QStringLiteral("t") << QByteArray(R"({"academic_session_id":"2\rX-Injected: yes"})");
    }
    void unsendableSessionSendsNothing() {
        QFETCH(QString, token);
        QFETCH(QByteArray, user);
        QVERIFY(LocalStorage::setToken(token));
        QVERIFY(LocalStorage::setUser(Json::parse(user.toStdString())));
        const ApiResponse response =
            QCoro::waitFor(ApiClient::post(QStringLiteral("/students"), Json::object()));
        // Status 0 alone could also mean a failed connection. The fixed message and the request
        // count of zero together show that the client stopped before anything reached the server.
        QVERIFY(!response.success);
        QCOMPARE(response.statusCode, 0);
        QCOMPARE(response.message, ApiClient::unsendableSessionText);
        QCOMPARE(server().requestCount(), 0);
    }

    void headerValues_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("sendable");
        QTest::newRow("plain") << QByteArray("Bearer abc.DEF-123_~+/=") << true;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("spaces and a tab") << QByteArray("a b\tc") << true;
        // Bytes above 0x7F pass: only control characters are refused, and of those the tab is
        // allowed.
        QTest::newRow("UTF-8 letters") << QByteArray("caf\xc3\xa9") << true;
        QTest::newRow("CR") << QByteArray("a\rb") << false;
        QTest::newRow("LF") << QByteArray("a\nb") << false;
        // The length is given because a QByteArray made from a plain C string would stop at the
        // NUL, leaving just the sendable text a.
        QTest::newRow("NUL") << QByteArray("a\0b", 3) << false;
        QTest::newRow("escape") << QByteArray("a\x1b[0m") << false;
        QTest::newRow("DEL") << QByteArray("a\x7f") << false;
    }
    void headerValues() {
        QFETCH(QByteArray, value);
        QFETCH(bool, sendable);
        QCOMPARE(ApiClient::isHeaderValue(value), sendable);
    }

    // An answer nested deeper than the client reads keeps its status and comes as text: a success
    // whose answer could not be read, never a crash, whether parsed here or on a worker.
    void deepAnswerIsUnreadText_data() {
        // The rows at 127 and 128 pin the limit from both sides, so a change of the permitted
        // depth in either direction fails one of them.
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("readable");
        QTest::newRow("at the limit") << 127 << true; // the record inside {"data": …}
        QTest::newRow("one past the limit") << 128 << false;
        QTest::newRow("ten thousand levels") << 10000 << false;
        QTest::newRow("a hundred thousand levels") << 100000 << false;
    }
    void deepAnswerIsUnreadText() {
        QFETCH(int, levels);
        QFETCH(bool, readable);
        const ScriptedResponse answer = ScriptedResponse::nested(201, levels);
        // Kept so that the unread text can be measured against what was sent.
        const QByteArray body = answer.body;
        server().on("POST", "/fees/types", answer);
        const ApiResponse response =
            QCoro::waitFor(ApiClient::post(QStringLiteral("/fees/types"), Json::object()));
        QVERIFY(response.success);
        QCOMPARE(response.statusCode, 201);
        QCOMPARE(response.data.is_object(), readable);
        // unreadSuccess must be the exact opposite of readable, so a caller can tell a change that
        // went through with an unreadable answer from an ordinary success.
        QCOMPARE(response.unreadSuccess(true), !readable);
        // get_ref throws if the value is not a string, so it is asked only for the unread rows.
        // Equal sizes show that the text was not cut short.
        if (!readable)
            QCOMPARE(response.data.get_ref<const std::string&>().size(), std::size_t(body.size()));
    }

    // The session changes between three requests to one path. A client that cached the token or
    // user would repeat the first values, and after clearAuth would go on sending a login that no
    // longer exists.
    void readsTokenAndUserAfreshForEveryRequest() {
        QVERIFY(LocalStorage::setToken(QStringLiteral("first")));
        QVERIFY(LocalStorage::setUser(Json{{"school_id", 1}}));
        QCoro::waitFor(ApiClient::get(QStringLiteral("/a")));
        QVERIFY(LocalStorage::setToken(QStringLiteral("second")));
        QVERIFY(LocalStorage::setUser(Json{{"school_id", 2}}));
        QCoro::waitFor(ApiClient::get(QStringLiteral("/a")));
        QVERIFY(LocalStorage::clearAuth());
        QCoro::waitFor(ApiClient::get(QStringLiteral("/a")));

        const QList<RecordedRequest> requests = server().requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.at(0).header("Authorization"), QByteArray("Bearer first"));
        QCOMPARE(requests.at(1).header("Authorization"), QByteArray("Bearer second"));
        QCOMPARE(requests.at(1).header("X-School-Id"), QByteArray("2"));
        QVERIFY(!requests.at(2).hasHeader("Authorization"));
        QVERIFY(!requests.at(2).hasHeader("X-School-Id"));
    }

    void buildsAddress_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("params"); // JSON object text
        QTest::addColumn<QString>("expectedPath");
        QTest::addColumn<QByteArray>("expectedQuery"); // "<none>": no query at all

        // An empty parameter object means no query at all, not a bare question mark, and a missing
        // leading slash is added before the path joins the base address.
        QTest::newRow("leading slash")
            << "/students" << QByteArray("{}") << "/students" << QByteArray("<none>");
        QTest::newRow("no leading slash")
            << "students" << QByteArray("{}") << "/students" << QByteArray("<none>");
        // A query already in the path is kept as written: %2B must not turn into a plus, which a
        // server would read as a space.
        QTest::newRow("path query kept without map") << "/students?class=1&q=a%2Bb" << QByteArray("{}")
                                                     << "/students" << QByteArray("class=1&q=a%2Bb");
        QTest::newRow("space and non-ASCII in path query")
            << "/students?q=ab c&n=é" << QByteArray("{}") << "/students" << QByteArray("q=ab%20c&n=%C3%A9");
        // The two sources of a query are not merged: as soon as the map has an entry, old=1 is
        // gone.
        QTest::newRow("map replaces path query")
            << "/students?old=1" << QByteArray("{\"class_id\":5}") << "/students" << QByteArray("class_id=5");
        // Map values are form-encoded, so a space becomes a plus, whereas a space in the path's
        // own query becomes %20 as in the row above.
        QTest::newRow("space as plus")
            << "/s" << QByteArray("{\"q\":\"Ravi Kumar\"}") << "/s" << QByteArray("q=Ravi+Kumar");
        // Both key and value are encoded. A literal plus must become %2B here, because a bare plus
        // already stands for a space.
        QTest::newRow("reserved characters") << "/s" << QByteArray("{\"a&b\":\"x=y+z/?#%\"}") << "/s"
                                             << QByteArray("a%26b=x%3Dy%2Bz%2F%3F%23%25");
        QTest::newRow("unreserved kept")
            << "/s" << QByteArray("{\"k\":\"A-z_0.9~\"}") << "/s" << QByteArray("k=A-z_0.9~");
        QTest::newRow("utf-8") << "/s" << QByteArray("{\"name\":\"Ñandú ✓\"}") << "/s"
                               << QByteArray("name=%C3%91and%C3%BA+%E2%9C%93");
        // Each value is turned into text first: null becomes the word null, an empty text leaves
        // nothing after the equals sign, and the list is dumped as [1,2] and then encoded. The
        // pairs keep the order of the object.
        QTest::newRow("values as text in order")
            << "/s" << QByteArray("{\"z\":null,\"i\":12,\"b\":true,\"d\":1.5,\"s\":\"\",\"l\":[1,2]}") << "/s"
            << QByteArray("z=null&i=12&b=true&d=1.5&s=&l=%5B1%2C2%5D");
        // The slash inside the id has to stay %2F, or it would split the id into two segments. It
        // must also not be encoded a second time, which would give %252F.
        QTest::newRow("encoded id segment")
            << ApiConstants::sessionSetCurrent("2024/25 A") << QByteArray("{}")
            << "/academics/sessions/2024%2F25%20A/set-current" << QByteArray("<none>");
    }
    void buildsAddress() {
        QFETCH(QString, path);
        QFETCH(QByteArray, params);
        QFETCH(QString, expectedPath);
        QFETCH(QByteArray, expectedQuery);

        const ApiResponse response = QCoro::waitFor(ApiClient::get(path, Json::parse(params.toStdString())));
        QVERIFY(response.success);
        const RecordedRequest request = server().lastRequest();
        QCOMPARE(request.fullPath, QStringLiteral("/api/v1") + expectedPath);
        // hasQuery keeps a request without a query apart from one whose query is empty, which the
        // query text alone could not do.
        QCOMPARE(request.hasQuery ? request.query : QByteArray("<none>"), expectedQuery);
    }

    void answersByStatus_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("data"); // dumped JSON of ApiResponse::data

        const QByteArray json = "application/json";
        // The data column is the whole parsed body, not just its data member, so callers still
        // have to look inside for the record.
        QTest::newRow("200 own message")
            << 200 << QByteArray("{\"message\":\"Saved\",\"data\":{\"id\":1}}") << json << true << "Saved"
            << "{\"message\":\"Saved\",\"data\":{\"id\":1}}";
        QTest::newRow("201 no message") << 201 << QByteArray("{\"data\":[]}") << json << true << "Success"
                                        << "{\"data\":[]}";
        // An empty body gives an empty text, not null. Null data is what an exchange without an
        // answer gives, as noAnswer checks.
        QTest::newRow("204 empty") << 204 << QByteArray() << QByteArray() << true << "Success"
                                   << "\"\"";
        QTest::newRow("array") << 200 << QByteArray("[1,2]") << json << true << "Success"
                               << "[1,2]";
        QTest::newRow("non-JSON 200")
            << 200 << QByteArray("OK then") << QByteArray("text/plain") << true << "Success"
            << "\"OK then\"";
        QTest::newRow("403") << 403 << QByteArray("{}") << json << false
                             << "Access forbidden: you do not have permission for this action."
                             << "{}";
        QTest::newRow("401") << 401 << QByteArray("{}") << json << false
                             << "Authentication required. Please log in."
                             << "{}";
        QTest::newRow("401 with error")
            << 401 << QByteArray("{\"error\":\"Token expired\"}") << json << false << "Token expired"
            << "{\"error\":\"Token expired\"}";
        QTest::newRow("404") << 404 << QByteArray("{}") << json << false
                             << "Requested resource was not found."
                             << "{}";
        QTest::newRow("400") << 400 << QByteArray("{}") << json << false << "Request failed with status 400"
                             << "{}";
        QTest::newRow("422 message") << 422 << QByteArray("{\"message\":\"Name is required\"}") << json
                                     << false << "Name is required"
                                     << "{\"message\":\"Name is required\"}";
        // An empty message still hides the error beside it: the text falls back to the one for the
        // status. Only a missing or null message, as in the next row, lets the error through.
        QTest::newRow("422 empty message, error set")
            << 422 << QByteArray("{\"message\":\"\",\"error\":\"bad\"}") << json << false
            << "Request failed with status 422"
            << "{\"message\":\"\",\"error\":\"bad\"}";
        QTest::newRow("null message, error set")
            << 409 << QByteArray("{\"message\":null,\"error\":\"Taken\"}") << json << false << "Taken"
            << "{\"message\":null,\"error\":\"Taken\"}";
        // A success status whose body refuses is no success; its message is the server's.
        QTest::newRow("201 success false")
            << 201 << QByteArray(R"({"success":false,"message":"Roll number taken"})") << json << false
            << "Roll number taken"
            << R"({"success":false,"message":"Roll number taken"})";
        QTest::newRow("200 success false without message")
            << 200 << QByteArray(R"({"success":false})") << json << false
            << QStringLiteral("The server refused the request.") << R"({"success":false})";
        // A numeric zero refuses just as false does.
        QTest::newRow("200 success 0")
            << 200 << QByteArray(R"({"success":0,"error":"No"})") << json << false << "No"
            << R"({"success":0,"error":"No"})";
        QTest::newRow("200 error only")
            << 200 << QByteArray(R"({"error":"Class is full"})") << json << false << "Class is full"
            << R"({"error":"Class is full"})";
        // An error that is not text is shown as its dumped JSON, so the details the server gave
        // are not lost.
        QTest::newRow("200 error object") << 200 << QByteArray(R"({"error":{"name":["taken"]}})") << json
                                          << false << R"({"name":["taken"]})"
                                          << R"({"error":{"name":["taken"]}})";
        // An explicit success of true outweighs the error, yet the message is still taken from it.
        // A caller must go by the success flag and not read a refusal into the message.
        QTest::newRow("200 success true with error")
            << 200 << QByteArray(R"({"success":true,"error":"ignored","data":[]})") << json << true
            << "ignored"
            << R"({"success":true,"error":"ignored","data":[]})";
        // A null error is no refusal, and neither is an empty one in the next row, so servers may
        // send the member with every answer.
        QTest::newRow("200 null error")
            << 200 << QByteArray(R"({"error":null,"data":[]})") << json << true << "Success"
            << R"({"error":null,"data":[]})";
        QTest::newRow("200 empty error")
            << 200 << QByteArray(R"({"error":"","data":[]})") << json << true << "Success"
            << R"({"error":"","data":[]})";
        QTest::newRow("405") << 405 << QByteArray("{}") << json << false << "Request failed with status 405"
                             << "{}";
        QTest::newRow("HTML 500") << 500 << QByteArray("<html><b>boom</b></html>") << QByteArray("text/html")
                                  << false << "Server encountered an error (500)."
                                  << "\"<html><b>boom</b></html>\"";
        // An empty body is not parsed even when it is declared as JSON; it becomes an empty text
        // and the message comes from the status.
        QTest::newRow("503") << 503 << QByteArray() << json << false << "Server encountered an error (503)."
                             << "\"\"";
        // The byte E9 is é in Latin-1 but incomplete in UTF-8, so the right letter proves that the
        // declared charset was used.
        QTest::newRow("latin-1 charset") << 200 << QByteArray("caf\xe9")
                                         << QByteArray("text/plain; charset=ISO-8859-1") << true << "Success"
                                         << "\"café\"";
        // The two bytes C3 A9 would be é in UTF-8. Read as Latin-1 each byte is its own character,
        // which gives Ã and ©.
        QTest::newRow("text without charset is Latin-1")
            << 200 << QByteArray("caf\xc3\xa9") << QByteArray("text/plain") << true << "Success"
            << "\"cafÃ©\"";
        QTest::newRow("JSON without charset is UTF-8")
            << 200 << QByteArray("{\"message\":\"caf\xc3\xa9\"}") << json << true << "café"
            << "{\"message\":\"café\"}";
        // The parser would reject the three bytes of the mark, so they have to be removed before
        // the text is parsed.
        QTest::newRow("UTF-8 JSON after a byte order mark")
            << 200 << QByteArray("\xEF\xBB\xBF{\"message\":\"caf\xc3\xa9\"}") << json << true << "café"
            << "{\"message\":\"café\"}";
        QTest::newRow("JSON in Latin-1")
            << 200 << QByteArray("{\"message\":\"caf\xe9\"}")
            << QByteArray("application/json; charset=ISO-8859-1") << true << "café"
            << "{\"message\":\"café\"}";
    }
    void answersByStatus() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, success);
        QFETCH(QString, message);
        QFETCH(QString, data);

        // The rows build raw replies so that body, charset and content type reach the client
        // exactly as written, including combinations that do not match.
        server().on("GET", "/x", ScriptedResponse::raw(status, body, contentType));
        const ApiResponse response = QCoro::waitFor(ApiClient::get(QStringLiteral("/x")));
        QCOMPARE(response.success, success);
        QCOMPARE(response.statusCode, status);
        QCOMPARE(response.message, message);
        QCOMPARE(dumped(response.data), data);
    }

    // A large answer, read as it arrives and parsed on a worker, comes whole and in order.
    void largeAnswerArrivesWhole() {
        Json list = Json::array();
        for (int i = 0; i < 40000; ++i)
            list.push_back(Json{{"id", i}, {"name", "Élève " + std::to_string(i)}});
        const std::string body = Json{{"data", list}}.dump();
        // Guards the test's own purpose: if the records were made shorter, the answer might no
        // longer count as a large one.
        QVERIFY(body.size() > 1024 * 1024);
        server().on("GET", "/big",
                    ScriptedResponse::raw(200, QByteArray::fromStdString(body), "application/json"));
        const ApiResponse response = QCoro::waitFor(ApiClient::get(QStringLiteral("/big")));
        QVERIFY(response.success);
        // The count and the last name are checked before the full comparison because they point to
        // a cut or reordered answer more plainly than two unequal documents of this size.
        QCOMPARE(response.data.at("data").size(), std::size_t(40000));
        QCOMPARE(response.data.at("data").back().at("name").get<std::string>(), std::string("Élève 39999"));
        QVERIFY(response.data == Json::parse(body));
    }

    // A body that comes in many small writes, a character split between two of them, is read whole,
    // with or without an announced length.
    void answerInPiecesArrivesWhole_data() {
        QTest::addColumn<bool>("announced");
        QTest::addColumn<int>("pieceSize");
        // The body is about 1,057,790 bytes, so pieces of 4093 take 259 writes, pieces of 300 KiB
        // take 4 and pieces of 65521 take 17. The odd sizes make the cuts drift through the
        // records and so through the two-byte letters É and è.
        QTest::newRow("announced, small pieces") << true << 4093;
        QTest::newRow("announced, large pieces") << true << 300 * 1024;
        QTest::newRow("until closed") << false << 65521;
    }
    void answerInPiecesArrivesWhole() {
        QFETCH(bool, announced);
        QFETCH(int, pieceSize);
        Json list = Json::array();
        for (int i = 0; i < 30000; ++i)
            list.push_back(Json{{"id", i}, {"name", "Élève " + std::to_string(i)}});
        const QByteArray body = QByteArray::fromStdString(Json{{"data", list}}.dump());
        // This server lives on the test's own thread, so its slots run only while waitFor below
        // turns the event loop. The lambdas refer to local variables, which is sound because their
        // senders end with this function.
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
        QTcpSocket* socket = nullptr;
        QByteArray request;
        qsizetype sent = 0;
        QTimer writer;
        writer.setInterval(1);
        connect(&writer, &QTimer::timeout, this, [&] {
            if (!socket)
                return;
            // disconnectFromHost first sends what is still buffered and then closes. When no
            // length was announced, this close is what tells the client that the body is complete.
            if (sent == body.size()) {
                writer.stop();
                socket->disconnectFromHost();
                return;
            }
            // The last piece is shorter: for 4093-byte pieces 258 full writes leave 1796 bytes.
            const qsizetype size = std::min<qsizetype>(pieceSize, body.size() - sent);
            socket->write(body.mid(sent, size));
            sent += size;
        });
        connect(&listener, &QTcpServer::newConnection, this, [&] {
            socket = listener.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [&] {
                request += socket->readAll();
                // A request may arrive in parts, so nothing is sent until the blank line that ends
                // its headers. Once the writer runs, further input must not send the response head
                // a second time.
                if (!request.contains("\r\n\r\n") || writer.isActive())
                    return;
                QByteArray head =
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
                // Without this line the length is unknown to the client, and Connection: close
                // makes the end of the connection the end of the body.
                if (announced)
                    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
                socket->write(head + "\r\n");
                writer.start();
            });
        });
        // Port 0 let the system pick a free port, so the address can be built only after listen
        // has succeeded.
        ApiClient::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(listener.serverPort()));

        const ApiResponse response = QCoro::waitFor(ApiClient::get(QStringLiteral("/big")));
        QVERIFY(response.success);
        QCOMPARE(response.statusCode, 200);
        QCOMPARE(response.data.at("data").size(), std::size_t(30000));
        QVERIFY(response.data == Json::parse(body.toStdString()));
    }

    // The exchange is read away from the thread that asked: a server on its own thread gets a body
    // far larger than the sockets' buffers out whole while the asking thread is busy, not running
    // its event loop; the answer then comes to it parsed.
    void answerIsReadWhileTheAskingThreadIsBusy() {
        constexpr qsizetype kSize = 48 * 1024 * 1024;
        QThread serverThread;
        serverThread.start();
        // Created without a parent because an object with a parent cannot be moved to another
        // thread.
        auto* listener = new QTcpServer;
        listener->moveToThread(&serverThread);
        QSemaphore listening;
        QSemaphore allWritten;
        quint16 port = 0;
        // The call is queued to the server thread, so the listening socket and the connections
        // accepted from it belong there and are served while this thread is blocked.
        QMetaObject::invokeMethod(listener, [&, listener] {
            if (listener->listen(QHostAddress::LocalHost, 0))
                port = listener->serverPort();
            connect(listener, &QTcpServer::newConnection, listener, [&, listener] {
                QTcpSocket* socket = listener->nextPendingConnection();
                auto request = std::make_shared<QByteArray>();
                // Counts the bytes still to be written; -1 means the answer has not begun. It is
                // shared between two lambdas that outlive the slot creating it, hence the shared
                // pointer.
                auto left = std::make_shared<qint64>(-1);
                // bytesWritten reports each portion as it is passed on to the system. Zero left
                // therefore means that the whole answer has gone out of Qt's own buffer, which
                // needs a reader at the other end for a body this large.
                connect(socket, &QTcpSocket::bytesWritten, socket, [&allWritten, left](qint64 written) {
                    *left -= written;
                    if (*left == 0)
                        allWritten.release();
                });
                connect(socket, &QTcpSocket::readyRead, socket, [socket, request, left] {
                    *request += socket->readAll();
                    // A value of zero or more shows that the answer was already started, so later
                    // input does not send it again.
                    if (!request->contains("\r\n\r\n") || *left >= 0)
                        return;
                    const QByteArray body = "{\"data\":\"" + QByteArray(kSize, 'x') + "\"}";
                    const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                              "Content-Length: " +
                                              QByteArray::number(body.size()) + "\r\n\r\n" + body;
                    *left = answer.size();
                    // The count is set before the write because the bytesWritten slot subtracts
                    // from it; with -1 still in place it would miss zero.
                    socket->write(answer);
                });
            });
            // Released even if listen failed, so the asking thread does not hang and instead finds
            // port still 0.
            listening.release();
        });
        // Waits for the server thread. It also makes the port written there visible here, so it
        // may not be read any earlier.
        listening.acquire();
        QVERIFY(port != 0);
        ApiClient::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port));

        // A QCoro task starts at once and runs to its first suspension, so the request is on its
        // way before this thread blocks. The wait is limited to 60 seconds, so a client that needs
        // this thread's event loop gives a failure rather than an endless hang.
        QCoro::Task<ApiResponse> answer = ApiClient::get(QStringLiteral("/big"));
        // Busy: this thread's events wait until the server has written everything.
        const bool written = allWritten.tryAcquire(1, 60000);
        // Awaited even if the wait ran out, so that the coroutine has finished before the server
        // is taken down.
        const ApiResponse response = QCoro::waitFor(std::move(answer));
        // The listener belongs to the server thread and has to be deleted there, together with the
        // sockets it owns. The request is queued before quit so that it comes ahead of the loop's
        // end.
        QMetaObject::invokeMethod(listener, &QObject::deleteLater);
        serverThread.quit();
        serverThread.wait();
        // A failing QVERIFY leaves the function immediately, so these checks stand after the
        // thread has been stopped and joined.
        QVERIFY(written);
        QVERIFY(response.success);
        QCOMPARE(qsizetype(response.data.at("data").get_ref<const std::string&>().size()), kSize);
    }

    // A redirect is not followed, whatever the method: it answers as a failure by its status.
    void redirectsAreNotFollowed_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        QTest::newRow("GET 301") << QByteArray("GET") << 301;
        QTest::newRow("GET 302") << QByteArray("GET") << 302;
        QTest::newRow("POST 303") << QByteArray("POST") << 303;
        QTest::newRow("PUT 307") << QByteArray("PUT") << 307;
        QTest::newRow("DELETE 308") << QByteArray("DELETE") << 308;
    }
    void redirectsAreNotFollowed() {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        ScriptedResponse redirect = ScriptedResponse::raw(status, QByteArray(), QByteArray());
        // The target is a working address on the same server that answers 200. A client that
        // followed the redirect would report success and leave a second request, and the checks
        // below catch both.
        redirect.extraHeaders.append({"Location", (server().url() + QStringLiteral("/elsewhere")).toUtf8()});
        server().on("*", "/x", redirect);
        // Scripted for any method because following a 303 turns a POST into a GET, while 307 and
        // 308 keep the method.
        server().on("*", "/elsewhere", ScriptedResponse::json(200, Json{{"data", Json{{"id", 1}}}}));
        ApiResponse response;
        if (method == "GET")
            response = QCoro::waitFor(ApiClient::get(QStringLiteral("/x")));
        else if (method == "POST")
            response = QCoro::waitFor(ApiClient::post(QStringLiteral("/x"), Json{{"a", 1}}));
        else if (method == "PUT")
            response = QCoro::waitFor(ApiClient::put(QStringLiteral("/x"), Json{{"a", 1}}));
        else
            response = QCoro::waitFor(ApiClient::remove(QStringLiteral("/x")));
        QVERIFY(!response.success);
        QCOMPARE(response.statusCode, status);
        QCOMPARE(response.message, QStringLiteral("Request failed with status ") + QString::number(status));
        QCOMPARE(server().requestCount(), 1);
        QCOMPARE(server().lastRequest().path, QStringLiteral("/x"));
    }

    // A body invalid in its charset keeps the status: an accepted change must not look unanswered.
    void undecodableBodyKeepsStatus() {
        // The bytes FF and FE cannot occur in UTF-8, so the body contradicts the charset it
        // declares.
        server().on("POST", "/fees/payments",
                    ScriptedResponse::raw(201, "{\"id\":\"\xff\xfe\"}", "application/json; charset=utf-8"));
        const ApiResponse response =
            QCoro::waitFor(ApiClient::post(QStringLiteral("/fees/payments"), Json{{"a", 1}}));
        QVERIFY(response.success);
        QCOMPARE(response.statusCode, 201);
        // The body is kept as text with replacement characters and not parsed, although its shape
        // is that of a JSON object: an id damaged in this way must not pass for a real one.
        QVERIFY(response.data.is_string());
        QVERIFY(
            QString::fromStdString(response.data.get<std::string>()).contains(QChar::ReplacementCharacter));
        QCOMPARE(response.message, QStringLiteral("Success"));
    }

    void sendsBodyAndExtraHeaders() {
        const Json body = {{"name", "Åsa \"Q\""}, {"fee", 1250.5}, {"tags", {"a", "b"}}};
        QCoro::waitFor(ApiClient::post(QStringLiteral("/students"), body, {{"Idempotency-Key", "key-123"}}));
        RecordedRequest request = server().lastRequest();
        // Compared byte for byte with the dump, so the client may neither reorder the keys nor
        // escape the non-ASCII letter.
        QCOMPARE(request.body, QByteArray::fromStdString(body.dump()));
        QCOMPARE(request.header("Idempotency-Key"), QByteArray("key-123"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));

        // A null body means that nothing is sent, not the four letters null. Leaving the argument
        // out, as the logout call does, has the same effect.
        QCoro::waitFor(ApiClient::put(QStringLiteral("/students/1"), Json(nullptr)));
        QVERIFY(server().lastRequest().body.isEmpty());
        QCoro::waitFor(ApiClient::post(QStringLiteral("/auth/logout")));
        request = server().lastRequest();
        QCOMPARE(request.method, QByteArray("POST"));
        QVERIFY(request.body.isEmpty());
    }

    void noAnswer_data() {
        QTest::addColumn<int>("kind"); // 0 slow, 1 dropped, 2 refused
        QTest::newRow("time-out") << 0;
        QTest::newRow("dropped connection") << 1;
        QTest::newRow("refused connection") << 2;
    }
    void noAnswer() {
        QFETCH(int, kind);
        // Short so that the held reply runs into the limit quickly; the dropped and refused
        // connections fail without needing it.
        ApiClient::setTimeoutMs(300);
        if (kind == 0) {
            server().on("POST", "/x",
                        ScriptedResponse::heldUntilReleased(ScriptedResponse::json(201, Json::object())));
        } else if (kind == 1) {
            server().on("POST", "/x", ScriptedResponse::dropped());
        } else {
            // Listening and then closing yields a port number that was just free and has no
            // listener left, so the connection is refused.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            const quint16 port = closed.serverPort();
            closed.close();
            ApiClient::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port));
        }

        const ApiResponse response = QCoro::waitFor(ApiClient::post(QStringLiteral("/x"), Json{{"a", 1}}));
        QVERIFY(!response.success);
        QCOMPARE(response.statusCode, 0);
        // Null data sets this case apart from an answer with an empty body, whose data is an empty
        // text.
        QVERIFY(response.data.is_null());
        // The text for a dropped or refused connection may differ between platforms, so it only
        // has to exist. The time-out text is the client's own and is checked in full: 300 ms is
        // shown as 0.3 s.
        QVERIFY(!response.message.isEmpty());
        if (kind == 0)
            QCOMPARE(response.message, QStringLiteral("The server did not answer in time (0.3 s)."));
    }

    // Only an id that stands as one path segment addresses a record: a dot segment would address
    // the collection or its parent.
    void segmentIds_data() {
        QTest::addColumn<QByteArray>("id"); // JSON text
        QTest::addColumn<bool>("usable");
        QTest::newRow("number") << QByteArray("7") << true;
        QTest::newRow("zero") << QByteArray("0") << true;
        QTest::newRow("real") << QByteArray("7.5") << true;
        QTest::newRow("text") << QByteArray(R"("FEE-1")") << true;
        QTest::newRow("text with separators") << QByteArray(R"("a/b?c")") << true;
        QTest::newRow("three dots") << QByteArray(R"("...")") << true;
        // The blank is encoded, so the segment is %20.. and no longer a dot segment. An id of
        // nothing but blanks is refused all the same.
        QTest::newRow("dots with a blank") << QByteArray(R"(" ..")") << true;
        QTest::newRow("dot") << QByteArray(R"(".")") << false;
        QTest::newRow("dot dot") << QByteArray(R"("..")") << false;
        QTest::newRow("empty") << QByteArray(R"("")") << false;
        QTest::newRow("blank") << QByteArray(R"("  ")") << false;
        // The word null is what a missing id turns into when it is written out as text, so it is
        // refused like a real null.
        QTest::newRow("null text") << QByteArray(R"("null")") << false;
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("true") << QByteArray("true") << false;
        QTest::newRow("list") << QByteArray("[1]") << false;
        QTest::newRow("object") << QByteArray(R"({"id":1})") << false;
    }
    // The ids are written as JSON text because the type matters: the number 7 and the text FEE-1
    // are usable, while true and [1] are not, although both could be printed.
    void segmentIds() {
        QFETCH(QByteArray, id);
        QFETCH(bool, usable);
        QCOMPARE(ApiConstants::isSegmentId(Json::parse(id.toStdString())), usable);
    }

    void buildsIdPaths_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("session number")
            << ApiConstants::sessionSetCurrent(3) << "/academics/sessions/3/set-current";
        QTest::newRow("session text")
            << ApiConstants::sessionSetCurrent("2024-25") << "/academics/sessions/2024-25/set-current";
        // Each separator would change the address if left bare: the slash adds a segment, the
        // question mark starts a query and the hash starts a fragment.
        QTest::newRow("session with separators") << ApiConstants::sessionSetCurrent("a/b?c#d e")
                                                 << "/academics/sessions/a%2Fb%3Fc%23d%20e/set-current";
        QTest::newRow("template non-ASCII")
            << ApiConstants::communicationTemplateItem("Fée") << "/communication/templates/F%C3%A9e";
        // The two numbers differ, so exchanging the arguments would be noticed.
        QTest::newRow("single marksheet")
            << ApiConstants::examSingleMarksheet(4, 17) << "/exams/4/marksheets/17";
        QTest::newRow("bulk marksheets")
            << ApiConstants::examBulkMarksheets(4, 2) << "/exams/4/marksheets-bulk/2";
        QTest::newRow("calculate") << ApiConstants::examCalculateResults(9) << "/exams/9/results/calculate";
        QTest::newRow("publish") << ApiConstants::examPublishResults(9) << "/exams/9/results/publish";
    }
    void buildsIdPaths() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(path, expected);
    }

    // The limit covers the whole exchange: headers at once but a body that never completes.
    void timeLimitCoversWholeExchange() {
        ApiClient::setTimeoutMs(300);
        // Declares more bytes than it sends, so the reply never completes.
        server().setHandler([](const RecordedRequest&) -> std::optional<ScriptedResponse> {
            // Five bytes are sent out of 1000 announced, so the client keeps waiting for the other
            // 995 until its limit ends the exchange.
            ScriptedResponse response = ScriptedResponse::raw(200, "{\"a\":", "application/json");
            response.declaredLength = 1000;
            return response;
        });
        const ApiResponse response = QCoro::waitFor(ApiClient::get(QStringLiteral("/slow-body")));
        // The status 200 has already arrived with the headers, yet 0 is reported: an exchange cut
        // off by the limit counts as unanswered and its partial body is not offered as a result.
        QCOMPARE(response.statusCode, 0);
        QVERIFY(!response.success);
    }
};

// The tests need an event loop for sockets, timers and coroutines but no windows, and the guiless
// main provides just that.
QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_api_client.moc"
