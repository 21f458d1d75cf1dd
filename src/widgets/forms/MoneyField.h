#pragma once

class FormField;
class QLineEdit;

namespace FormParts {

// The money rule of every typed amount: shows ValueReader's reason under the field when the edit
// holds text that is no amount (more than two decimals, "1e3", "12,50"); true when it is blank or
// an amount.
bool checkMoney(FormField* field, QLineEdit* edit);

} // namespace FormParts
