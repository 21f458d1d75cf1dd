#include "providers/AuthProvider.h"

// Stub bodies; the full implementation follows.
AuthProvider::AuthProvider(QObject* parent)
    : QObject(parent) {}
AuthProvider::~AuthProvider() = default;
QCoro::Task<bool> AuthProvider::login(QString, QString, std::optional<QString>) {
    co_return false;
}
QCoro::Task<bool> AuthProvider::studentLogin(QString, QString, QString) {
    co_return false;
}
QCoro::Task<void> AuthProvider::logout() {
    co_return;
}
bool AuthProvider::isAuthenticated() const {
    return false;
}
std::optional<Json> AuthProvider::user() const {
    return {};
}
std::optional<Json> AuthProvider::school() const {
    return {};
}
QString AuthProvider::schoolName() const {
    return QStringLiteral("School MorveskERP");
}
QString AuthProvider::userName() const {
    return QStringLiteral("User");
}
QString AuthProvider::userRole() const {
    return QStringLiteral("Guest");
}
bool AuthProvider::_finish(const ApiResponse&) {
    return false;
}
