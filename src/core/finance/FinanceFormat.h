#pragma once

#include "core/json/Json.h"

#include <QDate>
#include <QString>

// How the finance pages write amounts, dates and the values the server sends.
class FinanceFormat final {
public:
    FinanceFormat() = delete;

    // A number as it is, or a text holding one; 0 when missing or unreadable.
    static double amount(const Json& value);
    // An amount with two decimals and Indian grouping, without the rupee sign: 1234.5 gives
    // "1,234.50", -98765.4 gives "-98,765.40"; missing or unreadable gives "0.00".
    static QString currency(const Json& value);
    static QString currency(double value);
    // Money with Indian grouping: "₹1,50,000.00", "-₹2,500.00"; "—" for a value that is no number.
    static QString rupees(double value);
    // Money without grouping: "₹1500.00", "-₹250.50"; "—" for a value that is no number.
    static QString plainRupees(double value);
    // An amount that comes in (`income`) or goes out, signed by its flow: "+₹1,500.00",
    // "-₹1,500.00" (an outgoing 0 is "-₹0.00"); a value that is present but no number is "—".
    static QString signedRupees(const Json& value, bool income);
    // A date as "dd Mon yyyy" ("05 Apr 2025") from "2025-04-05", "20250405" or a date-time text
    // (the date's own fields, no zone conversion); a text that is no date is answered unchanged;
    // missing gives "".
    static QString date(const Json& value);
    static QString date(const QDate& value);
    // A value as text: a text unchanged, an integer in digits, a real in its shortest form with
    // ".0" when whole, true/false; missing gives `missing`.
    static QString valueText(const Json& value, const QString& missing = QString());
    // A preset key as the period pill shows it: "this_session" gives "THIS SESSION".
    static QString presetCaption(const QString& preset);
};
