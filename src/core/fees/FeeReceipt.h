#pragma once

#include "core/json/Json.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// One fee receipt (a record of "fees_collections") as the collection register, the receipt dialog
// and the collections export read it. Amounts may arrive as numbers or numeric text. Nothing is
// invented: a value the record does not hold stays missing, and the status is derived from the
// values the record does hold.
class FeeReceipt final {
public:
    enum class Status { Paid, Partial, Cancelled, Unknown };

    static FeeReceipt read(const Json& record);

    // Keys read, in order of preference.
    static const Json& dueValue(const Json& record);      // "due_amount", "amount", "total_amount"
    static const Json& discountValue(const Json& record); // "discount_amount", "discount"
    static const Json& fineValue(const Json& record);     // "fine_amount", "fine"
    static const Json& paidValue(const Json& record);     // "paid_amount", "amount_paid"
    static const Json& balanceValue(const Json& record);  // "balance_amount"

    // The register's search text of a record in lower case: the student's first and last name
    // (or "student_name") and the receipt number.
    static QString searchKey(const Json& record);

    // due + fine − discount − paid, never below 0; missing fine and discount count as 0.
    static double balanceOf(double due, double fine, double discount, double paid);

    static QString statusText(Status status); // "Paid", "Partial", "Cancelled", "" for Unknown

    QString studentName;     // "" when missing
    QString admissionNumber; // "" when missing
    QString className;       // "" when missing
    QString receiptNumber;   // "" when missing
    QString paymentMode;     // "" when missing
    QString remarks;
    QString createdAt; // the stored "created_at" text, "" when missing
    std::optional<double> due;
    std::optional<double> discount;
    std::optional<double> fine;
    std::optional<double> paid;
    std::optional<double> balance; // stored, else derived from due and paid
    Status status = Status::Unknown;
    bool pending = false; // made or changed here and not yet on the server ("is_offline_pending")

    // Display texts: missing values as "—".
    QString shown(const QString& value) const;
    QString collectedDate() const; // "dd MMM yyyy, hh:mm AM" of created_at, "—" when missing
    // The receipt dialog's amount: "₹" and the shortest decimal text with ".0" for a whole
    // number (₹2500.0, ₹1234.5), a negative amount as -₹2500.00; "—" when missing.
    QString receiptAmount() const;
    // The amount paid as a printed receipt shows it: the shared money form (₹2500.00); "—" when
    // missing.
    QString printedAmount() const;

    // The receipt dialog: subtitle "Receipt #<number> • Paid via <mode>", and its five rows
    // (label, value) with the receipt's own status and collection date; a receipt still waiting
    // for the server has " (Pending Sync)" after its status.
    QString receiptSubtitle() const;
    std::vector<std::pair<QString, QString>> receiptRows() const;

    // Notifications and the void confirmation.
    QString printText() const;    // Receipt <number> sent to printer.
    QString printedText() const;  // Sent Receipt <number> to printer.
    QString voidQuestion() const; // Are you sure you want to void receipt "<number>"? …
    QString voidedText() const;   // Receipt "<number>" voided.
};
