/*
 * Turns a fee type record into the dialogs' editable values, turns those values into request
 * bodies, and words the messages around them. An edit runs fromRecord, nameError, then
 * updatePayload, which puts the record's id on createPayload's body. The payload methods do not
 * test the name, so nameError has to be asked first; nothing is kept between calls.
 */
#include "core/fees/FeeTypeForm.h"

#include "core/fees/FeeFields.h"
#include "core/utils/DisplayText.h"

const QStringList& FeeTypeForm::statuses() {
    static const QStringList s = {QStringLiteral("Active"), QStringLiteral("Inactive")};
    return s;
}

FeeTypeForm::Values FeeTypeForm::fromRecord(const Json& record) {
    Values v;
    v.name = FeeFields::text(record, {"name"});
    v.code = FeeFields::text(record, {"code"});
    v.description = FeeFields::text(record, {"description"});
    const QString status = FeeFields::text(record, {"status"});
    // Only an empty status becomes "Active"; another word is kept and createPayload sends it back
    // as it stands.
    v.status = status.isEmpty() ? QStringLiteral("Active") : status;
    return v;
}

QString FeeTypeForm::nameError(const QString& name) {
    // Spaces alone count as blank, because createPayload trims the name and would send "".
    return name.trimmed().isEmpty() ? QStringLiteral("Name is required") : QString();
}

Json FeeTypeForm::createPayload(const Values& values) {
    Json body = Json::object();
    body["name"] = values.name.trimmed().toStdString();
    body["code"] = values.code.trimmed().toStdString();
    body["description"] = values.description.trimmed().toStdString();
    body["status"] = values.status.toStdString();
    return body;
}

Json FeeTypeForm::updatePayload(const Json& record, const Values& values) {
    return FeeFields::withRecordId(record, createPayload(values));
}

QString FeeTypeForm::createdText(const QString& name) {
    return QStringLiteral("Fee type \"") + DisplayText::isolated(name.trimmed()) +
           QStringLiteral("\" created successfully!");
}

QString FeeTypeForm::deletedText(const QString& name) {
    return QStringLiteral("Fee type \"") + DisplayText::isolated(name) + QStringLiteral("\" deleted.");
}

QString FeeTypeForm::deleteQuestion(const QString& name) {
    return QStringLiteral("Are you sure you want to delete fee type \"") + name + QStringLiteral("\"?");
}
