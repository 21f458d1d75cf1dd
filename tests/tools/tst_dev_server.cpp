// Complete before nlohmann/json meets QTest's comparison overloads.
#include <QtCore/qfloat16.h>

#include "../../tools/dev_server/DevSchoolServer.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>

using dev::Json;

namespace {

struct Answer {
    int status = 0;
    Json body;
};

QString sourceDataDir() {
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
           QStringLiteral("/../../tools/dev_server/data");
}

} // namespace

class TestDevServer final : public QObject {
    Q_OBJECT

private:
    Answer send(const QByteArray& method, const QString& path, const Json& body = nullptr,
                const QString& token = {}, const QByteArray& idempotencyKey = {}) {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1%2").arg(_port).arg(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isNull())
            request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
        if (!idempotencyKey.isEmpty())
            request.setRawHeader("Idempotency-Key", idempotencyKey);
        const QByteArray payload = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        QNetworkReply* reply = _network.sendCustomRequest(request, method, payload);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(5000);
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = Json::parse(reply->readAll().toStdString(), nullptr, false);
        reply->deleteLater();
        return answer;
    }

    QString signInStaff() {
        const Answer a = send("POST", "/auth/login",
                              Json{{"email", _server->api().staffEmail().toStdString()},
                                   {"password", _server->api().staffPassword().toStdString()}});
        return a.status == 200 ? QString::fromStdString(a.body["data"]["token"].get<std::string>())
                               : QString();
    }

    std::unique_ptr<dev::DevSchoolServer> _server;
    QNetworkAccessManager _network;
    quint16 _port = 0;
    QString _staffToken;

private Q_SLOTS:
    void initTestCase() {
        _server = std::make_unique<dev::DevSchoolServer>(sourceDataDir());
        QVERIFY2(_server->api().isLoaded(), qPrintable(_server->api().loadError()));
        _port = _server->listenLocal(0);
        QVERIFY(_port != 0);
        _staffToken = signInStaff();
        QVERIFY(!_staffToken.isEmpty());
    }

    void staffSignInAnswersTokenUserAndSchool() {
        const Answer a = send("POST", "/auth/login",
                              Json{{"email", "  " + _server->api().staffEmail().toStdString() + " "},
                                   {"password", _server->api().staffPassword().toStdString()},
                                   {"school_code", _server->api().schoolCode().toLower().toStdString()}});
        QCOMPARE(a.status, 200);
        const Json& data = a.body["data"];
        QVERIFY(data["token"].is_string());
        QVERIFY(data["user"].is_object());
        QVERIFY(!data["user"].contains("password"));
        QVERIFY(!data["user"]["role"].get<std::string>().empty());
        QCOMPARE(data["school"]["school_code"].get<std::string>(), _server->api().schoolCode().toStdString());
    }

    void signInRefusals_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray email = _server->api().staffEmail().toUtf8();
        const QByteArray password = _server->api().staffPassword().toUtf8();
        QTest::newRow("wrong password")
            << "/auth/login" << QByteArray(R"({"email":")" + email + R"(","password":"nope"})") << 401;
        QTest::newRow("password with spaces")
            << "/auth/login"
            << QByteArray(R"({"email":")" + email + R"(","password":" )" + password + R"( "})") << 401;
        QTest::newRow("wrong school") << "/auth/login"
                                      << QByteArray(R"({"email":")" + email + R"(","password":")" + password +
                                                    R"(","school_code":"OTHER"})")
                                      << 401;
        QTest::newRow("no email") << "/auth/login" << QByteArray(R"({"password":"x"})") << 422;
        QTest::newRow("student wrong birth date")
            << "/auth/student/login"
            << QByteArray(R"({"admission_no":")" + _server->api().studentAdmissionNo().toUtf8() +
                          R"(","password":"2000-01-01","school_code":")" +
                          _server->api().schoolCode().toUtf8() + R"("})")
            << 401;
        QTest::newRow("student without school code")
            << "/auth/student/login"
            << QByteArray(R"({"admission_no":")" + _server->api().studentAdmissionNo().toUtf8() +
                          R"(","password":")" + _server->api().studentDateOfBirth().toUtf8() +
                          R"(","school_code":""})")
            << 401;
    }

    void signInRefusals() {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        const Answer a = send("POST", path, Json::parse(body.toStdString()));
        QCOMPARE(a.status, status);
        QCOMPARE(a.body["success"], Json(false));
        QVERIFY(!a.body["message"].get<std::string>().empty());
    }

    void syncListsAnswerWithData_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("isList");
        const QList<QPair<const char*, bool>> paths = {{"/dashboard/stats", false},
                                                       {"/academics/sessions", true},
                                                       {"/academics/classes", true},
                                                       {"/academics/sections", true},
                                                       {"/academics/subjects", true},
                                                       {"/academics/schedules", true},
                                                       {"/students", true},
                                                       {"/staff", true},
                                                       {"/staff/roles", true},
                                                       {"/staff/leaves", true},
                                                       {"/fees/structures", true},
                                                       {"/fees/types", true},
                                                       {"/fees/durations", true},
                                                       {"/fees/collections", true},
                                                       {"/fees/payment-requests", true},
                                                       {"/finance/dashboard", false},
                                                       {"/finance/transactions", true},
                                                       {"/finance/accounts", true},
                                                       {"/finance/categories", true},
                                                       {"/finance/expenses", true},
                                                       {"/finance/incomes", true},
                                                       {"/exams", true},
                                                       {"/library/books", true},
                                                       {"/library/categories", true},
                                                       {"/library/issues", true},
                                                       {"/portal/dashboard", false},
                                                       {"/portal/timetable", true},
                                                       {"/portal/attendance", true},
                                                       {"/portal/fees", false},
                                                       {"/portal/exams", true},
                                                       {"/communication/credits", false},
                                                       {"/communication/templates", true},
                                                       {"/communication/logs", true},
                                                       {"/system/settings", false},
                                                       {"/system/bin", false},
                                                       {"/reports/meta", false}};
        for (const auto& [path, isList] : paths)
            QTest::newRow(path) << QString::fromLatin1(path) << isList;
    }

    void syncListsAnswerWithData() {
        QFETCH(QString, path);
        QFETCH(bool, isList);
        const Answer a = send("GET", path, nullptr, _staffToken);
        QCOMPARE(a.status, 200);
        QCOMPARE(a.body["success"], Json(true));
        const Json& data = a.body["data"];
        QCOMPARE(data.is_array(), isList);
        QVERIFY(!data.empty());
    }

    void dashboardStatsCarryTheFigures() {
        const Answer a = send("GET", "/dashboard/stats", nullptr, _staffToken);
        const Json& stats = a.body["data"];
        QVERIFY(stats["metrics"]["total_students"].get<int>() > 0);
        QVERIFY(stats["metrics"]["total_staff"].get<int>() > 0);
        QVERIFY(stats["metrics"]["total_collected_fees"].is_number());
        QVERIFY(stats["charts"]["months"].is_array());
        QVERIFY(stats["active_session"]["name"].is_string());
        QCOMPARE(stats["recent_admissions"].size(), 5u);
        QVERIFY(stats["recent_admissions"][0]["admission_number"].is_string());
        QVERIFY(stats["recent_fees"][0]["receipt_number"].is_string());
    }

    void dataNeedsAValidToken_data() {
        QTest::addColumn<QByteArray>("authorization");
        QTest::newRow("none") << QByteArray();
        QTest::newRow("unknown token") << QByteArray("Bearer 0123456789abcdef");
        QTest::newRow("not bearer") << QByteArray("Basic YWRtaW46YWRtaW4=");
    }

    void dataNeedsAValidToken() {
        QFETCH(QByteArray, authorization);
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/students").arg(_port)));
        if (!authorization.isEmpty())
            request.setRawHeader("Authorization", authorization);
        QNetworkReply* reply = _network.get(request);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
        reply->deleteLater();
    }

    void logoutEndsTheToken() {
        const QString token = signInStaff();
        QCOMPARE(send("GET", "/exams", nullptr, token).status, 200);
        QCOMPARE(send("POST", "/auth/logout", nullptr, token).status, 200);
        QCOMPARE(send("GET", "/exams", nullptr, token).status, 401);
    }

    void studentSeesOnlyThePortal() {
        const Answer login =
            send("POST", "/auth/student/login",
                 Json{{"admission_no", " " + _server->api().studentAdmissionNo().toStdString()},
                      {"password", _server->api().studentDateOfBirth().toStdString()},
                      {"school_code", _server->api().schoolCode().toStdString()}});
        QCOMPARE(login.status, 200);
        QCOMPARE(login.body["data"]["user"]["role"], Json("STUDENT"));
        const QString token = QString::fromStdString(login.body["data"]["token"].get<std::string>());

        const Answer dashboard = send("GET", "/portal/dashboard", nullptr, token);
        QCOMPARE(dashboard.status, 200);
        QCOMPARE(dashboard.body["data"]["student"]["admission_number"].get<std::string>(),
                 _server->api().studentAdmissionNo().toStdString());
        QCOMPARE(send("GET", "/students", nullptr, token).status, 403);
        QCOMPARE(send("GET", "/fees/collections", nullptr, token).status, 403);

        const Answer proof = send("POST", "/portal/fees/pay-proof",
                                  Json{{"amount", 4500.0},
                                       {"payment_mode", "UPI"},
                                       {"transaction_reference", "UTR998877"},
                                       {"remarks", "UPI Ref: UTR998877"}},
                                  token);
        QCOMPARE(proof.status, 201);
        const Answer requests = send("GET", "/fees/payment-requests", nullptr, _staffToken);
        QCOMPARE(requests.body["data"].back()["transaction_reference"], Json("UTR998877"));
        QCOMPARE(requests.body["data"].back()["status"], Json("Pending"));
    }

    void createUpdateDeleteByPath() {
        const Answer before = send("GET", "/library/categories", nullptr, _staffToken);
        const Answer created =
            send("POST", "/library/categories", Json{{"name", "Poetry"}, {"status", "Active"}}, _staffToken);
        QCOMPARE(created.status, 201);
        const Json id = created.body["data"]["id"];
        QVERIFY(id.is_number_integer());
        for (const Json& old : before.body["data"])
            QVERIFY(old["id"] != id);

        const QString item = QStringLiteral("/library/categories/%1").arg(id.get<long long>());
        const Answer updated = send("PUT", item, Json{{"id", 999}, {"name", "Poetry & Verse"}}, _staffToken);
        QCOMPARE(updated.status, 200);
        QCOMPARE(updated.body["data"]["id"], id);
        QCOMPARE(updated.body["data"]["name"], Json("Poetry & Verse"));
        QCOMPARE(updated.body["data"]["status"], Json("Active"));

        QCOMPARE(send("DELETE", item, nullptr, _staffToken).status, 200);
        QCOMPARE(send("GET", item, nullptr, _staffToken).status, 404);
        QCOMPARE(send("DELETE", item, nullptr, _staffToken).status, 404);
        QCOMPARE(send("GET", "/library/categories", nullptr, _staffToken).body["data"].size(),
                 before.body["data"].size());
    }

    void createdStudentGetsAnAdmissionNumber() {
        const Answer created =
            send("POST", "/students", Json{{"first_name", "Ira"}, {"last_name", "Sen"}, {"class_id", 3}},
                 _staffToken);
        QCOMPARE(created.status, 201);
        QVERIFY(!created.body["data"]["admission_no"].get<std::string>().empty());
        QCOMPARE(created.body["data"]["name"], Json("Ira Sen"));
        QCOMPARE(created.body["data"]["class_name"], Json("Class 3"));
    }

    void repeatedIdempotencyKeyCreatesOnce() {
        const std::size_t before = send("GET", "/fees/types", nullptr, _staffToken).body["data"].size();
        const Json body{{"name", "Smart Class Fee"}, {"status", "Active"}};
        const Answer first = send("POST", "/fees/types", body, _staffToken, "key-1");
        const Answer second = send("POST", "/fees/types", body, _staffToken, "key-1");
        QCOMPARE(first.status, 201);
        QCOMPARE(second.status, 201);
        QCOMPARE(second.body["data"]["id"], first.body["data"]["id"]);
        QCOMPARE(send("GET", "/fees/types", nullptr, _staffToken).body["data"].size(), before + 1);
    }

    void badRequests_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown path") << QByteArray("GET") << "/no/such/list" << QByteArray() << 404;
        QTest::newRow("unknown record") << QByteArray("PUT") << "/exams/424242" << QByteArray("{}") << 404;
        QTest::newRow("post to unknown path") << QByteArray("POST") << "/nothing" << QByteArray("{}") << 404;
        QTest::newRow("body not json") << QByteArray("POST") << "/exams" << QByteArray("{oops") << 400;
        QTest::newRow("body not object") << QByteArray("POST") << "/exams" << QByteArray("[1]") << 422;
        QTest::newRow("outside prefix") << QByteArray("GET") << "/../students" << QByteArray() << 404;
    }

    void badRequests() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1%2").arg(_port).arg(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", "Bearer " + _staffToken.toLatin1());
        QNetworkReply* reply = _network.sendCustomRequest(request, method, body);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        const Json answer = Json::parse(reply->readAll().toStdString(), nullptr, false);
        QVERIFY(answer["message"].is_string());
        reply->deleteLater();
    }
};

QTEST_GUILESS_MAIN(TestDevServer)
#include "tst_dev_server.moc"
