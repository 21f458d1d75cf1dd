#pragma once

#include "core/json/Json.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The register and edit forms of a staff member: their fields, rules and the bodies they send.
namespace StaffForm {

// The text fields of both forms, in the order of the body.
enum class Field {
    Name,
    FatherName,
    Email,
    Mobile,
    AltMobile,
    Qualification,
    Designation,
    Department,
    JoiningDate,
    Salary,
    Address,
};
// The record key each field writes.
const char* keyOf(Field field);
const QList<Field>& fields();

struct Values {
    QMap<Field, QString> text; // as typed (trimmed when sent)
    QString status = QStringLiteral("Active");
    bool loginAccess = false;
    QString role = QStringLiteral("Teacher");
    QString password; // sent exactly as typed
};

// The message a field shows under itself, empty when it passes. Mobile numbers (the alternate one
// when given), the joining date and the salary are read by ValueReader: "1e5", "0.001",
// "abcdefghij" or "2026-02-30" are refused, never sent.
QString error(Field field, const QString& text);
QString roleError(const QString& role);
QString passwordError(const QString& password);

// The register form at start: designation "Senior Teacher", department "Academics", today's date
// and a salary of 25000 stand ready to change.
Values registerStart(const QString& today);
// The edit form from a stored record: only what the record holds; a date that does not read
// keeps its text.
Values editStart(const Json& record);

// The registration body, in the order the server expects; "role" and "password" only with login
// access.
Json registerPayload(const Values& values);
// The edit body: "id" first when the record has one, then the fields and "status". A field the
// user left as it opened sends the record's own value exactly as stored.
Json editPayload(const Json& record, const Values& start, const Values& now);

// The login roles offered and the value each sends.
QStringList roleLabels();
QString roleValue(const QString& label);

} // namespace StaffForm
