#include "core/network/ApiClient.h"

#include "core/json/JsonParse.h"
#include "core/network/NetworkThread.h"
#include "core/network/ServerReach.h"
#include "core/storage/LocalStorage.h"
#include "core/utils/BackgroundPool.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

#include <QCoroFuture>
#include <QCoroNetworkReply>

#include <algorithm>
#include <memory>
#include <string_view>

namespace {

QString g_baseUrl = QStringLiteral(SCHOOL_API_BASE_URL);
int g_timeoutMs = 15000;

// Plain text of a JSON value: strings as they are, everything else as JSON text (12, true, null).
std::string plainText(const Json& value) {
    if (value.is_string())
        return value.get<std::string>();
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool isFormSafe(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

// Form encoding: space as "+", everything but letters, digits and -_.~ as %XX of the UTF-8 bytes.
QByteArray formEncode(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(qsizetype(text.size()));
    for (const char c : text) {
        if (isFormSafe(c)) {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

QUrl buildUri(QString path, const Json& queryParams) {
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    QUrl url(ApiClient::baseUrl() + path, QUrl::TolerantMode);
    if (queryParams.is_object() && !queryParams.empty()) {
        QByteArray query;
        for (const auto& [key, value] : queryParams.items()) {
            if (!query.isEmpty())
                query += '&';
            query += formEncode(key) + '=' + formEncode(plainText(value));
        }
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    }
    return url;
}

QByteArray platformName() {
    const QString kernel = QSysInfo::kernelType();
    if (kernel == QLatin1String("linux"))
        return "Linux";
    if (kernel == QLatin1String("winnt"))
        return "Windows";
    if (kernel == QLatin1String("darwin"))
        return "macOS";
    if (kernel.isEmpty())
        return "Unknown";
    return kernel.left(1).toUpper().toUtf8() + kernel.mid(1).toUtf8();
}

QByteArray userAgent() {
    static const QByteArray agent = "SchoolMorveskERP/1.0 (" + platformName() + ')';
    return agent;
}

// The first member of `names` that is present and not null, as text; nothing otherwise.
std::optional<QByteArray> firstValue(const Json& record, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const auto it = record.find(name);
        if (it != record.end() && !it->is_null())
            return QByteArray::fromStdString(plainText(*it));
    }
    return std::nullopt;
}

HttpHeaders requestHeaders() {
    HttpHeaders headers{
        {"Accept", "application/json"}, {"Content-Type", "application/json"}, {"User-Agent", userAgent()}};
    headers.append(
        ApiClient::sessionHeaders(LocalStorage::getToken().value_or(QString()), LocalStorage::getUser()));
    return headers;
}

} // namespace

const QString ApiClient::unsendableSessionText =
    QStringLiteral("The stored sign-in cannot be sent to the server. Please sign in again.");

bool ApiClient::isHeaderValue(QByteArrayView value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
}

HttpHeaders ApiClient::sessionHeaders(const QString& token, const std::optional<Json>& user) {
    HttpHeaders headers;
    if (!token.isEmpty())
        headers.append({"Authorization", "Bearer " + token.toUtf8()});
    if (!user || !user->is_object())
        return headers;

    std::optional<QByteArray> schoolId = firstValue(*user, {"school_id"});
    if (!schoolId) {
        const auto school = user->find("school");
        if (school != user->end() && school->is_object())
            schoolId = firstValue(*school, {"id"});
    }
    if (schoolId)
        headers.append({"X-School-Id", *schoolId});
    if (const std::optional<QByteArray> sessionId = firstValue(*user, {"academic_session_id", "session_id"}))
        headers.append({"X-Session-Id", *sessionId});
    return headers;
}

namespace {

// The message of a refusal in a success answer whose body names none.
const QString kRefusedText = QStringLiteral("The server refused the request.");

// A body by which the server refuses what it answers with a success status: {"success": false, ...},
// or an "error" that holds something without a "success" member.
bool isErrorBody(const Json& data) {
    if (!data.is_object())
        return false;
    const auto success = data.find("success");
    if (success != data.end()) {
        if (success->is_boolean())
            return !success->get<bool>();
        if (success->is_number())
            return success->get<double>() == 0.0;
        return success->is_string() && success->get<std::string>() == "false";
    }
    const auto error = data.find("error");
    if (error == data.end() || error->is_null())
        return false;
    if (error->is_boolean())
        return error->get<bool>();
    if (error->is_string())
        return !error->get_ref<const std::string&>().empty();
    if (error->is_structured())
        return !error->empty();
    return true;
}

QString fixedMessage(int status) {
    if (status >= 200 && status < 300)
        return QStringLiteral("Success");
    if (status == 403)
        return QStringLiteral("Access forbidden: you do not have permission for this action.");
    if (status == 401)
        return QStringLiteral("Authentication required. Please log in.");
    if (status == 404)
        return QStringLiteral("Requested resource was not found.");
    if (status < 500)
        return QStringLiteral("Request failed with status ") + QString::number(status);
    return QStringLiteral("Server encountered an error (") + QString::number(status) + QStringLiteral(").");
}

// The decoder of the reply's charset: UTF-8 for JSON without one, Latin-1 when none is known.
QStringDecoder bodyDecoder(const QByteArray& contentType) {
    QByteArray mimeType;
    QByteArray charset;
    const QList<QByteArray> parts = contentType.split(';');
    mimeType = parts.value(0).trimmed().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts.at(i).trimmed();
        if (part.toLower().startsWith("charset=")) {
            charset = part.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }

    QStringDecoder decoder;
    if (!charset.isEmpty())
        decoder = QStringDecoder(charset.constData());
    else if (mimeType == "application/json")
        decoder = QStringDecoder(QStringConverter::Utf8);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Latin1);
    return decoder;
}

// Decodes the body by the reply's charset. Sets `lossy` when bytes were invalid for it.
QString decodeBody(const QByteArray& body, const QByteArray& contentType, bool& lossy) {
    QStringDecoder decoder = bodyDecoder(contentType);
    QString text = decoder.decode(body);
    lossy = decoder.hasError();
    return text;
}

// What an exchange brings back to the thread that asked: the response, and whether no reply came
// (which the asking thread tells the server's reach).
struct Outcome {
    ApiResponse response;
    bool unanswered = false;
};

Outcome unanswered(const QString& message) {
    return Outcome{ApiResponse{false, 0, Json(nullptr), message}, true};
}

// The body as JSON after decoding it by its charset; the text itself when it is not JSON (or nests
// too deeply to be read).
Json parseDecoded(const QByteArray& body, const QByteArray& contentType) {
    bool lossy = false;
    const QString text = decodeBody(body, contentType, lossy);
    if (lossy)
        return text.toStdString();
    const std::string utf8 = text.toStdString();
    Json data = parseJsonText(utf8);
    if (data.is_discarded())
        return utf8;
    return data;
}

// Turns a received body into the response; pure, so large bodies can be parsed off the UI thread.
ApiResponse buildResponse(int status, const QByteArray& body, const QByteArray& contentType) {
    // UTF-8 JSON is parsed from the bytes as they came (the parser checks the encoding): no decoded
    // copies of a large answer. Anything else is decoded to text first.
    Json data;
    bool parsed = false;
    if (QByteArrayView(bodyDecoder(contentType).name()) == "UTF-8") {
        data = parseJson(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
        parsed = !data.is_discarded();
    }
    if (!parsed)
        data = parseDecoded(body, contentType);

    QString message;
    if (data.is_object()) {
        if (const std::optional<QByteArray> own = firstValue(data, {"message", "error"}))
            message = QString::fromUtf8(*own);
    }
    const bool answered = status >= 200 && status < 300;
    const bool refused = answered && isErrorBody(data);
    if (message.isEmpty())
        message = refused ? kRefusedText : fixedMessage(status);

    return ApiResponse{answered && !refused, status, std::move(data), message};
}

// Bodies from this size on are parsed in the thread pool, so the network thread reads on meanwhile.
constexpr qsizetype kWorkerParseThreshold = 256 * 1024;
// An announced length up to this size is reserved at once for the body.
constexpr qint64 kReserveLimit = 512LL * 1024 * 1024;
// The reply holds at most this much unread: the body is copied out in pieces of about this size.
constexpr qint64 kReadPiece = 256 * 1024;

// `body` holds what was read while the reply came in; the rest is read here.
QCoro::Task<std::shared_ptr<Outcome>> processResponse(QNetworkReply* reply, QByteArray body) {
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // Connection and proxy failures (codes below 200) leave no usable reply, even after headers.
    const bool transportFailure =
        error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    // A request this client cancelled itself (a sign-out, a closing window) says nothing of the
    // server's reach.
    if (error == QNetworkReply::OperationCanceledError)
        co_return std::make_shared<Outcome>(
            Outcome{ApiResponse{false, 0, Json(nullptr), reply->errorString()}});
    if (!statusAttribute.isValid() || transportFailure) {
        auto outcome = std::make_shared<Outcome>(unanswered(reply->errorString()));
        // No connection was made: the server cannot have taken the request in.
        outcome->response.notDelivered =
            error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::HostNotFoundError;
        co_return outcome;
    }

    const int status = statusAttribute.toInt();
    body.append(reply->readAll());
    const QByteArray contentType = reply->rawHeader("Content-Type");
    if (body.size() < kWorkerParseThreshold)
        co_return std::make_shared<Outcome>(Outcome{buildResponse(status, body, contentType)});
    // A large body is parsed in the thread pool, so the network thread goes on reading other replies
    // meanwhile; the body is let go there too.
    QFuture<std::shared_ptr<Outcome>> parsed =
        runInBackground([status, body = std::move(body), contentType]() mutable {
            auto outcome = std::make_shared<Outcome>(Outcome{buildResponse(status, body, contentType)});
            body = QByteArray();
            return outcome;
        });
    std::shared_ptr<Outcome> outcome = co_await parsed;
    co_return outcome;
}

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        if (reply) {
            // Nothing reads into a finished request's buffer any more.
            reply->disconnect();
            reply->deleteLater();
        }
    }
};

// One request as the asking thread made it: address, headers and body are read there.
struct Exchange {
    QNetworkRequest request;
    QByteArray method;
    QByteArray payload;
    bool hasBody = false;
    int timeoutMs = 0;
};

// The promise of an exchange's outcome; one let go unfulfilled (its work never ran) answers that the
// request was cancelled, so the asker is never left without a response.
class OutcomePromise final {
public:
    OutcomePromise() { _promise.start(); }
    ~OutcomePromise() {
        if (!_fulfilled)
            fulfil(std::make_shared<Outcome>(
                Outcome{ApiResponse{false, 0, Json(nullptr), QStringLiteral("The request was cancelled.")}}));
    }
    Q_DISABLE_COPY_MOVE(OutcomePromise)

    QFuture<std::shared_ptr<Outcome>> future() { return _promise.future(); }
    void fulfil(std::shared_ptr<Outcome> outcome) {
        _fulfilled = true;
        _promise.addResult(std::move(outcome));
        _promise.finish();
    }

private:
    QPromise<std::shared_ptr<Outcome>> _promise;
    bool _fulfilled = false;
};

// Runs on the network thread: sends, reads the body as it arrives, parses it, and fulfils `promise`.
QCoro::Task<> exchangeOnNetworkThread(std::shared_ptr<const Exchange> exchange,
                                      std::shared_ptr<OutcomePromise> promise) {
    QNetworkAccessManager* manager = NetworkThread::manager();
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply;
    if (exchange->method == "GET")
        reply.reset(manager->get(exchange->request));
    else if (exchange->hasBody)
        reply.reset(manager->sendCustomRequest(exchange->request, exchange->method, exchange->payload));
    else
        reply.reset(manager->sendCustomRequest(exchange->request, exchange->method));

    // The body is read as it arrives, straight into one buffer: one copy of a large answer at the end
    // would cost as much again.
    reply->setReadBufferSize(kReadPiece);
    QByteArray received;
    QObject::connect(reply.get(), &QIODevice::readyRead, reply.get(), [&received, raw = reply.get()] {
        if (received.isEmpty()) {
            const qint64 announced = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (announced > 0 && announced <= kReserveLimit)
                received.reserve(announced);
        }
        const qsizetype at = received.size();
        const qint64 available = raw->bytesAvailable();
        if (available <= 0)
            return;
        received.resize(at + available);
        const qint64 got = raw->read(received.data() + at, available);
        received.resize(at + std::max<qint64>(got, 0));
    });

    // The limit covers the whole exchange, not only a silent connection.
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply.get(), [&timedOut, raw = reply.get()] {
        timedOut = true;
        raw->abort();
    });
    timer.start(exchange->timeoutMs);

    if (!reply->isFinished())
        co_await reply.get();
    timer.stop();

    std::shared_ptr<Outcome> outcome;
    if (timedOut)
        outcome =
            std::make_shared<Outcome>(unanswered(QStringLiteral("The server did not answer in time (%1 s).")
                                                     .arg(QString::number(exchange->timeoutMs / 1000.0))));
    else
        outcome = co_await processResponse(reply.get(), std::move(received));
    promise->fulfil(std::move(outcome));
}

// The asking thread waits without work of its own: the exchange and the parse run elsewhere and
// only the parsed response comes back.
QCoro::Task<ApiResponse> send(QByteArray method, QString path, Json queryParams, std::optional<Json> body,
                              HttpHeaders extraHeaders) {
    auto exchange = std::make_shared<Exchange>();
    exchange->request = QNetworkRequest(buildUri(std::move(path), queryParams));
    // A redirect is an answer of its own (a failure by status), never followed.
    exchange->request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                   QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : requestHeaders()) {
        // A value that would end its header is never sent (sign-in refuses such a session).
        if (!ApiClient::isHeaderValue(value))
            co_return ApiResponse{false, 0, Json(nullptr), ApiClient::unsendableSessionText};
        exchange->request.setRawHeader(name, value);
    }
    for (const auto& [name, value] : extraHeaders)
        exchange->request.setRawHeader(name, value);
    exchange->method = std::move(method);
    exchange->hasBody = body && !body->is_null();
    if (exchange->hasBody)
        exchange->payload =
            QByteArray::fromStdString(body->dump(-1, ' ', false, Json::error_handler_t::replace));
    exchange->timeoutMs = ApiClient::timeoutMs();

    const int sentIn = ServerReach::instance().generation();
    auto promise = std::make_shared<OutcomePromise>();
    QFuture<std::shared_ptr<Outcome>> done = promise->future();
    const bool posted = NetworkThread::post([exchange = std::shared_ptr<const Exchange>(std::move(exchange)),
                                             promise] { exchangeOnNetworkThread(exchange, promise); });
    if (!posted)
        co_return ApiResponse{false, 0, Json(nullptr), QStringLiteral("The application is closing.")};

    const std::shared_ptr<Outcome> outcome = co_await done;
    if (outcome->unanswered)
        ServerReach::instance().noteUnanswered(outcome->response.message, sentIn);
    co_return std::move(outcome->response);
}

} // namespace

QString ApiClient::statusText(int status) {
    return fixedMessage(status);
}

QCoro::Task<ApiResponse> ApiClient::get(QString path, Json queryParams) {
    return send("GET", std::move(path), std::move(queryParams), std::nullopt, {});
}

QCoro::Task<ApiResponse> ApiClient::post(QString path, std::optional<Json> body, HttpHeaders extraHeaders) {
    return send("POST", std::move(path), Json(nullptr), std::move(body), std::move(extraHeaders));
}

QCoro::Task<ApiResponse> ApiClient::put(QString path, std::optional<Json> body) {
    return send("PUT", std::move(path), Json(nullptr), std::move(body), {});
}

QCoro::Task<ApiResponse> ApiClient::remove(QString path) {
    return send("DELETE", std::move(path), Json(nullptr), std::nullopt, {});
}

QString ApiClient::baseUrl() {
    return g_baseUrl;
}

void ApiClient::setBaseUrl(const QString& baseUrl) {
    g_baseUrl = baseUrl;
}

int ApiClient::timeoutMs() {
    return g_timeoutMs;
}

void ApiClient::setTimeoutMs(int milliseconds) {
    g_timeoutMs = milliseconds;
}
