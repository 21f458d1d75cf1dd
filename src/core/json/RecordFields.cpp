/*
 * Turns record fields into what lists and forms show, and a form's values back into an edit's
 * payload. The text readers share one search, firstFieldText(), and differ only in how they
 * convert a text; the class labels and drop-down entries are built on them. Positions in a list
 * rest on ids compared as text through Record, so a number and a text with the same digits match.
 */
#include "core/json/RecordFields.h"

#include "core/json/Record.h"
#include "core/utils/DisplayText.h"
#include "core/utils/NumberFormat.h"

#include <cmath>

namespace RecordFields {

namespace {

// Unlike Record::text(), the search ends at the first key that is not null even if its text is
// empty, so "" is returned and not `fallback`. `convert` sees texts and the JSON of booleans,
// lists and objects; numbers bypass it.
template <typename Convert>
QString firstFieldText(const Json& record, std::initializer_list<std::string_view> keys,
                       const QString& fallback, Convert convert) {
    if (!record.is_object())
        return fallback;
    for (const std::string_view key : keys) {
        const auto it = record.find(std::string(key));
        if (it == record.end() || it->is_null())
            continue;
        if (it->is_string())
            return convert(it->get_ref<const std::string&>());
        // Numbers in their one form whatever the server's number type (25000.0 reads "25000").
        return it->is_number() ? NumberFormat::number(*it) : convert(it->dump());
    }
    return fallback;
}

} // namespace

QString fieldText(const Json& record, std::initializer_list<std::string_view> keys, const QString& fallback) {
    return firstFieldText(record, keys, fallback, [](const std::string& text) { return toQString(text); });
}

QString fieldCellText(const Json& record, std::initializer_list<std::string_view> keys,
                      const QString& fallback) {
    return firstFieldText(record, keys, fallback,
                          [](const std::string& text) { return DisplayText::cellText(text); });
}

std::optional<qint64> wholeNumber(const Json& value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isfinite(d) && std::floor(d) == d)
            return static_cast<qint64>(d);
        return std::nullopt;
    }
    if (value.is_string()) {
        bool ok = false;
        // `ok` tells a real "0" from a failed parse, which also returns 0; "12.5" and "" fail.
        const qint64 n = toQString(value.get_ref<const std::string&>()).trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

int positionOf(const Json& list, const Json& record) {
    if (!list.is_array())
        return -1;
    const QString id = Record::idOf(record);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        // A record without an id is compared by its whole content, and one with an id by that
        // alone, so an edited copy is still found. The first match wins among duplicates.
        if (id.isEmpty() ? entry == record : Record::idOf(entry) == id)
            return static_cast<int>(i);
    }
    return -1;
}

QString classNameOf(const Json& record, const QString& fallback) {
    if (!record.is_object())
        return fallback;
    const auto sc = record.find("school_class");
    // Once "school_class" is an object it alone decides: when it has no name the answer is
    // `fallback`, even if the record has its own "class_name".
    if (sc != record.end() && sc->is_object())
        return fieldText(*sc, {"class_name", "name"}, fallback);
    return fieldText(record, {"class_name"}, fallback);
}

QString classLabel(const Json& schoolClass) {
    return fieldText(schoolClass, {"class_name", "name"}, QStringLiteral("Class"));
}

bool isActiveStatus(const QString& status) {
    return status.toLower() == QLatin1String("active");
}

bool isPending(const Json& record) {
    if (!record.is_object())
        return false;
    const auto it = record.find("is_offline_pending");
    // Only a boolean true counts; 1 or "true" reads as not pending.
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

Json idOrNull(const Json& record) {
    if (!record.is_object())
        return Json();
    const auto it = record.find("id");
    // Copied with its JSON type, so a numeric id stays a number when it is sent back.
    return it == record.end() ? Json() : *it;
}

std::vector<Choice> classChoices(const Json& classes) {
    std::vector<Choice> choices;
    if (!classes.is_array())
        return choices;
    choices.reserve(classes.size());
    // Entries that are not objects are skipped, so an index into the choices need not be the index
    // in `classes`.
    for (const Json& c : classes)
        if (c.is_object())
            choices.push_back({classLabel(c), idOrNull(c)});
    return choices;
}

void putEdited(Json& payload, const Json& record, const char* key, Json value, bool touched) {
    // An empty object is treated as an add form too.
    if (touched || !record.is_object() || record.empty()) {
        payload[key] = std::move(value);
        return;
    }
    const auto it = record.find(key);
    // A stored null is copied as null. When the record lacks the key, the payload is left alone,
    // including a value already under that key.
    if (it != record.end())
        payload[key] = *it;
}

} // namespace RecordFields
