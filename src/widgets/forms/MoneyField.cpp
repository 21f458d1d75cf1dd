#include "widgets/forms/MoneyField.h"

#include "core/utils/MoneyInput.h"
#include "widgets/forms/FormField.h"

#include <QLineEdit>

namespace FormParts {

bool checkMoney(FormField* field, QLineEdit* edit) {
    if (!MoneyInput::tooManyDecimals(edit->text()))
        return true;
    field->setError(MoneyInput::decimalsMessage());
    return false;
}

} // namespace FormParts
