#pragma once

#include <QDate>
#include <QIcon>
#include <QPushButton>
#include <QString>

// A form's date field: a button in the look of the form's text fields that shows its date (in a
// display format) after a calendar icon. A click opens the shared date picker, limited to the
// field's range and starting at its date; a confirmed day becomes the field's date, a cancelled
// picker leaves it as it was. TypedDateField is the mode where the user types the date.
class DateField final : public QPushButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DateField)
public:
    explicit DateField(QDate date, QWidget* parent = nullptr);

    // The calendar icon of the form's date fields, typed or not.
    static QIcon calendarIcon();

    QDate date() const { return _date; }
    void setDate(QDate date);
    // The days the picker offers (both ends included); without a range it offers the picker's own.
    void setRange(QDate first, QDate last);
    QDate firstDate() const { return _first; }
    QDate lastDate() const { return _last; }
    // The picker offers the days from `first` to `daysAhead` days after the day it opens on.
    void setRangeAhead(QDate first, int daysAhead);
    // How the date is shown, in QDate's format ("dd/MM/yyyy" unless set).
    void setDisplayFormat(const QString& format);
    // The look of a filter bar's date (white, 13 px) in place of the form fields' look.
    void useFilterLook();

Q_SIGNALS:
    // A day chosen in the picker that differs from the date before.
    void dateChanged(QDate date);
    // Any day confirmed in the picker, the same as before or not (after dateChanged).
    void picked(QDate date);

private:
    void _pick();
    void _show();

    QDate _date;
    QDate _first;
    QDate _last;
    int _daysAhead = -1;
    QString _format = QStringLiteral("dd/MM/yyyy");
};
