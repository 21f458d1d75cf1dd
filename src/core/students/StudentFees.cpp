/*
 * Turns one student's record, and the pending amount the caller passes beside it, into the fee
 * pill, the summary, the texts of the collection dialog and the payment request. The functions
 * hold no state. An unknown amount travels as an empty optional until it becomes a dash in a text
 * or null in the request. Whether something is due is decided by isDue alone, so the collect flag
 * and the prefilled amount agree.
 */
#include "core/students/StudentFees.h"

#include "core/json/Record.h"
#include "core/students/StudentRecord.h"
#include "core/utils/NumberFormat.h"
#include "core/utils/Paise.h"
#include "core/utils/ValueReader.h"

#include <algorithm>
#include <cmath>

using SR = StudentRecord;

QString StudentFees::pillText(std::optional<double> pending) {
    if (!pending)
        return QStringLiteral("—");
    // An overpaid student, with a pending amount below 0, reads the same as a settled one.
    if (*pending <= 0)
        return QStringLiteral("Paid");
    return NumberFormat::money(*pending, NumberFormat::Grouping::None, 0);
}

StudentFees::Summary StudentFees::summary(const Json& student, std::optional<double> pending) {
    Summary s;
    s.total = SR::totalFee(student);
    s.pending = pending;
    s.discount = SR::discount(student);
    // Pending 300 of 1000 gives 700 paid, pending 1200 gives 0 and pending -50 gives 1000. A total
    // below 0 is answered before the clamp, because std::clamp is undefined when its upper bound
    // lies under its lower one.
    if (s.total && s.pending)
        s.paid = *s.total < 0 ? 0.0 : std::clamp(*s.total - *s.pending, 0.0, *s.total);
    s.showsDiscount = s.discount && *s.discount > 0;
    s.canCollect = isDue(pending);
    return s;
}

QString StudentFees::money(std::optional<double> amount) {
    return amount ? NumberFormat::money(*amount) : QStringLiteral("—");
}

const QStringList& StudentFees::paymentModes() {
    static const QStringList modes{QStringLiteral("Cash"), QStringLiteral("UPI / QR"),
                                   QStringLiteral("Cheque"), QStringLiteral("Bank Transfer"),
                                   QStringLiteral("Online Gateway")};
    return modes;
}

QString StudentFees::initialAmount(std::optional<double> pending) {
    return isDue(pending) ? NumberFormat::decimal(*pending, 2) : QString();
}

QString StudentFees::checkAmount(const QString& amountText) {
    const QString text = amountText.trimmed();
    // A blank field gets its own message, so this test has to come before the amount is parsed.
    if (text.isEmpty())
        return QStringLiteral("Amount is required");
    return ValueReader::amountProblem(text, ValueReader::Least::aboveZero,
                                      QStringLiteral("Enter valid amount > 0"));
}

QString StudentFees::infoLine(const QString& name, const Json& student, std::optional<double> pending) {
    const QString adm = SR::admissionNumber(student);
    // A finite amount is rounded through Paise, the same way collectionBody derives "due_amount",
    // so the line shown and the request carry one figure. Infinity and NaN bypass that conversion.
    return QStringLiteral("Student: ") + name + QStringLiteral(" (Adm: ") +
           (adm.isEmpty() ? QStringLiteral("-") : adm) + QStringLiteral(") • Pending: ") +
           (!pending                  ? QStringLiteral("—")
            : std::isfinite(*pending) ? NumberFormat::moneyReal(Paise::rupees(Paise::of(*pending)))
                                      : NumberFormat::moneyReal(*pending));
}

QString StudentFees::chargeRefusal(const Json& student) {
    // Either identifier is enough. An admission number made only of spaces counts as none.
    if (!Record::idOf(student).isEmpty() || !SR::admissionNumber(student).trimmed().isEmpty())
        return {};
    return QStringLiteral("This student has no id or admission number yet, so no fee can be recorded.");
}

Json StudentFees::collectionBody(const Json& student, const QString& name, double amount,
                                 std::optional<double> due, const QString& mode, const QString& note,
                                 const QString& receiptNumber) {
    const QString adm = SR::admissionNumber(student);
    Json body = Json::object();
    body["student_admission_no"] = adm.isEmpty() ? Json() : Json(adm.toStdString());
    body["student_name"] = name.toStdString();
    body["amount"] = amount;
    // The due as the dialog showed it: to the paisa.
    body["due_amount"] = due ? Json(Paise::rupees(Paise::of(*due))) : Json();
    body["paid_amount"] = amount;
    // The subtraction is done on Paise values, not on the raw doubles: due 1500.50 less 500.25
    // leaves 1000.25. Paying more than is due leaves a balance of 0, never a negative one.
    body["balance_amount"] =
        due ? Json(std::clamp(Paise::rupees(Paise::of(*due) - Paise::of(amount)), 0.0, 999999.0)) : Json();
    body["payment_mode"] = mode.toStdString();
    body["fee_type"] = "Tuition Fee";
    body["remarks"] = note.trimmed().toStdString();
    body["receipt_number"] = receiptNumber.toStdString();
    body["student_id"] = SR::id(student);
    return body;
}

QString StudentFees::successText(double amount, const QString& name, const QString& mode) {
    return QStringLiteral("Payment of ") + NumberFormat::moneyReal(amount) +
           QStringLiteral(" recorded for ") + name + QStringLiteral(" via ") + mode + u'!';
}

QString StudentFees::failureText(const QString& message) {
    return message.isEmpty() ? QStringLiteral("Payment collection failed") : message;
}
