#pragma once

#include "core/json/Json.h"
#include "core/utils/PreparedValue.h"

#include <QDate>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LocalOffsets;

// The rows an income or expense page lists under its search and dates, over keys prepared once
// per list: the lower-case search text of every record and its date as a moment. A keystroke only
// compares the prepared keys. Records that are not objects are never listed.
//
// A big list's keys are made on the preparation threads after setRecords() returned: until they
// are made, records(), select() and total() answer for the list before (at first none), then they
// move to the new list at once and `onReady` is told.
class FinanceEntryIndex final {
public:
    // What a row is matched by: income and expense entries search their texts and date by
    // "transaction_date"; fee collection rows are not searched and date by "created_at".
    enum class Rows { Income, Expense, FeeCollections };

    struct Filter {
        QString search; // income: trimmed before matching; expense: matched as typed
        std::optional<QDate> from;
        std::optional<QDate> to;
    };

    FinanceEntryIndex();
    ~FinanceEntryIndex();
    FinanceEntryIndex(const FinanceEntryIndex&) = delete;
    FinanceEntryIndex& operator=(const FinanceEntryIndex&) = delete;

    // Called on the owner's thread when the keys of a list made on worker threads are in use.
    void setOnReady(std::function<void()> ready);
    // Lets a big list's keys go while `owner` (a page) is hidden; they are made again once it is
    // shown, or at once when asked for before.
    void releaseWhileHidden(QObject* owner);
    // Prepares the keys of `list` (shared, not copied); answers whether the keys in use changed at once.
    bool setRecords(JsonPtr list, Rows rows);
    // The list the keys in use belong to (select() answers positions in it).
    const JsonPtr& list() const { return _value()->list; }
    const Json& records() const { return *list(); }

    // Positions in the list of the rows that pass, in list order.
    std::vector<std::size_t> select(const Filter& filter) const;
    // Sum of the amounts (income and expense: "amount"; fee collections: "paid_amount") at
    // `positions`, each a number or a text holding one, else 0; a cancelled receipt counts 0.
    double total(const std::vector<std::size_t>& positions) const;

    // A date value read as a local wall-clock moment (ms from the start of the Julian calendar):
    // a "yyyy-MM-dd" (local midnight) or a date-time, one with a zone moved into local time; none
    // when missing or unreadable (such a row passes every date bound). Bounds are local days:
    // From 00:00:00 to To 23:59:59.
    static std::optional<qint64> moment(const Json& value);
    // The same, with the zone's offsets remembered in `offsets` across many values.
    static std::optional<qint64> moment(const Json& value, LocalOffsets& offsets);

private:
    struct Key {
        bool record = false;
        // The lower-case search keys in one text, each followed by U+001F: the title, the reference
        // and (expense pages only) the category.
        QString texts;
        std::optional<qint64> when;
        qint64 paise = 0; // the amount
    };
    // A list and the keys of its records.
    struct Keys {
        JsonPtr list = emptyJsonList();
        Rows rows = Rows::Income;
        std::vector<Key> keys;
    };
    static Keys _keysOf(const JsonPtr& list, Rows rows);
    const std::shared_ptr<const Keys>& _value() const;

    Rows _rows = Rows::Income;
    std::function<void()> _onReady;
    QPointer<QObject> _hidingOwner;
    // Made again for another kind of rows.
    std::unique_ptr<PreparedValue<Keys>> _keys;
};
