/*
 * Reads a stored fee receipt into typed fields and words it for tables, the receipt view, printing
 * and voiding. Different key names for the same value are settled here, so the text methods work
 * on the fields alone. Reading fills the amounts first, then the balance, then the status, because
 * each depends on the one before. The search key is made straight from the record, without a full
 * read, since it is needed for whole lists.
 */
#include "core/fees/FeeReceipt.h"

#include "core/fees/FeeFields.h"
#include "core/fees/FeeStatus.h"
#include "core/json/RecordFields.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/NumberFormat.h"
#include "core/utils/Paise.h"

#include <algorithm>

// The order matters: a body made by FeeCollectionForm holds the paid sum in "amount", so
// "due_amount" has to be tried first.
const Json& FeeReceipt::dueValue(const Json& record) {
    return Record::value(record, {"due_amount", "amount", "total_amount"});
}
const Json& FeeReceipt::discountValue(const Json& record) {
    return Record::value(record, {"discount_amount", "discount"});
}
const Json& FeeReceipt::fineValue(const Json& record) {
    return Record::value(record, {"fine_amount", "fine"});
}
const Json& FeeReceipt::paidValue(const Json& record) {
    return Record::value(record, {"paid_amount", "amount_paid"});
}
const Json& FeeReceipt::balanceValue(const Json& record) {
    return Record::value(record, {"balance_amount"});
}

double FeeReceipt::balanceOf(double due, double fine, double discount, double paid) {
    // Whole paise avoid leftovers of binary fractions. Due 0.10 plus fine 0.20 less paid 0.30 is
    // exactly 0 here, while in doubles a tiny positive rest would remain and read would call the
    // receipt Partial. An overpayment gives 0, not a negative balance.
    const qint64 balance = Paise::of(due) + Paise::of(fine) - Paise::of(discount) - Paise::of(paid);
    return Paise::rupees(std::max<qint64>(0, balance));
}

namespace {

// A value's text appended to `out`: strings as they are, other present values as display text.
void appendText(std::string& out, const Json& v) {
    if (v.is_string())
        out += v.get_ref<const std::string&>();
    else if (!v.is_null())
        out += Record::textOf(v, QString()).toStdString();
}

void appendText(std::string& out, const Json& record, std::string_view key) {
    appendText(out, Record::value(record, key));
}

} // namespace

// The key is the student's name, a separator and the receipt number, all in lower case; a record
// that is not an object gets an empty key.
QString FeeReceipt::searchKey(const Json& record) {
    if (!record.is_object())
        return {};
    // One pass over the members: this runs for every receipt of a new list.
    const Json* student = nullptr;
    const Json* studentName = nullptr;
    const Json* receipt = nullptr;
    for (const auto& [k, v] : record.get_ref<const Json::object_t&>()) {
        // Null members are treated as absent, so a null "student" still lets "student_name" be
        // used.
        if (v.is_null())
            continue;
        if (k == "student")
            student = &v;
        else if (k == "student_name")
            studentName = &v;
        else if (k == "receipt_number")
            receipt = &v;
    }
    std::string key;
    // Reserving room up front spares most keys from growing step by step.
    key.reserve(48);
    // An object in "student" wins over "student_name"; a "student" of any other type is ignored.
    if (student && student->is_object()) {
        appendText(key, *student, "first_name");
        key += ' ';
        appendText(key, *student, "last_name");
    } else if (studentName) {
        appendText(key, *studentName);
    }
    // The separator stops a search from matching across the two parts: for "ana" with receipt
    // "12", typing "a1" finds nothing. It is written even when there is no receipt number.
    key += '\x1f';
    if (receipt)
        appendText(key, *receipt);
    // ASCII letters are lowered in place, and a key with nothing else skips UTF-8 decoding and the
    // slower Unicode toLower. Bytes from 0x80 up belong to longer UTF-8 characters and are left
    // alone until the whole key is decoded.
    bool ascii = true;
    for (char& c : key) {
        // The cast is needed because char may be signed, in which case such bytes are negative and
        // the test would never hold.
        if (static_cast<unsigned char>(c) >= 0x80)
            ascii = false;
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return ascii ? QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()))
                 : QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())).toLower();
}

FeeReceipt FeeReceipt::read(const Json& record) {
    FeeReceipt r;
    if (const Json* student = FeeFields::object(record, "student")) {
        r.studentName = FeeFields::joinedName(*student);
        // Inside a student object the joined first and last name is preferred, then "name".
        if (r.studentName.isEmpty())
            r.studentName = FeeFields::text(*student, {"name"});
        r.admissionNumber = FeeFields::text(*student, {"admission_number", "admission_no"});
    } else {
        r.studentName = FeeFields::text(record, {"student_name"});
    }
    // The receipt's own members are a fallback, used when the student object is missing or carries
    // no number.
    if (r.admissionNumber.isEmpty())
        r.admissionNumber =
            FeeFields::text(record, {"admission_no", "student_admission_no", "admission_number"});
    if (const Json* cls = FeeFields::object(record, "school_class"))
        r.className = FeeFields::text(*cls, {"name", "class_name"});
    if (r.className.isEmpty())
        r.className = FeeFields::text(record, {"class_name"});
    r.receiptNumber = FeeFields::text(record, {"receipt_number"});
    r.paymentMode = FeeFields::text(record, {"payment_mode", "payment_method", "mode"});
    r.remarks = FeeFields::text(record, {"remarks"});
    r.createdAt = FeeFields::text(record, {"created_at"});
    r.pending = RecordFields::isPending(record);
    // A missing amount stays empty instead of becoming 0, so it can be shown as "—" and does not
    // enter the balance.
    r.due = Record::number(dueValue(record));
    r.discount = Record::number(discountValue(record));
    r.fine = Record::number(fineValue(record));
    r.paid = Record::number(paidValue(record));
    // A stored balance is taken before a computed one. Without it both due and paid must be known,
    // while a missing fine or discount counts as 0: due 5000 and paid 3000 give 2000.
    const Json& stored = balanceValue(record);
    if (!stored.is_null())
        r.balance = Record::number(stored);
    else if (r.due && r.paid)
        r.balance = balanceOf(*r.due, r.fine.value_or(0), r.discount.value_or(0), *r.paid);

    // Cancelled is tested first, or a voided receipt with nothing left to pay would read as Paid.
    // Next the balance overrules the text: "Paid" with 2000 outstanding becomes Partial. The text
    // decides only when there is no balance, and any other text leaves the status at its initial
    // value.
    const QString status = FeeFields::text(record, {"status"});
    if (FeeStatus::isCancelled(status))
        r.status = Status::Cancelled;
    else if (r.balance)
        r.status = *r.balance > 0 ? Status::Partial : Status::Paid;
    else if (status.compare(QLatin1String("Paid"), Qt::CaseInsensitive) == 0)
        r.status = Status::Paid;
    else if (status.compare(QLatin1String("Partial"), Qt::CaseInsensitive) == 0)
        r.status = Status::Partial;
    return r;
}

QString FeeReceipt::statusText(Status status) {
    switch (status) {
    case Status::Paid:
        return QStringLiteral("Paid");
    case Status::Partial:
        return QStringLiteral("Partial");
    case Status::Cancelled:
        return QStringLiteral("Cancelled");
    // Unknown ends in the empty text below, which shown turns into "—".
    case Status::Unknown:
        break;
    }
    return {};
}

QString FeeReceipt::shown(const QString& value) const {
    return value.isEmpty() ? FeeFields::missing() : value;
}

QString FeeReceipt::collectedDate() const {
    return AppDateUtils::formatDateTime(createdAt, FeeFields::missing());
}

// Differs from printedAmount in its format: moneyReal writes 5000 as "₹5000.0", money as
// "₹5000.00".
QString FeeReceipt::receiptAmount() const {
    return paid ? NumberFormat::moneyReal(*paid) : FeeFields::missing();
}

QString FeeReceipt::printedAmount() const {
    return paid ? NumberFormat::money(*paid) : FeeFields::missing();
}

QString FeeReceipt::receiptSubtitle() const {
    return QStringLiteral("Receipt #") + shown(receiptNumber) + QStringLiteral(" • Paid via ") +
           shown(paymentMode);
}

std::vector<std::pair<QString, QString>> FeeReceipt::receiptRows() const {
    // The pending note is added after the missing mark is filled in, so a waiting receipt with an
    // unknown status reads "— (Pending Sync)".
    QString statusShown = shown(statusText(status));
    if (pending)
        statusShown += QStringLiteral(" (Pending Sync)");
    return {
        {QStringLiteral("Student Name"), shown(studentName)},
        {QStringLiteral("Receipt Number"), shown(receiptNumber)},
        {QStringLiteral("Payment Mode"), shown(paymentMode)},
        {QStringLiteral("Receipt Status"), statusShown},
        {QStringLiteral("Transaction Date"), collectedDate()},
    };
}

QString FeeReceipt::printText() const {
    return QStringLiteral("Receipt ") + shown(receiptNumber) + QStringLiteral(" sent to printer.");
}

QString FeeReceipt::printedText() const {
    return QStringLiteral("Sent Receipt ") + shown(receiptNumber) + QStringLiteral(" to printer.");
}

// Only the wording is made here; the receipt's status is not changed.
QString FeeReceipt::voidQuestion() const {
    return QStringLiteral("Are you sure you want to void receipt \"") + shown(receiptNumber) +
           QStringLiteral("\"? This entry will be cancelled locally and server sync initiated.");
}

QString FeeReceipt::voidedText() const {
    return QStringLiteral("Receipt \"") + shown(receiptNumber) + QStringLiteral("\" voided.");
}
