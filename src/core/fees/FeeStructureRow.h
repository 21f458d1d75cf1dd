#pragma once

#include "core/fees/FeeNameResolver.h"
#include "core/json/Json.h"

#include <QString>

#include <optional>

// One row of the class fee structures table. Names come from the objects the server sends with a
// structure, else from its ids through the resolver; what neither gives stays "" (shown "—").
class FeeStructureRow final {
public:
    static FeeStructureRow read(const Json& record, const FeeNameResolver& names);
    // The table's search text in lower case: fee type name, fee code and class name.
    static QString searchKey(const Json& record, const FeeNameResolver& names);

    // A frequency text as a code: "monthly", "quarterly", "half_yearly", "yearly", "one_time";
    // case, "-" and " " do not matter ("Half-Yearly", "annual", "onetime" are known); "" for
    // anything else.
    static QString frequencyCode(const QString& text);
    // Installments per session: 12, 4, 2, 1, 1 for the codes above; 1 for an unknown text.
    static int installments(const QString& frequency);
    // 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 22nd, 101st, 111th …
    static QString ordinal(qint64 n);
    // The late-fine flag as the table, the edit dialog and the export read it.
    static bool fineFlag(const Json& value);

    QString className;
    QString section; // "" for all sections
    bool allSections = true;
    QString feeTypeName;
    QString feeCode;
    QString durationName;
    bool fineApplicable = false; // "fine_applicable": true, 1, or a text "1", "true" or "yes" in any case
    QString frequency;           // as stored ("frequency", else "installment_type")
    std::optional<double> amount;
    QString status;     // "status", else "Active"
    bool active = true; // status is "active" in any case

    QString totalText() const;          // ₹12000.0, -₹2500.00; "—" when missing
    QString perInstallmentText() const; // ₹1000, -₹208 (amount ÷ installments, rounded); "—" when missing
    QString dueText;                    // "10th of month", a due date, or "—"
    QString fineText;                   // ₹50 as sent, or ₹0.00
};
