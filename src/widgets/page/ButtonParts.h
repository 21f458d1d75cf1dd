#pragma once

#include <QString>

class QCheckBox;
class QRadioButton;

// Texts of the kit's buttons, check boxes and radio buttons, which Qt reads for keyboard mnemonics:
// every maker of the kit passes its text through mnemonicFree, so that an '&' shows as given
// ("Upload & Import", never "Upload _Import").
namespace ButtonParts {

// `text` with each '&' doubled.
QString mnemonicFree(const QString& text);

// A check box and a radio button named `name` that show `text` as given.
QCheckBox* checkBox(const QString& name, const QString& text);
QRadioButton* radioButton(const QString& name, const QString& text);

} // namespace ButtonParts
