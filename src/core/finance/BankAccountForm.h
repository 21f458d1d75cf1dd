#pragma once

#include "core/json/Json.h"

#include <QString>

// The add and edit dialogs of bank and cash accounts: starting values, checks and request bodies.
// The account number and the balances change only through the server.
struct BankAccountForm final {
    QString holder;
    QString number;
    QString bank;
    QString branch;
    QString ifsc;
    QString openingBalance = QStringLiteral("0.00");
    QString status = QStringLiteral("Active");

    static BankAccountForm forNew() { return {}; }
    // The stored texts ("" when missing) and status ("Active" when missing, else as stored).
    static BankAccountForm forEdit(const Json& record);

    struct Errors {
        QString holder;
        QString number; // add dialog only
        QString bank;
        QString branch;
        QString ifsc;
        QString openingBalance; // add dialog only
        bool ok() const {
            return holder.isEmpty() && number.isEmpty() && bank.isEmpty() && branch.isEmpty() &&
                   ifsc.isEmpty() && openingBalance.isEmpty();
        }
    };
    Errors validateNew() const;
    Errors validateEdit() const;

    // "account_holder_name", "account_number", "bank_name", "branch_name", "ifsc_code",
    // "opening_balance" (a number), "status".
    Json createPayload() const;
    // "account_holder_name", "bank_name", "branch_name", "ifsc_code", "status".
    Json updatePayload() const;

    static QString createdText() { return QStringLiteral("Bank account created successfully."); }
    static QString createFailedText() { return QStringLiteral("Failed to create bank account"); }
    static QString updatedText() { return QStringLiteral("Bank account updated successfully."); }
    static QString updateFailedText() { return QStringLiteral("Failed to update bank account"); }
};
