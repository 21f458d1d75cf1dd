#pragma once

#include "core/json/Json.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// The one reading of each kind of value a person types, into a form's field or an import's cell:
// every form and every import reads the kind through here, so that what one refuses the other
// refuses too, and what a form sends is the value it read. A text is read trimmed; a blank text
// is neither read nor refused (a default or a required field is the caller's rule).
class ValueReader final {
public:
    ValueReader() = delete;

    // How a text read: its value, blank, or refused with the reason a field shows under itself.
    template <typename T> struct Reading {
        std::optional<T> value;
        bool blank = false;
        QString problem; // "" when read or blank

        bool ok() const { return value.has_value(); }
    };

    // The largest amount taken: 11 digits of whole rupees, ₹99,999,999,999.99, whose paise a
    // double still holds exactly.
    static constexpr qint64 maxPaise = 9'999'999'999'999;

    // Rupees to the paisa, as whole paise: digits with at most two decimals ("1500", "1500.5",
    // "0.05", ".5") and an optional sign; the whole rupees may be grouped by commas in threes
    // ("1,250,000") or the Indian way ("12,50,000"). Refused: exponents ("1e3"), currency
    // ("Rs. 450", "₹450"), letters, spaces inside, more than two decimals, amounts above
    // maxPaise, and a comma that could be a decimal comma ("12,50"). Whether a sign or zero is
    // allowed is the field's rule.
    static Reading<qint64> amount(const QString& text);
    // The check of a form's amount field, "" when it passes: a blank text passes (whether it is
    // required is the form's rule), as does an amount of at least `least`. A text without a digit,
    // or an amount below `least`, gets the form's own `message` (the reader's reason when
    // `message` is empty); other refusals ("1e5", "12,50", an amount above the ceiling) get the
    // reader's reason.
    enum class Least { aboveZero, zeroOrMore };
    static QString amountProblem(const QString& text, Least least, const QString& message = {});
    // The amount a form sends for a text its check passed: the rupees of the whole paise read,
    // std::nullopt for a blank or refused text.
    static std::optional<double> rupees(const QString& text);

    // The JSON number a form or an import sends for a value it read: a whole value as an integer
    // (85000, never 85000.0), any other as a real (2400.5); not-a-number and infinities as null.
    static Json sent(double value);
    // The amount of a text as rupees(), as sent(); std::nullopt for a blank or refused text.
    static std::optional<Json> rupeesSent(const QString& text);

    // The largest decimal taken (nine whole digits).
    static constexpr double maxDecimal = 999'999'999.0;
    // A decimal number that is not money (marks, a weight): digits with an optional point and
    // sign ("80", "32.5", ".5", "-1"), at most nine whole digits and six decimals. Refused:
    // exponents ("1e3"), thousands separators ("1,000"), a decimal comma ("12,50", with its own
    // reason), letters, "nan" and "inf". Whether a sign or zero is allowed is the field's rule.
    static Reading<double> decimal(const QString& text);

    // A whole count of 0 or more in digits, at most nine ("00042" is 42).
    static Reading<qint64> count(const QString& text);
    // A mobile number: at least 10 digits, written with digits and only a leading "+", spaces,
    // "-" and brackets besides. The value is the trimmed text.
    static Reading<QString> mobile(const QString& text);
    // A real day written yyyy-MM-dd within the date picker's days (1970-01-01 to 2100-01-01).
    static Reading<QDate> date(const QString& text);
    // The check of a form's date field, "" when it passes: a blank text passes (whether it is
    // required is the form's rule); any other text must read as date(), else the reader's reason
    // after the field's name ("Date of Birth: Enter a real date as YYYY-MM-DD, …").
    static QString dateProblem(const QString& text, const QString& field);
    // The checks of a form's start and end dates: each as dateProblem, then an end before the start
    // is refused under the end with `orderMessage`.
    struct RangeProblems {
        QString start;
        QString end;
        bool ok() const { return start.isEmpty() && end.isEmpty(); }
    };
    static RangeProblems dateRangeProblems(const QString& start, const QString& end,
                                           const QString& startField, const QString& endField,
                                           const QString& orderMessage);
    // A year of four digits from firstYear to lastYear.
    static Reading<int> year(const QString& text);
    // One of `allowed`, matched ignoring case; the value is the entry as `allowed` spells it.
    static Reading<QString> choice(const QString& text, const QStringList& allowed);

    static constexpr int firstYear = 1000;
    static constexpr int lastYear = 2100;
};
