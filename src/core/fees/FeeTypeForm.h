#pragma once

#include "core/json/Json.h"

#include <QString>
#include <QStringList>

// The fee type add and edit dialogs without their widgets.
class FeeTypeForm final {
public:
    struct Values {
        QString name;
        QString code;
        QString description;
        QString status = QStringLiteral("Active");
    };

    static const QStringList& statuses(); // "Active", "Inactive"
    // The edit dialog's start values: "name", "code", "description" ("" when absent) and
    // "status" (else "Active").
    static Values fromRecord(const Json& record);
    // "Name is required" for a blank name, else "".
    static QString nameError(const QString& name);

    // "name", "code", "description" (trimmed), "status".
    static Json createPayload(const Values& values);
    // "id" (only when the record has one), then the members of createPayload.
    static Json updatePayload(const Json& record, const Values& values);

    static QString createdText(const QString& name); // Fee type "Lab Fee" created successfully!
    static QString updatedText() { return QStringLiteral("Fee type updated successfully!"); }
    static QString deletedText(const QString& name); // Fee type "Lab Fee" deleted.
    // Are you sure you want to delete fee type "<name>"?
    static QString deleteQuestion(const QString& name);
    static QString createFailed() { return QStringLiteral("Failed to create fee type"); }
    static QString updateFailed() { return QStringLiteral("Failed to update fee type"); }
};
