/*
 * Turns a push button into a date input whose text is the held date. A click opens the picker, and
 * a chosen day passes through setDate() before dateChanged is emitted; calling setDate() directly
 * emits nothing.
 */
#include "widgets/DateField.h"

#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/DateTimePicker.h"
#include "widgets/FormField.h"

#include <QPointer>

DateField::DateField(QDate date, QWidget* parent)
    : QPushButton(parent)
    , _date(date) {
    setCursor(Qt::PointingHandCursor);
    setIcon(AppIcons::icon(QStringLiteral("calendar_today"), QColor(AppColors::primary)));
    setStyleSheet(FormField::controlStyle());
    connect(this, &QPushButton::clicked, this, &DateField::_pick);
    _show();
}

void DateField::setDate(QDate date) {
    _date = date;
    _show();
}

// Takes effect at the next click, and only when both ends are valid; the held date is not clamped.
void DateField::setRange(QDate first, QDate last) {
    _first = first;
    _last = last;
}

void DateField::setDisplayFormat(const QString& format) {
    _format = format;
    _show();
}

void DateField::_pick() {
    // The picker may answer after this field has been destroyed, so the callback checks a guarded
    // pointer.
    QPointer<DateField> self(this);
    auto chosen = [self](QDate day) {
        if (!self || !day.isValid() || day == self->_date)
            return;
        self->setDate(day);
        Q_EMIT self->dateChanged(day);
    };
    if (_first.isValid() && _last.isValid())
        DateTimePicker::pickDate(this, _date, _first, _last, std::move(chosen));
    else
        DateTimePicker::pickDate(this, _date, std::move(chosen));
}

void DateField::_show() {
    setText(_date.isValid() ? _date.toString(_format) : QString());
}
