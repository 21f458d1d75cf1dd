// Temporary stand-in; replaced by the real client.
#include "core/network/ApiClient.h"

namespace {
QString g_base = QStringLiteral(SCHOOL_API_BASE_URL);
int g_timeout = 15000;
ApiResponse noAnswer() { return ApiResponse{false, 0, nullptr, QStringLiteral("not implemented")}; }
} // namespace

QCoro::Task<ApiResponse> ApiClient::get(QString, Json) { co_return noAnswer(); }
QCoro::Task<ApiResponse> ApiClient::post(QString, std::optional<Json>, HttpHeaders) { co_return noAnswer(); }
QCoro::Task<ApiResponse> ApiClient::put(QString, std::optional<Json>) { co_return noAnswer(); }
QCoro::Task<ApiResponse> ApiClient::remove(QString) { co_return noAnswer(); }
QString ApiClient::baseUrl() { return g_base; }
void ApiClient::setBaseUrl(const QString& b) { g_base = b; }
int ApiClient::timeoutMs() { return g_timeout; }
void ApiClient::setTimeoutMs(int ms) { g_timeout = ms; }
