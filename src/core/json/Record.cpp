/*
 * Reads single fields out of loosely typed JSON records and turns them into display text, ids,
 * numbers and flags. Lookups by key go through value(), which answers a shared null when nothing
 * fits; the converter for one value then maps that null to its own empty answer (a fallback, "",
 * nullopt, 0 or false), so the keyed readers need no branch for a missing field. shared() instead
 * looks the member up itself, since it has to check the type and tie the member to its owner.
 */
#include "core/json/Record.h"

#include "core/utils/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

// value() hands this out by reference, so the null has to outlive the call; a local one would
// dangle.
const Json& nullJson() {
    static const Json null;
    return null;
}

// Walks the members and compares keys as views, so a lookup builds no std::string. The pointer
// aims into `record`; nullptr stands for an absent key and for a non-object alike.
const Json* findKey(const Json& record, std::string_view key) {
    if (!record.is_object())
        return nullptr;
    for (const auto& [k, v] : record.get_ref<const Json::object_t&>()) {
        if (k == key)
            return &v;
    }
    return nullptr;
}

std::string_view trimmed(std::string_view s) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

std::optional<double> parseNumber(std::string_view s) {
    s = trimmed(s);
    // std::from_chars takes no leading plus, so "+5" is cut to "5". Before a second sign the plus
    // stays and the parse fails; otherwise "+-5" would read as -5.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+')
        s.remove_prefix(1);
    if (s.empty())
        return std::nullopt;
    double out = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text has to be one finite number: "12abc" stops short of the end, "1e999" reports
    // out of range, and "inf" parses but is not finite.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(out))
        return std::nullopt;
    return out;
}

} // namespace

const Json& Record::value(const Json& record, Keys keys) {
    for (const auto key : keys) {
        const Json* v = findKey(record, key);
        if (v && !v->is_null())
            return *v;
    }
    return nullJson();
}

const Json& Record::value(const Json& record, std::string_view key) {
    // The braces select the Keys overload; a bare `key` would call this method again without end.
    return value(record, {key});
}

QString Record::textOf(const Json& value, const QString& fallback) {
    QString out;
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return fallback;
    case Json::value_t::string:
        out = QString::fromStdString(value.get_ref<const std::string&>());
        break;
    case Json::value_t::boolean:
        out = value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        out = NumberFormat::number(value);
        break;
    default:
        // The replace handler puts a substitute character for invalid UTF-8, where the default one
        // throws.
        out = QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
        break;
    }
    // Trimming only decides whether the text is blank: " A " is returned with its spaces.
    return out.trimmed().isEmpty() ? fallback : out;
}

QString Record::text(const Json& record, Keys keys, const QString& fallback) {
    return textOf(value(record, keys), fallback);
}

QString Record::text(const Json& record, std::string_view key, const QString& fallback) {
    return textOf(value(record, {key}), fallback);
}

QString Record::textAsSent(const Json& record, std::string_view key, const QString& fallback) {
    const Json& v = value(record, key);
    if (v.is_string())
        return QString::fromStdString(v.get_ref<const std::string&>());
    return textOf(v, fallback);
}

QString Record::id(const Json& value) {
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string&>());
    if (value.is_number_integer())
        return NumberFormat::number(value);
    if (value.is_number_float()) {
        const double d = value.get<double>();
        return std::isfinite(d) ? NumberFormat::wholeOrReal(d) : QString();
    }
    return {};
}

QString Record::idOf(const Json& record, Keys keys) {
    return id(value(record, keys));
}

bool Record::sameId(const Json& a, const Json& b) {
    const QString idA = id(a);
    // Without the empty check two records lacking an id would count as the same one.
    return !idA.isEmpty() && idA == id(b);
}

std::optional<double> Record::number(const Json& value) {
    if (value.is_number()) {
        const double d = value.get<double>();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (value.is_string())
        return parseNumber(value.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<double> Record::number(const Json& record, Keys keys) {
    return number(value(record, keys));
}

qint64 Record::wholeNumber(const Json& value) {
    // Has to come before the integer check, which is true for unsigned numbers as well: a value
    // above qint64's maximum would wrap there instead of giving 0.
    if (value.is_number_unsigned()) {
        const auto n = value.get<quint64>();
        return n <= static_cast<quint64>(std::numeric_limits<qint64>::max()) ? static_cast<qint64>(n) : 0;
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        // The range check also turns away not-a-number and the infinities.
        const double d = std::trunc(value.get<double>());
        // 2^63 is exact as a double, while qint64's maximum, 2^63 - 1, is not and would round up
        // to it. Hence the strict upper bound; -2^63 itself still fits.
        constexpr double kLimit = 9223372036854775808.0; // 2^63
        return d >= -kLimit && d < kLimit ? static_cast<qint64>(d) : 0;
    }
    return 0;
}

qint64 Record::wholeNumber(const Json& record, std::string_view key) {
    return wholeNumber(value(record, key));
}

JsonPtr Record::shared(const JsonPtr& owner, std::string_view key, const Json& empty) {
    if (owner) {
        const Json* member = findKey(*owner, key);
        // The pointer aims at the member but counts as a holder of the whole owner, so nothing is
        // copied and the full tree stays in memory as long as the member is held.
        if (member && member->type() == empty.type())
            return JsonPtr(owner, member);
    }
    return std::make_shared<const Json>(empty);
}

bool Record::flag(const Json& value) {
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() == 1.0;
    if (value.is_string()) {
        const QString s = QString::fromStdString(value.get_ref<const std::string&>()).trimmed();
        return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

bool Record::flag(const Json& record, Keys keys) {
    return flag(value(record, keys));
}
