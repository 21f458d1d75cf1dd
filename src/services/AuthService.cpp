#include "services/AuthService.h"

// Stub bodies; the full implementation follows.
const QString AuthService::cacheOwnerKey = QStringLiteral("cache_owner");
const QString AuthService::offlineStaffText =
    QStringLiteral("Internet connection is required to log in. Please connect to Wi-Fi or cellular network.");
const QString AuthService::offlineStudentText =
    QStringLiteral("Internet connection is required to log in. Please connect to the internet.");
const QString AuthService::noTokenText = QStringLiteral("Sign-in failed: the server sent no session token.");

QCoro::Task<ApiResponse> AuthService::login(QString, QString, std::optional<QString>) {
    co_return ApiResponse{};
}
QCoro::Task<ApiResponse> AuthService::studentLogin(QString, QString, QString) {
    co_return ApiResponse{};
}
QCoro::Task<void> AuthService::logout() {
    co_return;
}
QCoro::Task<ApiResponse> AuthService::_signIn(QString, Json, QString) {
    co_return ApiResponse{};
}
ApiResponse AuthService::_takeSession(ApiResponse response) {
    return response;
}
