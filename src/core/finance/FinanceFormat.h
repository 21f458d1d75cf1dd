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
    // "₹" directly before currency(): "₹1,50,000.00", "₹-2,500.00".
    static QString rupees(double value);
    // "₹" and two decimals without grouping: "₹1500.00", "₹-250.50".
    static QString plainRupees(double value);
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
