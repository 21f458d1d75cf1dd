/*
 * Builds a date line edit and a calendar button whose click hands the edit to the shared picker;
 * the button starts without a parent so that a form can place it elsewhere.
 */
#include "widgets/forms/TypedDateField.h"

#include "widgets/forms/DateField.h"
#include "widgets/forms/DateTimePicker.h"

#include <QToolButton>

TypedDateField::TypedDateField(const QString& name, const QString& text, const QString& pickName,
                               const QString& hint)
    : QLineEdit(text)
    , _pick(new QToolButton()) {
    setObjectName(name);
    setPlaceholderText(hint);
    _pick->setObjectName(pickName);
    _pick->setToolTip(QStringLiteral("Pick a date"));
    _pick->setCursor(Qt::PointingHandCursor);
    _pick->setIcon(DateField::calendarIcon());
    connect(_pick, &QToolButton::clicked, this, [this] { DateTimePicker::pickDateInto(this); });
}

// The QPointer reads null once a parent has deleted the button, so it is not deleted twice.
TypedDateField::~TypedDateField() {
    // A button never laid out has no parent to delete it.
    if (_pick && !_pick->parent())
        delete _pick;
}
