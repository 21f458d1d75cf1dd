/*
 * Holds the logic of taking a fee payment, from typed text to request body. The typed student is
 * first matched against the store's list, and the result is passed to both the checks and the body
 * builder. Amounts stay text until they are read as whole paise, so sums and comparisons are
 * exact. The body builder does not check anything itself and counts refused text as 0, so the
 * checks must pass before it is called.
 */
#include "core/fees/FeeCollectionForm.h"

#include "core/fees/FeeFields.h"
#include "core/fees/FeeReceipt.h"
#include "core/json/Record.h"
#include "core/storage/LocalIds.h"
#include "core/utils/NumberFormat.h"
#include "core/utils/Paise.h"
#include "core/utils/ValueReader.h"

#include <algorithm>

const QStringList& FeeCollectionForm::feeHeads() {
    static const QStringList heads = {QStringLiteral("Tuition Fee"),   QStringLiteral("Admission Fee"),
                                      QStringLiteral("Exam Fee"),      QStringLiteral("Annual Charges"),
                                      QStringLiteral("Transport Fee"), QStringLiteral("Library Fee")};
    return heads;
}

// The first text of each pair is shown and the second is sent: choosing "Online Payment" puts
// "Online" in "payment_mode".
const std::vector<FeeCollectionForm::Choice>& FeeCollectionForm::paymentModes() {
    static const std::vector<Choice> modes = {
        {QStringLiteral("Cash"), QStringLiteral("Cash")},
        {QStringLiteral("UPI / QR Code"), QStringLiteral("UPI")},
        {QStringLiteral("Bank Transfer (NEFT/RTGS)"), QStringLiteral("Bank Transfer")},
        {QStringLiteral("Cheque"), QStringLiteral("Cheque")},
        {QStringLiteral("Online Payment"), QStringLiteral("Online")},
    };
    return modes;
}

namespace {

// The single "name" member is used only when both the first and last name are missing or blank.
QString nameOf(const Json& student) {
    const QString joined = FeeFields::joinedName(student);
    return joined.isEmpty() ? FeeFields::text(student, {"name"}) : joined;
}

// Whole paise of a typed amount; blank and refused texts count as 0.
qint64 paiseOrZero(const QString& text) {
    return ValueReader::amount(text).value.value_or(0);
}

} // namespace

namespace {

// Answers null for any id that is not a local one, which is how payload knows to leave
// "student_id" out.
Json admittedHereId(const Json& student) {
    const Json& id = Record::value(student, "id");
    return LocalIds::isLocalId(id) ? id : Json();
}

} // namespace

// Runs two passes over the list so that an admission number anywhere in it wins over a name. Blank
// text, or a list that is not an array, stays Unknown.
FeeCollectionForm::Student FeeCollectionForm::resolveStudent(const Json& students, const QString& typed) {
    Student out;
    const QString text = typed.trimmed();
    if (text.isEmpty() || !students.is_array())
        return out;
    for (const Json& s : students) {
        const QString admission = FeeFields::text(s, {"admission_number", "admission_no"}).trimmed();
        if (!admission.isEmpty() && admission.compare(text, Qt::CaseInsensitive) == 0)
            return {Student::Match::Found, admission, nameOf(s), admittedHereId(s)};
    }
    for (const Json& s : students) {
        // Unlike the admission number, the name must match in case too. The typed text has already
        // been trimmed.
        if (nameOf(s) != text)
            continue;
        // A second student with the same name ends the search with empty details, so that a
        // payment cannot go to whichever came first in the list.
        if (out.match == Student::Match::Found)
            return {Student::Match::Ambiguous, {}, {}, Json()};
        out = {Student::Match::Found, FeeFields::text(s, {"admission_number", "admission_no"}).trimmed(),
               text, admittedHereId(s)};
    }
    return out;
}

// With due "5000", fine "100" and discount "50" the total is 500000 + 10000 - 5000 = 505000 paise,
// shown as "5050.00". A discount above due plus fine gives "0".
QString FeeCollectionForm::proposedAmount(const QString& due, const QString& fine, const QString& discount) {
    const qint64 total = paiseOrZero(due) + paiseOrZero(fine) - paiseOrZero(discount);
    if (total <= 0)
        return QStringLiteral("0");
    // The comparison is in paise, so 999999 rupees is 99999900. A total exactly at the bound also
    // takes this branch and is shown without decimals.
    if (total >= Paise::of(999999))
        return QStringLiteral("999999");
    return Paise::text(total);
}

FeeCollectionForm::Errors FeeCollectionForm::validate(const Values& values, const Student& student) {
    Errors e;
    // Blank text is tested first because it also resolves to Unknown and would otherwise get the
    // message about a student not found.
    if (values.student.trimmed().isEmpty())
        e.student = QStringLiteral("Admission No is required");
    else if (student.match == Student::Match::Unknown)
        e.student = QStringLiteral("No student with this admission number or name");
    else if (student.match == Student::Match::Ambiguous)
        e.student = QStringLiteral("More than one student has this name; enter the admission number");

    if (values.due.trimmed().isEmpty())
        e.due = QStringLiteral("Due amount required");
    else
        e.due = ValueReader::amountProblem(values.due, ValueReader::Least::zeroOrMore,
                                           QStringLiteral("Invalid amount"));

    // Fine and discount: rupees; a text that is not one is refused, never sent as 0.
    const auto optionalAmount = [](const QString& text, const QString& name, QString& error) {
        // A blank text returns before the error is set, so an empty fine or discount passes as 0.
        const ValueReader::Reading<qint64> paise = ValueReader::amount(text);
        if (paise.blank)
            return qint64(0);
        // The message handed over depends on whether the text could be read as an amount: if so it
        // speaks of the sign, if not it explains the expected form.
        error = ValueReader::amountProblem(
            text, ValueReader::Least::zeroOrMore,
            paise.ok()
                ? QStringLiteral("The %1 cannot be negative").arg(name)
                : QStringLiteral("Enter the %1 in rupees as plain digits, e.g. 150 or 150.50").arg(name));
        return paise.value.value_or(0);
    };
    // Called for its error text alone; the fine has no upper limit here that depends on the due.
    optionalAmount(values.fine, QStringLiteral("fine"), e.fine);
    const qint64 discount = optionalAmount(values.discount, QStringLiteral("discount"), e.discount);
    // Compared only when both texts passed, since a refused due counts as 0 and would bring a
    // second, misleading error. A discount equal to the due is accepted: 5000 off 5000 passes.
    if (e.discount.isEmpty() && e.due.isEmpty() && discount > paiseOrZero(values.due))
        e.discount = QStringLiteral("The discount cannot be more than the due amount");

    // The amount must be above zero but is not compared with the proposed amount, so a part
    // payment passes.
    if (values.amount.trimmed().isEmpty())
        e.amount = QStringLiteral("Amount required");
    else
        e.amount = ValueReader::amountProblem(values.amount, ValueReader::Least::aboveZero,
                                              QStringLiteral("Must be > 0"));
    return e;
}

// Call this only after validate has passed, as a refused amount would go out as 0. The paid sum is
// sent twice, as "amount" and as "paid_amount".
Json FeeCollectionForm::payload(const Values& values, const Student& student, const QString& receiptNumber) {
    const double amount = Paise::rupees(paiseOrZero(values.amount));
    const double due = Paise::rupees(paiseOrZero(values.due));
    const double fine = Paise::rupees(paiseOrZero(values.fine));
    const double discount = Paise::rupees(paiseOrZero(values.discount));
    Json body = Json::object();
    // The number found by resolveStudent replaces the typed text, so a student picked by name is
    // still sent by admission number. The typed text is sent only when no number is known.
    body["student_admission_no"] =
        (student.admissionNumber.isEmpty() ? values.student.trimmed() : student.admissionNumber)
            .toStdString();
    body["student_name"] = student.name.toStdString();
    body["amount"] = amount;
    body["due_amount"] = due;
    body["fine_amount"] = fine;
    body["discount_amount"] = discount;
    body["paid_amount"] = amount;
    // Due 5000, fine 100, discount 50 and paid 3000 leave a balance of 2050.
    body["balance_amount"] = FeeReceipt::balanceOf(due, fine, discount, amount);
    body["payment_mode"] = values.paymentMode.toStdString();
    body["fee_type"] = values.feeHead.toStdString();
    body["remarks"] = values.remarks.trimmed().toStdString();
    body["receipt_number"] = receiptNumber.toStdString();
    // A student admitted here and not on the server yet is named by the local id, which becomes
    // the server's id before the fee is sent.
    if (!student.localId.is_null())
        body["student_id"] = student.localId;
    return body;
}

QString FeeCollectionForm::successText(double amount) {
    return QStringLiteral("Fee payment of ") + NumberFormat::moneyReal(amount) +
           QStringLiteral(" recorded successfully!");
}
