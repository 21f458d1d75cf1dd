#include "core/attendance/AttendanceFields.h"

#include "core/json/Record.h"

const Json& AttendanceFields::member(const Json& record, const char* key) {
    static const Json none;
    if (!record.is_object())
        return none;
    const auto it = record.find(key);
    return it == record.end() ? none : *it;
}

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
