/*
 * Turns a JSON value into display text: null gives the caller's placeholder, strings pass through
 * unchanged, and other types go to Record::textOf() with an empty fallback.
 */
#include "core/attendance/AttendanceFields.h"

#include "core/json/Record.h"

QString AttendanceFields::shown(const Json& value, const QString& missing, bool emptyIsMissing) {
    if (value.is_null())
        return missing;
    if (value.is_string()) {
        QString text = toQString(value.get<std::string>());
        return text.isEmpty() && emptyIsMissing ? missing : text;
    }
    return Record::textOf(value, QString());
}

QString AttendanceFields::searchKey(const Json& value) {
    return shown(value, QString()).toLower();
}
