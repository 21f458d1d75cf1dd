#pragma once

#include "core/json/Json.h"

#include <QString>

// What a fee record's status says about money. A cancelled receipt collected nothing: every total
// of money collected leaves it out, whatever amounts it still carries. A fee that is paid, waiting
// for its proof to be verified ("Pending"), cancelled or waived asks for no payment.
namespace FeeStatus {

// Exactly "Cancelled" (letter case included), the one status that voids a receipt, as the
// collection register reads it.
bool isCancelled(const QString& status);
// The record's "status" reads "Cancelled".
bool isCancelled(const Json& record);
// A status that is given and reads none of "Paid", "Pending", "Cancelled" or "Waived" (any letter
// case, blanks around it ignored, as the portal reads its fee rows): the fee is still owed. A
// missing status ("" or "—") asks for nothing.
bool asksPayment(const QString& status);
// The money collected by the receipts of `receipts` (a list; anything else gives 0): the sum of
// their paid amounts (FeeReceipt::paidValue), leaving out cancelled receipts and items that are not
// records; an amount that is missing or not a number counts 0. Summed in whole paise.
double collectedTotal(const Json& receipts);

} // namespace FeeStatus
