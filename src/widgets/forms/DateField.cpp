/*
 * A button that holds a date, shows it as its text and asks the shared picker for a new one on a
 * click. Each change of the date or its format ends in _show(), so the text follows the stored
 * value. The range is only stored here and is turned into picker limits when the picker opens.
 */
#include "widgets/forms/DateField.h"

#include "core/utils/Clock.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/DateTimePicker.h"
#include "widgets/forms/FormField.h"

#include <QPointer>

DateField::DateField(QDate date, QWidget* parent)
    : QPushButton(parent)
    , _date(date) {
    setCursor(Qt::PointingHandCursor);
    setIcon(calendarIcon());
    setStyleSheet(FormField::controlStyle());
    connect(this, &QPushButton::clicked, this, &DateField::_pick);
    _show();
}

QIcon DateField::calendarIcon() {
    return AppIcons::icon(QStringLiteral("calendar_today"), QColor(AppColors::primary));
}

// Emits nothing: both signals come only from a day confirmed in the picker.
void DateField::setDate(QDate date) {
    _date = date;
    _show();
}

void DateField::setRange(QDate first, QDate last) {
    _first = first;
    _last = last;
    _daysAhead = -1;
}

// The last day is worked out at each click: 30 days ahead, opened on 10 March, ends on 9 April.
// lastDate() is invalid in this mode.
void DateField::setRangeAhead(QDate first, int daysAhead) {
    _first = first;
    _last = {};
    _daysAhead = daysAhead;
}

// Replaces the whole style sheet, so call it after the field is put in a FormField, whose
// constructor sets the form look again.
void DateField::useFilterLook() {
    setStyleSheet(AppTheme::css(QStringLiteral(
        "QPushButton { background: @white; color: @slate800; border: 1px solid @slate300; border-radius: "
        "8px; "
        "padding: 8px 12px; text-align: left; } QPushButton:hover { border-color: @primary; }")));
    setFont(AppTheme::font(13));
}

void DateField::setDisplayFormat(const QString& format) {
    _format = format;
    _show();
}

void DateField::_pick() {
    QPointer<DateField> self(this);
    auto chosen = [self](QDate day) {
        if (!self || !day.isValid())
            return;
        if (day != self->_date) {
            self->setDate(day);
            Q_EMIT self->dateChanged(day);
        }
        // A slot on dateChanged may have deleted the field, so the pointer is tested again.
        if (self)
            Q_EMIT self->picked(day);
    };
    const QDate last = _daysAhead >= 0 ? Clock::today().addDays(_daysAhead) : _last;
    const QDate start = _date.isValid() ? _date : Clock::today();
    // With either end invalid the other is ignored too, and the picker's default range applies.
    if (_first.isValid() && last.isValid())
        DateTimePicker::pickDate(this, start, _first, last, std::move(chosen));
    else
        DateTimePicker::pickDate(this, start, std::move(chosen));
}

void DateField::_show() {
    setText(_date.isValid() ? _date.toString(_format) : QString());
}
