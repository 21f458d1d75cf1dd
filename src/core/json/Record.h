#pragma once

#include "core/json/Json.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <string_view>

// Readers for server records, tolerant of the different shapes the server sends.
//
// Fields are named by an ordered list of alternative keys: the first key whose value is present
// and not null wins, e.g. Record::text(student, {"admission_number", "admission_no"}). A record
// that is not an object has no fields. Nothing here throws.
//
//   value(record, keys)   the field itself, or a null value
//   text(record, keys)    the field as display text; "—" (or the given fallback) when missing,
//                         null or blank (textOf(value) does the same for a value in hand)
//   textAsSent(record, key)  a text field exactly as sent, blank included; the fallback only when
//                         missing or null
//   id(value)             an id as text: 12 -> "12", 12.0 -> "12", "A7" -> "A7"; "" when none
//   sameId(a, b)          ids compared as text; a missing id equals nothing
//   number(value)         a number or numeric text as double; std::nullopt otherwise
//   wholeNumber(value)    a JSON number cut to its whole part; 0 otherwise (numeric text too)
//   shared(owner, key, empty)  a member of a shared record, sharing it, when it has empty's type
//   flag(value)           true for true, 1 and "1"/"true"; false otherwise
class Record final {
public:
    Record() = delete;

    using Keys = std::initializer_list<std::string_view>;

    // The value under the first of `keys` that holds a non-null value; a shared null value when
    // none does. The reference stays valid as long as `record` does.
    static const Json& value(const Json& record, Keys keys);
    static const Json& value(const Json& record, std::string_view key);

    // Display text of a value: text as it is, integers in digits, other numbers as reals
    // ("12.5", "5.0"), booleans as "true"/"false", lists and objects as compact JSON.
    // Null, an empty text and a text of white space only answer `fallback`.
    static QString textOf(const Json& value, const QString& fallback = QStringLiteral("—"));
    static QString text(const Json& record, Keys keys, const QString& fallback = QStringLiteral("—"));
    static QString text(const Json& record, std::string_view key,
                        const QString& fallback = QStringLiteral("—"));

    // Like text(), but a text value answers as sent, an empty or blank one included: only a missing
    // or null field answers `fallback`.
    static QString textAsSent(const Json& record, std::string_view key,
                              const QString& fallback = QStringLiteral("—"));

    // An id as text: text kept unchanged, integers in digits, whole floats without ".0". Null,
    // booleans, lists and objects have no id ("").
    static QString id(const Json& value);
    // The record's id under `keys` (default "id").
    static QString idOf(const Json& record, Keys keys = {"id"});
    // True when both ids are present and their texts are equal (12, 12.0 and "12" are the same id).
    static bool sameId(const Json& a, const Json& b);

    // A number, or a text that holds one (white space around it allowed); std::nullopt for
    // anything else, including not-a-number and infinite values.
    static std::optional<double> number(const Json& value);
    static std::optional<double> number(const Json& record, Keys keys);

    // A JSON number cut to its whole part (toward zero); 0 for anything else, numeric text included,
    // and for a number beyond qint64's range.
    static qint64 wholeNumber(const Json& value);
    static qint64 wholeNumber(const Json& record, std::string_view key);

    // The member under `key` of the shared `owner`, sharing the owner's lifetime, when it has the
    // type of `empty` (a list, an object...); otherwise a shared copy of `empty`. A null or
    // non-object owner has no members.
    static JsonPtr shared(const JsonPtr& owner, std::string_view key, const Json& empty);

    // A yes/no field: true, 1, 1.0, "1" and "true" (any case, white space around it allowed) are
    // true; everything else, missing included, is false.
    static bool flag(const Json& value);
    static bool flag(const Json& record, Keys keys);
};
