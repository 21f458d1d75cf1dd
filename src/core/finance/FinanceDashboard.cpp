/*
 * Turns the server's dashboard object into the parts the finance dashboard shows: cards, period,
 * trend chart, distributions, accounts and recent transactions. Each method reads `view` afresh
 * and keeps no state, so they can be called in any order. Nearly all reading goes through list(),
 * which gives an empty array for anything that is not one, and figure(), which gives a number; the
 * totals shown come from the server and are not added up here.
 */
#include "core/finance/FinanceDashboard.h"

#include "core/finance/FinanceFormat.h"
#include "core/finance/FinanceLedgerRow.h"
#include "core/json/Record.h"
#include "core/utils/NumberFormat.h"

#include <algorithm>
#include <cmath>

// The result refers either into `view` or to the static empty array, so callers can loop without a
// check but must keep `view` alive meanwhile. The array is static because a reference to a local
// one would dangle.
const Json& FinanceDashboard::list(const Json& view, const char* key) {
    static const Json empty = Json::array();
    const Json& value = Record::value(view, key);
    return value.is_array() ? value : empty;
}

double FinanceDashboard::figure(const Json& view, const char* key) {
    return FinanceFormat::amount(Record::value(view, key));
}

// Breaking even counts as profit: a balance of 0 gets the surplus title and colours.
bool FinanceDashboard::isProfit(const Json& view) {
    return figure(view, "net_balance") >= 0.0;
}

namespace {

QString rupeesOf(const Json& view, const char* key) {
    return FinanceFormat::rupees(FinanceDashboard::figure(view, key));
}

// The figure is taken as a percentage already and is not multiplied by 100: 12.5 gives "12.5%",
// 0.125 would not.
QString percentOf(const Json& view, const char* key) {
    return NumberFormat::decimal(FinanceDashboard::figure(view, key), 1) + u'%';
}

} // namespace

// The cards are returned in the order in which they are added here: revenue, expenditure, net
// result, bank balance.
std::vector<FinanceDashboard::Card> FinanceDashboard::cards(const Json& view) {
    std::vector<Card> cards;
    cards.push_back({QStringLiteral("TOTAL REVENUE"),
                     rupeesOf(view, "total_income"),
                     Tone::Green,
                     QStringLiteral("call_received"),
                     {{QStringLiteral("Student Fees:"), rupeesOf(view, "total_fee_income")},
                      {QStringLiteral("Direct Income:"), rupeesOf(view, "total_direct_income")}}});
    cards.push_back({QStringLiteral("TOTAL EXPENDITURE"),
                     rupeesOf(view, "total_expenses"),
                     Tone::Red,
                     QStringLiteral("call_made"),
                     {{QStringLiteral("Staff Salaries:"), rupeesOf(view, "total_salary_expense")},
                      {QStringLiteral("Operational:"), rupeesOf(view, "total_direct_expense")}}});
    // One flag sets the title, tone, icon and margin colour of the net card, so they cannot
    // contradict each other.
    const bool profit = isProfit(view);
    const Json& net = Record::value(view, "net_balance");
    cards.push_back({profit ? QStringLiteral("NET PROFIT (SURPLUS)") : QStringLiteral("NET LOSS (DEFICIT)"),
                     FinanceFormat::signedRupees(net, true),
                     profit ? Tone::Indigo : Tone::Red,
                     profit ? QStringLiteral("trending_up") : QStringLiteral("trending_down"),
                     {{QStringLiteral("Net Margin:"), percentOf(view, "profit_margin"), true,
                       profit ? Tone::Green : Tone::Red},
                      {QStringLiteral("Expense Ratio:"), percentOf(view, "expense_ratio")}}});
    cards.push_back({QStringLiteral("TOTAL BANK LIQUIDITY"),
                     rupeesOf(view, "total_bank_balance"),
                     Tone::Purple,
                     QStringLiteral("account_balance"),
                     {{QStringLiteral("Active Accounts:"),
                       QString::number(list(view, "bank_accounts").size()) + QStringLiteral(" accounts")},
                      {QStringLiteral("Liquidity Status:"), QStringLiteral("Healthy"), true, Tone::Green}}});
    return cards;
}

// The three parts fall back separately: a view with only "date_from" shows that date beside the
// end date and preset of the page's own state.
FinanceDashboard::ActivePeriod FinanceDashboard::activePeriod(const Json& view, const QString& statePreset,
                                                              const QDate& stateFrom, const QDate& stateTo) {
    const Json& from = Record::value(view, "date_from");
    const Json& to = Record::value(view, "date_to");
    const Json& preset = Record::value(view, "preset");
    return {from.is_null() ? FinanceFormat::date(stateFrom) : FinanceFormat::date(from),
            to.is_null() ? FinanceFormat::date(stateTo) : FinanceFormat::date(to),
            FinanceFormat::presetCaption(preset.is_null() ? statePreset : FinanceFormat::valueText(preset))};
}

FinanceDashboard::Trend FinanceDashboard::trend(const Json& view) {
    Trend t;
    const Json& months = list(view, "trend_months");
    const Json& incomes = list(view, "trend_income");
    const Json& expenses = list(view, "trend_expense");
    const Json& nets = list(view, "trend_net");
    // Income and expense share one scale so that their bars can be compared; net is left out
    // because it has no bar. The loop goes over pointers to avoid copying the arrays. The scale
    // can only grow from its starting value in Trend, which is what keeps the division below
    // defined when there are no figures.
    for (const Json* values : {&incomes, &expenses})
        for (const Json& v : *values)
            t.scale = std::max(t.scale, FinanceFormat::amount(v));
    // The months decide the number of columns. With 12 months and 11 incomes, the last column gets
    // an income of 0 instead of a read past the end.
    auto at = [](const Json& values, std::size_t i) {
        return i < values.size() ? FinanceFormat::amount(values[i]) : 0.0;
    };
    // At a scale of 200000, a value of 50000 asks for a quarter of trendBarMax. The clamp raises
    // small, zero and negative values to trendBarMin, so each month keeps a visible bar.
    auto height = [&](double v) { return std::clamp(v / t.scale * trendBarMax, trendBarMin, trendBarMax); };
    for (std::size_t i = 0; i < months.size(); ++i) {
        TrendColumn c;
        c.month = FinanceFormat::valueText(months[i]);
        c.income = at(incomes, i);
        c.expense = at(expenses, i);
        c.net = at(nets, i);
        c.incomeHeight = height(c.income);
        c.expenseHeight = height(c.expense);
        c.netPositive = c.net >= 0.0;
        // The sign is written separately and the size taken without it, so a minus cannot appear
        // twice: -12400 becomes "-12k" and 3000 becomes "+3k".
        c.netPill = (c.netPositive ? QStringLiteral("+") : QStringLiteral("-")) +
                    NumberFormat::decimal(std::fabs(c.net) / 1000.0, 0) + u'k';
        c.incomeTip = QStringLiteral("Income: ") + FinanceFormat::rupees(c.income);
        c.expenseTip = QStringLiteral("Expense: ") + FinanceFormat::rupees(c.expense);
        t.columns.push_back(std::move(c));
    }
    return t;
}

// Fills two lists in step: values[n] is the bare number and rows[n] the texts of the same
// category, so an entry must be added to both or to neither.
FinanceDashboard::Distribution FinanceDashboard::distribution(const Json& view, bool income) {
    Distribution d;
    d.income = income;
    d.title = income ? QStringLiteral("Income Distribution") : QStringLiteral("Expense Allocation");
    d.subtitle = income ? QStringLiteral("By category and student fee collections")
                        : QStringLiteral("By staff salaries & operational categories");
    // Read from the view's own total, so it can differ from the sum of the categories listed.
    d.total = rupeesOf(view, income ? "total_income" : "total_expenses");
    const int palette = income ? incomePaletteSize : expensePaletteSize;
    const Json& entries = list(view, income ? "income_by_category" : "expense_by_category");
    int i = 0;
    for (const Json& entry : entries) {
        const double amount = FinanceFormat::amount(Record::value(entry, "total_amount"));
        d.values.push_back(amount);
        // The first field is a colour index that starts again at 0 once the palette is used up:
        // with n colours, entry n has the colour of entry 0. The percentage is shown as stored,
        // not worked out from the amounts, and a missing one reads "0%".
        d.rows.push_back(
            {i % palette, Record::text(entry, {"category_name"}, QStringLiteral("Category")),
             FinanceFormat::valueText(Record::value(entry, "percentage"), QStringLiteral("0")) + u'%',
             FinanceFormat::rupees(amount)});
        ++i;
    }
    return d;
}

// Keeps the server's order and uses the dashboard's rules for names, balances and status colours,
// not those of the accounts page.
std::vector<BankAccountRow> FinanceDashboard::bankAccounts(const Json& view) {
    std::vector<BankAccountRow> rows;
    for (const Json& account : list(view, "bank_accounts"))
        rows.push_back(BankAccountRow::forDashboard(account));
    return rows;
}

// The same figure as on the liquidity card, so the two agree for the same view.
QString FinanceDashboard::totalBankBalance(const Json& view) {
    return rupeesOf(view, "total_bank_balance");
}

std::vector<FinanceDashboard::Transaction> FinanceDashboard::recentTransactions(const Json& view) {
    std::vector<Transaction> rows;
    for (const Json& entry : list(view, "recent_transactions"))
        rows.push_back(transaction(entry));
    return rows;
}

FinanceDashboard::Transaction FinanceDashboard::transaction(const Json& entry) {
    Transaction t;
    t.date = FinanceFormat::date(Record::value(entry, "transaction_date"));
    // The ledger's rule decides the kind, and the flag then sets both the word and the direction
    // passed on for the signed amount.
    t.income = FinanceLedgerRow::isIncome(Record::value(entry, "type"));
    t.type = t.income ? QStringLiteral("Income") : QStringLiteral("Expense");
    // An entry without a title still gets a readable line.
    t.title = Record::text(entry, {"title"}, QStringLiteral("Transaction"));
    t.amount = FinanceFormat::signedRupees(Record::value(entry, "amount"), t.income);
    return t;
}

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// Each entry holds a title, a subtitle, a tone, an icon name and a key, in the order of the fields
// of Launch.
const std::vector<FinanceDashboard::Launch>& FinanceDashboard::launchpad() {
    static const std::vector<Launch> l{
        {QStringLiteral("Income Manager"), QStringLiteral("Record direct income & fee receipts"), Tone::Green,
         QStringLiteral("account_balance_wallet"), QStringLiteral("income")},
        {QStringLiteral("Expense Manager"), QStringLiteral("Manage operational & payroll costs"), Tone::Red,
         QStringLiteral("receipt_long"), QStringLiteral("expense")},
        {QStringLiteral("Bank & Cash Accounts"), QStringLiteral("Deposits, withdrawals & balances"),
         Tone::Purple, QStringLiteral("account_balance"), QStringLiteral("accounts")},
        {QStringLiteral("Finance Categories"), QStringLiteral("Income & expense ledger heads"), Tone::Sky,
         QStringLiteral("category"), QStringLiteral("categories")},
    };
    return l;
}
