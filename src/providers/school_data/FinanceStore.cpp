#include "providers/school_data/FinanceStore.h"

#include "core/constants/ApiConstants.h"
#include "core/finance/FinanceRecordId.h"
#include "core/json/Record.h"
#include "core/storage/CacheKeys.h"
#include "core/utils/Clock.h"
#include "providers/school_data/StoreEngine.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

QString FinanceStore::unreachedText(const QString& reason) {
    QString text = QStringLiteral("The server could not be reached");
    if (!reason.isEmpty())
        text += QStringLiteral(" (") + reason + u')';
    return text + QStringLiteral(". Finance changes are not queued, so the change was not kept; try again "
                                 "when the server can be reached.");
}

const QString FinanceStore::financeOfflineText =
    QStringLiteral("You are offline. Finance changes need a connection to the server; nothing was recorded.");

namespace {

const QString& kIncomes = CacheKeys::financeIncomes;
const QString& kExpenses = CacheKeys::financeExpenses;
const QString& kCategories = CacheKeys::financeCategories;
const QString& kAccounts = CacheKeys::financeAccounts;

const char* const kIncomeSeeds[] = {
    "Tuition and academic collection heads", "Prospectus and admission registration charges",
    "Institutional grants, donations and endowments", "Bus transport route charges"};
const char* const kExpenseSeeds[] = {
    "Teaching and administrative payroll disbursements", "Power, water, heating and sanitation bills",
    "Campus facility upkeep and equipment repairs", "Library volumes, journals and printing supplies"};

// The list member `key` of a cached object, shared with it; nullptr when there is none.
JsonPtr memberOf(const JsonPtr& owner, const char* key) {
    if (!owner || !owner->is_object())
        return nullptr;
    const auto it = owner->find(key);
    if (it == owner->end() || !it->is_array())
        return nullptr;
    return JsonPtr(owner, &*it);
}

bool present(const Json& payload, const char* key) {
    const auto it = payload.find(key);
    return it != payload.end() && !it->is_null();
}

Json orDefault(const Json& payload, const char* key, Json fallback) {
    return present(payload, key) ? payload[key] : std::move(fallback);
}

bool matches(const Json& record, qint64 id) {
    if (!record.is_object())
        return false;
    const auto it = record.find("id");
    return it != record.end() && it->is_number() && *it == Json(id);
}

// The "name" of the first category whose "id" equals `categoryId`; empty when none has one.
std::optional<Json> categoryName(const Json& categories, const Json& categoryId) {
    for (const Json& category : categories) {
        if (!category.is_object() || !category.contains("id") || category["id"] != categoryId)
            continue;
        if (!present(category, "name"))
            return std::nullopt;
        const Json& name = category["name"];
        return Json(name.is_string() ? name.get<std::string>() : name.dump());
    }
    return std::nullopt;
}

void mergeKeys(Json& record, const Json& payload, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (present(payload, key))
            record[key] = payload[key];
}

} // namespace

qint64 FinanceStore::_nextFinanceLocalId() {
    // Creation time in ms, kept unique so that an undo removes only its own record.
    static qint64 last = 0;
    last = std::max(Clock::currentMSecsSinceEpoch(), last + 1);
    return last;
}

JsonPtr FinanceStore::financeIncomes() const {
    const JsonPtr cached = _engine.cached(kIncomes);
    if (cached && cached->is_array())
        return cached;
    const JsonPtr member = memberOf(cached, "incomes");
    return member ? member : emptyJsonList();
}

JsonPtr FinanceStore::feeCollectionsAsIncome() const {
    const JsonPtr member = memberOf(_engine.cached(kIncomes), "fee_collections");
    return member ? member : emptyJsonList();
}

JsonPtr FinanceStore::financeExpenses() const {
    const JsonPtr cached = _engine.cached(kExpenses);
    if (cached && cached->is_array())
        return cached;
    const JsonPtr member = memberOf(cached, "expenses");
    return member ? member : emptyJsonList();
}

JsonPtr FinanceStore::salaryPayouts() const {
    const JsonPtr member = memberOf(_engine.cached(kExpenses), "salary_payouts");
    return member ? member : emptyJsonList();
}

JsonPtr FinanceStore::categoryCandidates(bool expense) const {
    static const JsonPtr none = std::make_shared<const Json>(Json::array());
    const JsonPtr cached = _engine.cached(kCategories);
    JsonPtr candidates = memberOf(cached, expense ? "expense_categories" : "income_categories");
    if (!candidates && cached && cached->is_array())
        candidates = cached;
    return candidates ? candidates : none;
}

bool FinanceStore::isListedCategory(const Json& element, bool expense) {
    if (!element.is_object())
        return false;
    const QString description = Record::text(element, "description", QString());
    const auto& seeds = expense ? kExpenseSeeds : kIncomeSeeds;
    return std::none_of(std::begin(seeds), std::end(seeds),
                        [&](const char* text) { return description == QLatin1String(text); });
}

JsonPtr FinanceStore::_financeCategories(bool expense) const {
    Json kept = Json::array();
    for (const Json& record : *categoryCandidates(expense))
        if (isListedCategory(record, expense))
            kept.push_back(record);
    return std::make_shared<const Json>(std::move(kept));
}

JsonPtr FinanceStore::incomeCategories() const {
    return _financeCategories(false);
}
JsonPtr FinanceStore::expenseCategories() const {
    return _financeCategories(true);
}

JsonPtr FinanceStore::financeAccounts() const {
    return _engine.list(kAccounts);
}

StoreResult FinanceStore::_editFinanceSlot(const FinanceSlot& slot, const std::function<void(Json&)>& edit) {
    const JsonPtr cached = _engine.cached(slot.key);
    if (!slot.member) {
        Json list = *StoreEngine::safeList(cached);
        edit(list);
        return _engine.write(slot.key, std::move(list));
    }
    if (cached && cached->is_array()) {
        // A plain list stays a plain list with all its entries.
        Json list = *cached;
        edit(list);
        return _engine.write(slot.key, std::move(list));
    }
    Json owner = cached && cached->is_object() ? *cached : Json::object();
    if (!owner.is_object() || owner.empty()) {
        owner = Json::object();
        owner[slot.member] = Json::array();
        owner[slot.otherMember] = Json::array();
    }
    Json& list = owner[slot.member];
    if (!list.is_array())
        list = Json::array();
    edit(list);
    return _engine.write(slot.key, std::move(owner));
}

namespace {

// A cache edit after the answer whose failure does not change it: the next fetch brings the
// server's lists. Its reason is logged.
void followUp(const StoreResult& edited) {
    if (!edited.ok())
        qDebug().noquote() << QStringLiteral("The cached finance list could not be updated: ") +
                                  edited.message;
}

} // namespace

QCoro::Task<StoreResult> FinanceStore::_sendFinanceChange(FinanceSlot slot, std::function<void(Json&)> apply,
                                                          std::function<void(Json&)> undo, QByteArray method,
                                                          QString path, std::optional<Json> body,
                                                          std::function<void(Json&, const Json&)> accepted) {
    _engine.begin();
    if (!_engine.isOnline())
        co_return _engine.refuse(financeOfflineText);
    QPointer<StoreEngine> self = _engine.guard();
    StoreResult result;
    try {
        if (apply) {
            if (StoreResult applied = _editFinanceSlot(slot, apply); !applied.ok())
                co_return _engine.refuse(applied.message);
        }
        _engine.notify();
        const ApiResponse response = co_await _engine.sendOnce(method, path, std::move(body));
        if (!self)
            co_return StoreResult::refused(response.message, response.statusCode);
        if (response.success) {
            result = StoreEngine::outcomeOf(response);
            // An answer that could not be read names no record: the list does not claim the change,
            // and the fetch below shows what was made.
            if (result.answerUnread && undo)
                followUp(_editFinanceSlot(slot, undo));
            else if (accepted && !result.answerUnread)
                followUp(_editFinanceSlot(slot, [&](Json& list) { accepted(list, response.data); }));
            co_await _engine.fetchModule(&SyncService::fetchFeesData);
            if (!self)
                co_return result;
        } else {
            // Nothing reached the server: the list must not show the change.
            if (undo)
                followUp(_editFinanceSlot(slot, undo));
            result = StoreResult::refused(response.statusCode == 0 ? unreachedText(response.message)
                                          : response.message.isEmpty()
                                              ? QStringLiteral("The change could not be sent to the server.")
                                              : response.message,
                                          response.statusCode);
        }
    } catch (const std::exception& e) {
        if (undo)
            followUp(_editFinanceSlot(slot, undo));
        result = StoreResult::refused(QString::fromUtf8(e.what()));
    }
    _engine.note(result);
    _engine.notify();
    co_return result;
}

namespace {

bool isExpenseType(const QString& type) {
    return type.toLower() == QLatin1String("expense");
}

auto removeId(qint64 id) {
    return [id](Json& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [&](const Json& r) { return matches(r, id); }),
                   list.end());
    };
}

auto replaceFirst(qint64 id, Json value) {
    return [id, value = std::move(value)](Json& list) {
        for (Json& record : list)
            if (matches(record, id)) {
                record = value;
                return;
            }
    };
}

QString entryPath(bool income) {
    return income ? QStringLiteral("/finance/incomes") : QStringLiteral("/finance/expenses");
}

} // namespace

Json FinanceStore::_readFinanceSlot(const FinanceSlot& slot) const {
    const JsonPtr cached = _engine.cached(slot.key);
    if (!slot.member)
        return *StoreEngine::safeList(cached);
    if (cached && cached->is_array())
        return *cached;
    const JsonPtr member = memberOf(cached, slot.member);
    return member ? *member : Json::array();
}

QCoro::Task<StoreResult> FinanceStore::_createFinanceRecord(FinanceSlot slot, bool atFront, Json record,
                                                            QString path, Json payload) {
    const qint64 localId = record["id"].get<qint64>();
    // Until the server's copy arrives, the local id names nothing on the server.
    record["is_offline_pending"] = true;
    auto apply = [atFront, record = std::move(record)](Json& list) {
        if (atFront)
            list.insert(list.begin(), record);
        else
            list.push_back(record);
    };
    // The server's record (its "data" when present) takes the local one's place when it has an id.
    auto accepted = [localId](Json& list, const Json& answer) {
        const Json& data = answer.is_object() && answer.contains("data") ? answer["data"] : answer;
        if (!data.is_object() || !FinanceRecordId::serverId(data))
            return;
        for (Json& r : list)
            if (matches(r, localId)) {
                r = data;
                r["is_offline_pending"] = false;
                return;
            }
    };
    return _sendFinanceChange(std::move(slot), apply, removeId(localId), "POST", std::move(path),
                              std::move(payload), accepted);
}

QString FinanceStore::_addressRefusal(const FinanceSlot& slot, qint64 id) const {
    if (id <= 0)
        return FinanceRecordId::noIdText();
    const Json list = _readFinanceSlot(slot);
    for (const Json& r : list)
        if (matches(r, id) && FinanceRecordId::isPending(r))
            return FinanceRecordId::pendingText();
    return {};
}

QCoro::Task<StoreResult> FinanceStore::_refuseNow(QString reason) {
    _engine.begin();
    co_return _engine.refuse(reason);
}

QCoro::Task<StoreResult>
FinanceStore::_updateFinanceRecord(FinanceSlot slot, qint64 id, QString path, Json payload,
                                   std::function<Json(const Json& record, const Json& payload)> merge) {
    if (!payload.is_object())
        payload = Json::object();
    if (QString why = _addressRefusal(slot, id); !why.isEmpty())
        return _refuseNow(std::move(why));
    const Json list = _readFinanceSlot(slot);
    const auto found = std::find_if(list.begin(), list.end(), [&](const Json& r) { return matches(r, id); });
    if (found == list.end())
        return _sendFinanceChange(std::move(slot), {}, {}, "PUT", std::move(path), std::move(payload));
    const Json& original = *found;
    Json merged = merge(original, payload);
    return _sendFinanceChange(std::move(slot), replaceFirst(id, std::move(merged)),
                              replaceFirst(id, original), "PUT", std::move(path), std::move(payload));
}

Json FinanceStore::_newFinanceEntry(bool income, const Json& payload) const {
    const char* categoryKey = income ? "income_category_id" : "expense_category_id";
    Json record = Json::object();
    record["id"] = _nextFinanceLocalId();
    record["title"] = orDefault(payload, "title", "");
    record["amount"] = present(payload, "amount") ? Record::number(payload["amount"]).value_or(0.0) : 0.0;
    record["transaction_date"] = payload.value("transaction_date", Json());
    record["payment_mode"] = payload.value("payment_mode", Json());
    record["reference_number"] = orDefault(payload, "reference_number", "");
    record["notes"] = orDefault(payload, "notes", "");
    const Json categoryId = payload.value(categoryKey, Json());
    record[categoryKey] = categoryId;
    const JsonPtr categories = income ? incomeCategories() : expenseCategories();
    record["category_name"] = categoryName(*categories, categoryId)
                                  .value_or(Json(income ? "Income Category" : "Operational Expense"));
    record["recorded_by_name"] = "Current User";
    return record;
}

Json FinanceStore::_mergedFinanceEntry(bool income, const Json& record, const Json& payload) const {
    Json merged = record;
    mergeKeys(merged, payload, {"title", "transaction_date", "payment_mode", "reference_number", "notes"});
    if (present(payload, "amount"))
        if (const auto amount = Record::number(payload["amount"]))
            merged["amount"] = *amount;
    const char* categoryKey = income ? "income_category_id" : "expense_category_id";
    if (present(payload, categoryKey)) {
        merged[categoryKey] = payload[categoryKey];
        const JsonPtr categories = income ? incomeCategories() : expenseCategories();
        if (auto name = categoryName(*categories, payload[categoryKey]))
            merged["category_name"] = std::move(*name);
    }
    return merged;
}

QCoro::Task<StoreResult> FinanceStore::createIncome(Json payload) {
    if (!payload.is_object())
        payload = Json::object();
    Json record = _newFinanceEntry(true, payload);
    return _createFinanceRecord({kIncomes, "incomes", "fee_collections"}, true, std::move(record),
                                entryPath(true), std::move(payload));
}

QCoro::Task<StoreResult> FinanceStore::createExpense(Json payload) {
    if (!payload.is_object())
        payload = Json::object();
    Json record = _newFinanceEntry(false, payload);
    return _createFinanceRecord({kExpenses, "expenses", "salary_payouts"}, true, std::move(record),
                                entryPath(false), std::move(payload));
}

QCoro::Task<StoreResult> FinanceStore::updateIncome(qint64 id, Json payload) {
    return _updateFinanceRecord(
        {kIncomes, "incomes", "fee_collections"}, id, entryPath(true) + u'/' + QString::number(id),
        std::move(payload), [this](const Json& r, const Json& p) { return _mergedFinanceEntry(true, r, p); });
}

QCoro::Task<StoreResult> FinanceStore::updateExpense(qint64 id, Json payload) {
    return _updateFinanceRecord(
        {kExpenses, "expenses", "salary_payouts"}, id, entryPath(false) + u'/' + QString::number(id),
        std::move(payload),
        [this](const Json& r, const Json& p) { return _mergedFinanceEntry(false, r, p); });
}

QCoro::Task<StoreResult> FinanceStore::_deleteFinanceRecords(FinanceSlot slot, QString path, qint64 id) {
    if (QString why = _addressRefusal(slot, id); !why.isEmpty())
        return _refuseNow(std::move(why));
    // Every matching record leaves the list; an undo puts each back at its place.
    auto removed = std::make_shared<std::vector<std::pair<std::size_t, Json>>>();
    auto apply = [removed, id](Json& list) {
        removed->clear();
        Json kept = Json::array();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (matches(list[i], id))
                removed->emplace_back(i, list[i]);
            else
                kept.push_back(list[i]);
        }
        list = std::move(kept);
    };
    auto undo = [removed](Json& list) {
        for (const auto& [position, record] : *removed)
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(position, list.size())), record);
    };
    return _sendFinanceChange(std::move(slot), apply, undo, "DELETE", std::move(path), std::nullopt);
}

QCoro::Task<StoreResult> FinanceStore::deleteIncome(qint64 id) {
    return _deleteFinanceRecords({kIncomes, "incomes", "fee_collections"},
                                 entryPath(true) + u'/' + QString::number(id), id);
}

QCoro::Task<StoreResult> FinanceStore::deleteExpense(qint64 id) {
    return _deleteFinanceRecords({kExpenses, "expenses", "salary_payouts"},
                                 entryPath(false) + u'/' + QString::number(id), id);
}

namespace {

QString categoryPath(const QString& type, qint64 id) {
    return QStringLiteral("/finance/categories/") + ApiConstants::pathSegment(Json(toStd(type))) + u'/' +
           QString::number(id);
}

} // namespace

QCoro::Task<StoreResult> FinanceStore::createFinanceCategory(Json payload) {
    if (!payload.is_object())
        payload = Json::object();
    const QString type =
        present(payload, "type") ? Record::textOf(payload["type"], QString()) : QStringLiteral("income");
    const bool expense = isExpenseType(type);
    Json record = Json::object();
    record["id"] = _nextFinanceLocalId();
    record["name"] = orDefault(payload, "name", "");
    record["description"] = orDefault(payload, "description", "");
    record["status"] = orDefault(payload, "status", "Active");
    const FinanceSlot slot = expense ? FinanceSlot{kCategories, "expense_categories", "income_categories"}
                                     : FinanceSlot{kCategories, "income_categories", "expense_categories"};
    return _createFinanceRecord(slot, false, std::move(record), QStringLiteral("/finance/categories"),
                                std::move(payload));
}

QCoro::Task<StoreResult> FinanceStore::updateFinanceCategory(QString type, qint64 id, Json payload) {
    const bool expense = isExpenseType(type);
    const FinanceSlot slot = expense ? FinanceSlot{kCategories, "expense_categories", "income_categories"}
                                     : FinanceSlot{kCategories, "income_categories", "expense_categories"};
    return _updateFinanceRecord(slot, id, categoryPath(type, id), std::move(payload),
                                [](const Json& record, const Json& changes) {
                                    Json merged = record;
                                    mergeKeys(merged, changes, {"name", "description", "status"});
                                    return merged;
                                });
}

QCoro::Task<StoreResult> FinanceStore::deleteFinanceCategory(QString type, qint64 id) {
    const bool expense = isExpenseType(type);
    const FinanceSlot slot = expense ? FinanceSlot{kCategories, "expense_categories", "income_categories"}
                                     : FinanceSlot{kCategories, "income_categories", "expense_categories"};
    return _deleteFinanceRecords(slot, categoryPath(type, id), id);
}

QCoro::Task<StoreResult> FinanceStore::createBankAccount(Json payload) {
    if (!payload.is_object())
        payload = Json::object();
    Json record = Json::object();
    record["id"] = _nextFinanceLocalId();
    for (const char* key : {"account_holder_name", "account_number", "bank_name", "branch_name", "ifsc_code"})
        record[key] = orDefault(payload, key, "");
    const double opening =
        present(payload, "opening_balance") ? Record::number(payload["opening_balance"]).value_or(0.0) : 0.0;
    record["opening_balance"] = opening;
    record["current_balance"] = opening;
    record["status"] = orDefault(payload, "status", "Active");
    return _createFinanceRecord({kAccounts, nullptr, nullptr}, true, std::move(record),
                                QStringLiteral("/finance/accounts"), std::move(payload));
}

QCoro::Task<StoreResult> FinanceStore::updateBankAccount(qint64 id, Json payload) {
    return _updateFinanceRecord(
        {kAccounts, nullptr, nullptr}, id, QStringLiteral("/finance/accounts/") + QString::number(id),
        std::move(payload), [](const Json& record, const Json& changes) {
            Json merged = record;
            mergeKeys(merged, changes,
                      {"account_holder_name", "bank_name", "branch_name", "ifsc_code", "status"});
            return merged;
        });
}
