/*
 * Answers finance requests from the JSON lists held in _collections under their endpoint paths.
 * Reads go through _heldList, which gives an empty list for a path that holds none, so the
 * dashboard and the ledger need no special case for it. Fee collections are merged with direct
 * incomes and expenses, and cancelled receipts are left out. Creating handlers validate the body,
 * fill in derived fields and pass it to _create. Entries carry both a category id and a copy of
 * the category's name: the dashboard groups by the name, while deletion checks the id.
 */
#include "DevSchoolApi.h"

#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <map>

namespace dev {

namespace {

// These paths double as the keys into _collections, so a change here must match the keys the data
// is stored under.
constexpr const char* kIncomes = "/finance/incomes";
constexpr const char* kExpenses = "/finance/expenses";
constexpr const char* kCategories = "/finance/categories";
constexpr const char* kAccounts = "/finance/accounts";
constexpr const char* kDashboard = "/finance/dashboard";
constexpr const char* kCollections = "/fees/collections";

// The days a dashboard preset covers on `today` (the academic session runs April to March).
std::pair<QDate, QDate> presetRange(const QString& preset, const QDate& today) {
    // The first of the month is the anchor for the month presets. One day before it is the last
    // day of the previous month, whatever that month's length.
    const QDate month(today.year(), today.month(), 1);
    if (preset == "last_month")
        return {month.addMonths(-1), month.addDays(-1)};
    if (preset == "this_quarter") {
        // Integer division finds the quarter's first month: August gives (8 - 1) / 3 * 3 + 1 = 7,
        // so the range is 1 July to 30 September.
        const QDate first(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
        return {first, first.addMonths(3).addDays(-1)};
    }
    if (preset == "this_year")
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    if (preset == "this_session") {
        // January to March belong to the session begun the year before: February 2026 gives 1
        // April 2025 to 31 March 2026.
        const int start = today.month() >= 4 ? today.year() : today.year() - 1;
        return {QDate(start, 4, 1), QDate(start + 1, 3, 31)};
    }
    // An unknown preset also ends up here and covers the current month.
    return {month, month.addMonths(1).addDays(-1)};
}

// Only the first ten characters are parsed, so a full timestamp works as well as a plain date.
// Text that is no ISO date gives an invalid QDate, which callers must test before comparing.
QDate dayOf(const Json& value) {
    return QDate::fromString(QString::fromStdString(text(value)).left(10), Qt::ISODate);
}

// Rounds to two decimals: 33.3333 becomes 33.33.
double rounded(double value) {
    return std::round(value * 100.0) / 100.0;
}

bool isCancelled(const Json& record) {
    return sameText(text(member(record, "status")), "Cancelled");
}

// Category totals with their share of `total`, largest first.
Json byCategory(const std::map<std::string, double>& sums, double total) {
    // Copied into a vector because a map is ordered by its keys and cannot be sorted by amount.
    // Categories with equal amounts may come out in either order.
    std::vector<std::pair<std::string, double>> rows(sums.begin(), sums.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    Json list = Json::array();
    for (const auto& [name, amount] : rows)
        list.push_back(Json{{"category_name", name},
                            {"total_amount", amount},
                            {"percentage", total > 0 ? rounded(amount / total * 100.0) : 0.0}});
    return list;
}

// A finance entry as a ledger line.
Json ledgerLine(const Json& entry, const char* type) {
    // Works on a copy, so the stored entry does not gain the two extra fields. The "date" key
    // gives entries the same sort field as the fee receipts in _financeTransactions.
    Json line = entry;
    line["type"] = type;
    line["date"] = text(member(entry, "transaction_date")).substr(0, 10);
    return line;
}

} // namespace

// Looks the path up with find, so reading never adds a key to _collections. The static empty array
// lets a reference be returned even when the path is absent or holds something other than an
// array.
const Json& DevSchoolApi::_heldList(const char* path) const {
    static const Json empty = Json::array();
    const auto it = _collections.find(path);
    return it != _collections.end() && it->second.is_array() ? it->second : empty;
}

// Settles the period first, then sums receipts and entries in it, and finally writes the figures
// over a copy of the stored dashboard. Bank balances are current figures and do not depend on the
// period.
ApiReply DevSchoolApi::_financeDashboard(const Call& call) {
    const QString preset = call.query.queryItemValue("preset").isEmpty()
                               ? QStringLiteral("this_month")
                               : call.query.queryItemValue("preset");
    auto [from, to] = presetRange(preset, _today);
    // Each date overrides its own end of the preset's range, so a request may send just one of
    // them. A missing or unreadable date leaves the preset's end in place.
    const QDate askedFrom = QDate::fromString(call.query.queryItemValue("date_from"), Qt::ISODate);
    const QDate askedTo = QDate::fromString(call.query.queryItemValue("date_to"), Qt::ISODate);
    if (askedFrom.isValid())
        from = askedFrom;
    if (askedTo.isValid())
        to = askedTo;
    // Both ends count as inside the period. The validity test keeps records without a readable
    // date out of the totals.
    const auto inPeriod = [&](const Json& value) {
        const QDate day = dayOf(value);
        return day.isValid() && day >= from && day <= to;
    };

    double feeIncome = 0, directIncome = 0, directExpense = 0;
    std::map<std::string, double> incomeSums, expenseSums;
    Json recent = Json::array();
    // Receipts are dated by created_at and counted by paid_amount, the money actually received.
    // They all go under one category, apart from the direct incomes' own names.
    for (const Json& c : _heldList(kCollections)) {
        if (isCancelled(c) || !inPeriod(member(c, "created_at")))
            continue;
        const double paid = number(member(c, "paid_amount"));
        feeIncome += paid;
        incomeSums["Fee Collection"] += paid;
        recent.push_back(Json{{"transaction_date", text(member(c, "created_at")).substr(0, 10)},
                              {"type", "income"},
                              {"title", "Fee receipt " + text(member(c, "receipt_number")) + " - " +
                                            text(member(c, "student_name"))},
                              {"amount", paid}});
    }
    // One loop serves both lists; the flag picks which total and which category map an amount is
    // added to.
    for (const auto& [path, income] : {std::pair{kIncomes, true}, std::pair{kExpenses, false}}) {
        for (const Json& e : _heldList(path)) {
            if (!inPeriod(member(e, "transaction_date")))
                continue;
            const double amount = number(member(e, "amount"));
            (income ? directIncome : directExpense) += amount;
            // Entries with a blank category name share one bucket, so the category sums still add
            // up to the totals.
            const std::string category = trimmed(member(e, "category_name"));
            (income ? incomeSums : expenseSums)[category.empty() ? "Uncategorised" : category] += amount;
            recent.push_back(Json{{"transaction_date", text(member(e, "transaction_date")).substr(0, 10)},
                                  {"type", income ? "income" : "expense"},
                                  {"title", member(e, "title")},
                                  {"amount", amount}});
        }
    }
    // ISO dates order correctly as plain text, so comparing strings gives newest first. The stable
    // sort keeps lines of the same day in the order they were added: receipts, then incomes, then
    // expenses.
    std::stable_sort(recent.begin(), recent.end(), [](const Json& a, const Json& b) {
        return text(member(a, "transaction_date")) > text(member(b, "transaction_date"));
    });
    // Cut only after sorting; cutting earlier would drop lines by their source and not by their
    // age.
    if (recent.size() > 10)
        recent.erase(recent.begin() + 10, recent.end());

    double bankBalance = 0;
    for (const Json& a : _heldList(kAccounts))
        bankBalance += number(member(a, "current_balance"));
    const double income = feeIncome + directIncome;
    const double expenses = directExpense;
    const double net = income - expenses;

    // Copied, so the stored dashboard is not altered by a request. at() throws if there is no
    // dashboard under this key, so the data must contain one.
    Json view = _collections.at(kDashboard); // the sample's trend months stay as they are
    view["date_from"] = from.toString(Qt::ISODate).toStdString();
    view["date_to"] = to.toString(Qt::ISODate).toStdString();
    view["preset"] = preset.toStdString();
    view["total_income"] = income;
    view["total_fee_income"] = feeIncome;
    view["total_direct_income"] = directIncome;
    view["total_expenses"] = expenses;
    view["total_salary_expense"] = 0.0;
    view["total_direct_expense"] = directExpense;
    view["net_balance"] = net;
    view["is_profit"] = net >= 0;
    // Both ratios are percentages of income and fall back to 0 when there is none to divide by.
    // With income 2000 and expenses 500, the margin is 75 and the expense ratio 25.
    view["profit_margin"] = income > 0 ? rounded(net / income * 100.0) : 0.0;
    view["expense_ratio"] = income > 0 ? rounded(expenses / income * 100.0) : 0.0;
    view["total_bank_balance"] = bankBalance;
    view["bank_accounts"] = _heldList(kAccounts);
    // Shares are taken of the same totals shown above, so fee income counts in the income
    // percentages.
    view["income_by_category"] = byCategory(incomeSums, income);
    view["expense_by_category"] = byCategory(expenseSums, expenses);
    view["recent_transactions"] = std::move(recent);
    return ok(std::move(view));
}

// Builds one ledger from three lists without any period filter. Receipts are reshaped by hand to
// look like entries, while incomes and expenses keep all their fields through ledgerLine.
ApiReply DevSchoolApi::_financeTransactions(const Call&) {
    Json lines = Json::array();
    for (const Json& c : _heldList(kCollections)) {
        if (isCancelled(c))
            continue;
        // The prefix keeps a receipt's id apart from that of an income or expense with the same
        // number: receipt 7 becomes "fee-7".
        lines.push_back(Json{{"id", "fee-" + text(member(c, "id"))},
                             {"type", "income"},
                             {"title", "Fee receipt " + text(member(c, "receipt_number")) + " - " +
                                           text(member(c, "student_name"))},
                             {"amount", member(c, "paid_amount")},
                             {"date", text(member(c, "created_at")).substr(0, 10)},
                             {"payment_mode", member(c, "payment_mode")},
                             {"reference_number", member(c, "receipt_number")}});
    }
    for (const Json& e : _heldList(kIncomes))
        lines.push_back(ledgerLine(e, "income"));
    for (const Json& e : _heldList(kExpenses))
        lines.push_back(ledgerLine(e, "expense"));
    // Newest first, comparing ISO dates as text; lines of one day stay in the order they were
    // added above.
    std::stable_sort(lines.begin(), lines.end(), [](const Json& a, const Json& b) {
        return text(member(a, "date")) > text(member(b, "date"));
    });
    return ok(std::move(lines));
}

// Direct incomes and fee receipts are returned as two separate lists; only the receipts are
// filtered by status.
ApiReply DevSchoolApi::_financeIncomes(const Call&) {
    Json collections = Json::array();
    for (const Json& c : _heldList(kCollections))
        if (!isCancelled(c))
            collections.push_back(c);
    return ok(Json{{"incomes", _heldList(kIncomes)}, {"fee_collections", std::move(collections)}});
}

ApiReply DevSchoolApi::_financeExpenses(const Call&) {
    return ok(Json{{"expenses", _heldList(kExpenses)}, {"salary_payouts", Json::array()}});
}

// Serves both incomes and expenses. The request path decides which category id is read from the
// body, which category type is accepted and which list receives the entry.
ApiReply DevSchoolApi::_createFinanceEntry(const Call& call) {
    const bool income = call.path == kIncomes;
    if (trimmed(member(call.body, "title")).empty())
        return fail(422, "The title field is required.");
    if (number(member(call.body, "amount")) <= 0)
        return fail(422, "The amount must be greater than 0.");
    const Json categoryId = member(call.body, income ? "income_category_id" : "expense_category_id");
    // The id must belong to a category of the matching type, so an expense cannot be filed under
    // an income category. A null id matches nothing and is refused below.
    const Json* category = _find(kCategories, [&](const Json& c) {
        return !categoryId.is_null() && text(member(c, "id")) == text(categoryId) &&
               sameText(text(member(c, "type")), income ? "income" : "expense");
    });
    if (!category)
        return fail(422, "The selected category is invalid.");
    Json body = call.body;
    // The name is stored in the entry because the dashboard groups by it without looking the
    // category up again. It replaces any name the client sent.
    body["category_name"] = member(*category, "name");
    // Held by name: the user found is read after the loop.
    const Json staffUsers = member(_auth, "staff_users");
    const Json* user = nullptr;
    for (const Json& u : staffUsers)
        if (call.signIn && text(member(u, "id")) == call.signIn->userKey)
            user = &u;
    // Taken from the signed-in user and not from the body; it is null when nobody is signed in or
    // the user is not among the staff.
    body["recorded_by_name"] = user ? member(*user, "name") : Json(nullptr);
    return _create(income ? kIncomes : kExpenses, body);
}

// Checks the three required texts in order and reports the first blank one, then opens the
// account.
ApiReply DevSchoolApi::_createBankAccount(const Call& call) {
    for (const char* key : {"account_holder_name", "account_number", "bank_name"})
        if (trimmed(member(call.body, key)).empty())
            return fail(422, std::string("The ") + key + " field is required.");
    if (number(member(call.body, "opening_balance")) < 0)
        return fail(422, "The opening balance cannot be negative.");
    Json body = call.body;
    // A new account starts with its opening balance as its current one, which is the field the
    // dashboard adds up.
    body["current_balance"] = number(member(call.body, "opening_balance"));
    return _create(kAccounts, body);
}

ApiReply DevSchoolApi::_financeCategories(const Call&) {
    Json income = Json::array();
    Json expense = Json::array();
    // Anything not typed "expense" is listed as income, the same default _createFinanceCategory
    // applies.
    for (const Json& c : _heldList(kCategories))
        (sameText(text(member(c, "type")), "expense") ? expense : income).push_back(c);
    return ok(Json{{"income_categories", std::move(income)}, {"expense_categories", std::move(expense)}});
}

ApiReply DevSchoolApi::_createFinanceCategory(const Call& call) {
    if (trimmed(member(call.body, "name")).empty())
        return fail(422, "The name field is required.");
    Json body = call.body;
    // Stored in exactly one of two spellings, whatever the client sent; an unknown or missing type
    // becomes "income".
    body["type"] = sameText(text(member(call.body, "type")), "expense") ? "expense" : "income";
    return _create(kCategories, body);
}

// Takes the type from the first path argument and the id from the second, and both must match.
// Callers check the type beforehand, so a wrong type gets its own message and not a plain "not
// found". The pointer refers to the stored record, so writing through it changes the data.
Json* DevSchoolApi::_financeCategory(const Call& call) {
    const std::string& type = call.args[0];
    const std::string& id = call.args[1];
    return _find(kCategories, [&](const Json& c) {
        return text(member(c, "id")) == id && sameText(text(member(c, "type")), type);
    });
}

namespace {

bool knownCategoryType(const std::string& type) {
    return sameText(type, "income") || sameText(type, "expense");
}

} // namespace

ApiReply DevSchoolApi::_updateFinanceCategory(const Call& call) {
    if (!knownCategoryType(call.args[0]))
        return fail(422, "The category type must be income or expense.");
    Json* category = _financeCategory(call);
    if (!category)
        return notFound();
    // A name that is sent must not be blank, but leaving it out is allowed: the update is partial.
    if (member(call.body, "name").is_string() && trimmed(member(call.body, "name")).empty())
        return fail(422, "The name field is required.");
    // Only these keys can change, so a body cannot alter the id or move the category to the other
    // type. Null values are skipped, which means a field cannot be cleared by sending null.
    for (const char* key : {"name", "description", "status"})
        if (!member(call.body, key).is_null())
            (*category)[key] = call.body[key];
    (*category)["updated_at"] = nowText();
    return ok(*category, 200, "Updated successfully");
}

// Refuses to delete a category that an entry still refers to, since the entry would be left with
// an id that leads nowhere.
ApiReply DevSchoolApi::_deleteFinanceCategory(const Call& call) {
    if (!knownCategoryType(call.args[0]))
        return fail(422, "The category type must be income or expense.");
    const Json* category = _financeCategory(call);
    if (!category)
        return notFound();
    const std::string id = text(member(*category, "id"));
    // The category's own type decides both the id field to compare and the list to search, so the
    // two must be chosen alike.
    const char* key =
        sameText(text(member(*category, "type")), "expense") ? "expense_category_id" : "income_category_id";
    const char* entries = sameText(text(member(*category, "type")), "expense") ? kExpenses : kIncomes;
    for (const Json& e : _heldList(entries))
        if (text(member(e, key)) == id)
            return fail(422, "This category has transactions and cannot be deleted.");
    Json& list = _list(kCategories);
    // The pointer from the lookup refers to an element of this same array, so its distance from
    // the first element is its index. Nothing may be added to or removed from the list between the
    // lookup and this line.
    list.erase(list.begin() + (category - &list[0]));
    return {200, Json{{"success", true}, {"message", "Deleted successfully"}}};
}

} // namespace dev
