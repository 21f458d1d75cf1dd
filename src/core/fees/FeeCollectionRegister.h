#pragma once

#include "core/json/Json.h"
#include "core/utils/RowFilter.h"

#include <QString>

#include <vector>

// The collection register's rows over the store's list of receipts: one prepared lower-case search
// key per receipt, made once per new list (on worker threads for a big list), so that a keystroke
// only scans the keys. Rows are the receipts' positions in the store's full list (entries that are
// not records are left out), in the store's order.
class FeeCollectionRegister final {
public:
    FeeCollectionRegister();

    // Takes a new list from the store; keeps the handle, prepares the keys.
    void setRecords(JsonPtr records);
    // Sets the search text (any case; "" shows every receipt) and answers whether the shown rows
    // changed.
    bool setSearch(const QString& search);

    const QString& search() const { return _search; }
    // Positions in the full list of the receipts shown, in order.
    const std::vector<int>& rows() const { return _rows; }
    // The record at a position of the full list (a null value when out of range).
    const Json& record(int position) const;
    const JsonPtr& records() const { return _filter.list(); }
    // Lets a big list's keys go while `owner` (the page) is hidden (see PreparedList).
    void releaseWhileHidden(QObject* owner) { _filter.releaseWhileHidden(owner); }

private:
    RowFilter _filter;
    QString _search; // as typed
    QString _needle; // lower case
    std::vector<int> _rows;
};
