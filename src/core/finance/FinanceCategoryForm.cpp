/*
 * Holds the values of a finance category dialog and supplies the wording around it. A form starts
 * from forNew() or forEdit(), is checked by nameError() and ends in a payload, while row()
 * prepares the same record for the table. The static texts all depend on the kind, which
 * isExpense() decides and word() turns into the word that most titles and messages are built from.
 */
#include "core/finance/FinanceCategoryForm.h"

#include "core/finance/FinanceFormat.h"
#include "core/json/Record.h"

FinanceCategoryForm FinanceCategoryForm::forNew(const QString& type) {
    FinanceCategoryForm form;
    form.type = type;
    return form;
}

FinanceCategoryForm FinanceCategoryForm::forEdit(const QString& type, const Json& record) {
    FinanceCategoryForm form;
    form.type = type;
    form.name = FinanceFormat::valueText(Record::value(record, "name"));
    form.description = FinanceFormat::valueText(Record::value(record, "description"));
    // The default applies to a missing status; a stored one such as "Archived" is kept, although
    // row() would show it as "Active".
    form.status = FinanceFormat::valueText(Record::value(record, "status"), QStringLiteral("Active"));
    return form;
}

QString FinanceCategoryForm::nameError() const {
    return name.trimmed().isEmpty() ? QStringLiteral("Category name is required") : QString();
}

Json FinanceCategoryForm::createPayload() const {
    Json body = Json::object();
    body["type"] = type.toStdString();
    // Adds the update fields to the body, so a field added to updatePayload() is sent on creation
    // as well.
    body.update(updatePayload());
    return body;
}

// The type is not sent, so an edit does not ask for a change between income and expense.
Json FinanceCategoryForm::updatePayload() const {
    Json body = Json::object();
    body["name"] = name.trimmed().toStdString();
    body["description"] = description.trimmed().toStdString();
    body["status"] = status.toStdString();
    return body;
}

FinanceCategoryForm::Row FinanceCategoryForm::row(const Json& record) {
    Row r;
    r.name = FinanceFormat::valueText(Record::value(record, "name"));
    // Unlike the name above, an empty description gets the placeholder of Record::text, so the
    // table cell is not blank.
    r.description = Record::text(record, {"description"});
    // The comparison is exact: "inactive" in small letters shows as "Active" with a green pill.
    const bool inactive =
        FinanceFormat::valueText(Record::value(record, "status")) == QLatin1String("Inactive");
    r.status = inactive ? QStringLiteral("Inactive") : QStringLiteral("Active");
    r.statusTone = inactive ? Tone::Grey : Tone::Green;
    return r;
}

// Ignores letter case, so "EXPENSE" matches; any other text, the empty one included, is treated as
// income by the texts below.
bool FinanceCategoryForm::isExpense(const QString& type) {
    return type.toLower() == QLatin1String("expense");
}

QString FinanceCategoryForm::word(const QString& type) {
    return isExpense(type) ? QStringLiteral("Expense") : QStringLiteral("Income");
}

// For "expense" this gives "Expense Categories"; the other titles are put together the same way.
QString FinanceCategoryForm::cardTitle(const QString& type) {
    return word(type) + QStringLiteral(" Categories");
}

QString FinanceCategoryForm::addTitle(const QString& type) {
    return QStringLiteral("Add ") + word(type) + QStringLiteral(" Category");
}

QString FinanceCategoryForm::editTitle(const QString& type) {
    return QStringLiteral("Edit ") + word(type) + QStringLiteral(" Category");
}

QString FinanceCategoryForm::nameHint(const QString& type) {
    return isExpense(type) ? QStringLiteral("e.g. Staff Salary") : QStringLiteral("e.g. Fee Income");
}

// Written out in full because word() gives a capital letter, which would be wrong in the middle of
// this sentence.
QString FinanceCategoryForm::emptyText(const QString& type) {
    return isExpense(type) ? QStringLiteral("No expense categories yet.")
                           : QStringLiteral("No income categories yet.");
}

QString FinanceCategoryForm::createdText(const QString& type) {
    return word(type) + QStringLiteral(" category created successfully.");
}

QString FinanceCategoryForm::updatedText(const QString& type) {
    return word(type) + QStringLiteral(" category updated successfully.");
}

QString FinanceCategoryForm::deletedText(const QString& type) {
    return word(type) + QStringLiteral(" category deleted successfully.");
}

QString FinanceCategoryForm::deleteTitle(const QString& type) {
    return QStringLiteral("Delete ") + word(type) + QStringLiteral(" Category");
}

QString FinanceCategoryForm::deleteQuestion(const Json& record) {
    // Null is tested on the raw value, so that a record without a name still gives a readable
    // question.
    const Json& name = Record::value(record, "name");
    const QString shown = name.is_null() ? QStringLiteral("this category") : FinanceFormat::valueText(name);
    return QStringLiteral("Are you sure you want to delete the category \"") + shown +
           QStringLiteral("\"? This action cannot be undone.");
}
