/*
 * Signs staff and students in through one shared path and turns the server's answer into the
 * stored session. Both logins only build their request body; _signIn() checks the connection and
 * posts it, and _takeSession() checks the answer before it replaces the stored session and settles
 * whose data the cache holds. Because the checks come first, a refused answer leaves an earlier
 * session in place, while a failure during storing leaves none.
 */
#include "services/AuthService.h"

#include "core/json/Record.h"
#include "core/network/ApiClient.h"
#include "core/network/NetworkInfo.h"
#include "core/storage/LocalStorage.h"
#include "services/CacheOwner.h"
#include "services/SyncService.h"

const QString AuthService::cacheOwnerKey = QStringLiteral("cache_owner");
const QString AuthService::offlineStaffText =
    QStringLiteral("Internet connection is required to log in. Please connect to Wi-Fi or cellular network.");
const QString AuthService::offlineStudentText =
    QStringLiteral("Internet connection is required to log in. Please connect to the internet.");
const QString AuthService::noTokenText = QStringLiteral("Sign-in failed: the server sent no session token.");

namespace {

// Text is returned without JSON quotes, which dump() would add; other values become their JSON
// text, so the number 7 gives "7".
QString valueText(const Json& value) {
    if (value.is_string())
        return toQString(value.get<std::string>());
    return toQString(value.dump());
}

// The refusal of a session whose header `name` could not be sent.
QString unusableSessionText(const QByteArray& name) {
    // A refused header that is neither of the two named below is reported as the token.
    QString part = QStringLiteral("session token");
    if (name == "X-School-Id")
        part = QStringLiteral("school id");
    else if (name == "X-Session-Id")
        part = QStringLiteral("academic session id");
    return QStringLiteral("Sign-in failed: the server sent a %1 that cannot be used (it holds a line break "
                          "or another control character).")
        .arg(part);
}

// The member of the answer, else of its "data" object; null when neither has it.
const Json& sessionMember(const Json& answer, const char* key) {
    // A member that is present but null counts as missing: {"token": null, "data": {"token":
    // "abc"}} gives "abc".
    const Json& own = Record::value(answer, key);
    return own.is_null() ? Record::value(Record::value(answer, "data"), key) : own;
}

} // namespace

QCoro::Task<ApiResponse> AuthService::login(QString email, QString password,
                                            std::optional<QString> schoolCode) {
    Json body = Json::object();
    body["email"] = toStd(email.trimmed());
    body["password"] = toStd(password);
    if (schoolCode && !schoolCode->trimmed().isEmpty())
        body["school_code"] = toStd(schoolCode->trimmed());
    return _signIn(QStringLiteral("/auth/login"), std::move(body), offlineStaffText, Form::staff);
}

QCoro::Task<ApiResponse> AuthService::studentLogin(QString admissionNo, QString dateOfBirth,
                                                   QString schoolCode) {
    Json body = Json::object();
    body["admission_no"] = toStd(admissionNo.trimmed());
    body["password"] = toStd(dateOfBirth);
    body["school_code"] = toStd(schoolCode.trimmed());
    return _signIn(QStringLiteral("/auth/student/login"), std::move(body), offlineStudentText, Form::student);
}

// The parameters are taken by value because login() and studentLogin() return while the request is
// still running; references to their locals would dangle after the await.
QCoro::Task<ApiResponse> AuthService::_signIn(QString path, Json body, QString offlineText, Form form) {
    if (!NetworkInfo::instance().isConnected())
        co_return ApiResponse{false, 0, nullptr, offlineText};
    ApiResponse response = co_await ApiClient::post(path, std::move(body));
    co_return _takeSession(std::move(response), form);
}

ApiResponse AuthService::_takeSession(ApiResponse response, Form form) {
    if (!response.success)
        return response;
    // The failure keeps the answer's status code and data, so an answer with status 200 but no
    // token comes back as a failure with status 200. Callers have to look at `success`, not at the
    // code.
    const auto failed = [&](const QString& message) {
        return ApiResponse{false, response.statusCode, response.data, message};
    };
    if (!response.data.is_object())
        return failed(noTokenText);
    const Json token = sessionMember(response.data, "token");
    // A numeric token is accepted as its digits, 12345 as "12345". A null, boolean, array or
    // object leaves the text empty and is refused below.
    const QString tokenText = token.is_string() || token.is_number() ? valueText(token) : QString();
    if (tokenText.isEmpty())
        return failed(noTokenText);
    Json user = sessionMember(response.data, "user");
    // An answer without a user object still gives a student one, {"role": "STUDENT"}; for staff
    // the user is then simply not stored.
    if (form == Form::student) {
        // The student form opens a student session, whatever role the answer names.
        if (!user.is_object())
            user = Json::object();
        // roleOf() reads "role" before "roles", so this also overrides a list of roles in the
        // answer.
        user["role"] = "STUDENT";
    }
    const Json school = sessionMember(response.data, "school");
    // What every request will carry must stand as header values: a line break would add headers.
    for (const auto& [name, value] :
         ApiClient::sessionHeaders(tokenText, user.is_object() ? std::optional<Json>(user) : std::nullopt)) {
        // Checked before the box is cleared, so an unusable value does not cost the user the
        // session already stored.
        if (!ApiClient::isHeaderValue(value))
            return failed(unusableSessionText(name));
    }

    // The whole box is replaced: nothing of an earlier sign-in survives.
    bool ok = LocalStorage::clearAuth() && LocalStorage::setToken(tokenText);
    // Each write runs only if the ones before it succeeded, so a single failure ends in the
    // clean-up below. A missing user or school is no failure.
    if (ok && user.is_object())
        ok = LocalStorage::setUser(user);
    if (ok && school.is_object())
        ok = LocalStorage::setSchool(school);
    if (!ok) {
        // Read before clearAuth(), so that the message is about the write that failed. The
        // clearing then removes a session stored only in part.
        const QString reason = LocalStorage::lastError();
        LocalStorage::clearAuth();
        return failed(reason.isEmpty() ? QStringLiteral("The session could not be stored.") : reason);
    }

    // The cache belongs to one user of one school; another one's server data go before the first sync.
    CacheOwner::adopt(SyncService::currentUserKey(), SyncService::currentSchoolKey());
    return response;
}

// The request goes out while the session is still stored, since its headers come from there. The
// box is cleared once the answer is in, or at once when offline.
QCoro::Task<void> AuthService::logout() {
    if (NetworkInfo::instance().isConnected())
        co_await ApiClient::post(QStringLiteral("/auth/logout"));
    LocalStorage::clearAuth();
}

// "Guest" is returned as written, unlike the other results, which are upper case; comparisons have
// to allow for that.
QString AuthService::roleOf(const std::optional<Json>& user) {
    if (!user)
        return QStringLiteral("Guest");
    Json role = user->is_object() && user->contains("role") ? (*user)["role"] : Json();
    // A "role" that is null is treated like a missing one and falls through to the first entry of
    // "roles".
    if (role.is_null()) {
        const auto roles = user->find("roles");
        if (roles == user->end() || !roles->is_array() || roles->empty())
            return QStringLiteral("USER");
        role = roles->front();
        if (role.is_object()) {
            // The inner value is copied before the assignment because it lives inside the object
            // being replaced. For example, {"name": null, "title": "Teacher"} gives "TEACHER", and
            // an empty object gives "STAFF".
            if (role.contains("name") && !role["name"].is_null())
                role = Json(role["name"]);
            else if (role.contains("title") && !role["title"].is_null())
                role = Json(role["title"]);
            else
                role = "Staff";
        }
    }
    return valueText(role).toUpper();
}
