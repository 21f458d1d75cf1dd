/*
 * Reads and formats values for the fee code, with a missing value kept apart from a real zero.
 * Readers turn a JSON member into text or an optional number, and formatters turn those into table
 * text or export cells. All are static and keep no state.
 */
#include "core/fees/FeeFields.h"

#include "core/utils/CsvWriter.h"
#include "core/utils/NumberFormat.h"

#include <cmath>

// The pointer refers to the member inside `record`, so it must not be used after that record is
// gone.
const Json* FeeFields::object(const Json& record, std::string_view key) {
    const Json& v = Record::value(record, key);
    return v.is_object() ? &v : nullptr;
}

QString FeeFields::text(const Json& record, Record::Keys keys) {
    return Record::text(record, keys, QString());
}

QString FeeFields::textOf(const Json& value) {
    return Record::textOf(value, QString());
}

QString FeeFields::joinedName(const Json& person) {
    // The trim removes the joining space when one name is missing: only a last name "Rao" gives
    // "Rao", not " Rao".
    const QString joined = text(person, {"first_name"}) + QLatin1Char(' ') + text(person, {"last_name"});
    return joined.trimmed();
}

std::optional<qint64> FeeFields::wholeNumber(const Json& value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // A real counts when it has no fraction: 3.0 gives 3, 2.5 gives nothing. The limit of 9e15
        // lies below 2^53, where doubles still hold every whole number exactly and the cast cannot
        // overflow.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
            return static_cast<qint64>(d);
        return std::nullopt;
    }
    if (value.is_string())
        return wholeNumber(QString::fromStdString(value.get_ref<const std::string&>()));
    return std::nullopt;
}

std::optional<qint64> FeeFields::wholeNumber(const QString& text) {
    // The flag tells a typed "0" from a failure, as toLongLong returns 0 for both. Text such as
    // "12a" fails as a whole.
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString FeeFields::money(std::optional<double> amount) {
    return amount ? NumberFormat::money(*amount) : missing();
}

QString FeeFields::textCell(const Json& value) {
    if (value.is_null())
        return {};
    return CsvWriter::quote(Record::textOf(value, QString()));
}

QString FeeFields::textCell(const QString& text) {
    return text.isEmpty() ? QString() : CsvWriter::quote(text);
}

QString FeeFields::numberCell(const Json& value) {
    if (value.is_null())
        return {};
    if (value.is_number())
        return CsvWriter::field(value);
    // Text is trimmed first, so one holding only spaces gives an empty cell.
    const QString text = Record::textOf(value, QString()).trimmed();
    return text.isEmpty() ? QString() : CsvWriter::field(CsvWriter::Cell{text, true});
}

Json FeeFields::withRecordId(const Json& record, const Json& body) {
    Json result = Json::object();
    if (const Json& id = Record::value(record, "id"); !id.is_null())
        result["id"] = id;
    // The body is copied after the id, so an "id" in `body` would replace the record's own.
    for (const auto& [key, value] : body.items())
        result[key] = value;
    return result;
}
