#pragma once

#include "core/json/Json.h"

#include <QString>

// The fee duration create and edit dialogs without their widgets.
class FeeDurationForm final {
public:
    struct Values {
        QString name;
        QString months = QStringLiteral("1");
        QString description;
        QString status = QStringLiteral("Active");
    };

    // The edit dialog's start values: the name ("duration_name", else "name"), the months
    // ("number_of_months", else "months", else 1), the description ("description", else "desc")
    // and the status ("Inactive" only when the record's status is exactly "Inactive").
    static Values fromRecord(const Json& record);

    // Create dialog checks: "Please enter Duration Name"; "Number of Months must be between 1
    // and 12".
    static QString nameError(const QString& name);
    static QString monthsError(const QString& months);
    // Edit dialog checks, shown as notifications; "" when the values pass.
    static QString editError(const Values& values);

    // "duration_name", "number_of_months" (1 when unreadable), "description", "status".
    static Json createPayload(const Values& values);
    // "id" (only when the record has one), then the members of createPayload.
    static Json updatePayload(const Json& record, const Values& values);

    // The months chip of the table: "1 Month", "3 Months" (a months value given as text always
    // reads "Months").
    static QString monthsChip(const Json& record);

    static QString createdText() { return QStringLiteral("Fee Duration created successfully."); }
    static QString createFailed() { return QStringLiteral("Failed to create fee duration"); }
    static QString updatedText() { return QStringLiteral("Fee Duration updated successfully."); }
    static QString updateFailed() { return QStringLiteral("Failed to update duration"); }
    static QString deletedText() { return QStringLiteral("Fee Duration deleted successfully."); }
    static QString deleteFailed() { return QStringLiteral("Failed to delete duration"); }
    // Are you sure you want to delete "<name as typed>"? This cannot be undone.
    static QString deleteQuestion(const QString& typedName);
};
