#include "screens/staff/StaffRecord.h"

#include "core/json/RecordFields.h"
#include "core/utils/NumberFormat.h"

using RecordFields::fieldText;

namespace StaffRecord {

QString name(const Json& record) {
    const QString full = fieldText(record, {"name"}, QString());
    // A name that is present and not null wins even when empty: {"name": "", "first_name": "Asha"}
    // gives an empty text, not "Asha".
    if (record.is_object() && record.contains("name") && !record["name"].is_null())
        return full;
    const QString joined = fieldText(record, {"first_name"}, QString()) + QLatin1Char(' ') +
                           fieldText(record, {"last_name"}, QString());
    // Trimming drops the joining space when one part is missing, and leaves an empty text when
    // both are.
    return joined.trimmed();
}

// The position counts from zero: a nameless record at position 0 shows as "Staff Member 1".
QString shownName(const Json& record, int position) {
    const QString n = name(record);
    return n.isEmpty() ? QStringLiteral("Staff Member ") + QString::number(position + 1) : n;
}

// Position 0 gives "EMP-100" when the record has no employee id.
QString code(const Json& record, int position) {
    return fieldText(record, {"employee_id"}, QStringLiteral("EMP-") + QString::number(position + 100));
}

QString designation(const Json& record, const QString& fallback) {
    return fieldText(record, {"designation", "role"}, fallback);
}

QString department(const Json& record) {
    return fieldText(record, {"department"}, QStringLiteral("Academics"));
}

QString mobile(const Json& record) {
    return fieldText(record, {"mobile", "phone"}, QStringLiteral("-"));
}

QString email(const Json& record) {
    return fieldText(record, {"email"}, QStringLiteral("—"));
}

QString salary(const Json& record) {
    const QString value = fieldText(record, {"salary"}, QString());
    if (!record.is_object() || !record.contains("salary") || record["salary"].is_null())
        return QStringLiteral("—");
    return NumberFormat::moneyText(value);
}

QString status(const Json& record) {
    return fieldText(record, {"status"}, QStringLiteral("Active"));
}

bool isInactive(const QString& status) {
    return status.toLower() == QLatin1String("inactive");
}

// The unit separator keeps a search text from matching across the end of the name and the start of
// the email.
QString searchKey(const Json& record) {
    const QString nameText = fieldText(record, {"name"}, QString()) + QLatin1Char(' ') +
                             fieldText(record, {"first_name"}, QString()) + QLatin1Char(' ') +
                             fieldText(record, {"last_name"}, QString());
    return nameText + QChar(0x1f) + fieldText(record, {"email"}, QString());
}

} // namespace StaffRecord
