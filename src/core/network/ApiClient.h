#pragma once

#include "core/json/Json.h"
#include "core/network/ApiResponse.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

#include <QCoroTask>

#include <optional>

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// The one gateway to the school server. Never throws: every failure becomes an ApiResponse.
class ApiClient final {
public:
    ApiClient() = delete;

    // `queryParams` is an object whose members replace the path's query, form-encoded in order.
    static QCoro::Task<ApiResponse> get(QString path, Json queryParams = Json::object());
    static QCoro::Task<ApiResponse> post(QString path, std::optional<Json> body = std::nullopt,
                                         HttpHeaders extraHeaders = {});
    static QCoro::Task<ApiResponse> put(QString path, std::optional<Json> body);
    static QCoro::Task<ApiResponse> remove(QString path);

    // The client's own text for a reply of `status` whose body names no "message" or "error".
    static QString statusText(int status);

    // The headers a session adds to every request: "Authorization" from `token`, "X-School-Id"
    // and "X-Session-Id" from the signed-in `user`.
    static HttpHeaders sessionHeaders(const QString& token, const std::optional<Json>& user);
    // Whether `value` can stand as a header's value: no control character but a tab (a line
    // break would end the header and begin another).
    static bool isHeaderValue(QByteArrayView value);
    // The answer to a request whose session headers cannot be sent: nothing is sent.
    static const QString unsendableSessionText;

    // The built-in base address (SCHOOL_API_BASE_URL) unless a test replaced it.
    static QString baseUrl();
    static void setBaseUrl(const QString& baseUrl);
    // Whole-exchange limit, 15 s by default; tests shorten it.
    static int timeoutMs();
    static void setTimeoutMs(int milliseconds);
};
