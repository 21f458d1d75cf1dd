#pragma once

#include "core/finance/FinanceEntry.h"
#include "core/json/Json.h"
#include "core/json/RecordFields.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The record and edit dialogs of income and expense entries: their starting values, checks,
// request body and texts. An edit sends back what the user did not touch as it is stored.
struct FinanceEntryForm final {
    using Kind = FinanceEntry::Kind;

    Kind kind = Kind::Expense;
    Json categoryId; // the chosen category's id as the list holds it; null for none
    QString title;
    QString amount;
    std::optional<QDate> date; // the picked or starting date; none when the entry had no readable date
    Json storedDate;           // the entry's own "transaction_date", sent when no date is set
    QString paymentMode;       // "" when the entry had none (sent as null)
    QString reference;
    QString notes;

    // A new entry: the first category (when the list's first element is a record with its server
    // id), today, "Cash", empty texts.
    static FinanceEntryForm forNew(Kind kind, const Json& categories, const QDate& today);
    // The categories a dialog offers, in list order: records that have their server id. One still
    // waiting for the server is left out, so that its local id is never sent.
    static std::vector<RecordFields::Choice> categoryChoices(const Json& categories);
    // An entry as stored: its texts, its date, its payment mode and its category id.
    static FinanceEntryForm forEdit(Kind kind, const Json& entry);

    struct Errors {
        QString category;
        QString title;
        QString amount;
        bool ok() const { return category.isEmpty() && title.isEmpty() && amount.isEmpty(); }
    };
    Errors validate() const;

    // The request body, keys in this order: the category key, "title", "amount" (a real, to the paisa),
    // "transaction_date", "payment_mode", "reference_number", "notes".
    Json payload() const;

    // The payment modes offered, in order; an entry's own mode that is none of them comes last.
    static QStringList paymentModes(const QString& current = QString());
    static const char* categoryKey(Kind kind);

    // The date pickers of the dialogs and of the pages' From and To filters offer these days.
    static QDate pickerFirstDate() { return QDate(2020, 1, 1); }
    static QDate pickerLastDate() { return QDate(2030, 1, 1); }

    static constexpr int titleMaxLength = 200;
    static constexpr int referenceMaxLength = 100;
    static constexpr int notesMaxLength = 500;

    // Texts of the dialogs and their outcomes.
    static QString recordTitle(Kind kind); // "Record Income" (also the confirm button)
    static QString editTitle(Kind kind);   // "Edit Income Transaction"
    static QString updateText(Kind kind);  // "Update Income Transaction"
    static QString titleHint(Kind kind);
    static QString referenceHint(Kind kind);
    static QString recordedText(Kind kind); // "Income transaction recorded successfully."
    static QString recordFailedText(Kind kind);
    static QString updatedText(Kind kind);
    static QString updateFailedText(Kind kind);
    static QString deleteTitle(Kind kind); // "Delete Income Transaction"
    static QString deleteQuestion(Kind kind, const Json& entry);
    static QString deletedText(Kind kind);
    static QString deleteFailedText(Kind kind);
};
