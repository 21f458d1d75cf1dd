#pragma once

#include "core/json/Json.h"

#include <QStringList>

// The form a cached value must have for the stores to read it, and the check of a server's value
// against it. A record is an object holding at least one value that is not null; in a list the
// client edits by id, a record also carries an id.
class DataShape final {
public:
    enum class Kind {
        records, // a list of records, or an object holding one under a name the stores look for
        view,    // one object carrying what the view reads
        either   // a list of records, or an object holding its records under `members`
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

    Kind kind() const { return _kind; }
    // Whether a row of the lists must carry an id.
    Rows rows() const { return _rows; }
    // The members a view reads, or that hold the lists of an object of lists.
    const QStringList& members() const { return _members; }
    // True when `value` has this form; each list it holds is empty or holds a record.
    bool accepts(const Json& value) const;
    // The value as the key holds it: an empty list where one object belongs is the empty object
    // (encoders of array-based languages write an empty object so). Other values are kept.
    void settle(Json& value) const;

    static bool isRecord(const Json& value);
    // An array that is empty or holds at least one record (stray rows are skipped by readers).
    static bool isRecordList(const Json& value, Rows rows = Rows::anyRecord);

private:
    DataShape(Kind kind, QStringList members, Rows rows = Rows::anyRecord, QStringList required = {});

    Kind _kind;
    QStringList _members;
    QStringList _required;
    Rows _rows = Rows::anyRecord;
};
