#pragma once

class FormField;
class QLineEdit;

namespace FormParts {

// The money rule of every typed amount: shows MoneyInput's message under the field when the edit
// holds more than two decimals; true when it does not.
bool checkMoney(FormField* field, QLineEdit* edit);

} // namespace FormParts
