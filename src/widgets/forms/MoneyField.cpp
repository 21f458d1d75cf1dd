/*
 * Checks a typed amount and puts the reader's reason under the field when it cannot be read.
 */
#include "widgets/forms/MoneyField.h"

#include "core/utils/ValueReader.h"
#include "widgets/forms/FormField.h"

#include <QLineEdit>

namespace FormParts {

bool checkMoney(FormField* field, QLineEdit* edit) {
    const ValueReader::Reading<qint64> amount = ValueReader::amount(edit->text());
    // Success leaves any message already on the field in place.
    if (amount.blank || amount.ok())
        return true;
    field->setError(amount.problem);
    return false;
}

} // namespace FormParts
