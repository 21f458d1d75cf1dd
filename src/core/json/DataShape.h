#pragma once

#include "core/json/Json.h"

#include <QStringList>

#include <initializer_list>
#include <tuple>
#include <vector>

// The form a cached value must have for the stores to read it, and the check of a server's value
// against it. A record is an object holding at least one value that is not null; in a list the
// client edits by id, a record also carries an id (blanks are no id); a row of a kind carries at
// least one of the members that make it that kind of row (rowsCarrying).
class DataShape final {
public:
    // The type a member of a view must have when it is present and not null.
    enum class Type {
        any,
        figure,     // a number, or a text that holds one ("6750.50", "4,500.00", "₹250", "94.2%")
        text,       // a text or a number
        flag,       // true/false, 0/1, or "0", "1", "true", "false"
        record,     // an object
        records,    // a list of records (isRecordList, with the shape's rows)
        list,       // any list
        structured, // an object or a list
    };
    enum class Need {
        optional, // may be absent or null
        required, // present and not null
        oneOf,    // at least one of the members marked so is present and not null
    };
    struct Member {
        const char* name;
        Type type = Type::any;
        Need need = Need::optional;
    };

    enum class Kind {
        records, // a list of records, or an object holding one under a name the stores look for
        view,    // one object carrying what the view reads
        either,  // a list of records, or an object holding its records under `members`
        value    // one value of a type (a kept id, an object of designs by name)
    };
    enum class Rows { anyRecord, withId };

    // A list of records: an array, or an object holding one under a name the stores look for
    // ("data", "items", "records", ...): a paging object without its rows is no list. With
    // Rows::withId a row without an id ("id" null, absent or empty) is no record.
    static DataShape records(Rows rows = Rows::anyRecord);
    // One object: empty (nothing to show), or holding at least one of `members` (not null). With
    // `required`, an object holding every one of them (not null): a view that shows figures from
    // them never shows an answer without them (an empty object included) as zeros. With
    // Rows::withId, a member holding a list holds records with ids (the view's rows are edited by id).
    static DataShape view(QStringList members, QStringList required = {}, Rows rows = Rows::anyRecord);
    // An array of records, or an object holding at least one of `members` as a list of records, and
    // every one of `required` as such a list. With Rows::withId a row without an id is no record.
    static DataShape recordsOr(QStringList members, Rows rows = Rows::anyRecord, QStringList required = {});
    // One object whose members, when present and not null, have their types; the required ones are
    // there, and at least one of the `oneOf` ones (or, with neither, of all). An empty object carries
    // none of the view's figures and is refused.
    static DataShape typedView(std::initializer_list<Member> members, Rows rows = Rows::anyRecord);

    // One value of `type`, not null.
    static DataShape single(Type type);

    // This shape whose rows must carry at least one of `marks` (not null) to be rows of its kind.
    DataShape rowsCarrying(QStringList marks) const;

    Kind kind() const { return _kind; }
    // Whether a row of the lists must carry an id.
    Rows rows() const { return _rows; }
    // The members a view reads, or that hold the lists of an object of lists.
    const QStringList& members() const { return _members; }
    // The members a row must carry one of; empty when any record is a row.
    const QStringList& rowMarks() const { return _rowMarks; }
    // True when `value` has this form; each list it holds is empty or holds a row.
    bool accepts(const Json& value) const;
    // The value as the key holds it: an empty list where one object belongs is the empty object
    // (encoders of array-based languages write an empty object so). Other values are kept.
    void settle(Json& value) const;

    static bool isRecord(const Json& value);
    // An array that is empty or holds at least one record (stray rows are skipped by readers).
    static bool isRecordList(const Json& value, Rows rows = Rows::anyRecord);
    // The same, where a row must also carry one of `marks` (not null).
    static bool isRecordList(const Json& value, Rows rows, const QStringList& marks);
    // Whether a present, non-null `value` has `type` (records with `rows` and `marks`).
    static bool hasType(const Json& value, Type type, Rows rows = Rows::anyRecord,
                        const QStringList& marks = {});

private:
    DataShape(Kind kind, QStringList members, Rows rows = Rows::anyRecord, QStringList required = {});

    bool _acceptsTyped(const Json& value) const;
    bool _isRowList(const Json& value) const { return isRecordList(value, _rows, _rowMarks); }

    Kind _kind;
    QStringList _members;
    QStringList _required;
    Rows _rows = Rows::anyRecord;
    QStringList _rowMarks;
    // For a typed view: each member's type and need, in the order given.
    std::vector<std::tuple<QString, Type, Need>> _typed;
    Type _valueType = Type::any;
};
