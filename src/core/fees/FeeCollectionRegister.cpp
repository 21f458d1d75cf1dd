/*
 * Keeps the list of receipts, the search text and the matching positions in step. A new list or a
 * changed search recomputes the positions through the row filter.
 */
#include "core/fees/FeeCollectionRegister.h"

#include "core/fees/FeeReceipt.h"

FeeCollectionRegister::FeeCollectionRegister()
    : _filter(&FeeReceipt::searchKey) {}

// The keys must be prepared before the rows are taken. The current search is kept and applied to
// the new list.
void FeeCollectionRegister::setRecords(JsonPtr records) {
    _filter.prepare(records);
    _rows = _filter.rows(_needle);
}

bool FeeCollectionRegister::setSearch(const QString& search) {
    _search = search;
    // Going from "Asha" to "asha" stores the new text but gives the same needle, so the rows are
    // not computed again.
    const QString needle = search.toLower();
    if (needle == _needle)
        return false;
    _needle = needle;
    _rows = _filter.rows(_needle);
    return true;
}

const Json& FeeCollectionRegister::record(int position) const {
    // Static, so that the returned reference stays valid.
    static const Json none;
    const JsonPtr& records = _filter.list();
    if (!records || !records->is_array() || position < 0 || position >= static_cast<int>(records->size()))
        return none;
    return (*records)[static_cast<std::size_t>(position)];
}
