/*
 * Asks the user for a date or a time and hands the answer to a callback. The public calls first
 * settle the start and the range, then go to a replacement picker if one is set, else to a
 * built-in window. The built-in windows open without blocking, so the call returns before there is
 * an answer and the callback runs later, or not at all after a cancel. Whatever the callback
 * captures must therefore outlive the call or be guarded.
 */
#include "widgets/forms/DateTimePicker.h"

#include "core/utils/AppDateUtils.h"
#include "core/utils/Clock.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// One replacement for the whole program, created on first use. It is returned by reference so that
// setDatePicker() can assign to it; while it is empty, the built-in calendar is used.
DateTimePicker::DatePicker& datePicker() {
    static DateTimePicker::DatePicker picker;
    return picker;
}

DateTimePicker::TimePicker& timePicker() {
    static DateTimePicker::TimePicker picker;
    return picker;
}

// The picker window: `editor` above OK and Cancel; `accept` reads the choice when OK is pressed.
QDialog* pickerWindow(QWidget* context, const QString& name, const QString& title, QWidget* editor,
                      std::function<void()> accept) {
    auto* dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(name);
    // The window deletes itself once closed, and the editor goes with it as its child. Callers
    // need not keep or free the returned pointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    editor->setParent(dialog);
    layout->addWidget(editor);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName(name + QStringLiteral("Buttons"));
    buttons->button(QDialogButtonBox::Ok)->setProperty("variant", QStringLiteral("filled"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, accept = std::move(accept)] {
        // The window closes before the choice is handed on, so the callback can open another
        // dialog. The editor can still be read afterwards, because delete-on-close waits for the
        // event loop.
        dialog->accept();
        if (accept)
            accept();
    });
    return dialog;
}

void defaultDatePicker(QWidget* context, QDate start, QDate first, QDate last,
                       std::function<void(QDate)> chosen) {
    auto* calendar = new QCalendarWidget();
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(start);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    QPointer<QCalendarWidget> guard(calendar);
    QDialog* dialog = pickerWindow(context, QStringLiteral("datePicker"), QStringLiteral("Select date"),
                                   calendar, [guard, chosen] {
                                       if (guard && chosen)
                                           chosen(guard->selectedDate());
                                   });
    // Activating a day closes the dialog directly, without going through the OK button, so the
    // choice is handed on once. Both routes need the callback, which is why each lambda holds its
    // own copy.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, [dialog, chosen](const QDate& date) {
        dialog->accept();
        if (chosen)
            chosen(date);
    });
    dialog->open();
    calendar->setFocus();
}

void defaultTimePicker(QWidget* context, QTime start, std::function<void(QTime)> chosen) {
    auto* edit = new QTimeEdit(start);
    edit->setObjectName(QStringLiteral("timePickerEdit"));
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    QPointer<QTimeEdit> guard(edit);
    QDialog* dialog = pickerWindow(context, QStringLiteral("timePicker"), QStringLiteral("Select time"), edit,
                                   [guard, chosen = std::move(chosen)] {
                                       if (guard && chosen)
                                           chosen(guard->time());
                                   });
    dialog->open();
    edit->setFocus();
}

} // namespace

void DateTimePicker::setDatePicker(DatePicker picker) {
    datePicker() = std::move(picker);
}

void DateTimePicker::setTimePicker(TimePicker picker) {
    timePicker() = std::move(picker);
}

void DateTimePicker::pickDate(QWidget* context, QDate start, std::function<void(QDate)> chosen) {
    pickDate(context, start, AppDateUtils::pickerFirstDate(), AppDateUtils::pickerLastDate(),
             std::move(chosen));
}

// For a range of 1 to 31 March, a start of 10 April opens at 31 March and one of 10 February at 1
// March. An invalid start opens at the first day. If `first` is later than `last`, no day gets
// through.
void DateTimePicker::pickDate(QWidget* context, QDate start, QDate first, QDate last,
                              std::function<void(QDate)> chosen) {
    if (!start.isValid() || start < first)
        start = first;
    else if (start > last)
        start = last;
    // A day outside the range (from a replaced picker) is not handed on.
    auto inRange = [first, last, chosen = std::move(chosen)](QDate day) {
        // A replacement picker is given only the start, not the range, so the limits have to be
        // enforced on its answer here.
        if (chosen && day.isValid() && day >= first && day <= last)
            chosen(day);
    };
    if (datePicker())
        datePicker()(context, start, std::move(inRange));
    else
        defaultDatePicker(context, start, first, last, std::move(inRange));
}

// There is no range for times, so a replacement picker's answer reaches the callback unchecked.
void DateTimePicker::pickTime(QWidget* context, QTime start, std::function<void(QTime)> chosen) {
    if (timePicker())
        timePicker()(context, start, std::move(chosen));
    else
        defaultTimePicker(context, start, std::move(chosen));
}

void DateTimePicker::pickDateInto(QLineEdit* field) {
    if (!field)
        return;
    // The field may be destroyed while the picker is open, so the answer is written only if it
    // still exists.
    QPointer<QLineEdit> target(field);
    pickDate(field, AppDateUtils::pickerInitialDate(field->text().trimmed(), Clock::today()),
             [target](QDate date) {
                 // setText() also resets the line edit's modified flag, so
                 // FormField::checkLengths() passes over a date written this way until the user
                 // edits it.
                 if (target && date.isValid())
                     target->setText(AppDateUtils::formatYmd(date));
             });
}
