#pragma once

#include "core/json/Json.h"

#include <QString>

// One student of the defaulters register: the dues the server keeps on the student record
// ("pending_fee"); a student is overdue when that amount is above 0. Values the record does not
// hold stay "".
class PendingFeeRow final {
public:
    // `position` is the student's position in the list, counted from 0.
    static PendingFeeRow read(const Json& student, int position);

    // "pending_fee" as a decimal number; 0 when absent or unreadable.
    static double pendingAmount(const Json& student);

    QString roll;      // "roll_no"
    QString name;      // first and last name, else "name", else "Student " + (position + 1)
    QString className; // the class object's "class_name"/"name", else "class_name"
    QString section;
    QString mobile;
    QString feeHead; // "fee_head", else "pending_fee_head", else "Tuition Fee" / "All Dues Cleared"
    double amount = 0;
    bool overdue = false;

    QString amountText() const; // ₹1200.50
    QString statusText() const; // "OVERDUE" or "PAID"
};
