/*
 * Carries a bank account between a stored record, the dialog's text fields and the request body.
 * forEdit() fills the fields, a validate method returns one message per field, and a payload
 * method builds the body from the trimmed texts. Adding an account extends the edit checks with
 * the account number and the opening balance, which the edit path leaves out.
 */
#include "core/finance/BankAccountForm.h"

#include "core/finance/FinanceAmount.h"
#include "core/finance/FinanceFormat.h"
#include "core/json/Record.h"
#include "core/utils/Paise.h"

namespace {

QString stored(const Json& record, const char* key) {
    return FinanceFormat::valueText(Record::value(record, key));
}

// An empty result means the field is fine, which is what Errors::ok() tests for.
QString required(const QString& text, const char* message) {
    return text.trimmed().isEmpty() ? QString::fromUtf8(message) : QString();
}

} // namespace

BankAccountForm BankAccountForm::forEdit(const Json& record) {
    BankAccountForm form;
    form.holder = stored(record, "account_holder_name");
    form.bank = stored(record, "bank_name");
    form.branch = stored(record, "branch_name");
    form.ifsc = stored(record, "ifsc_code");
    form.status = FinanceFormat::valueText(Record::value(record, "status"), QStringLiteral("Active"));
    // The edit dialog has neither field, so the "0.00" a new form starts with is emptied too.
    form.number.clear();
    form.openingBalance.clear();
    return form;
}

BankAccountForm::Errors BankAccountForm::validateEdit() const {
    Errors e;
    e.holder = required(holder, "Account holder name is required");
    e.bank = required(bank, "Bank name is required");
    e.branch = required(branch, "Branch name is required");
    e.ifsc = required(ifsc, "IFSC code is required");
    return e;
}

BankAccountForm::Errors BankAccountForm::validateNew() const {
    Errors e = validateEdit();
    e.number = required(number, "Account number is required");
    // The default "0.00" reads as 0 paise and passes; "-5" is a readable amount of -500 paise, so
    // the sign needs its own test below.
    const FinanceAmount::Read opening = FinanceAmount::read(openingBalance);
    if (opening.reading == FinanceAmount::Reading::Empty)
        e.openingBalance = QStringLiteral("Opening balance is required");
    else if (opening.reading == FinanceAmount::Reading::TooManyDecimals)
        e.openingBalance = FinanceAmount::decimalsText();
    else if (opening.reading != FinanceAmount::Reading::Paise || opening.paise < 0)
        e.openingBalance = QStringLiteral("Enter a valid non-negative amount");
    return e;
}

Json BankAccountForm::createPayload() const {
    Json body = Json::object();
    body["account_holder_name"] = holder.trimmed().toStdString();
    body["account_number"] = number.trimmed().toStdString();
    body["bank_name"] = bank.trimmed().toStdString();
    body["branch_name"] = branch.trimmed().toStdString();
    body["ifsc_code"] = ifsc.trimmed().toStdString();
    const FinanceAmount::Read opening = FinanceAmount::read(openingBalance);
    // A form that passed validateNew() takes the first branch, where the paise become rupees. The
    // fallback serves unchecked text and ends at 0 when no number can be read.
    body["opening_balance"] =
        opening.reading == FinanceAmount::Reading::Paise
            ? Paise::rupees(opening.paise)
            : Record::number(Json(openingBalance.trimmed().toStdString())).value_or(0.0);
    body["status"] = status.toStdString();
    return body;
}

// Leaves out the account number and opening balance, which forEdit() has blanked; sending them
// would pass on empty values.
Json BankAccountForm::updatePayload() const {
    Json body = Json::object();
    body["account_holder_name"] = holder.trimmed().toStdString();
    body["bank_name"] = bank.trimmed().toStdString();
    body["branch_name"] = branch.trimmed().toStdString();
    body["ifsc_code"] = ifsc.trimmed().toStdString();
    body["status"] = status.toStdString();
    return body;
}
