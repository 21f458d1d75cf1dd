#pragma once

#include "core/finance/BankAccountRow.h"
#include "core/json/Json.h"
#include "core/utils/Tone.h"

#include <QDate>
#include <QString>

#include <vector>

// The finance dashboard's sections, read from one dashboard view (the server computes every
// figure; nothing here adds up rows). Missing figures read as 0, missing lists as empty.
class FinanceDashboard final {
public:
    FinanceDashboard() = delete;

    // ---- Figure cards ----
    struct Detail {
        QString label;
        QString value;
        bool pill = false;
        Tone pillTone = Tone::Neutral;
    };
    struct Card {
        QString label; // "TOTAL REVENUE"
        QString value; // "₹1,50,000.00"
        Tone tone = Tone::Neutral;
        QString icon;
        std::vector<Detail> details;
    };
    // Revenue, expenditure, net result and bank liquidity, in this order. The net card is a profit
    // card when "net_balance" is 0 or more and a loss card otherwise; it shows the magnitude with
    // the sign of that decision.
    static std::vector<Card> cards(const Json& view);
    static bool isProfit(const Json& view);

    // ---- Active period line ----
    struct ActivePeriod {
        QString from; // "01 Apr 2026"
        QString to;
        QString preset; // "THIS SESSION"
    };
    // The view's dates and preset; the state's where the view has none.
    static ActivePeriod activePeriod(const Json& view, const QString& statePreset, const QDate& stateFrom,
                                     const QDate& stateTo);

    // ---- 12-month trend ----
    struct TrendColumn {
        QString month;
        double income = 0.0;
        double expense = 0.0;
        double net = 0.0;
        double incomeHeight = 0.0; // of at most 140
        double expenseHeight = 0.0;
        QString netPill; // "+13k", "-2k"
        bool netPositive = true;
        QString incomeTip;  // "Income: ₹12,000.00"
        QString expenseTip; // "Expense: ₹4,000.00"
    };
    struct Trend {
        double scale = 1000.0; // the largest income or expense value, at least 1000
        std::vector<TrendColumn> columns;
    };
    static constexpr double trendBarMax = 140.0;
    static constexpr double trendBarMin = 4.0;
    static Trend trend(const Json& view);

    // ---- Distribution cards ----
    struct LegendRow {
        int colorIndex = 0; // into the card's palette
        QString name;       // "category_name"; "Category" when missing
        QString percentage; // "45.0%"
        QString amount;     // "₹12,000.00"
    };
    struct Distribution {
        bool income = true;
        QString title;
        QString subtitle;
        QString total; // the pill: "₹" and the view's total
        std::vector<double> values;
        std::vector<LegendRow> rows;
    };
    static constexpr int incomePaletteSize = 10;
    static constexpr int expensePaletteSize = 8;
    static Distribution distribution(const Json& view, bool income);
    static QString noDistributionText() {
        return QStringLiteral("No transactions recorded for this period.");
    }

    // ---- Bank accounts card ----
    static std::vector<BankAccountRow> bankAccounts(const Json& view);
    static QString totalBankBalance(const Json& view);
    static QString noAccountsText() { return QStringLiteral("No active accounts found"); }

    // ---- Recent transactions card ----
    struct Transaction {
        QString date; // "05 Apr 2025"; "" when missing
        bool income = false;
        QString type; // "Income" or "Expense"
        QString title;
        QString amount; // "+₹1,500.00"
    };
    static std::vector<Transaction> recentTransactions(const Json& view);
    // One entry of "recent_transactions" (an entry that is not an object reads as one without keys).
    static Transaction transaction(const Json& entry);
    static QString noTransactionsText() { return QStringLiteral("No recent transactions found"); }

    // ---- Launchpad ----
    struct Launch {
        QString title;
        QString subtitle;
        Tone tone;
        QString icon;
        QString subpage;
    };
    static const std::vector<Launch>& launchpad();

    // A list member of the view; an empty list when missing or not a list.
    static const Json& list(const Json& view, const char* key);
    // A total of the view: a number read as a real; 0 when missing.
    static double figure(const Json& view, const char* key);
};
