#pragma once

#include "core/json/Json.h"

#include <QString>
#include <QStringList>

#include <vector>

// The fee collection dialog without its widgets: choices, the proposed amount, the student look-up,
// the checks and the request body.
class FeeCollectionForm final {
public:
    struct Choice {
        QString label;
        QString value;
    };
    static const QStringList& feeHeads();             // "Tuition Fee" first
    static const std::vector<Choice>& paymentModes(); // "Cash" first

    // The typed values, as the fields hold them.
    struct Values {
        QString student;
        QString feeHead = QStringLiteral("Tuition Fee");
        QString due = QStringLiteral("5000");
        QString fine = QStringLiteral("0");
        QString discount = QStringLiteral("0");
        QString amount = QStringLiteral("5000");
        QString paymentMode = QStringLiteral("Cash"); // the value sent
        QString remarks;
    };

    // The student the typed text names in the store's list: a student whose admission number
    // ("admission_number", else "admission_no") equals the text ignoring case, else the only
    // student whose full name equals it exactly.
    struct Student {
        enum class Match { Found, Unknown, Ambiguous };
        Match match = Match::Unknown;
        QString admissionNumber;
        QString name;
        // The id of a student admitted on this computer whose admission has not reached the server
        // ("loc_…"); null otherwise. The fee names it, so that it goes out under the server's id.
        Json localId;
    };
    static Student resolveStudent(const Json& students, const QString& typed);

    // Due + fine − discount in whole paise, clamped to 0 … 999999, as the amount field shows it:
    // "5050.00" inside the range, "0" or "999999" at a bound. Texts ValueReader refuses count as 0.
    static QString proposedAmount(const QString& due, const QString& fine, const QString& discount);

    struct Errors {
        QString student;
        QString due;
        QString fine;
        QString discount;
        QString amount;
        bool ok() const {
            return student.isEmpty() && due.isEmpty() && fine.isEmpty() && discount.isEmpty() &&
                   amount.isEmpty();
        }
    };
    // Every amount is read by ValueReader::amount ("1e3", "12,50" or an amount above its ceiling
    // are refused, never sent as another number). A blank fine or discount counts as 0; otherwise
    // each is not negative, and the discount is not above the due.
    static Errors validate(const Values& values, const Student& student);

    // "student_admission_no", "student_name", "amount", "due_amount", "fine_amount",
    // "discount_amount", "paid_amount", "balance_amount", "payment_mode", "fee_type", "remarks",
    // "receipt_number". Amounts are whole paise; the balance is due + fine − discount − paid,
    // never below 0.
    static Json payload(const Values& values, const Student& student, const QString& receiptNumber);

    // "Fee payment of ₹5000.0 recorded successfully!"
    static QString successText(double amount);
    static QString failureFallback() { return QStringLiteral("Collection failed"); }
};
