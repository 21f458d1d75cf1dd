/*
 * Makes check boxes and radio buttons that show their text literally: "Q&A" is stored as "Q&&A",
 * which Qt draws as "Q&A". Both come without a parent, so the caller places them.
 */
#include "widgets/page/ButtonParts.h"

#include <QCheckBox>
#include <QRadioButton>

namespace ButtonParts {

QString mnemonicFree(const QString& text) {
    return QString(text).replace(u'&', QStringLiteral("&&"));
}

QCheckBox* checkBox(const QString& name, const QString& text) {
    auto* box = new QCheckBox(mnemonicFree(text));
    box->setObjectName(name);
    return box;
}

QRadioButton* radioButton(const QString& name, const QString& text) {
    auto* radio = new QRadioButton(mnemonicFree(text));
    radio->setObjectName(name);
    return radio;
}

} // namespace ButtonParts
