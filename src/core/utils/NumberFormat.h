#pragma once

#include "core/json/Json.h"

#include <QString>

// The one formatter for money and numbers shown or exported by the client.
//
// Rounding is decimal: a value is first taken as its shortest round-trip decimal text (1.005 is
// "1.005", not 1.00499999...), then rounded half away from zero (0.125 -> "0.13", -2.5 -> "-3").
// A result that rounds to zero never carries a minus sign.
class NumberFormat final {
public:
    NumberFormat() = delete;

    enum class Grouping {
        None,  // 1234567.89
        Indian // 12,34,567.89 (last three digits, then pairs)
    };

    // "₹" and two decimals: money(1234567.891) == "₹1234567.89",
    // money(1234567.891, Grouping::Indian) == "₹12,34,567.89", money(-5) == "-₹5.00";
    // other fixed decimals where a screen shows them: money(-1500, Grouping::Indian, 0) == "-₹1,500".
    // The minus always stands before the rupee sign. Not-a-number and infinities answer "—".
    static QString money(double amount, Grouping grouping = Grouping::None, int decimals = 2);

    // Money in its shortest form, for the screens that show it unformatted: a whole amount whole
    // whatever the server's number type (moneyReal(5000) == "₹5000", never "₹5000.0"), another in
    // the real's shortest form (moneyReal(1234.5) == "₹1234.5"). A negative amount takes money()'s
    // form: moneyReal(-2500) == "-₹2500.00". Not-a-number and infinities answer "—".
    static QString moneyReal(double amount);

    // Money as the amount's text was sent, for the screens that show it unformatted:
    // moneyText("1500") == "₹1500", moneyText("4,500.00") == "₹4,500.00". A text that reads as a
    // negative number takes money()'s form ("-50" gives "-₹50.00"); any other text that starts
    // with a minus has it before the sign ("-4,500" gives "-₹4,500"). A text that spells
    // not-a-number, an infinity or a number out of range ("NaN", "inf", "1e309") answers "—".
    static QString moneyText(const QString& text);

    // Fixed decimals without the rupee sign: decimal(2.675) == "2.68", decimal(-0.001) == "0.00".
    // Not-a-number and infinities answer "—".
    static QString decimal(double value, int decimals = 2, Grouping grouping = Grouping::None);

    // A real in its shortest form, whole reals with ".0": 5.0 -> "5.0", 5.5 -> "5.5",
    // 0.1 + 0.2 -> "0.30000000000000004", 1e21 -> "1e+21", 1.5e-7 -> "1.5e-7", NaN -> "NaN",
    // infinities -> "Infinity" / "-Infinity".
    static QString real(double value);

    // A JSON number as every screen shows it, whatever the server's number type: a whole value in
    // digits ("5" for 5 and for 5.0), another through real() ("5.25"). Other values answer an
    // empty text.
    static QString number(const Json& value);

    // A whole real as integer digits without exponent or ".0" (12.0 -> "12", 1e20 ->
    // "100000000000000000000"); other reals as real(). Used where ids arrive as floats.
    static QString wholeOrReal(double value);
};
