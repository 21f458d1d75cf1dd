/*
 * Runs sign-in and sign-out through the auth service and answers questions about the session from
 * local storage. Both sign-ins raise the loading flag, clear the old error and notify before the
 * request, then pass the response to one shared ending that lowers the flag and notifies again.
 * User and school details are not held here, so a getter reflects what storage contains at that
 * moment.
 */
#include "providers/AuthProvider.h"

#include "core/storage/LocalStorage.h"

#include <QPointer>

namespace {

// Strings come back without quotes and other values as their JSON text, so a stored 42 reads "42".
// A missing record, a non-object, an absent key and a null all give an empty string.
QString memberText(const std::optional<Json>& record, const char* key) {
    if (!record || !record->is_object())
        return {};
    const auto it = record->find(key);
    if (it == record->end() || it->is_null())
        return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// An empty string counts as present, so a stored name of "" is returned as it is and no fallback
// is used.
bool hasMember(const std::optional<Json>& record, const char* key) {
    return record && record->is_object() && record->contains(key) && !(*record)[key].is_null();
}

} // namespace

AuthProvider::AuthProvider(QObject* parent)
    : QObject(parent) {}

AuthProvider::~AuthProvider() = default;

QCoro::Task<bool> AuthProvider::login(QString email, QString password, std::optional<QString> schoolCode) {
    _isLoading = true;
    _errorMessage.clear();
    Q_EMIT changed();
    QPointer<AuthProvider> self(this);
    const ApiResponse response = co_await _authService.login(email, password, schoolCode);
    // The provider may be destroyed while the request is pending. From here on only the local
    // response may be used, so the result is answered without touching members or notifying.
    if (!self)
        co_return response.success;
    co_return _finish(response);
}

QCoro::Task<bool> AuthProvider::studentLogin(QString admissionNo, QString dateOfBirth, QString schoolCode) {
    _isLoading = true;
    _errorMessage.clear();
    Q_EMIT changed();
    QPointer<AuthProvider> self(this);
    const ApiResponse response = co_await _authService.studentLogin(admissionNo, dateOfBirth, schoolCode);
    if (!self)
        co_return response.success;
    co_return _finish(response);
}

// The flag is lowered and the message set before the signal, so listeners read the final state.
bool AuthProvider::_finish(const ApiResponse& response) {
    if (!response.success)
        _errorMessage = response.message;
    _isLoading = false;
    Q_EMIT changed();
    return response.success;
}

QCoro::Task<void> AuthProvider::logout() {
    QPointer<AuthProvider> self(this);
    co_await _authService.logout();
    if (self)
        Q_EMIT changed();
}

bool AuthProvider::isAuthenticated() const {
    const auto token = LocalStorage::getToken();
    return token && !token->isEmpty();
}

std::optional<Json> AuthProvider::user() const {
    return LocalStorage::getUser();
}

std::optional<Json> AuthProvider::school() const {
    return LocalStorage::getSchool();
}

QString AuthProvider::schoolName() const {
    const auto stored = school();
    return hasMember(stored, "name") ? memberText(stored, "name") : QStringLiteral("School MorveskERP");
}

QString AuthProvider::userName() const {
    const auto stored = user();
    if (hasMember(stored, "name"))
        return memberText(stored, "name");
    if (hasMember(stored, "email"))
        return memberText(stored, "email");
    return QStringLiteral("User");
}

QString AuthProvider::userEmail() const {
    const auto stored = user();
    return hasMember(stored, "email") ? memberText(stored, "email") : QStringLiteral("N/A");
}

QString AuthProvider::userRole() const {
    return AuthService::roleOf(user());
}
