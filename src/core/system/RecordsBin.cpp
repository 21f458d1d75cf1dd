/*
 * Brings a server answer about deleted students, deleted staff and cancelled receipts into three
 * lists of uniform entries, then makes search keys and a CSV export from them. Raw items pass
 * through apply, which shapes each one and installs a whole new list; searchKey, Filters and
 * auditCsv work on the shaped entries. The lists are shared immutable JSON, so a holder of an
 * earlier list keeps it unchanged after a replacement.
 */
#include "core/system/RecordsBin.h"

#include "core/json/Record.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/CsvWriter.h"
#include "core/utils/NumberFormat.h"

#include <QStringList>

namespace RecordsBin {

namespace {

// A JSON null counts as missing, so both lead to the caller's fallback.
bool absent(const Json& record, const char* key) {
    const auto found = record.find(key);
    return found == record.end() || found->is_null();
}

// A member as text ("" kept as it is); `fallback` when missing or null.
QString textOf(const Json& record, const char* key, const QString& fallback) {
    if (absent(record, key))
        return fallback;
    // Indexing a const object requires the key to exist, which the check above has settled.
    const Json& v = record[key];
    if (v.is_string())
        return toQString(v.get<std::string>());
    if (v.is_number())
        return Record::id(v);
    // Other kinds appear as JSON source, so a boolean reads "true" or "false".
    return toQString(v.dump());
}

double amountOf(const Json& record, const char* key) {
    if (absent(record, key))
        return 0.0;
    // A value that cannot be read as a number counts as 0, the same as a missing one.
    return Record::number(record[key]).value_or(0.0);
}

QString money(const Json& entry, const char* key) {
    // value() throws when the member holds something other than a number, so entries must come
    // from receiptEntry, which stores the amounts as numbers.
    return NumberFormat::money(entry.value(key, 0.0));
}

} // namespace

const JsonPtr& Lists::of(Segment segment) const {
    switch (segment) {
    case Segment::Students:
        return students;
    case Segment::Staff:
        return staff;
    case Segment::Receipts:
        // Breaking out to the final return gives the function a result on every path, even for a
        // value outside the enum.
        break;
    }
    return receipts;
}

int Lists::total() const {
    // The pointers are dereferenced without a check, so none may be null; they start as empty
    // arrays and apply only installs new lists.
    return static_cast<int>(students->size() + staff->size() + receipts->size());
}

Json deletedEntry(const Json& item, Segment segment) {
    const bool students = segment == Segment::Students;
    Json e = Json::object();
    // An item of the wrong kind still becomes an entry, so the list keeps one row per item in the
    // answer.
    if (!item.is_object()) {
        e["id"] = "1";
        e["details"] = students ? "Student deleted" : "Staff deleted";
        e["deleted_by"] = "System";
        e["deleted_on"] = "Recent";
        return e;
    }
    e["id"] = toStd(textOf(item, "id", QStringLiteral("1")));
    e["details"] = toStd(textOf(item, "description",
                                students ? QStringLiteral("Student record deleted")
                                         : QStringLiteral("Staff profile deleted")));
    const auto user = item.find("user");
    // "System" covers three cases: no user, a user that is not an object, and a user without a
    // name.
    e["deleted_by"] =
        toStd(user != item.end() && user->is_object() ? textOf(*user, "name", QStringLiteral("System"))
                                                      : QStringLiteral("System"));
    e["deleted_on"] = toStd(absent(item, "created_at")
                                ? QStringLiteral("Recent")
                                : AppDateUtils::formatDateTime(item["created_at"], QStringLiteral("Recent")));
    return e;
}

Json receiptEntry(const Json& item) {
    // One branch is a temporary, so the conditional yields a new object, a copy of `item` when it
    // is one. Binding it to a const reference keeps it alive to the end of the function.
    const Json& r = item.is_object() ? item : Json::object();
    Json e = Json::object();
    e["id"] = toStd(textOf(r, "id", QStringLiteral("1")));
    e["receipt_number"] = toStd(textOf(r, "receipt_number", QStringLiteral("—")));
    e["student_name"] = toStd(textOf(r, "student_name", QStringLiteral("Deleted")));
    e["amount"] = amountOf(r, "amount");
    e["paid_amount"] = amountOf(r, "paid_amount");
    e["cancellation_reason"] = toStd(textOf(r, "cancellation_reason", QStringLiteral("—")));
    e["cancelled_by_name"] = toStd(textOf(r, "cancelled_by_name", QStringLiteral("—")));
    e["date"] =
        toStd(absent(r, "updated_at") ? QStringLiteral("—") : AppDateUtils::formatDate(r["updated_at"]));
    return e;
}

void apply(const Json& answer, Lists& lists) {
    if (!answer.is_object())
        return;
    // Both branches are existing const objects, so `view` refers into `answer` and nothing is
    // copied.
    const Json& view = answer.contains("data") && answer["data"].is_object() ? answer["data"] : answer;
    // The new list is completed before the pointer is replaced, so a half-filled list is never
    // visible through `into`. An empty array does replace the old list, unlike a missing member.
    const auto take = [&view](const char* member, JsonPtr& into, auto normalise) {
        const auto found = view.find(member);
        if (found == view.end() || !found->is_array())
            return;
        Json list = Json::array();
        for (const Json& item : *found)
            list.push_back(normalise(item));
        into = std::make_shared<const Json>(std::move(list));
    };
    take("deleted_students", lists.students,
         [](const Json& i) { return deletedEntry(i, Segment::Students); });
    take("deleted_staff", lists.staff, [](const Json& i) { return deletedEntry(i, Segment::Staff); });
    take("cancelled_receipts", lists.receipts, [](const Json& i) { return receiptEntry(i); });
}

QString searchKey(const Json& entry, Segment segment) {
    if (!entry.is_object())
        return {};
    // The line break keeps the two fields apart: "R12" and "Asha" give a key that does not contain
    // "12Asha".
    if (segment == Segment::Receipts)
        return textOf(entry, "receipt_number", {}) + QLatin1Char('\n') + textOf(entry, "student_name", {});
    return textOf(entry, "details", {});
}

// Each filter is bound to its own segment because receipts are searched by other members than
// deleted entries.
Filters::Filters()
    : _students([](const Json& r) { return searchKey(r, Segment::Students); })
    , _staff([](const Json& r) { return searchKey(r, Segment::Staff); })
    , _receipts([](const Json& r) { return searchKey(r, Segment::Receipts); }) {}

void Filters::prepare(const Lists& lists) {
    _students.prepare(lists.students);
    _staff.prepare(lists.staff);
    _receipts.prepare(lists.receipts);
}

RowFilter& Filters::of(Segment segment) {
    switch (segment) {
    case Segment::Students:
        return _students;
    case Segment::Staff:
        return _staff;
    case Segment::Receipts:
        break;
    }
    return _receipts;
}

QString auditCsv(const Lists& lists) {
    CsvWriter csv({QStringLiteral("Log ID"), QStringLiteral("Action Details"), QStringLiteral("Deleted By"),
                   QStringLiteral("Deleted On")},
                  CsvWriter::Header::Plain);
    for (const JsonPtr* list : {&lists.students, &lists.staff}) {
        for (const Json& e : **list)
            csv.addRow(QStringList{textOf(e, "id", {}), textOf(e, "details", {}), textOf(e, "deleted_by", {}),
                                   textOf(e, "deleted_on", {})});
    }
    // Receipts have more members than the four columns, so number, student, amounts and reason are
    // folded into the details cell, and the canceller and date take the last two columns.
    for (const Json& e : *lists.receipts) {
        const QString details =
            QStringLiteral("Cancelled receipt %1 for %2 (%3, paid %4): %5")
                .arg(textOf(e, "receipt_number", {}), textOf(e, "student_name", {}), money(e, "amount"),
                     money(e, "paid_amount"), textOf(e, "cancellation_reason", {}));
        csv.addRow(QStringList{textOf(e, "id", {}), details, textOf(e, "cancelled_by_name", {}),
                               textOf(e, "date", {})});
    }
    return csv.text();
}

} // namespace RecordsBin
