#pragma once

#include "core/json/Record.h"

#include <QString>

#include <optional>
#include <string_view>

// Readers shared by the fee pages, dialogs and exports. A value that is missing (absent, null or
// blank text) is never replaced by an invented one: readers answer "" or std::nullopt, tables show
// missing() and exports write an empty cell.
class FeeFields final {
public:
    FeeFields() = delete;

    // What a table shows for a missing value.
    static QString missing() { return QStringLiteral("—"); }

    // The member `key` when it is a record (an object), else nullptr.
    static const Json* object(const Json& record, std::string_view key);
    // Text of the first present key; "" when none is present.
    static QString text(const Json& record, Record::Keys keys);
    // The value's text; "" when missing.
    static QString textOf(const Json& value);
    // "first_name" + " " + "last_name", trimmed; "" when both are missing.
    static QString joinedName(const Json& person);
    // A whole number, or a text holding one (white space around it allowed); std::nullopt
    // otherwise (fractions, other texts, null).
    static std::optional<qint64> wholeNumber(const Json& value);
    // A whole number from typed text; std::nullopt when the text holds none.
    static std::optional<qint64> wholeNumber(const QString& text);

    // "₹" and two decimals; missing() for std::nullopt.
    static QString money(std::optional<double> amount);

    // Export cells: an empty cell for a missing value. A text cell is quoted (inner quotes
    // doubled); a number cell is bare when the value is a number or a text holding one in number
    // form, and quoted otherwise.
    static QString textCell(const Json& value);
    static QString textCell(const QString& text);
    static QString numberCell(const Json& value);

    // An edit body: the record's stored "id" first (when it has one), then `body`'s members in order.
    static Json withRecordId(const Json& record, const Json& body);
};
