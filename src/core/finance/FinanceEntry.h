#pragma once

#include "core/json/Json.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The income and expense pages: which entries and fee collection rows a page lists under its
// search and date filter, their totals, and the cells of their tables. A value the record lacks
// shows as missing ("—"); no payment mode or date is filled in.
class FinanceEntry final {
public:
    FinanceEntry() = delete;

    enum class Kind { Income, Expense };

    struct Filter {
        QString search; // income: trimmed before matching; expense: matched as typed
        std::optional<QDate> from;
        std::optional<QDate> to;
    };

    // Positions (in the list) of the records a page lists, in list order. Income searches "title"
    // and "reference_number"; expense also "category_name"; both test "transaction_date".
    static std::vector<std::size_t> selectEntries(const Json& list, Kind kind, const Filter& filter);
    // Positions of the fee collection rows of the income page: the date filter on "created_at"
    // only.
    static std::vector<std::size_t> selectFeeCollections(const Json& list, const Filter& filter);
    // True when the date text lies within the bounds (local days, From 00:00:00 to To 23:59:59);
    // a date that is missing or unreadable always passes.
    static bool withinDates(const Json& dateValue, const std::optional<QDate>& from,
                            const std::optional<QDate>& to);

    // The amount value: a number, or a text holding one; 0 otherwise.
    static double amountOf(const Json& record, const char* key);
    // Sum of `key` over the records at `positions`.
    static double total(const Json& list, const std::vector<std::size_t>& positions, const char* key);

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

    // Texts that differ between the two pages.
    static QString cardTitle(Kind kind);
    static QString totalLabel(Kind kind, bool anyShown);
    static QString emptyText(Kind kind);
    static QString countText(int shown); // "3 Entries"
    static QString searchHint() { return QStringLiteral("Search by title or reference..."); }
    static QString showingText(int shown, bool payouts); // "Showing latest 3 collections"
};
