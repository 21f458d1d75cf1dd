/*
 * Turns a stored fee duration into editable text, checks that text and builds the request bodies
 * from it. The create and edit checks apply the same rules with different wording. Creating and
 * updating share one body, and the update only adds the record's id.
 */
#include "core/fees/FeeDurationForm.h"

#include "core/fees/FeeFields.h"

FeeDurationForm::Values FeeDurationForm::fromRecord(const Json& record) {
    Values v;
    v.name = FeeFields::text(record, {"duration_name", "name"});
    const QString months = FeeFields::text(record, {"number_of_months", "months"});
    v.months = months.isEmpty() ? QStringLiteral("1") : months;
    v.description = FeeFields::text(record, {"description", "desc"});
    // Any status other than exactly "Inactive", a missing one included, becomes "Active".
    v.status = FeeFields::text(record, {"status"}) == QLatin1String("Inactive") ? QStringLiteral("Inactive")
                                                                                : QStringLiteral("Active");
    return v;
}

QString FeeDurationForm::nameError(const QString& name) {
    return name.trimmed().isEmpty() ? QStringLiteral("Please enter Duration Name") : QString();
}

QString FeeDurationForm::monthsError(const QString& months) {
    // Text that is not a whole number becomes 0 and so fails the same range test: "abc", "2.5" and
    // "13" are all refused, "12" passes.
    const qint64 n = FeeFields::wholeNumber(months).value_or(0);
    return (n < 1 || n > 12) ? QStringLiteral("Number of Months must be between 1 and 12") : QString();
}

QString FeeDurationForm::editError(const Values& values) {
    // The name is tested first and only one problem is returned, since it is shown as a single
    // notification.
    if (values.name.trimmed().isEmpty())
        return QStringLiteral("Please enter a duration name");
    const qint64 n = FeeFields::wholeNumber(values.months).value_or(0);
    if (n < 1 || n > 12)
        return QStringLiteral("Months must be between 1 and 12");
    return {};
}

Json FeeDurationForm::createPayload(const Values& values) {
    Json body = Json::object();
    body["duration_name"] = values.name.trimmed().toStdString();
    // No range test is made here: "13" would be sent as 13 and unreadable text as 1. Run
    // monthsError or editError first.
    body["number_of_months"] = FeeFields::wholeNumber(values.months).value_or(1);
    body["description"] = values.description.trimmed().toStdString();
    body["status"] = values.status.toStdString();
    return body;
}

Json FeeDurationForm::updatePayload(const Json& record, const Values& values) {
    return FeeFields::withRecordId(record, createPayload(values));
}

QString FeeDurationForm::monthsChip(const Json& record) {
    const Json& months = Record::value(record, {"number_of_months", "months"});
    if (months.is_null())
        return QStringLiteral("1 Month");
    // Only a JSON number equal to 1 takes the singular; a missing value has already returned "1
    // Month" above.
    const bool one = months.is_number() && months.get<double>() == 1.0;
    return Record::textOf(months, QStringLiteral("1")) +
           (one ? QStringLiteral(" Month") : QStringLiteral(" Months"));
}

QString FeeDurationForm::deleteQuestion(const QString& typedName) {
    return QStringLiteral("Are you sure you want to delete \"") + typedName +
           QStringLiteral("\"? This cannot be undone.");
}
