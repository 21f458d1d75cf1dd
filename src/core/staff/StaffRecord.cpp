/*
 * Turns one staff record, a JSON object, into the texts that staff pages show and search. The
 * display readers go through fieldText with a fallback for a missing value, while the leave
 * readers take numbers and format them. Nothing is kept between calls except the per-thread buffer
 * of the search key, so the readers can be called in any order. Name and salary also test the key
 * itself, because an empty fallback looks the same as a stored empty text.
 */
#include "core/staff/StaffRecord.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/utils/NumberFormat.h"
#include "core/utils/SearchText.h"

#include <string>

using RecordFields::fieldText;

namespace StaffRecord {

QString name(const Json& record) {
    const QString full = fieldText(record, {"name"}, QString());
    // A stored empty "name" is returned as it is, so shownName() then numbers the member even when
    // "first_name" is filled.
    if (record.is_object() && record.contains("name") && !record["name"].is_null())
        return full;
    const QString joined = fieldText(record, {"first_name"}, QString()) + QLatin1Char(' ') +
                           fieldText(record, {"last_name"}, QString());
    return joined.trimmed();
}

// Positions count from zero: position 0 without a name gives "Staff Member 1".
QString shownName(const Json& record, int position) {
    const QString n = name(record);
    return n.isEmpty() ? QStringLiteral("Staff Member ") + QString::number(position + 1) : n;
}

QString balanceName(const Json& record, int position) {
    QString shown = fieldText(record, {"name"}, QString()).trimmed();
    // Unlike name(), a blank "name" falls through to the two parts here, and simplified() also
    // collapses runs of blanks inside them.
    if (shown.isEmpty())
        shown = QString(fieldText(record, {"first_name"}, QString()) + QLatin1Char(' ') +
                        fieldText(record, {"last_name"}, QString()))
                    .simplified();
    return shown.isEmpty() ? QStringLiteral("Staff ") + QString::number(position + 1) : shown;
}

QString leaveLeft(const Json& record, const char* category) {
    const std::string balanceKey = std::string(category) + "_leave_balance";
    const std::string quotaKey = std::string(category) + "_leave_quota";
    const auto left = Record::number(record, {balanceKey});
    // The balance decides alone: a quota without a balance still gives the dash.
    if (!left)
        return QStringLiteral("—");
    const auto quota = Record::number(record, {quotaKey});
    return NumberFormat::wholeOrReal(*left) +
           (quota ? QStringLiteral(" / ") + NumberFormat::wholeOrReal(*quota) : QString()) +
           QStringLiteral(" left");
}

QString leaveRemaining(const Json& record) {
    const auto days = Record::number(record, {"leave_balance"});
    return days ? NumberFormat::wholeOrReal(*days) + QStringLiteral(" Days Available") : QStringLiteral("—");
}

QString code(const Json& record, const QString& missing) {
    return fieldText(record, {"employee_id"}, missing);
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
    // An empty stored salary passes this test and goes to moneyText(); only an absent or null one
    // gives the dash.
    if (!record.is_object() || !record.contains("salary") || record["salary"].is_null())
        return QStringLiteral("—");
    return NumberFormat::moneyText(value);
}

QString status(const Json& record) {
    return fieldText(record, {"status"}, QStringLiteral("Active"));
}

// Not the opposite of isInactive(): a status such as "resigned" is neither, and a record that is
// not an object is not active.
bool isActive(const Json& record) {
    if (!record.is_object())
        return false;
    const QString text = fieldText(record, {"status"}, QString()).trimmed();
    return text.isEmpty() || RecordFields::isActiveStatus(text);
}

bool isInactive(const QString& status) {
    // The text is not trimmed, so " inactive" does not match, whereas isActive() trims first.
    return status.toLower() == QLatin1String("inactive");
}

namespace {

// Strings are appended raw, since dump() would put quotes around them; a number such as 42 is
// appended as its JSON text.
void appendText(std::string& out, const Json* value) {
    if (!value || value->is_null())
        return;
    if (value->is_string())
        out += value->get_ref<const std::string&>();
    else
        out += value->dump();
}

} // namespace

QString searchKey(const Json& record) {
    // Made for every staff member of a school at once: the record's members are read in one pass,
    // gathered as UTF-8 and converted once.
    const Json* parts[4] = {nullptr, nullptr, nullptr, nullptr}; // name, first, last, e-mail
    if (record.is_object()) {
        for (auto it = record.begin(); it != record.end(); ++it) {
            const std::string& member = it.key();
            if (member == "name")
                parts[0] = &*it;
            else if (member == "first_name")
                parts[1] = &*it;
            else if (member == "last_name")
                parts[2] = &*it;
            else if (member == "email")
                parts[3] = &*it;
        }
    }
    thread_local std::string key; // one buffer per thread for a whole list
    // The buffer still holds the previous record's text; clearing it keeps one member's words out
    // of the next key.
    key.clear();
    appendText(key, parts[0]);
    key += ' ';
    appendText(key, parts[1]);
    key += ' ';
    appendText(key, parts[2]);
    // Separators are added even for missing parts: first name "Asha" and last name "Rao" alone
    // give " asha rao" before this character.
    key += '\x1f';
    appendText(key, parts[3]);
    return SearchText::lower(QString::fromUtf8(key));
}

} // namespace StaffRecord
