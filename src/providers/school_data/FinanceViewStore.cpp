/*
 * Builds the finance ledger, the dashboard figures and the fee payment requests from the engine's
 * cache, and sends dashboard fetches and payment decisions through that same engine. The ledger
 * and dashboard readers fall back to an empty list or zeroed figures, so a screen has something to
 * draw before the first fetch. A dashboard answer must pass a shape check, a request number check
 * and a cache generation check before it replaces the cached object. Approval and rejection share
 * one coroutine, which searches the queue for an earlier decision first. The coroutines hold a
 * guarded engine pointer and test it after a wait before they use the engine again.
 */
#include "providers/school_data/FinanceViewStore.h"

#include "core/storage/CacheKeys.h"
#include "core/storage/CacheShapes.h"
#include "core/storage/ChangeEffects.h"
#include "core/storage/LocalStorage.h"
#include "core/utils/Clock.h"
#include "providers/school_data/StoreEngine.h"

#include <QDate>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <exception>

namespace {

const QString& kTransactions = CacheKeys::financeTransactions;
const QString& kDashboard = CacheKeys::financeDashboard;
const QString& kPaymentRequests = CacheKeys::feePaymentRequests;

// The first of `keys` holding a non-null value, else `fallback`.
Json firstOf(const Json& entry, std::initializer_list<const char*> keys, const Json& fallback) {
    // The order of the keys is their priority, and a null counts as missing: {"title": null,
    // "source": "Rent"} gives "Rent". An empty string is a value and ends the search.
    for (const char* key : keys) {
        const auto it = entry.find(key);
        if (it != entry.end() && !it->is_null())
            return *it;
    }
    return fallback;
}

// Works on a copy, so the cached entry stays as it is and its other fields travel along in the
// row. An entry with a null amount and "transaction_date" "2026-03-05T10:00:00" becomes a row with
// amount 0 and date "2026-03-05".
Json ledgerRow(const Json& entry, bool income) {
    Json row = entry;
    row["type"] = income ? "income" : "expense";
    row["title"] = income ? firstOf(entry, {"title", "source", "particulars"}, "Income Entry")
                          : firstOf(entry, {"title", "purpose", "particulars"}, "Expense Entry");
    row["amount"] = firstOf(entry, {"amount"}, 0);
    Json date = firstOf(entry, {"date"}, Json());
    if (date.is_null()) {
        const Json when = firstOf(entry, {"transaction_date"}, Json());
        if (!when.is_null()) {
            const std::string text = when.is_string() ? when.get<std::string>() : when.dump();
            // Without a 'T', find() gives npos and substr() keeps the whole text, so a plain
            // "2026-03-05" passes unchanged.
            date = text.substr(0, text.find('T'));
        }
    }
    if (!date.is_null())
        row["date"] = std::move(date);
    return row;
}

QByteArray queryValue(const QString& value) {
    // Encoding keeps a '&' or '=' inside a value from splitting the query ("a&b" becomes "a%26b").
    // The result is plain ASCII, which is why the callers can read it with fromLatin1().
    return QUrl::toPercentEncoding(value);
}

} // namespace

JsonPtr FinanceViewStore::financeTransactions() const {
    try {
        const JsonPtr cached = _engine.cached(kTransactions);
        if (!cached)
            return emptyJsonList();
        if (cached->is_array())
            return cached;
        if (!cached->is_object())
            return emptyJsonList();
        const auto transactions = cached->find("transactions");
        // The returned pointer aims at the member but shares ownership of the whole cached object,
        // so nothing is copied and the list outlives a replacement of the cache entry.
        if (transactions != cached->end() && transactions->is_array())
            return JsonPtr(cached, &*transactions);
        Json rows = Json::array();
        // All incomes come before all expenses, each in its cached order; nothing is sorted by
        // date. A member that is missing or not a list is skipped, so an object with only one of
        // them still gives rows.
        for (const auto& [member, income] : {std::pair{"incomes", true}, std::pair{"expenses", false}}) {
            const auto list = cached->find(member);
            if (list == cached->end() || !list->is_array())
                continue;
            for (const Json& entry : *list)
                if (entry.is_object())
                    rows.push_back(ledgerRow(entry, income));
        }
        return std::make_shared<const Json>(std::move(rows));
    } catch (const std::exception&) {
        return emptyJsonList();
    }
}

JsonPtr FinanceViewStore::financeDashboardData() const {
    const JsonPtr cached = _engine.cached(kDashboard);
    if (cached && cached->is_object() && !cached->empty())
        return cached;
    const std::string today = toStd(Clock::today().toString(QStringLiteral("yyyy-MM-dd")));
    // This view is built anew on each call and is not written to the cache, so its dates follow
    // the current day.
    Json view = Json::object();
    view["date_from"] = today;
    view["date_to"] = today;
    view["preset"] = "this_month";
    for (const char* key : {"total_income", "total_fee_income", "total_direct_income", "total_expenses",
                            "total_salary_expense", "total_direct_expense", "net_balance"})
        view[key] = 0.0;
    view["is_profit"] = true;
    for (const char* key : {"profit_margin", "expense_ratio", "total_bank_balance"})
        view[key] = 0.0;
    for (const char* key : {"bank_accounts", "income_by_category", "expense_by_category", "trend_months",
                            "trend_income", "trend_expense", "trend_net", "recent_transactions"})
        view[key] = Json::array();
    return std::make_shared<const Json>(std::move(view));
}

QCoro::Task<StoreView> FinanceViewStore::fetchFinanceDashboard(QString preset, QString dateFrom,
                                                               QString dateTo) {
    // Numbers this call before the wait. If a second call raises the counter to 2 while call 1 is
    // still waiting, the answer to call 1 no longer matches and is not stored.
    const quint64 request = ++_financeDashboardRequest;
    QPointer<StoreEngine> self = _engine.guard();
    QStringList parts;
    // Empty arguments add nothing. "custom" with "2026-04-01" and "2026-04-30" gives
    // "?preset=custom&date_from=2026-04-01&date_to=2026-04-30"; with all three empty the path has
    // no '?'.
    if (!preset.isEmpty())
        parts << QStringLiteral("preset=") + QString::fromLatin1(queryValue(preset));
    if (!dateFrom.isEmpty())
        parts << QStringLiteral("date_from=") + QString::fromLatin1(queryValue(dateFrom));
    if (!dateTo.isEmpty())
        parts << QStringLiteral("date_to=") + QString::fromLatin1(queryValue(dateTo));
    QString path = QStringLiteral("/finance/dashboard");
    if (!parts.isEmpty())
        path += u'?' + parts.join(u'&');
    // Module fetches keep to the chosen period.
    _engine.syncService().setFetchPath(kDashboard, path);
    // Must be read before the wait, because the comparison afterwards is what reveals a cache
    // dropped in between.
    const quint64 generation = LocalStorage::cacheGeneration();
    ApiResponse response = co_await _engine.sendOnce("GET", path, std::nullopt);
    if (!self)
        co_return StoreView::refused(response.message, response.statusCode);
    if (!response.success)
        co_return StoreView::cached(financeDashboardData(),
                                    StoreResult::refused(response.message, response.statusCode));
    Json value = std::move(response.data);
    if (value.is_object()) {
        const auto data = value.find("data");
        if (data != value.end() && !data->is_null()) {
            // The inner value lives inside the object it is about to replace, so it is moved out
            // to a local first. A null or absent "data" leaves the answer as it came.
            Json inner = std::move(*data);
            value = std::move(inner);
        }
    }
    // An answer without the figures the cards read ({} included) never replaces the cached view.
    CacheKeys::settleShape(kDashboard, value);
    if (!value.is_object() || !CacheKeys::shapeOf(kDashboard)->accepts(value))
        co_return StoreView::cached(financeDashboardData(),
                                    StoreResult::refused(StoreEngine::noViewText, response.statusCode));
    // An answer for a period that is no longer the one asked for, or that came after a sign-out
    // dropped the cache, is answered but not kept.
    if (request != _financeDashboardRequest || LocalStorage::cacheGeneration() != generation)
        co_return StoreView::fromServer(std::make_shared<const Json>(std::move(value)), response.statusCode);
    if (StoreResult kept = _engine.write(kDashboard, std::move(value)); !kept.ok())
        co_return StoreView::cached(financeDashboardData(), std::move(kept));
    _engine.notify();
    // The answer was moved into the write, so the view is read back from the cache.
    co_return StoreView::fromServer(_engine.cached(kDashboard), response.statusCode);
}

JsonPtr FinanceViewStore::paymentRequests() const {
    return _engine.list(kPaymentRequests);
}

QCoro::Task<StoreResult> FinanceViewStore::approvePaymentRequest(qint64 id) {
    return _decidePaymentRequest(id, true);
}

QCoro::Task<StoreResult> FinanceViewStore::rejectPaymentRequest(qint64 id) {
    return _decidePaymentRequest(id, false);
}

QHash<qint64, bool> FinanceViewStore::queuedPaymentDecisions() {
    static const QRegularExpression decision(
        QStringLiteral("^/fees/payment-requests/(\\d+)/(approve|reject)$"));
    QHash<qint64, bool> decisions;
    // Another user's decisions wait for that user, and decide nothing for the one signed in.
    for (const Json& entry : SyncService::ownQueuedChanges()) {
        // The conditional yields a temporary copy, and binding it to the const reference keeps it
        // alive for the rest of the loop body.
        const Json& endpoint = entry.contains("endpoint") ? entry["endpoint"] : Json();
        if (!endpoint.is_string())
            continue;
        const QRegularExpressionMatch m = decision.match(QString::fromStdString(endpoint.get<std::string>()));
        // "/fees/payment-requests/42/reject" gives 42 with false. If two entries name the same
        // request, the later one in the queue wins.
        if (m.hasMatch())
            decisions.insert(m.captured(1).toLongLong(), m.captured(2) == QLatin1String("approve"));
    }
    return decisions;
}

QString FinanceViewStore::queuedDecisionText(qint64 id) {
    return QStringLiteral("A decision on payment request #%1 is already waiting to be sent.").arg(id);
}

QCoro::Task<StoreResult> FinanceViewStore::_decidePaymentRequest(qint64 id, bool approve) {
    _engine.begin();
    // Either kind of waiting decision blocks both: a queued approval of 42 also stops its
    // rejection.
    if (queuedPaymentDecisions().contains(id))
        co_return _engine.refuse(queuedDecisionText(id));
    _engine.notify();
    QPointer<StoreEngine> self = _engine.guard();
    const QString path = QStringLiteral("/fees/payment-requests/") + QString::number(id) +
                         (approve ? QStringLiteral("/approve") : QStringLiteral("/reject"));
    Json body = Json::object();
    // Only a rejection carries remarks; an approval sends an empty object.
    if (!approve)
        body["remarks"] = "Rejected by administrator";
    const QString description = (approve ? QStringLiteral("Approved payment request #")
                                         : QStringLiteral("Rejected payment request #")) +
                                QString::number(id);
    // The request shows the decision until the server has it.
    Json effects = Json::array({ChangeEffects::onRecord(
        kPaymentRequests, Json(id), Json{{"status", approve ? "Approved" : "Rejected"}})});
    const StoreResult result =
        co_await _engine.sendOrQueue(description, path, std::move(body), nullptr, std::move(effects));
    if (!self)
        co_return result;
    if (result.isDone())
        co_await _engine.fetchModule(&SyncService::fetchFeesData);
    // The fetch was a second wait, so the guard has to be tested again.
    if (self)
        _engine.notify();
    co_return result;
}
