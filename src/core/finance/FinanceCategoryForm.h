#pragma once

#include "core/json/Json.h"
#include "core/utils/Tone.h"

#include <QString>

// Income and expense categories: the table cells, the add and edit dialogs' values, checks and
// request bodies, and the texts of each kind.
struct FinanceCategoryForm final {
    QString type = QStringLiteral("income"); // "income" or "expense"
    QString name;
    QString description;
    QString status = QStringLiteral("Active");

    static FinanceCategoryForm forNew(const QString& type);
    // The stored name, description and status ("Active" when missing; a stored status is kept as
    // it is, so that an untouched edit sends it back unchanged).
    static FinanceCategoryForm forEdit(const QString& type, const Json& record);

    // "Category name is required" for a blank name; empty when the form is fine.
    QString nameError() const;
    // Create: "type", "name", "description", "status". Update: "name", "description", "status".
    Json createPayload() const;
    Json updatePayload() const;

    static constexpr int nameMaxLength = 100;
    static constexpr int descriptionMaxLength = 255;

    struct Row {
        QString name;        // "" when missing
        QString description; // "—" when missing or empty
        QString status;      // "Inactive" for exactly "Inactive", else "Active"
        Tone statusTone = Tone::Green;
    };
    static Row row(const Json& record);

    static bool isExpense(const QString& type);
    static QString word(const QString& type); // "Income" / "Expense"
    static QString cardTitle(const QString& type);
    static QString addTitle(const QString& type);
    static QString editTitle(const QString& type);
    static QString nameHint(const QString& type);
    static QString emptyText(const QString& type);
    static QString createdText(const QString& type);
    static QString updatedText(const QString& type);
    static QString deletedText(const QString& type);
    static QString createFailedText() { return QStringLiteral("Failed to create category"); }
    static QString updateFailedText() { return QStringLiteral("Failed to update category"); }
    static QString deleteFailedText() { return QStringLiteral("Failed to delete category"); }
    static QString deleteTitle(const QString& type); // "Delete Income Category"
    static QString deleteQuestion(const Json& record);
};
