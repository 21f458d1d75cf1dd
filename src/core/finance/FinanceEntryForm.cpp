/*
 * Carries one income or expense entry from the opening of its dialog to the request body. forNew()
 * or forEdit() fills the fields, the dialog changes them, validate() names what is still wrong,
 * and payload() builds the body from the same fields. payload() does not run the checks itself, so
 * validate() has to come first. The kind chosen at the start decides the category key and the
 * wording of the texts.
 */
#include "core/finance/FinanceEntryForm.h"

#include "core/finance/FinanceAmount.h"
#include "core/finance/FinanceFormat.h"
#include "core/finance/FinanceRecordId.h"
#include "core/json/Record.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/Paise.h"

namespace {

bool isIncome(FinanceEntryForm::Kind kind) {
    return kind == FinanceEntryForm::Kind::Income;
}

// The lower-case form goes inside a sentence, as in "Failed to record income"; capitalWord()
// serves titles and the start of a sentence.
QString word(FinanceEntryForm::Kind kind) {
    return isIncome(kind) ? QStringLiteral("income") : QStringLiteral("expense");
}

QString capitalWord(FinanceEntryForm::Kind kind) {
    return isIncome(kind) ? QStringLiteral("Income") : QStringLiteral("Expense");
}

// Reads the value without a display fallback: a placeholder such as "—" in an input field would be
// sent back by payload() as if it were data.
QString storedText(const Json& entry, const char* key) {
    return FinanceFormat::valueText(Record::value(entry, key));
}

} // namespace

// forEdit() reads the category under this key and payload() writes it under the same one, so an
// edit returns the id to where it was found.
const char* FinanceEntryForm::categoryKey(Kind kind) {
    return isIncome(kind) ? "income_category_id" : "expense_category_id";
}

QStringList FinanceEntryForm::paymentModes(const QString& current) {
    QStringList modes{QStringLiteral("Cash"), QStringLiteral("UPI"), QStringLiteral("Bank Transfer"),
                      QStringLiteral("Cheque"), QStringLiteral("Online")};
    // The comparison is case-sensitive: a stored "cash" is not "Cash" and becomes a sixth choice,
    // so the entry's own mode can stay selected exactly as stored.
    if (!current.isEmpty() && !modes.contains(current))
        modes << current;
    return modes;
}

FinanceEntryForm FinanceEntryForm::forNew(Kind kind, const Json& categories, const QDate& today) {
    FinanceEntryForm form;
    form.kind = kind;
    // Only the first element is considered. If it has no server id, categoryId stays null even
    // when later categories have one, and validate() then asks for a choice. The array and empty
    // checks must come before the access to element 0.
    if (categories.is_array() && !categories.empty() && FinanceRecordId::serverId(categories[0]))
        form.categoryId = Record::value(categories[0], "id");
    form.date = today;
    form.paymentMode = QStringLiteral("Cash");
    return form;
}

std::vector<RecordFields::Choice> FinanceEntryForm::categoryChoices(const Json& categories) {
    std::vector<RecordFields::Choice> choices;
    if (!categories.is_array())
        return choices;
    // The id is passed on as the Json value the record holds, not as text, so a number stays a
    // number when payload() sends it.
    for (const Json& c : categories)
        if (c.is_object() && FinanceRecordId::serverId(c))
            choices.push_back(
                {Record::text(c, {"name"}, QStringLiteral("Category")), Record::value(c, "id")});
    return choices;
}

FinanceEntryForm FinanceEntryForm::forEdit(Kind kind, const Json& entry) {
    FinanceEntryForm form;
    form.kind = kind;
    form.categoryId = Record::value(entry, categoryKey(kind));
    form.title = storedText(entry, "title");
    form.amount = storedText(entry, "amount");
    // Kept before any parsing, because the date below is set only when this text can be read. An
    // entry with an unreadable date leaves date unset, and payload() then returns this value
    // unchanged.
    form.storedDate = Record::value(entry, "transaction_date");
    if (const auto when = AppDateUtils::parse(FinanceFormat::valueText(form.storedDate)))
        form.date = when->date();
    form.paymentMode = storedText(entry, "payment_mode");
    form.reference = storedText(entry, "reference_number");
    form.notes = storedText(entry, "notes");
    return form;
}

// The checks do not stop at the first failure, so the dialog can show the errors of all three
// fields at once.
FinanceEntryForm::Errors FinanceEntryForm::validate() const {
    Errors e;
    if (categoryId.is_null())
        e.category = QStringLiteral("Please select category");
    if (title.trimmed().isEmpty())
        e.title = QStringLiteral("Title is required");
    // Zero is a readable amount but not an acceptable one: "0" reads as 0 paise and gets "Enter a
    // valid amount", while an empty field gets its own message.
    const FinanceAmount::Read a = FinanceAmount::read(amount);
    if (a.reading == FinanceAmount::Reading::Empty)
        e.amount = QStringLiteral("Amount is required");
    else if (a.reading == FinanceAmount::Reading::TooManyDecimals)
        e.amount = FinanceAmount::decimalsText();
    else if (a.reading != FinanceAmount::Reading::Paise || a.paise <= 0)
        e.amount = QStringLiteral("Enter a valid amount");
    return e;
}

Json FinanceEntryForm::payload() const {
    Json body = Json::object();
    body[categoryKey(kind)] = categoryId;
    body["title"] = title.trimmed().toStdString();
    // Uses the same reader as validate(), so the amount checked is the amount sent: 150050 paise
    // go out as 1500.5.
    const FinanceAmount::Read a = FinanceAmount::read(amount);
    // Text that does not read as paise is still sent as a number: the one it holds, or 0.0 when it
    // holds none.
    body["amount"] = a.reading == FinanceAmount::Reading::Paise
                         ? Paise::rupees(a.paise)
                         : Record::number(Json(amount.trimmed().toStdString())).value_or(0.0);
    // A set date goes out as year, month and day. Without one the stored value is sent, which is
    // null for a new entry.
    body["transaction_date"] = date ? Json(AppDateUtils::formatYmd(*date).toStdString()) : storedDate;
    // An empty mode is sent as null, unlike the reference and the notes, which are sent as empty
    // text.
    body["payment_mode"] = paymentMode.isEmpty() ? Json() : Json(paymentMode.toStdString());
    body["reference_number"] = reference.trimmed().toStdString();
    body["notes"] = notes.trimmed().toStdString();
    return body;
}

QString FinanceEntryForm::recordTitle(Kind kind) {
    return QStringLiteral("Record ") + capitalWord(kind);
}

QString FinanceEntryForm::editTitle(Kind kind) {
    return QStringLiteral("Edit ") + capitalWord(kind) + QStringLiteral(" Transaction");
}

QString FinanceEntryForm::updateText(Kind kind) {
    return QStringLiteral("Update ") + capitalWord(kind) + QStringLiteral(" Transaction");
}

QString FinanceEntryForm::titleHint(Kind kind) {
    return isIncome(kind) ? QStringLiteral("e.g. Monthly Fee Collection")
                          : QStringLiteral("e.g. Staff Salary Payment");
}

QString FinanceEntryForm::referenceHint(Kind kind) {
    return isIncome(kind) ? QStringLiteral("e.g. TXN123456") : QStringLiteral("e.g. CHQ123456");
}

QString FinanceEntryForm::recordedText(Kind kind) {
    return capitalWord(kind) + QStringLiteral(" transaction recorded successfully.");
}

QString FinanceEntryForm::recordFailedText(Kind kind) {
    return QStringLiteral("Failed to record ") + word(kind);
}

QString FinanceEntryForm::updatedText(Kind kind) {
    return capitalWord(kind) + QStringLiteral(" transaction updated successfully.");
}

QString FinanceEntryForm::updateFailedText(Kind kind) {
    return QStringLiteral("Failed to update ") + word(kind);
}

QString FinanceEntryForm::deleteTitle(Kind kind) {
    return QStringLiteral("Delete ") + capitalWord(kind) + QStringLiteral(" Transaction");
}

// Without a title the brackets repeat the kind: "delete this income transaction (this income)?".
QString FinanceEntryForm::deleteQuestion(Kind kind, const Json& entry) {
    const QString title = Record::text(entry, {"title"}, QStringLiteral("this ") + word(kind));
    return QStringLiteral("Are you sure you want to delete this ") + word(kind) +
           QStringLiteral(" transaction (") + title + QStringLiteral(")? This action cannot be undone.");
}

QString FinanceEntryForm::deletedText(Kind kind) {
    return capitalWord(kind) + QStringLiteral(" transaction deleted successfully.");
}

QString FinanceEntryForm::deleteFailedText(Kind kind) {
    return QStringLiteral("Failed to delete ") + word(kind);
}
