#pragma once

#include "core/json/Json.h"
#include "core/utils/RowFilter.h"

#include <QString>

// The records bin without widgets: the deleted students, the deleted staff and the cancelled fee
// receipts the server keeps, each entry brought into one fixed shape, and the audit export.
namespace RecordsBin {

enum class Segment { Students = 0, Staff = 1, Receipts = 2 };

// The three lists as shown (shared, replaced whole).
struct Lists {
    JsonPtr students = std::make_shared<const Json>(Json::array());
    JsonPtr staff = std::make_shared<const Json>(Json::array());
    JsonPtr receipts = std::make_shared<const Json>(Json::array());

    const JsonPtr& of(Segment segment) const;
    int total() const;
};

// A deleted student's or staff member's activity entry as {"id", "details", "deleted_by",
// "deleted_on"}: texts, with "1", the segment's own text, "System" and "Recent" for what is missing.
Json deletedEntry(const Json& item, Segment segment);
// A cancelled receipt as {"id", "receipt_number", "student_name", "amount", "paid_amount",
// "cancellation_reason", "cancelled_by_name", "date"}; amounts are numbers (0 when missing or not
// a number).
Json receiptEntry(const Json& item);

// Replaces each list that the bin view (its "data" object when it has one) carries as a list;
// a list missing or of another kind keeps what it held.
void apply(const Json& view, Lists& lists);

// What a search looks in: the details of a deleted entry; the receipt number and the student's
// name of a receipt.
QString searchKey(const Json& entry, Segment segment);

// The search keys of the three lists, each made once per list. A fetched bin's filters are prepared
// on a worker thread with its lists, so that a new list costs the UI thread nothing.
class Filters final {
public:
    Filters();

    // Prepares each segment's filter for its list in `lists` (again only for a list it has not seen).
    void prepare(const Lists& lists);
    RowFilter& of(Segment segment);

private:
    RowFilter _students;
    RowFilter _staff;
    RowFilter _receipts;
};

// The audit export of the lists as fetched: the header "Log ID,Action Details,Deleted By,Deleted
// On" and one line per entry (students, then staff, then receipts), every cell quoted.
QString auditCsv(const Lists& lists);

} // namespace RecordsBin
