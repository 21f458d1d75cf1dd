#pragma once

#include "core/json/Json.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// The application's three date formats, always with English month names and AM/PM whatever the
// system's language:
//   input     "yyyy-MM-dd"            2025-01-05              sent to the server, held in fields
//   display   "dd MMM, yyyy"          05 Jan, 2025            dates shown to the user
//   date-time "dd MMM yyyy, hh:mm AM" 05 Jan 2025, 03:07 PM   moments shown, in local time
//
// The format operations take a value of any kind (none, a date-time, a date, a text, a JSON
// value or a QVariant) and never fail: a value that is no date answers its own text or the
// fallback. Texts are read by parse().
class AppDateUtils final {
public:
    AppDateUtils() = delete;

    // Any value a date may arrive in. None: std::nullopt, an invalid QDateTime/QDate, a JSON null
    // or an invalid/null QVariant. Other JSON values are read as their text (numbers in digits).
    // The constructors are implicit on purpose, so that any of these kinds can be passed directly.
    class Value final {
    public:
        Value(std::nullopt_t) {}
        Value(const QDateTime& dateTime);
        Value(const QDate& date); // the start of that day in local time
        Value(const QString& text);
        Value(const char* text);
        Value(const Json& json);
        Value(const QVariant& variant);

        bool isNone() const { return _kind == Kind::None; }
        bool isDateTime() const { return _kind == Kind::DateTime; }
        const QDateTime& dateTime() const { return _dateTime; }
        const QString& text() const { return _text; }

    private:
        enum class Kind { None, DateTime, Text };
        Kind _kind = Kind::None;
        QDateTime _dateTime;
        QString _text;
    };

    static QString inputDateFormat() { return QStringLiteral("yyyy-MM-dd"); }
    static QString displayDateFormat() { return QStringLiteral("dd MMM, yyyy"); }
    static QString displayDateTimeFormat() { return QStringLiteral("dd MMM yyyy, hh:mm AP"); }

    // "yyyy-MM-dd". A date-time keeps its own zone; a text whose part before "T" (or the whole
    // text) is already yyyy-MM-dd is answered as it is; other texts are parsed. Unreadable text:
    // the fallback when it is not empty, else the text. None and blank text: the fallback.
    static QString formatInputDate(const Value& value, const QString& fallback = QString());
    // "dd MMM, yyyy". A date-time keeps its own zone (a parsed instant is not moved into local
    // time). Unreadable text that begins with yyyy-MM-dd shows that date; other unreadable text
    // is answered unchanged. None, blank text, "null" and "—": the fallback.
    static QString formatDate(const Value& value, const QString& fallback = QStringLiteral("—"));
    // "dd MMM yyyy, hh:mm AM" in local time. Unreadable text is answered unchanged. None, blank
    // text, "null" and "—": the fallback.
    static QString formatDateTime(const Value& value, const QString& fallback = QStringLiteral("—"));
    // "yyyy-MM-dd" of the date-time's own date, without conversion to local time.
    static QString formatYmd(const QDateTime& dateTime);
    static QString formatYmd(const QDate& date);

    // Reads an ISO 8601 text: an optional sign and a year of four to six digits, month and day of
    // two digits (dashes optional); optionally "T" or a space and a time of two-digit hours with
    // optional minutes and seconds (colons optional) and a fraction after "." or ","; optionally
    // "Z"/"z" or an offset +hh, +hh:mm or +hhmm (or minus), a space allowed before it.
    // A text with a zone is an instant, answered in UTC; without one it is a local date and time.
    // Dates and times that do not exist on the calendar (2024-02-30, 25:00) do not parse. The
    // text is not trimmed.
    static std::optional<QDateTime> parse(const QString& text);

    // Date picker rules: the picker offers 1 January 1970 to 1 January 2100. It opens at the
    // field's date (trimmed and parsed), or at `today` when the text does not parse or its date
    // lies outside that range. A confirmed date is written into the field as formatInputDate.
    static QDate pickerFirstDate() { return QDate(1970, 1, 1); }
    static QDate pickerLastDate() { return QDate(2100, 1, 1); }
    static QDate pickerInitialDate(const QString& fieldText, const QDate& today);
};
