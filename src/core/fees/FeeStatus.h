#pragma once

#include "core/json/Json.h"

#include <QString>

// What a fee record's status says about money, read from one table for the portal's fee rows, the
// collection register and every total of money collected. A word is read as the server reads it:
// without regard to letter case, blanks around it ignored.
namespace FeeStatus {

enum class Standing {
    unstated, // no status ("" or "—"): asks for nothing, voids nothing
    owes,     // any word the table does not settle ("Unpaid", "Due", "Overdue", "Partial", …)
    paid,     // "Paid"
    awaiting, // "Pending": a payment proof waiting to be verified; asks for no payment
    voided,   // "Cancelled", "Canceled", "Void", "Voided", "Refunded", "Waived": counts for nothing
};

Standing standingOf(const QString& status);

// The status counts for nothing (Standing::voided): a receipt with it collected nothing, and every
// total of money collected leaves it out, whatever amounts it still carries.
bool isCancelled(const QString& status);
// The record's "status" is a text that counts for nothing.
bool isCancelled(const Json& record);
// The status reads "Paid".
bool isPaid(const QString& status);
// The fee is still owed (Standing::owes): a status that is given and that the table does not settle.
bool asksPayment(const QString& status);
// The money collected by the receipts of `receipts` (a list; anything else gives 0): the sum of
// their paid amounts (FeeReceipt::paidValue), leaving out receipts that count for nothing and items
// that are not records; an amount that is missing or not a number counts 0. Summed in whole paise.
double collectedTotal(const Json& receipts);

} // namespace FeeStatus
