#pragma once

#include "core/json/Json.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

// The cells and texts of the income and expense pages (which rows they list is FinanceEntryIndex).
// A value the record lacks shows as missing ("—"); no payment mode or date is filled in.
class FinanceEntry final {
public:
    FinanceEntry() = delete;

    enum class Kind { Income, Expense };

    // The amount value: a number, or a text holding one; 0 otherwise.
    static double amountOf(const Json& record, const char* key);

    struct Row {
        QString number; // position among the shown rows, from 1
        QString date;
        QString title;
        QString category;
        QString amount; // "₹1500.00"
        QString paymentMode;
        QString reference;
        QString recordedBy;
    };
    static Row row(const Json& record, int shownPosition);

    struct FeeCollectionRow {
        QString number;
        QString date; // "05 Jan, 2025"
        QString receipt;
        QString student;
        QString amount;
        QString paymentMode;
        QString collectedBy;
    };
    static FeeCollectionRow feeCollectionRow(const Json& record, int shownPosition);

    struct PayoutRow {
        QString number;
        QString date;
        QString payoutNumber;
        QString staff;
        QString period; // "March 2026"
        QString amount;
        QString paymentMode;
    };
    // A payout's amount: "final_amount", else "amount".
    static double payoutAmount(const Json& record);
    static double payoutTotal(const Json& payouts);
    static PayoutRow payoutRow(const Json& record, int shownPosition);

    // What "Print / PDF" prints: the page's title, the count of entries shown, the table's columns
    // (without its actions) and one row per shown entry in the table's order, and the total line.
    struct Printout {
        QString title;    // "Income Transactions" / "Expense Transactions"
        QString subtitle; // "3 Entries"
        QStringList columns;
        std::vector<QStringList> rows;
        QString total; // "Total Operational Income: ₹1710.50"
    };
    // `shown`: positions in `records` of the entries printed; `total`: their total. Amounts are
    // printed with Indian grouping ("₹1,50,000.00").
    static Printout printout(Kind kind, const Json& records, const std::vector<std::size_t>& shown,
                             double total);
    // The printout of the entries the page's "Print / PDF" exports: every record of `list` its CSV
    // export writes, in the list's order, with their total.
    static Printout printoutOfExport(Kind kind, const Json& list);

    // Texts that differ between the two pages.
    static QString cardTitle(Kind kind);
    static QString totalLabel(Kind kind, bool anyShown);
    static QString emptyText(Kind kind);
    static QString countText(int shown); // "3 Entries"
    static QString searchHint() { return QStringLiteral("Search by title or reference..."); }
    static QString showingText(int shown, bool payouts); // "Showing latest 3 collections"
};
