#pragma once

#include "core/json/Json.h"

#include <QString>
#include <QStringList>

#include <optional>

// The registry's fee pill, the fee summary and the quick fee collection of one student. Amounts
// the record does not hold are unknown and shown as "—"; none is invented.
class StudentFees final {
public:
    StudentFees() = delete;

    // The registry's fee pill: "—" when unknown, "Paid" at 0 or less, else "₹" and the amount
    // rounded to a whole number.
    static QString pillText(std::optional<double> pending);
    static bool isDue(std::optional<double> pending) { return pending && *pending > 0; }

    struct Summary {
        std::optional<double> total;
        std::optional<double> paid;
        std::optional<double> discount;
        std::optional<double> pending;
        bool showsDiscount = false; // a discount above 0
        bool canCollect = false;    // something is pending
    };
    // total from the record, pending as the row gives it, paid = total − pending kept within 0 and
    // total (0 for a total below 0); unknown when the total or the pending amount is.
    static Summary summary(const Json& student, std::optional<double> pending);
    // "₹" and two decimals; "—" for an unknown amount.
    static QString money(std::optional<double> amount);

    static const QStringList& paymentModes();

    // The amount field at opening: the pending amount with two decimals when above 0, else empty.
    static QString initialAmount(std::optional<double> pending);
    // "" when the amount text reads (ValueReader::amount) as an amount above 0, else the message
    // shown under the field.
    static QString checkAmount(const QString& amountText);
    // The information line: "Student: <name> (Adm: <adm>) • Pending: ₹<pending>".
    static QString infoLine(const QString& name, const Json& student, std::optional<double> pending);

    // Why this student cannot be charged ("" when it can): a payment needs the student's id or
    // admission number.
    static QString chargeRefusal(const Json& student);

    // The payment request, keys in this order: "student_admission_no" (null when missing),
    // "student_name", "amount", "due_amount" (to the paisa, as the dialog shows it),
    // "paid_amount", "balance_amount" (due − amount kept within 0 and 999999; null when the due
    // amount is unknown), "payment_mode", "fee_type"
    // ("Tuition Fee"), "remarks" (trimmed note), "receipt_number", "student_id" (as stored).
    static Json collectionBody(const Json& student, const QString& name, double amount,
                               std::optional<double> due, const QString& mode, const QString& note,
                               const QString& receiptNumber);

    static QString successText(double amount, const QString& name, const QString& mode);
    static QString failureText(const QString& message);
};
