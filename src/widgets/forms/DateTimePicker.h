#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <functional>

class QLineEdit;
class QWidget;

// The date and time pickers of every form: a small window over the form with a calendar (or a
// time field) and OK and Cancel. OK (or a double-click on a day, or Enter) hands the choice to the
// caller; Cancel, Escape and closing the window change nothing. Tests replace the pickers with
// their own answerers.
class DateTimePicker final {
public:
    DateTimePicker() = delete;

    using DatePicker = std::function<void(QWidget* context, QDate start, std::function<void(QDate)> chosen)>;
    using TimePicker = std::function<void(QWidget* context, QTime start, std::function<void(QTime)> chosen)>;
    // Replaces the pickers (empty: the built-in ones).
    static void setDatePicker(DatePicker picker);
    static void setTimePicker(TimePicker picker);

    // Days from 1970-01-01 to 2100-01-01 can be chosen.
    static void pickDate(QWidget* context, QDate start, std::function<void(QDate)> chosen);
    // Only the days from `first` to `last` can be chosen; a start outside them opens at the nearer end.
    static void pickDate(QWidget* context, QDate start, QDate first, QDate last,
                         std::function<void(QDate)> chosen);
    // Hours and minutes, shown as "HH:mm".
    static void pickTime(QWidget* context, QTime start, std::function<void(QTime)> chosen);

    // Opens the date picker for `field`, starting at the field's date (else today), and writes a
    // confirmed day into it as "yyyy-MM-dd".
    static void pickDateInto(QLineEdit* field);
};
