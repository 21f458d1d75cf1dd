#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <map>
#include <optional>
#include <string>

namespace dev {

using Json = nlohmann::ordered_json;

struct ApiRequest {
    QByteArray method;                            // "GET", "POST", ...
    QString path;                                 // full path, "/api/v1/..."
    QList<QPair<QByteArray, QByteArray>> headers; // as received
    QByteArray body;
};

struct ApiReply {
    int status = 200;
    Json body;
};

// The school behind the development server: sample data held in memory, sign-in with
// bearer tokens, list reads and generic create/update/delete by path.
class DevSchoolApi final {
public:
    static constexpr const char* kPrefix = "/api/v1";

    // Reads every *.json file of dataDir (a resource path such as ":/dev_server/data" or a folder).
    explicit DevSchoolApi(const QString& dataDir);

    bool isLoaded() const { return _loadError.isEmpty(); }
    QString loadError() const { return _loadError; }

    ApiReply handle(const ApiRequest& request);

    // Sign-in data printed at start.
    QString staffEmail() const;
    QString staffPassword() const;
    QString studentAdmissionNo() const;
    QString studentDateOfBirth() const;
    QString schoolCode() const;

    // The day "today" is taken as (dashboard figures); the current date by default.
    void setToday(const QDate& today) { _today = today; }

private:
    struct Session {
        bool student = false;
        std::string userKey; // staff user id or student id, as text
    };

    ApiReply _route(const ApiRequest& request, const QString& path);
    ApiReply _staffLogin(const Json& body);
    ApiReply _studentLogin(const Json& body);
    ApiReply _logout(const ApiRequest& request);
    ApiReply _portal(const Session& session, const QByteArray& method, const QString& path, const Json& body);
    ApiReply _data(const QByteArray& method, const QString& path, const Json& body);
    ApiReply _create(const std::string& collection, const Json& body);

    Json _dashboardStats() const;
    Json _portalDashboard(const Json& student) const;
    Json _portalTimetable(const Json& student) const;
    Json _portalFees(const Json& student) const;
    const Json* _studentById(const std::string& id) const;
    const Json* _demoStudent() const;
    Json& _list(const std::string& path);
    std::optional<Session> _session(const ApiRequest& request) const;
    QString _issueToken(const Session& session);
    void _completeRecord(const std::string& collection, Json& record) const;

    std::map<std::string, Json> _collections; // path below the prefix -> list or object
    Json _auth;                               // school and staff users
    Json _dashboard;                          // chart series
    Json _portalSamples;                      // attendance and results shown to students
    QHash<QString, Session> _sessions;        // token -> session
    QHash<QString, ApiReply> _idempotent;     // Idempotency-Key -> first answer
    QDate _today;
    QString _loadError;
};

} // namespace dev
