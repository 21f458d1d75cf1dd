// Complete before nlohmann/json meets QTest's comparison overloads.
#include <QtCore/qfloat16.h>

#include "../../tools/dev_server/DevSchoolServer.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/CacheShapes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

// The server's own JSON type, not the client's.
namespace devtest {
using dev::Json;
using dev::text;

namespace {

// What a test sees of one exchange. The status stays 0 when no HTTP response arrived, since the
// reply then has no status attribute. The body is the whole answer, with the records usually under
// "data", or a discarded JSON value when the text could not be parsed.
struct Answer {
    int status = 0;
    Json body;
};

// The sample data next to the sources: found from this file's path or, when that is relative to
// the build's folder, from the test program's folder upwards.
QString sourceDataDir() {
    // Relative to the project's root, so the same piece can be joined to the source folder and to
    // each folder tried on the way up.
    const QString relative = QStringLiteral("tools/dev_server/data");
    const QString besideSource =
        QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../") + relative;
    if (QFileInfo::exists(besideSource))
        return besideSource;
    // The climb starts at the program's own folder and stops at the file system root, which is not
    // tried itself. From /p/build/tests it looks in /p/build/tests, then /p/build, then /p, and
    // the first folder that holds the data wins.
    for (QDir dir(QCoreApplication::applicationDirPath()); !dir.isRoot(); dir.cdUp())
        if (dir.exists(relative))
            return dir.filePath(relative);
    // Nothing was found: the source-side path is returned although it does not exist. initTestCase
    // then checks isLoaded and prints the load error, so the run stops there with a message.
    return besideSource;
}

} // namespace

// Tests of the development server over real HTTP on the local machine. One server with one set of
// data serves the whole run, and Qt Test calls the slots in the order they are declared, so
// records left by one test are there for the later ones. That is why many tests compare sizes
// before and after, use names and numbers of their own, or put back what they changed. Keep to
// this when adding or moving a test.
class TestDevServer final : public QObject {
    Q_OBJECT

private:
    // Sends one request and blocks until its reply finished or 5 seconds passed, running an event
    // loop meanwhile because the network classes need one. A null body sends no bytes at all,
    // while Json::object() sends "{}". A token adds the bearer header and a key adds the
    // idempotency header. No check is made here: a timeout shows up as status 0 in the caller's
    // comparison.
    Answer send(const QByteArray& method, const QString& path, const Json& body = nullptr,
                const QString& token = {}, const QByteArray& idempotencyKey = {}) {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1%2").arg(_port).arg(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // The test is for null, not for empty: the default argument leaves the header out, while
        // an empty string that is not null would still send the word Bearer with nothing after it.
        if (!token.isNull())
            request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
        if (!idempotencyKey.isEmpty())
            request.setRawHeader("Idempotency-Key", idempotencyKey);
        const QByteArray payload = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        QNetworkReply* reply = _network.sendCustomRequest(request, method, payload);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // A reply that finished before the spy was attached will not signal again, so waiting for
        // it would use up the full 5 seconds.
        if (!reply->isFinished())
            finished.wait(5000);
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // With exceptions switched off, an unreadable body becomes a discarded value instead of
        // throwing out of the helper.
        answer.body = Json::parse(reply->readAll().toStdString(), nullptr, false);
        // The answer has its own copy of the status and body by now, so the reply can go the next
        // time the event loop handles deferred deletes.
        reply->deleteLater();
        return answer;
    }

    // Imports a fee structure row twice: without "update existing" it is skipped, with it the held
    // structure `id` takes the row's `amount`; nothing is added either time.
    void importUpdatesTheHeldStructure(const Json& row, const Json& id, const Json& amount) {
        // A failed QCOMPARE returns from this helper only, not from the test that called it. The
        // callers therefore make this call their last statement, so nothing runs on after a
        // failure.
        const std::size_t before = send("GET", "/fees/structures", nullptr, _staffToken).body["data"].size();
        const Answer kept =
            send("POST", "/fees/structures/import",
                 Json{{"structures", Json::array({row})}, {"update_existing", false}}, _staffToken);
        QCOMPARE(kept.status, 200);
        QCOMPARE(kept.body["data"]["imported_count"], Json(0));
        QCOMPARE(kept.body["data"]["skipped_count"], Json(1));
        // The same row once more with just the flag changed, so the difference between skipped and
        // updated comes from the flag alone.
        const Answer updated =
            send("POST", "/fees/structures/import",
                 Json{{"structures", Json::array({row})}, {"update_existing", true}}, _staffToken);
        QCOMPARE(updated.body["data"]["updated_count"], Json(1));
        QCOMPARE(updated.body["data"]["created_count"], Json(0));
        const Json after = send("GET", "/fees/structures", nullptr, _staffToken).body["data"];
        QCOMPARE(after.size(), before);
        bool found = false;
        // The list is searched by id rather than by position. The flag is needed because a
        // structure missing from the list would otherwise pass without one amount being compared.
        for (const Json& s : after)
            if (s["id"] == id) {
                found = true;
                QCOMPARE(s["amount"], amount);
            }
        QVERIFY(found);
    }

    // Signs the staff user in and returns a new token, or a null string when the sign-in is
    // refused. Tests that log out or switch the working session take a token of their own here, so
    // that the shared one keeps its state.
    QString signInStaff() {
        const Answer a = send("POST", "/auth/login",
                              Json{{"email", _server->api().staffEmail().toStdString()},
                                   {"password", _server->api().staffPassword().toStdString()}});
        return a.status == 200 ? QString::fromStdString(a.body["data"]["token"].get<std::string>())
                               : QString();
    }

    // Made in initTestCase rather than in the constructor, so that a failure to load can be
    // reported as a test failure. Members are destroyed in reverse order, so the network manager
    // below goes before the server.
    std::unique_ptr<dev::DevSchoolServer> _server;
    QNetworkAccessManager _network;
    quint16 _port = 0;
    // The sign-in most tests share. It must stay valid to the end of the run, so the tests that
    // call the logout path do so with another token.
    QString _staffToken;

private Q_SLOTS:
    // The order matters: the data must be loaded before the server listens, and the port must be
    // known before send can build an address for the sign-in. A failure here makes Qt Test skip
    // the test functions, so they need not check the server again.
    void initTestCase() {
        _server = std::make_unique<dev::DevSchoolServer>(sourceDataDir());
        QVERIFY2(_server->api().isLoaded(), qPrintable(_server->api().loadError()));
        // Passing 0 names no fixed port, so the port really used has to be taken from the return
        // value. A 0 coming back counts as a failure to listen.
        _port = _server->listenLocal(0);
        QVERIFY(_port != 0);
        _staffToken = signInStaff();
        QVERIFY(!_staffToken.isEmpty());
    }

    // The e-mail goes out with blanks around it and the school code in lower case, and both must
    // still match. The answer gives the school code in its stored form, not as it was typed.
    void staffSignInAnswersTokenUserAndSchool() {
        const Answer a = send("POST", "/auth/login",
                              Json{{"email", "  " + _server->api().staffEmail().toStdString() + " "},
                                   {"password", _server->api().staffPassword().toStdString()},
                                   {"school_code", _server->api().schoolCode().toLower().toStdString()}});
        QCOMPARE(a.status, 200);
        const Json& data = a.body["data"];
        QVERIFY(data["token"].is_string());
        QVERIFY(data["user"].is_object());
        // The user record is sent to the client, so the password must have been taken out of it.
        QVERIFY(!data["user"].contains("password"));
        QVERIFY(!data["user"]["role"].get<std::string>().empty());
        QCOMPARE(data["school"]["school_code"].get<std::string>(), _server->api().schoolCode().toStdString());
    }

    // Qt Test calls this after initTestCase, so the rows can use the loaded server's own e-mail,
    // password and school code. Each row otherwise sends valid values, so that the refusal comes
    // from the one thing its name says. The bodies are joined from raw strings around those values
    // and must come out as valid JSON.
    void signInRefusals_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray email = _server->api().staffEmail().toUtf8();
        const QByteArray password = _server->api().staffPassword().toUtf8();
        QTest::newRow("wrong password")
            << "/auth/login" << QByteArray(R"({"email":")" + email + R"(","password":"nope"})") << 401;
        // Unlike the e-mail, the password is not trimmed: the right password with a blank on
        // either side is a different one.
        QTest::newRow("password with spaces")
            << "/auth/login"
            << QByteArray(R"({"email":")" + email + R"(","password":" )" + password + R"( "})") << 401;
        // E-mail and password are both right here, yet they do not sign in under the code of
        // another school.
        QTest::newRow("wrong school") << "/auth/login"
                                      << QByteArray(R"({"email":")" + email + R"(","password":")" + password +
                                                    R"(","school_code":"OTHER"})")
                                      << 401;
        // A missing member is an incomplete request and answers 422, while a complete one that
        // does not match answers 401.
        QTest::newRow("no email") << "/auth/login" << QByteArray(R"({"password":"x"})") << 422;
        // A student's password is the date of birth, so this row relies on the sample student not
        // being born on the date it sends.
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
        // Parsing throws on malformed text, so a sample value with a quote or a backslash in it
        // would stop the test here, before anything is sent.
        const Answer a = send("POST", path, Json::parse(body.toStdString()));
        QCOMPARE(a.status, status);
        QCOMPARE(a.body["success"], Json(false));
        // The refusal must carry a text besides the flag, so that a client has something to show.
        QVERIFY(!a.body["message"].get<std::string>().empty());
    }

    // Pairs each path with the shape of its "data": true for an array, false for anything else,
    // such as /finance/categories with its separate income and expense lists. The path is the
    // row's name too, so a failure names it.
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
                                                       {"/finance/categories", false},
                                                       {"/finance/expenses", false},
                                                       {"/finance/incomes", false},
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
                                                       {"/communication/templates", false},
                                                       {"/communication/logs", false},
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
        // For nlohmann/json, null, an empty array and an empty object all count as empty, so this
        // one check covers both shapes. A path added to the table therefore needs sample data
        // behind it.
        QVERIFY(!data.empty());
    }

    // The totals are only checked to be above zero, so the sample may grow without touching this
    // test. The recent admissions are pinned to exactly five rows.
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

    // Three ways to lack a valid token: no header, a bearer token the server did not hand out, and
    // a header of another scheme.
    void dataNeedsAValidToken_data() {
        QTest::addColumn<QByteArray>("authorization");
        QTest::newRow("none") << QByteArray();
        QTest::newRow("unknown token") << QByteArray("Bearer 0123456789abcdef");
        QTest::newRow("not bearer") << QByteArray("Basic YWRtaW46YWRtaW4=");
    }

    // Builds its request by hand because send can only write a bearer header, while one row needs
    // a different scheme.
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

    // The same list is read before and after the logout with the same token. The 200 shows that
    // the token worked, so the 401 can only come from its end. The token is a fresh one, which
    // leaves the shared sign-in alone.
    void logoutEndsTheToken() {
        const QString token = signInStaff();
        QCOMPARE(send("GET", "/exams", nullptr, token).status, 200);
        QCOMPARE(send("POST", "/auth/logout", nullptr, token).status, 200);
        QCOMPARE(send("GET", "/exams", nullptr, token).status, 401);
    }

    // The admission number goes out with a blank in front and must still match, as the staff
    // e-mail does.
    void studentSeesOnlyThePortal() {
        const Answer login =
            send("POST", "/auth/student/login",
                 Json{{"admission_no", " " + _server->api().studentAdmissionNo().toStdString()},
                      {"password", _server->api().studentDateOfBirth().toStdString()},
                      {"school_code", _server->api().schoolCode().toStdString()}});
        QCOMPARE(login.status, 200);
        QCOMPARE(login.body["data"]["user"]["role"], Json("STUDENT"));
        const QString token = QString::fromStdString(login.body["data"]["token"].get<std::string>());

        // The path names no student: the server has to find the student from the token, which the
        // admission number in the answer confirms.
        const Answer dashboard = send("GET", "/portal/dashboard", nullptr, token);
        QCOMPARE(dashboard.status, 200);
        QCOMPARE(dashboard.body["data"]["student"]["admission_number"].get<std::string>(),
                 _server->api().studentAdmissionNo().toStdString());
        // The answer is 403 and not 401, because the token is valid and it is the student's role
        // that may not read the lists.
        QCOMPARE(send("GET", "/students", nullptr, token).status, 403);
        QCOMPARE(send("GET", "/fees/collections", nullptr, token).status, 403);

        const Answer proof = send("POST", "/portal/fees/pay-proof",
                                  Json{{"amount", 4500.0},
                                       {"payment_mode", "UPI"},
                                       {"transaction_reference", "UTR998877"},
                                       {"remarks", "UPI Ref: UTR998877"}},
                                  token);
        QCOMPARE(proof.status, 201);
        // The proof is sent as the student and read back as staff, so this covers the way from the
        // portal to the school's list. It relies on new requests being added at the end.
        const Answer requests = send("GET", "/fees/payment-requests", nullptr, _staffToken);
        QCOMPARE(requests.body["data"].back()["transaction_reference"], Json("UTR998877"));
        QCOMPARE(requests.body["data"].back()["status"], Json("Pending"));
    }

    // Follows one record through its whole life: create, change, delete. The sample's own records
    // are left as they were, which the size compared at the end confirms.
    void createUpdateDeleteByPath() {
        const Answer before = send("GET", "/library/categories", nullptr, _staffToken);
        const Answer created =
            send("POST", "/library/categories", Json{{"name", "Poetry"}, {"status", "Active"}}, _staffToken);
        QCOMPARE(created.status, 201);
        const Json id = created.body["data"]["id"];
        QVERIFY(id.is_number_integer());
        // The new id must differ from all those held before, or the paths below would reach a
        // sample record.
        for (const Json& old : before.body["data"])
            QVERIFY(old["id"] != id);

        const QString item = QStringLiteral("/library/categories/%1").arg(id.get<long long>());
        // The id in the body differs from the one in the path on purpose: the path decides and the
        // record keeps its id. The status is not sent and must stay Active, so a PUT changes just
        // the members it names.
        const Answer updated = send("PUT", item, Json{{"id", 999}, {"name", "Poetry & Verse"}}, _staffToken);
        QCOMPARE(updated.status, 200);
        QCOMPARE(updated.body["data"]["id"], id);
        QCOMPARE(updated.body["data"]["name"], Json("Poetry & Verse"));
        QCOMPARE(updated.body["data"]["status"], Json("Active"));

        QCOMPARE(send("DELETE", item, nullptr, _staffToken).status, 200);
        // A deleted record is gone for reading and for deleting alike: the second DELETE answers
        // 404 rather than repeating the 200.
        QCOMPARE(send("GET", item, nullptr, _staffToken).status, 404);
        QCOMPARE(send("DELETE", item, nullptr, _staffToken).status, 404);
        QCOMPARE(send("GET", "/library/categories", nullptr, _staffToken).body["data"].size(),
                 before.body["data"].size());
    }

    // The request gives neither an admission number nor a full name nor a class name, and the
    // server must fill in all three. The name is joined from its parts, "Ira" and "Sen" to "Ira
    // Sen", and class_id 3 is looked up as "Class 3" in the sample.
    void createdStudentGetsAnAdmissionNumber() {
        const Answer created =
            send("POST", "/students", Json{{"first_name", "Ira"}, {"last_name", "Sen"}, {"class_id", 3}},
                 _staffToken);
        QCOMPARE(created.status, 201);
        QVERIFY(!created.body["data"]["admission_no"].get<std::string>().empty());
        QCOMPARE(created.body["data"]["name"], Json("Ira Sen"));
        QCOMPARE(created.body["data"]["class_name"], Json("Class 3"));
    }

    // An edited student's new class and section bring their names; the list is the caller's
    // working session's.
    void studentsFollowTheirClassAndTheWorkingSession() {
        // A sign-in of its own, because the session switch further down changes what this caller
        // is shown.
        const QString token = signInStaff();
        const Json classes = send("GET", "/academics/classes", nullptr, token).body["data"];
        const Json sections = send("GET", "/academics/sections", nullptr, token).body["data"];
        QVERIFY(classes.size() >= 2 && !sections.empty());
        // A student of its own, so that the sample classes keep theirs.
        const Json student = send("POST", "/students",
                                  Json{{"first_name", "Tova"},
                                       {"class_id", sections[0]["class_id"]},
                                       {"section_id", sections[0]["id"]}},
                                  token)
                                 .body["data"];
        // Taken after the new student was added and before the switch, as the size that the other
        // sign-in must still see at the end.
        const Json students = send("GET", "/students", nullptr, token).body["data"];
        // Neither loop stops at a match, so the last one counts: the last class that is not the
        // student's, then the last section of that class. Both are needed, as a class without a
        // section would give no valid move.
        Json target;
        for (const Json& c : classes)
            if (text(c["id"]) != text(student["class_id"]))
                target = c;
        Json section;
        for (const Json& s : sections)
            if (text(s["class_id"]) == text(target["id"]))
                section = s;
        // Fails here when the sample has no fitting class and section, instead of sending null ids
        // in the update.
        QVERIFY(!target.is_null() && !section.is_null());
        const QString path = QStringLiteral("/students/%1").arg(QString::fromStdString(text(student["id"])));
        const Answer moved = send("PUT", path,
                                  Json{{"id", student["id"]},
                                       {"class_id", target["id"]},
                                       {"section_id", section["id"]},
                                       {"status", "Active"}},
                                  token);
        QCOMPARE(moved.status, 200);
        const Json after = moved.body["data"];
        QCOMPARE(after["class_name"], target["class_name"]);
        QCOMPARE(after["section_name"], section["section_name"]);
        // The nested records must not come back after the move, since they could still describe
        // the old class beside the new names.
        QVERIFY(!after.contains("school_class") && !after.contains("section"));
        // The first name was not part of the update and has to survive it.
        QCOMPARE(after["first_name"], student["first_name"]);

        // Every sample student is in the current session; another working session lists none of them.
        const Json sessions = send("GET", "/academics/sessions", nullptr, token).body["data"];
        // The id of a session that is not the current one. With several the last is taken, and
        // with none the check below stops the test.
        Json other;
        for (const Json& session : sessions)
            if (!session["is_current_session"].get<bool>())
                other = session["id"];
        QVERIFY(!other.is_null());
        QCOMPARE(
            send("POST", "/academics/sessions/switch", Json{{"academic_session_id", other}}, token).status,
            200);
        const Json listedInOther = send("GET", "/students", nullptr, token).body["data"];
        // Without this check an empty list would let the loop below pass without testing a single
        // student.
        QVERIFY(!listedInOther.empty());
        for (const Json& listed : listedInOther) {
            // Looked up with find because the member may be absent, and reading an absent key with
            // [] is not allowed on a const Json. A student without a session, or with a null one,
            // may be listed under any session, but one that belongs to another session may not.
            const auto session = listed.find("academic_session_id");
            QVERIFY(session == listed.end() || session->is_null() || *session == other);
        }
        // The shared sign-in still lists as many students as before, so the switch belongs to the
        // one token that asked for it and not to the server as a whole.
        QCOMPARE(send("GET", "/students", nullptr, _staffToken).body["data"].size(), students.size());
    }

    void feePaymentLowersThePendingFee() {
        const Json students = send("GET", "/students", nullptr, _staffToken).body["data"];
        QVERIFY(!students.empty());
        // The last student of the list, whose pending fee is set outright below, so the sums do
        // not depend on the sample's amounts.
        const Json student = students[students.size() - 1];
        const QString path = QStringLiteral("/students/%1").arg(QString::fromStdString(text(student["id"])));
        QCOMPARE(send("PUT", path, Json{{"pending_fee", 1200}}, _staffToken).status, 200);
        const Answer paid = send("POST", "/fees/collect",
                                 Json{{"student_id", student["id"]},
                                      {"student_admission_no", student["admission_number"]},
                                      {"amount", 500},
                                      {"paid_amount", 500},
                                      {"balance_amount", 700}},
                                 _staffToken);
        QCOMPARE(paid.status, 201);
        // 1200 pending less the 500 paid leaves 700.
        QCOMPARE(send("GET", path, nullptr, _staffToken).body["data"]["pending_fee"].get<double>(), 700.0);
        // This payment gives an amount but no paid_amount, and the amount must then count as paid.
        // It is 900 against 700 still pending, so the fee has to stop at 0 instead of going down
        // to -200.
        send("POST", "/fees/collect", Json{{"student_id", student["id"]}, {"amount", 900}}, _staffToken);
        QCOMPARE(send("GET", path, nullptr, _staffToken).body["data"]["pending_fee"].get<double>(), 0.0);

        // A voided receipt gives its paid amount back.
        const QString receipt =
            QStringLiteral("/fees/collections/%1").arg(QString::fromStdString(text(paid.body["data"]["id"])));
        QCOMPARE(send("DELETE", receipt, nullptr, _staffToken).status, 200);
        // The deleted receipt was the one over 500, so the pending fee goes from 0 back to 500.
        // The receipt over 900 stays in force.
        QCOMPARE(send("GET", path, nullptr, _staffToken).body["data"]["pending_fee"].get<double>(), 500.0);
        // Deleting the same receipt again finds nothing, and the fee must stay at 500 rather than
        // rise to 1000.
        QCOMPARE(send("DELETE", receipt, nullptr, _staffToken).status, 404);
        QCOMPARE(send("GET", path, nullptr, _staffToken).body["data"]["pending_fee"].get<double>(), 500.0);
    }

    // A receipt names the class and section of the student it was collected from.
    void feeReceiptsCarryTheirClass() {
        // The payment sends the student's admission number and name but neither an id nor a class.
        // The class on the receipt can therefore only come from the server looking the student up.
        const Json students = send("GET", "/students", nullptr, _staffToken).body["data"];
        QVERIFY(!students.empty());
        const Json student = students[0];
        // Two missing names would compare as equal further down, so the sample student must have a
        // class name to begin with.
        QVERIFY(!text(student["class_name"]).empty());
        const Answer paid = send("POST", "/fees/collect",
                                 Json{{"student_admission_no", student["admission_number"]},
                                      {"student_name", student["name"]},
                                      {"amount", 100},
                                      {"paid_amount", 100}},
                                 _staffToken);
        QCOMPARE(paid.status, 201);
        const Json receipt = paid.body["data"];
        QCOMPARE(receipt["class_name"], student["class_name"]);
        QCOMPARE(receipt["section_name"], student["section_name"]);
        // The class name stands in the receipt twice, once directly and once in the nested class
        // record, and both must agree.
        QCOMPARE(receipt["school_class"]["class_name"], student["class_name"]);
        // Reads the list as well, to show that the class was stored with the receipt and not just
        // added to the answer of the POST.
        const Json held = send("GET", "/fees/collections", nullptr, _staffToken).body["data"];
        const auto listed =
            std::find_if(held.begin(), held.end(), [&](const Json& r) { return r["id"] == receipt["id"]; });
        QVERIFY(listed != held.end());
        QCOMPARE((*listed)["class_name"], student["class_name"]);
    }

    // A fee structure row for a class and fee type already held (for every section) updates the
    // held structure on request, however the sections are named; it is never added twice.
    void feeStructureImportUpdatesTheHeldOne_data() {
        QTest::addColumn<QByteArray>("section"); // JSON member text, "" for none
        // The values that are not empty end with a comma, because the test splices them in just
        // before the fee type member. An empty one then leaves valid JSON too.
        QTest::newRow("all sections") << QByteArray(R"("section":"All Sections",)");
        QTest::newRow("all, any case") << QByteArray(R"("section":"all",)");
        QTest::newRow("no section") << QByteArray();
    }
    void feeStructureImportUpdatesTheHeldOne() {
        QFETCH(QByteArray, section);
        const Json before = send("GET", "/fees/structures", nullptr, _staffToken).body["data"];
        // Picks a held structure that applies to the whole class: its section id is null, it has
        // no section name, and its fee type is known by name. The last one that fits is used.
        Json held;
        for (const Json& s : before)
            if (s["section_id"].is_null() && !s.contains("section_name") && s["fee_type_name"].is_string())
                held = s;
        QVERIFY(!held.is_null());
        // Static, so that it keeps counting over the data rows: 4001, 4002, 4003. With one fixed
        // amount the second row would find the value already held, and an update that did nothing
        // would pass.
        static int amount = 4000;
        ++amount;
        // Joined as text so that the section member can be left out altogether. The second data
        // row gives a class, "section":"all", a fee type and the amount 4002.
        const Json row = Json::parse("{\"class\":\"" + text(held["class_name"]) + "\"," +
                                     section.toStdString() + "\"fee_type\":\"" + text(held["fee_type_name"]) +
                                     "\",\"amount\":" + std::to_string(amount) + "}");
        importUpdatesTheHeldStructure(row, held["id"], Json(amount));
    }

    // A structure made in the client (section and fee type by id only) is the one a row naming its
    // class, section and fee type updates; it is never added a second time.
    void feeStructureImportUpdatesOneMadeInTheClient_data() {
        QTest::addColumn<QByteArray>("made");    // the client's body, without the amount
        QTest::addColumn<QByteArray>("section"); // the row's section member, "" for none
        QTest::addColumn<QByteArray>("feeType");
        // The "made" text lacks its closing brace, which the test adds together with the amount.
        // The import row names what the client gave by id: section 2 has to be found under "b" and
        // fee type 3 under "Transport Fee", so these ids must stay as they are in the sample.
        QTest::newRow("one section") << QByteArray(R"({"class_id":1,"section_id":2,"fee_type_id":3)")
                                     << QByteArray(R"("section":"b",)") << QByteArray("Transport Fee");
        // A null section id in the client's body and a row without a section both mean the whole
        // class and must find each other. Fee type 6 is named in lower case.
        QTest::newRow("every section") << QByteArray(R"({"class_id":1,"section_id":null,"fee_type_id":6)")
                                       << QByteArray() << QByteArray("sports fee");
    }
    void feeStructureImportUpdatesOneMadeInTheClient() {
        QFETCH(QByteArray, made);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, feeType);
        // The structure is made with the amount 900 and the row below brings 950, so the update
        // can be told from the value first held.
        const Answer created = send(
            "POST", "/fees/structures",
            Json::parse(made.toStdString() + R"(,"amount":900,"installment_type":"monthly"})"), _staffToken);
        QCOMPARE(created.status, 201);
        // "Class 1" here and class_id 1 in the created structure are the same class, once by name
        // and once by id.
        const Json row = Json::parse("{\"class\":\"Class 1\"," + section.toStdString() + "\"fee_type\":\"" +
                                     feeType.toStdString() + "\",\"amount\":950}");
        importUpdatesTheHeldStructure(row, created.body["data"]["id"], Json(950));
    }

    // A renamed fee type's structures take its new name, so that an export read back names a fee
    // type the school holds; a row naming none is refused by its row, never held without one.
    void feeTypeRenameReachesItsStructures() {
        // Fetches the list anew on each call, so that the loops after a rename see what the server
        // holds then. The result is a copy and stays valid when the answer is gone.
        const auto structuresOf = [this](const Json& typeId) {
            std::vector<Json> held;
            const Answer listed = send("GET", "/fees/structures", nullptr, _staffToken);
            for (const Json& s : listed.body["data"])
                if (s["fee_type_id"] == typeId)
                    held.push_back(s);
            return held;
        };
        // At least one structure must use this fee type, or the loops below would pass without
        // comparing anything.
        QVERIFY(!structuresOf(Json(2)).empty());
        QCOMPARE(send("PUT", "/fees/types/2", Json{{"name", "Enrolment Fee"}}, _staffToken).status, 200);
        for (const Json& s : structuresOf(Json(2))) {
            QCOMPARE(s["fee_type_name"], Json("Enrolment Fee"));
            // The nested record is compared where a structure has one. Where it exists it must be
            // renamed with the plain name.
            if (s["fee_type"].is_object())
                QCOMPARE(s["fee_type"]["name"], Json("Enrolment Fee"));
        }
        const std::size_t before = send("GET", "/fees/structures", nullptr, _staffToken).body["data"].size();
        // Imports a row under the name the fee type no longer has. The request as a whole succeeds
        // with 200, while the row is counted as skipped and explained in "errors", with rows
        // counted from 1. The size compared afterwards shows that no structure without a known fee
        // type slipped in.
        const Answer old = send(
            "POST", "/fees/structures/import",
            Json{{"structures",
                  Json::array({Json{{"class", "Class 1"}, {"fee_type", "Admission Fee"}, {"amount", 5000}}})},
                 {"update_existing", true}},
            _staffToken);
        QCOMPARE(old.status, 200);
        QCOMPARE(old.body["data"]["skipped_count"], Json(1));
        QCOMPARE(old.body["data"]["errors"][0], Json("Row 1: there is no fee type named \"Admission Fee\""));
        QCOMPARE(send("GET", "/fees/structures", nullptr, _staffToken).body["data"].size(), before);
        // Puts the name back, since later tests share this data, and checks that the structures
        // follow a second rename as well.
        QCOMPARE(send("PUT", "/fees/types/2", Json{{"name", "Admission Fee"}}, _staffToken).status, 200);
        for (const Json& s : structuresOf(Json(2)))
            QCOMPARE(s["fee_type_name"], Json("Admission Fee"));
    }

    // Both requests carry the same key and body. The second must give the first one's answer
    // again, with status 201 and the same id, and the list may grow by one record, not two. This
    // is what lets a client repeat a POST whose answer it did not receive.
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

    void sessionSwitchAndSetCurrent() {
        // The switch is tied to the token, so a separate one keeps the shared sign-in in its own
        // working session.
        const QString token = signInStaff();
        const Json sessions = send("GET", "/academics/sessions", nullptr, token).body["data"];
        QVERIFY(sessions.size() >= 2);
        const Json first = sessions[0]["id"];
        const Json second = sessions[1]["id"];

        // The working session is the caller's own: the dashboard names it for that sign-in only.
        const Answer switched =
            send("POST", "/academics/sessions/switch", Json{{"academic_session_id", first}}, token);
        QCOMPARE(switched.status, 200);
        QCOMPARE(send("GET", "/dashboard/stats", nullptr, token).body["data"]["active_session"]["id"], first);
        // An unknown session is refused with 422 when the body names it. The same number in the
        // path, at the end of this test, answers 404 instead.
        QCOMPARE(
            send("POST", "/academics/sessions/switch", Json{{"academic_session_id", 4242}}, token).status,
            422);

        const QString setCurrent = QStringLiteral("/academics/sessions/%1/set-current");
        QCOMPARE(
            send("POST", setCurrent.arg(QString::fromStdString(text(second))), Json::object(), token).status,
            200);
        const Json after = send("GET", "/academics/sessions", nullptr, token).body["data"];
        // Compares the flag of each session with whether it is the chosen one, so this fails both
        // when the new session is not marked and when the old one keeps its mark. The choice holds
        // for the school, not just for this token, and is not put back here.
        for (const Json& session : after)
            QCOMPARE(session["is_current_session"], Json(session["id"] == second));
        QCOMPARE(send("POST", setCurrent.arg(4242), Json::object(), token).status, 404);
    }

    // Each case has a row to add, a changed version of the same row, the member that tells the two
    // apart, and the number of records one row makes. The changed rows must still be recognised as
    // the same record.
    void importsAddThenUpdateOnRequest_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QByteArray>("changed");
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("records"); // records one row makes
        // The name differs in case alone and must find the class just added, whose code then goes
        // from C11 to K11.
        QTest::newRow("classes")
            << "classes" << QByteArray(R"({"class_name":"Class 11","class_code":"C11","sort_order":11})")
            << QByteArray(R"({"class_name":"class 11","class_code":"K11","sort_order":11})")
            << QByteArray("class_code") << 1;
        // The class is given by its name alone, without an id, and the section's name comes back
        // in lower case.
        QTest::newRow("sections, class made by name")
            << "sections" << QByteArray(R"({"class":"Class 12","section_name":"A","status":"Active"})")
            << QByteArray(R"({"class":"Class 12","section_name":"a","status":"Inactive"})")
            << QByteArray("status") << 1;
        // The changed row has another format as well as other marks, and still has to update the
        // one subject: the format does not make it a new one.
        QTest::newRow("subjects") << "subjects"
                                  << QByteArray(R"({"class":"Class 1","type":"Major","format":"Theory",)"
                                                R"("subject_name":"Geology","full_marks":100.0})")
                                  << QByteArray(R"({"class":"Class 1","type":"Major","format":"Practical",)"
                                                R"("subject_name":"Geology","full_marks":50.0})")
                                  << QByteArray("full_marks") << 1;
        // "All" is spread over the sections of the class, so one row makes two records here, as
        // Class 5 has two sections in the sample. The changed row varies the case of the day and
        // the period and leaves out the times.
        QTest::newRow("schedules, every section")
            << "schedules"
            << QByteArray(R"({"class":"Class 5","section":"All","day":"saturday","period":"Period 9",)"
                          R"("subject":"English","start_time":"14:00","end_time":"14:45"})")
            << QByteArray(R"({"class":"Class 5","section":"All","day":"Saturday","period":"period 9",)"
                          R"("subject":"English","room_no":"Hall"})")
            << QByteArray("room_no") << 2;
    }

    void importsAddThenUpdateOnRequest() {
        QFETCH(QString, list);
        QFETCH(QByteArray, row);
        QFETCH(QByteArray, changed);
        QFETCH(QByteArray, field);
        QFETCH(int, records);
        const QString path = "/academics/" + list;
        const std::string key = list.toStdString();
        const std::size_t before = send("GET", path, nullptr, _staffToken).body["data"].size();

        // An empty row sent beside the good one. It has to be reported as the single error without
        // keeping the good row from being added.
        const Json bad = Json::object();
        const Answer added =
            send("POST", path + "/import",
                 Json{{key, Json::array({Json::parse(row.toStdString()), bad})}, {"update_existing", false}},
                 _staffToken);
        QCOMPARE(added.status, 200);
        QCOMPARE(added.body["data"]["imported_count"], Json(records));
        QCOMPARE(added.body["data"]["errors"].size(), 1u);
        // Kept as the state before the update. Its last record is compared with the last one after
        // the update.
        const Json held = send("GET", path, nullptr, _staffToken).body["data"];
        QCOMPARE(held.size(), before + records);

        // The same rows again: left alone, unless the body asks for an update.
        const Json again{{key, Json::array({Json::parse(changed.toStdString())})},
                         {"update_existing", false}};
        // The changed row matches what is held, so without the flag nothing is imported, even
        // though its values differ.
        QCOMPARE(send("POST", path + "/import", again, _staffToken).body["data"]["imported_count"], Json(0));
        Json update = again;
        update["update_existing"] = true;
        QCOMPARE(send("POST", path + "/import", update, _staffToken).body["data"]["updated_count"],
                 Json(records));
        const Json after = send("GET", path, nullptr, _staffToken).body["data"];
        // The size is the same as after the first import: the update changed the held records and
        // added none.
        QCOMPARE(after.size(), before + records);
        // Imported records stand at the end of the list, so the last one belongs to this case. Its
        // tested member must now have another value.
        QVERIFY(after.back()[field.toStdString()] != held.back()[field.toStdString()]);

        // The rows stand under a key that is not the list's own name, so the body holds nothing to
        // import and is refused as a whole.
        QCOMPARE(send("POST", path + "/import", Json{{"rows", Json::array()}}, _staffToken).status, 422);
    }

    // Sorts the refusals by kind: 404 for a path or record that does not exist, 400 for a body
    // that is not JSON, and 422 for valid JSON that is not an object.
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
        // The path steps up out of /api/v1, and must not reach the students list that way.
        QTest::newRow("outside prefix") << QByteArray("GET") << "/../students" << QByteArray() << 404;
    }

    // Sends the bytes of the row as they are. The send helper takes a Json value and so could not
    // carry a malformed body such as "{oops".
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
        // A refusal of any of these kinds must still be a JSON answer with a message, including
        // the one for a body that could not be read.
        QVERIFY(answer["message"].is_string());
        reply->deleteLater();
    }

    void financeDashboardFollowsThePeriod() {
        // A period without any entries in the sample. The answer must repeat the preset and both
        // dates it was asked for, which shows that they were read from the query.
        const Answer empty =
            send("GET", "/finance/dashboard?preset=custom&date_from=2000-01-01&date_to=2000-12-31", nullptr,
                 _staffToken);
        QCOMPARE(empty.status, 200);
        const Json& view = empty.body["data"];
        QCOMPARE(view["preset"], Json("custom"));
        QCOMPARE(view["date_from"], Json("2000-01-01"));
        QCOMPARE(view["date_to"], Json("2000-12-31"));
        QCOMPARE(view["total_income"].get<double>(), 0.0);
        QVERIFY(view["recent_transactions"].empty());
        // Income and transactions are empty for that period, but the bank accounts are not bound
        // to a period and must still be listed.
        QVERIFY(!view["bank_accounts"].empty());

        const Answer session = send("GET", "/finance/dashboard?preset=this_session", nullptr, _staffToken);
        // A session begins on 1 April. Only the end of the date is compared, so the year may be
        // that of whichever session is in use.
        QVERIFY(session.body["data"]["date_from"].get<std::string>().ends_with("-04-01"));
        QVERIFY(session.body["data"]["total_income"].get<double>() > 0);
    }

    void financeCategoriesAndEntries() {
        const Json categories = send("GET", "/finance/categories", nullptr, _staffToken).body["data"];
        const Json& income = categories["income_categories"];
        const Json& expense = categories["expense_categories"];
        QVERIFY(!income.empty() && !expense.empty());
        for (const Json& c : income)
            QCOMPARE(c["type"], Json("income"));

        // Starts with two things to refuse and takes them away one at a time: first an expense
        // category used for an income, then an amount of 0 with the right category. The entry must
        // pass once both are right.
        Json entry{{"income_category_id", expense[0]["id"]}, {"title", "Hall rent"}, {"amount", 1500.0}};
        QCOMPARE(send("POST", "/finance/incomes", entry, _staffToken).status, 422);
        entry["income_category_id"] = income[0]["id"];
        entry["amount"] = 0;
        QCOMPARE(send("POST", "/finance/incomes", entry, _staffToken).status, 422);
        entry["amount"] = 1500.0;
        const Answer created = send("POST", "/finance/incomes", entry, _staffToken);
        QCOMPARE(created.status, 201);
        // The entry was sent with the category's id alone, and the server has to add the name.
        QCOMPARE(created.body["data"]["category_name"], income[0]["name"]);
        const Json incomes = send("GET", "/finance/incomes", nullptr, _staffToken).body["data"];
        QCOMPARE(incomes["incomes"].back()["title"], Json("Hall rent"));
        // The incomes come as an object: the entries made by hand in one list, and the fee
        // collections in another beside it.
        QVERIFY(incomes["fee_collections"].is_array());

        // Both kinds of category share one path, with the kind as a part of it before the id.
        const QString path =
            QStringLiteral("/finance/categories/income/") + QString::fromStdString(text(income[0]["id"]));
        QCOMPARE(send("DELETE", path, nullptr, _staffToken).status, 422); // an entry uses it
        // A category in use cannot be deleted but can still be renamed. The new name is not put
        // back here, so later tests should not count on the old one.
        QCOMPARE(send("PUT", path, Json{{"name", "Renamed"}}, _staffToken).status, 200);
        // The kind in this path is neither income nor expense, which is refused with 422 instead
        // of being treated as an unknown path.
        QCOMPARE(
            send("PUT", QStringLiteral("/finance/categories/other/1"), Json::object(), _staffToken).status,
            422);
    }

    // A saved day comes back in its register and in the report over a range; a mark without a
    // known status is refused.
    void attendanceDayAndReport() {
        // Reads the register of a day that nobody has marked yet. Two students are needed for the
        // two marks below, and the sample must have no attendance for this day.
        const Json day =
            send("GET", "/students/attendance?class_id=1&section_id=1&date=2026-03-02", nullptr, _staffToken)
                .body["data"];
        QVERIFY(day["students"].size() >= 2);
        QCOMPARE(day["is_already_marked"], Json(false));
        const Json first = day["students"][0]["id"];
        const Json second = day["students"][1]["id"];
        const Json body{
            {"class_id", 1},
            {"section_id", 1},
            {"date", "2026-03-02"},
            {"attendances",
             Json::array({Json{{"student_id", first}, {"status", "Absent"}, {"remarks", "ill"}},
                          Json{{"student_id", second}, {"status", "Late"}, {"remarks", nullptr}}})}};
        QCOMPARE(send("POST", "/students/attendance", body, _staffToken).status, 200);
        // The same day with one bad status in the first mark. The whole request is refused, and
        // the first student's mark read back below must still be Absent.
        Json wrong = body;
        wrong["attendances"][0]["status"] = "Sleepy";
        QCOMPARE(send("POST", "/students/attendance", wrong, _staffToken).status, 422);
        const Json again =
            send("GET", "/students/attendance?class_id=1&section_id=1&date=2026-03-02", nullptr, _staffToken)
                .body["data"];
        QCOMPARE(again["is_already_marked"], Json(true));
        // The marks of a day are an object with the student's id as its key, in text form, and not
        // a list.
        QCOMPARE(again["attendance"][text(first)]["status"], Json("Absent"));
        const Json report = send("GET",
                                 "/students/attendance/report?class_id=1&section_id=1&date_from=2026-03-01"
                                 "&date_to=2026-03-31",
                                 nullptr, _staffToken)
                                .body["data"];
        QCOMPARE(report["stats"]["total_absent"], Json(1));
        QCOMPARE(report["stats"]["total_late"], Json(1));
        // The rate fits an absence counted as 0 and a late mark counted as half a day: (0 + 0.5) /
        // 2 = 25 %.
        QCOMPARE(report["stats"]["overall_rate"], Json(25.0));
        // The first row of the summary must be the student marked absent, so the report has to
        // keep the order of the register.
        QCOMPARE(report["summary"][0]["absent"], Json(1));
    }

    // A message is counted per recipient, spends the credits of an outside channel and is logged;
    // a channel without enough credits is refused.
    void sendingAMessage() {
        // Read before sending, because the check below compares the difference in credits and not
        // a fixed balance.
        const Json before = send("GET", "/communication/credits", nullptr, _staffToken).body["data"];
        const Json message{{"type", "SMS"},
                           {"category", "General"},
                           {"recipient_type", "Custom"},
                           {"subject", nullptr},
                           {"message", "Closed tomorrow"},
                           {"custom_recipients", "9876543210, 9876543211 ,"}};
        // The list of recipients has two numbers and ends with a comma. The empty piece after that
        // comma is not a recipient, so the total is 2. The counts stand at the top of this answer,
        // not under "data".
        const Answer sent = send("POST", "/communication/send", message, _staffToken);
        QCOMPARE(sent.status, 200);
        QCOMPARE(sent.body["total"], Json(2));
        QCOMPARE(sent.body["successful"], Json(2));
        QCOMPARE(sent.body["failed"], Json(0));
        const Json after = send("GET", "/communication/credits", nullptr, _staffToken).body["data"];
        // One credit is spent for each recipient, so two fewer are left.
        QCOMPARE(after["credits"]["sms_balance"].get<long long>(),
                 before["credits"]["sms_balance"].get<long long>() - 2);
        const Json logs = send("GET", "/communication/logs?type=SMS&category=General", nullptr, _staffToken)
                              .body["data"]["logs"];
        // The log gives the newest message first, so the one just sent is at the top.
        QCOMPARE(logs[0]["message"], Json("Closed tomorrow"));
        for (const Json& log : logs)
            QCOMPARE(log["type"], Json("SMS"));
        // The client form-encodes the filters: "+" is a space.
        const Json reminders = send("GET", "/communication/logs?category=Fee+Reminder", nullptr, _staffToken)
                                   .body["data"]["logs"];
        QVERIFY(!reminders.empty());
        for (const Json& log : reminders)
            QCOMPARE(log["category"], Json("Fee Reminder"));

        // Turns the accepted message into an e-mail to all students. The subject was null in the
        // SMS as well and did no harm there, so needing one is a rule of the e-mail channel.
        Json tooMany = message;
        tooMany["recipient_type"] = "All Students";
        tooMany["type"] = "Email";
        tooMany["subject"] = nullptr;
        QCOMPARE(send("POST", "/communication/send", tooMany, _staffToken).status, 422); // no subject
        const Json sendData = send("GET", "/communication/send-data", nullptr, _staffToken).body["data"];
        QVERIFY(!sendData["classes"].empty());
        QCOMPARE(sendData["channels"]["sms_configured"], Json(true));
        // The label of a section must end with a closing bracket, so it carries more than the bare
        // name of the section.
        QVERIFY(sendData["sections"][0]["label"].get<std::string>().ends_with(")"));
    }

    void templatesAndCredits() {
        // The blanks around the name are cut off. The variables are not sent: the server collects
        // them from the double braces in the message, in the order they appear, school_name and
        // then date.
        const Answer created = send("POST", "/communication/templates",
                                    Json{{"name", " Holiday "},
                                         {"type", "Internal"},
                                         {"category", "General"},
                                         {"subject", "Holiday"},
                                         {"message", "{{school_name}} is closed on {{date}}."},
                                         {"status", "Active"}},
                                    _staffToken);
        QCOMPARE(created.status, 201);
        QCOMPARE(created.body["data"]["name"], Json("Holiday"));
        QCOMPARE(created.body["data"]["variables"], Json::array({"school_name", "date"}));
        QCOMPARE(created.body["data"]["is_global"], Json(false));
        const QString own = QStringLiteral("/communication/templates/") +
                            QString::fromStdString(text(created.body["data"]["id"]));
        // The rules for a new template hold for a change too: an empty name is refused although
        // the record already has a valid one.
        QCOMPARE(send("PUT", own, Json{{"name", ""}, {"type", "SMS"}, {"message", "x"}}, _staffToken).status,
                 422);
        QCOMPARE(send("DELETE", own, nullptr, _staffToken).status, 200);
        // The template exists but belongs to all schools, so the answer is 403 and not 404. The
        // one made above is the school's own and could be deleted.
        QCOMPARE(send("DELETE", "/communication/templates/1", nullptr, _staffToken).status, 403); // global
        const Json templates = send("GET", "/communication/templates", nullptr, _staffToken).body["data"];
        QVERIFY(!templates["templates"].empty());

        const Json request{{"channel", "SMS"}, {"requested_credits", 500}, {"reason", nullptr}};
        QCOMPARE(send("POST", "/communication/credits/request", request, _staffToken).status, 422); // pending
        Json whatsapp = request;
        whatsapp["channel"] = "WhatsApp";
        // Too small a number of credits. The same request with 500 is accepted right after, so the
        // amount is the one reason for this refusal.
        whatsapp["requested_credits"] = 5;
        QCOMPARE(send("POST", "/communication/credits/request", whatsapp, _staffToken).status, 422);
        whatsapp["requested_credits"] = 500;
        QCOMPARE(send("POST", "/communication/credits/request", whatsapp, _staffToken).status, 201);
        const Json credits = send("GET", "/communication/credits", nullptr, _staffToken).body["data"];
        // Requests are listed with the newest first, so the one just accepted stands before the
        // pending SMS request.
        QCOMPARE(credits["pending_requests"][0]["channel"], Json("WhatsApp"));
    }

    // Each kind of report keeps its rows and its totals under names of its own, and the two last
    // columns say which. The salary report has its rows under "departments" and its totals under
    // "grand_total".
    void reportsOfTheFilters_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("summary");
        QTest::newRow("students") << "type=students&class_id=1&status=Active"
                                  << "students"
                                  << "summary";
        // The dates span a whole century so that no receipt falls outside them, which leaves the
        // payment mode as the one filter at work. The "+" in the query stands for a space.
        QTest::newRow("fees")
            << "type=fees&start_date=2000-01-01&end_date=2099-12-31&payment_mode=Bank+Transfer"
            << "collections"
            << "summary";
        QTest::newRow("salary") << "type=salary&year=2026"
                                << "departments"
                                << "grand_total";
    }
    void reportsOfTheFilters() {
        QFETCH(QString, query);
        QFETCH(QString, rows);
        QFETCH(QString, summary);
        const Answer a = send("GET", "/reports/generate?" + query, nullptr, _staffToken);
        QCOMPARE(a.status, 200);
        const Json& report = a.body["data"];
        // There must be rows left after filtering, or the loops below would confirm a filter that
        // had let nothing through.
        QVERIFY(!report[rows.toStdString()].empty());
        QVERIFY(report[summary.toStdString()].is_object());
        // The query asks for class_id 1, while the rows are checked by the name of that class.
        if (rows == "students")
            for (const Json& row : report["students"])
                QCOMPARE(row["class_name"], Json("Class 1"));
        if (rows == "collections")
            for (const Json& row : report["collections"])
                QCOMPARE(row["payment_mode"], Json("Bank Transfer"));
        // An unknown kind of report is a bad value in the query and answers 422, not an empty
        // report.
        QCOMPARE(send("GET", "/reports/generate?type=other", nullptr, _staffToken).status, 422);
    }

    void settingsSaveAndOtpSwitch() {
        // The form is flat, while the settings come back in groups. adm_prefix becomes "prefix"
        // under admission_setting, payment_bank_name becomes "bank_name" under payment_settings,
        // and the flags sent as 1 must come back as true.
        const Json form{{"name", "Morvesk School"},
                        {"adm_prefix", "MS"},
                        {"adm_reset", 1},
                        {"payment_bank_name", "Bank"},
                        {"school_staff_login_otp", 1}};
        QCOMPARE(send("POST", "/system/settings", form, _staffToken).status, 200);
        Json settings = send("GET", "/system/settings", nullptr, _staffToken).body["data"];
        QCOMPARE(settings["school"]["name"], Json("Morvesk School"));
        QCOMPARE(settings["admission_setting"]["prefix"], Json("MS"));
        QCOMPARE(settings["admission_setting"]["reset_session_wise"], Json(true));
        QCOMPARE(settings["payment_settings"]["bank_name"], Json("Bank"));
        QCOMPARE(settings["staff_otp_enabled"], Json(true));
        // A name made of a blank alone counts as missing, so the length of the text is not enough
        // to pass.
        QCOMPARE(send("POST", "/system/settings", Json{{"name", " "}}, _staffToken).status, 422);

        // The switch for administrators has a path of its own and is named by a key in the body.
        // It is read back under another name, admin_otp_enabled. A key the server does not know is
        // refused below.
        const Answer toggled = send("POST", "/system/settings/toggle-otp",
                                    Json{{"key", "school_admin_login_otp"}, {"enabled", 1}}, _staffToken);
        QCOMPARE(toggled.status, 200);
        settings = send("GET", "/system/settings", nullptr, _staffToken).body["data"];
        QCOMPARE(settings["admin_otp_enabled"], Json(true));
        QCOMPARE(
            send("POST", "/system/settings/toggle-otp", Json{{"key", "other"}, {"enabled", 1}}, _staffToken)
                .status,
            422);
    }

    // Relies on fixed ids of the sample: exam 2, class 1 and student 31. A change to that data has
    // to be followed here.
    void marksheets() {
        const Json roster =
            send("GET", "/exams/marksheets?exam_id=2&class_id=1", nullptr, _staffToken).body["data"];
        QCOMPARE(roster["students"].size(), std::size_t(4));
        QCOMPARE(roster["selected_class"]["id"], Json(1));
        const Json& first = roster["students"][0]["result"];
        QVERIFY(first["total_obtained_marks"].is_number());
        QCOMPARE(first["total_max_marks"], Json(500.0));
        const Json sheet = send("GET", "/exams/2/marksheets/31", nullptr, _staffToken).body["data"];
        QVERIFY(sheet["subjects"].size() >= 5);
        QCOMPARE(sheet["subjects"][3]["subject_name"], Json("Science"));
        // An absence in a subject is given as the text "ABS" in place of a number, so a reader of
        // this member must expect both. The result of this sheet is then "Compartment".
        QCOMPARE(sheet["subjects"][3]["marks_obtained"], Json("ABS"));
        QCOMPARE(sheet["result"]["result_status"], Json("Compartment"));
        QCOMPARE(send("GET", "/exams/2/marksheets/999", nullptr, _staffToken).status, 404);
        // The class has four students in the roster above, and the section filter leaves two of
        // them.
        const Json bulk =
            send("GET", "/exams/2/marksheets-bulk/1?section_id=1", nullptr, _staffToken).body["data"];
        QCOMPARE(bulk["marksheets"].size(), std::size_t(2));
        QCOMPARE(bulk["class"]["class_name"], Json("Class 1"));

        Json view = send("GET", "/exams/marksheets-templates?class_id=2", nullptr, _staffToken).body["data"];
        // Class 2 has no template of its own yet and is given the standard one. custom_class_ids
        // lists the classes that do have their own, which is class 1 alone at this point.
        QCOMPARE(view["active_template"]["template_name"], Json("Standard Marksheet"));
        QCOMPARE(view["custom_class_ids"], Json::parse("[1]"));
        QCOMPARE(
            send("POST", "/exams/marksheets-templates", Json{{"template_name", " "}}, _staffToken).status,
            422);
        QCOMPARE(send("POST", "/exams/marksheets-templates",
                      Json{{"class_id", 2}, {"template_name", "Class 2 Sheet"}}, _staffToken)
                     .status,
                 200);
        // Saving a template for class 2 makes it the active one there and adds the class to the
        // list, so [1] becomes [1,2].
        view = send("GET", "/exams/marksheets-templates?class_id=2", nullptr, _staffToken).body["data"];
        QCOMPARE(view["active_template"]["template_name"], Json("Class 2 Sheet"));
        QCOMPARE(view["custom_class_ids"], Json::parse("[1,2]"));
        // The first reset removes the class's own template. The second finds none to remove and is
        // refused with 422, and the standard template applies again afterwards.
        QCOMPARE(send("POST", "/exams/marksheets-templates/reset", Json{{"class_id", 2}}, _staffToken).status,
                 200);
        QCOMPARE(send("POST", "/exams/marksheets-templates/reset", Json{{"class_id", 2}}, _staffToken).status,
                 422);
        view = send("GET", "/exams/marksheets-templates?class_id=2", nullptr, _staffToken).body["data"];
        QCOMPARE(view["active_template"]["template_name"], Json("Standard Marksheet"));
    }

    // A loan takes a copy off the shelf and its return puts it back, once.
    // With "update existing", a member a row does not send stays as the server holds it.
    void importKeepsWhatARowLeavesOut_data() {
        // Each case makes a record from the "created" row and then sends the "updated" row for it.
        // "checked" names the member to look at, and "expected" is its value as JSON text, so the
        // type counts too: "HOSTEL" in quotes is a string, 6 a number and false a flag.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<QByteArray>("created");
        QTest::addColumn<QByteArray>("updated");
        QTest::addColumn<QByteArray>("checked");
        QTest::addColumn<QByteArray>("expected");
        // The second row has no code and writes the name in lower case. It must find the same fee
        // type and leave its code alone.
        QTest::newRow("fee type code") << "/fees/types" << QByteArray("types")
                                       << QByteArray(R"({"fee_type_name":"Hostel Fee","fee_code":"HOSTEL"})")
                                       << QByteArray(R"({"fee_type_name":"hostel fee"})")
                                       << QByteArray("code") << QByteArray(R"("HOSTEL")");
        // The update brings a room and leaves out the times and the notes. The notes are the
        // member checked to be still there.
        QTest::newRow("schedule notes")
            << "/academics/schedules" << QByteArray("schedules")
            << QByteArray(
                   R"({"class":"Class 77","section":"","day":"Friday","period":"Period 8","subject":"Art",)"
                   R"("start_time":"13:00","end_time":"13:45","notes":"Bring brushes"})")
            << QByteArray(
                   R"({"class":"Class 77","section":"","day":"Friday","period":"Period 8","subject":"Art",)"
                   R"("room_no":"Studio"})")
            << QByteArray("notes") << QByteArray(R"("Bring brushes")");
        // The second row changes the amount from 900 to 950 and does not mention the start month,
        // which must stay 6 and not fall back to some default.
        QTest::newRow("fee structure start month and section")
            << "/fees/structures" << QByteArray("structures")
            << QByteArray(R"({"class":"Class 19","section":"All Sections","fee_type":"Tuition Fee",)"
                          R"("amount":900.0,"fine_applicable":true,"session_start_month":6})")
            << QByteArray(R"({"class":"Class 19","section":"All Sections","fee_type":"Tuition Fee",)"
                          R"("amount":950.0,"fine_applicable":true})")
            << QByteArray("session_start_month") << QByteArray("6");
        // The update gives the flag as the word "No". It has to be stored as false, since a text
        // in its place would not equal the expected value.
        QTest::newRow("fee structure fine flag held as a flag")
            << "/fees/structures" << QByteArray("structures")
            << QByteArray(R"({"class":"Class 19","section":"All Sections","fee_type":"Examination Fee",)"
                          R"("amount":100.0,"fine_applicable":false})")
            << QByteArray(R"({"class":"Class 19","section":"All Sections","fee_type":"Examination Fee",)"
                          R"("amount":120.0,"fine_applicable":"No"})")
            << QByteArray("fine_applicable") << QByteArray("false");
        // The two mobile numbers differ by the leading 0 and must count as the same one. The
        // record keeps the number as it was first written, although the update sent the other
        // form.
        QTest::newRow("staff matched by mobile digits keeps its form")
            << "/staff" << QByteArray("staff")
            << QByteArray(R"({"name":"Ilka Moss","mobile":"09876500011","email":"ilka@example.org"})")
            << QByteArray(R"({"name":"Ilka Moss","mobile":"9876500011","designation":"Clerk"})")
            << QByteArray("mobile") << QByteArray(R"("09876500011")");
        // The mobile number is a different one here, so the e-mail has to find the person, with
        // its case ignored. The designation from the second row shows that the held record was the
        // one updated.
        QTest::newRow("staff matched by e-mail")
            << "/staff" << QByteArray("staff")
            << QByteArray(R"({"name":"Orin Tal","mobile":"+91 98765 00022","email":"orin@example.org"})")
            << QByteArray(R"({"name":"Orin Tal","mobile":"9876599999","email":"ORIN@example.org",)"
                          R"("designation":"Driver"})")
            << QByteArray("designation") << QByteArray(R"("Driver")");
    }

    void importKeepsWhatARowLeavesOut() {
        QFETCH(QString, path);
        QFETCH(QByteArray, member);
        QFETCH(QByteArray, created);
        QFETCH(QByteArray, updated);
        QFETCH(QByteArray, checked);
        QFETCH(QByteArray, expected);
        const std::string key = member.toStdString();
        // Imports a single row with updating switched on both times. The first call still creates
        // a record, because nothing held matches it yet, which the created count confirms.
        const auto import = [&](const QByteArray& row) {
            return send("POST", path + "/import",
                        Json{{key, Json::array({Json::parse(row.toStdString())})}, {"update_existing", true}},
                        _staffToken);
        };
        QCOMPARE(import(created).body["data"]["created_count"], Json(1));
        // Counted after the record was made, so any growth from here on would mean that the second
        // row was added instead of matched.
        const std::size_t before = send("GET", path, nullptr, _staffToken).body["data"].size();
        const Answer again = import(updated);
        QCOMPARE(again.body["data"]["updated_count"], Json(1));
        QCOMPARE(again.body["data"]["created_count"], Json(0));
        const Json after = send("GET", path, nullptr, _staffToken).body["data"];
        QCOMPARE(after.size(), before);
        const Json wanted = Json::parse(expected.toStdString());
        // Looks for the expected value in the whole list, as the import's answer is not used to
        // find the record's id. A record without the member gives null here and does not match.
        QVERIFY(std::any_of(after.begin(), after.end(),
                            [&](const Json& r) { return r.value(checked.toStdString(), Json()) == wanted; }));
    }

    // An imported book on loan keeps its loaned copies off the shelf.
    void bookImportCountsOpenLoans() {
        // The numbers of this case: 3 copies, 1 of them lent, so 2 are on the shelf. The import
        // raises the total to 4, and 4 - 1 on loan leaves 3 available. Setting the available
        // copies to the new total would give 4.
        const Json book = send("POST", "/library/books",
                               Json{{"book_number", "BK-9101"},
                                    {"title", "Tides"},
                                    {"total_copies", 3},
                                    {"available_copies", 3}},
                               _staffToken)
                              .body["data"];
        const Json loan{{"book_id", book["id"]}, {"member_name", "Asha"},      {"member_type", "Student"},
                        {"member_id", "A-1"},    {"issue_date", "2026-10-01"}, {"due_date", "2026-10-15"}};
        QCOMPARE(send("POST", "/library/issue", loan, _staffToken).status, 201);
        // The book number is in lower case and must still find the book. The held spelling,
        // BK-9101, is kept.
        const Json row{{"book_number", "bk-9101"}, {"title", "Tides"}, {"total_copies", 4}};
        const Answer imported =
            send("POST", "/library/books/import",
                 Json{{"books", Json::array({row})}, {"update_existing", true}}, _staffToken);
        QCOMPARE(imported.body["data"]["updated_count"], Json(1));
        const Json books = send("GET", "/library/books", nullptr, _staffToken).body["data"];
        const auto held =
            std::find_if(books.begin(), books.end(), [&](const Json& b) { return b["id"] == book["id"]; });
        QVERIFY(held != books.end());
        QCOMPARE((*held)["total_copies"], Json(4));
        QCOMPARE((*held)["available_copies"], Json(3));
        QCOMPARE((*held)["book_number"], Json("BK-9101"));
    }

    // A loan takes a copy off the shelf and its return puts it back, once. The book has a single
    // copy, so the second loan must fail.
    void libraryLoanAndReturn() {
        const Json book =
            send("POST", "/library/books",
                 Json{{"book_number", "BK-9001"}, {"title", "Atlas"}, {"total_copies", 1}}, _staffToken)
                .body["data"];
        const Json loan{{"book_id", book["id"]},    {"book_number", "BK-9001"}, {"member_name", "Asha"},
                        {"member_type", "Student"}, {"member_id", "A-1"},       {"issue_date", "2026-10-01"},
                        {"due_date", "2026-10-15"}, {"status", "Issued"},       {"remarks", ""}};
        const Answer lent = send("POST", "/library/issue", loan, _staffToken);
        QCOMPARE(lent.status, 201);
        // The date comes back ready for display beside the plain one that was sent.
        QCOMPARE(lent.body["data"]["due_date_formatted"], Json("15 Oct 2026"));
        QCOMPARE(send("POST", "/library/issue", loan, _staffToken).status, 422); // no copy left
        const std::string path = "/library/return/" + text(lent.body["data"]["id"]);
        const Json back{
            {"return_date", "2026-10-20"}, {"fine_amount", 10.0}, {"fine_paid", true}, {"remarks", ""}};
        QCOMPARE(send("POST", QString::fromStdString(path), back, _staffToken).status, 200);
        // The same return a second time is refused. Accepting it would put the copy back twice and
        // leave 2 available for a book that has 1.
        QCOMPARE(send("POST", QString::fromStdString(path), back, _staffToken).status, 422);
        const Json books = send("GET", "/library/books", nullptr, _staffToken).body["data"];
        const auto held =
            std::find_if(books.begin(), books.end(), [&](const Json& b) { return b["id"] == book["id"]; });
        QVERIFY(held != books.end());
        // Back at 1, the number of copies the book has. No available count was sent when the book
        // was added, so the server set it itself.
        QCOMPARE((*held)["available_copies"], Json(1));
    }

    // A book number belongs to one book: adding or editing another book with it is refused.
    void bookNumberIsUnique() {
        const Json first =
            send("POST", "/library/books", Json{{"book_number", "BK-7001"}, {"title", "Alpha"}}, _staffToken)
                .body["data"];
        const Json second =
            send("POST", "/library/books", Json{{"book_number", "BK-7002"}, {"title", "Beta"}}, _staffToken)
                .body["data"];
        // The number differs from the first book's by blanks and case and still counts as the
        // same. The message repeats it as it was typed, without the blanks.
        const Answer added = send("POST", "/library/books",
                                  Json{{"book_number", " bk-7001 "}, {"title", "Gamma"}}, _staffToken);
        QCOMPARE(added.status, 422);
        QCOMPARE(added.body["message"], Json("Another book already has the book number bk-7001."));
        const QString secondPath =
            QStringLiteral("/library/books/") + QString::fromStdString(text(second["id"]));
        // The same rule for a change: the second book may not take over the first one's number.
        QCOMPARE(
            send("PUT", secondPath, Json{{"book_number", "BK-7001"}, {"title", "Beta"}}, _staffToken).status,
            422);
        // The book sends its own number along with a new title. It must not be counted as a clash
        // with itself, or no book could be edited.
        const Answer kept =
            send("PUT", secondPath, Json{{"book_number", "BK-7002"}, {"title", "Beta 2"}}, _staffToken);
        QCOMPARE(kept.status, 200);
        QCOMPARE(kept.body["data"]["title"], Json("Beta 2"));
        QVERIFY(first["id"] != second["id"]);
    }

    // Runs last: it deletes a record.
    // Every view and list the client caches, as this server answers it, has the shape the client
    // keeps under its key: the client never refuses the try-out server's answers as unreadable.
    void answersFitTheClientsShapes_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("student");
        using namespace CacheKeys;
        // Adds one case and uses the path as its name, so a failure shows which request was made.
        // "student" picks the sign-in, as the portal is read with a student's token.
        const auto row = [](const QString& path, const QString& key, bool student = false) {
            QTest::newRow(qPrintable(path)) << path << key << student;
        };
        const QList<QPair<const char*, QString>> synced = {
            {"/dashboard/stats", dashboardStats},
            {"/academics/sessions", academicsSessions},
            {"/academics/classes", academicsClasses},
            {"/academics/sections", academicsSections},
            {"/academics/subjects", academicsSubjects},
            {"/academics/schedules", academicsSchedules},
            {"/students", studentsList},
            {"/staff", staffList},
            {"/staff/roles", staffRoles},
            {"/staff/leaves", staffLeaves},
            {"/fees/structures", feeStructures},
            {"/fees/types", feeTypes},
            {"/fees/durations", feeDurations},
            {"/fees/collections", feeCollections},
            {"/fees/payment-requests", feePaymentRequests},
            {"/finance/dashboard", financeDashboard},
            {"/finance/transactions", financeTransactions},
            {"/finance/accounts", financeAccounts},
            {"/finance/categories", financeCategories},
            {"/finance/expenses", financeExpenses},
            {"/finance/incomes", financeIncomes},
            {"/exams", examsList},
            {"/library/books", libraryBooks},
            {"/library/categories", libraryCategories},
            {"/library/issues", libraryIssues},
            {"/communication/credits", communicationCredits},
            {"/communication/templates", communicationTemplates},
            {"/communication/logs", communicationLogs},
            {"/communication/send-data", communicationSendData},
            {"/system/settings", systemSettings},
            {"/system/bin", systemBin},
            {"/reports/meta", reportsMeta}};
        for (const auto& [path, key] : synced)
            row(QString::fromLatin1(path), key);
        // The key is made from the path: adding 8 steps over "/portal/", so "/portal/fees" gives
        // "portal_fees".
        for (const char* path : {"/portal/dashboard", "/portal/timetable", "/portal/attendance",
                                 "/portal/fees", "/portal/exams"})
            row(QString::fromLatin1(path), QStringLiteral("portal_") + QString::fromLatin1(path + 8), true);
        // From here on the key carries what the query asked for. Exam 2 and class 1 end in "2_1",
        // and where no section is asked for, some keys end in "all". Path and key have to be
        // changed together.
        row("/exams/2/schedule?class_id=1", examSchedulePrefix + "2_1");
        row("/exams/marks?exam_id=2&class_id=1", examMarksPrefix + "2_1_default_all");
        row("/exams/results?exam_id=2&class_id=1", examResultsPrefix + "2_1_all");
        row("/exams/marksheets?exam_id=2&class_id=1", examMarksheetsPrefix + "2_1_all");
        row("/exams/2/marksheets/31", marksheetPreviewPrefix + "2_31");
        row("/exams/2/marksheets-bulk/1?section_id=1", marksheetBulkPrefix + "2_1_1");
        row("/exams/marksheets-templates?class_id=2", marksheetTemplatesPrefix + "2");
        row("/students/attendance?class_id=1&section_id=1&date=2026-03-02",
            attendanceDayPrefix + "1_1_2026-03-02");
        row("/students/attendance/report?class_id=1&section_id=1&date_from=2026-03-01&date_to=2026-03-31",
            attendanceReportPrefix + "1_1_2026-03-01_2026-03-31");
        // A report is kept under its query text as it stands, so the part after the prefix has to
        // repeat the query of the path exactly.
        row("/reports/generate?type=students", reportPrefix + "type=students");
        row("/reports/generate?type=fees&start_date=2026-01-01&end_date=2026-12-31",
            reportPrefix + "type=fees&start_date=2026-01-01&end_date=2026-12-31");
        row("/reports/generate?type=salary&year=2026", reportPrefix + "type=salary&year=2026");
    }
    void answersFitTheClientsShapes() {
        QFETCH(QString, path);
        QFETCH(QString, key);
        QFETCH(bool, student);
        QString token = _staffToken;
        // Signs the student in anew for each portal row, since the token is not shared between the
        // rows.
        if (student) {
            const Answer login =
                send("POST", "/auth/student/login",
                     Json{{"admission_no", _server->api().studentAdmissionNo().toStdString()},
                          {"password", _server->api().studentDateOfBirth().toStdString()},
                          {"school_code", _server->api().schoolCode().toStdString()}});
            token = QString::fromStdString(login.body["data"]["token"].get<std::string>());
        }
        const Answer a = send("GET", path, nullptr, token);
        QCOMPARE(a.status, 200);
        // As the client keeps it: the answer's "data" when it has one.
        ::Json value = ::Json::parse(a.body.dump());
        // The value was written out as text and parsed again, because the server and the client
        // have separate JSON types. Its "data" is first moved to a local, as it lives inside the
        // value that is about to be replaced.
        if (value.is_object() && value.contains("data")) {
            ::Json data = std::move(value["data"]);
            value = std::move(data);
        }
        // A key without a known shape fails here, so a view added to the table needs its shape in
        // the client as well.
        const std::optional<DataShape> shape = CacheKeys::shapeOf(key);
        QVERIFY(shape);
        // The value goes through settleShape before its shape is checked, so the check applies to
        // what that call leaves.
        CacheKeys::settleShape(key, value);
        QVERIFY2(shape->accepts(value), value.dump().substr(0, 300).c_str());
    }

    // Goes through the server's own table of endpoints, so an endpoint added there is covered
    // without a change here. It asks whether the request arrives at its handler, not whether it
    // succeeds.
    void everyEndpointIsReached() {
        // A record made for this test, so that the general paths with an {id} have something to
        // act on, including those that delete it.
        const Json created =
            send("POST", "/library/categories", Json{{"name", "Atlases"}}, _staffToken).body["data"];
        const QString id = QString::fromStdString(text(created["id"]));
        for (const dev::DevSchoolApi::Endpoint& endpoint : dev::DevSchoolApi::endpoints()) {
            QString path = QString::fromLatin1(endpoint.pattern);
            // Turns a pattern into a real path: "{list}/{id}" becomes /library/categories/
            // followed by the new record's id.
            path.replace("{list}", "/library/categories").replace("{id}", id);
            // The new id belongs to a library category and need not exist in these other lists.
            // They are given id 1 from the sample instead, as a 404 for a missing record would
            // look like a missing endpoint.
            if (path.contains("/sessions/") || path.contains("/payment-requests/") ||
                path.contains("/communication/templates/") || path.startsWith(QLatin1String("/students/")) ||
                path.startsWith(QLatin1String("/exams/")))
                path.replace(id, "1");
            // Logging out ends the token it is called with. It gets one of its own, so that the
            // shared token still works for the endpoints that come after it.
            const bool logout = path == QLatin1String("/auth/logout");
            const Answer a =
                send(endpoint.method, path, Json::object(), logout ? signInStaff() : _staffToken);
            const QByteArray where = QByteArray(endpoint.method) + ' ' + path.toLatin1();
            // The body is an empty object, so a handler may well refuse it, and that is accepted.
            // Only 404 and 405 mean that the request did not get through to the endpoint.
            QVERIFY2(a.status != 404 && a.status != 405, where.constData());
            // A refusal must come in the usual form as well, as an object with the "success" flag.
            QVERIFY2(a.body.is_object() && a.body.contains("success"), where.constData());
        }
    }
};

} // namespace devtest

// Runs on a QCoreApplication without any GUI. That is enough here: it gives the event loop that
// the network needs and the program folder that sourceDataDir asks for, and the test can run
// without a display.
QTEST_GUILESS_MAIN(devtest::TestDevServer)
#include "tst_dev_server.moc"
