#pragma once

#include "core/json/Json.h"

#include <QStringList>

// The form a cached value must have for the stores to read it, and the check of a server's value
// against it. A record is an object holding at least one value that is not null.
class DataShape final {
public:
    enum class Kind {
        records, // a list of records, or an object the stores read as one (see `accepts`)
        view,    // one object
        either   // a list of records, or an object holding its records under `members`
    };

    // A list of records: an array, an object holding one under a name the stores look for ("data",
    // "items", "records", ...), or an object of records (or of lists of records) by key.
    static DataShape records();
    // One object.
    static DataShape view();
    // An array of records, or an object holding at least one of `members` as a list of records.
    static DataShape recordsOr(QStringList members);

    Kind kind() const { return _kind; }
    // True when `value` has this form; each list it holds is empty or holds a record.
    bool accepts(const Json& value) const;

    static bool isRecord(const Json& value);
    // An array that is empty or holds at least one record (stray rows are skipped by readers).
    static bool isRecordList(const Json& value);

private:
    DataShape(Kind kind, QStringList members);

    Kind _kind;
    QStringList _members;
};
