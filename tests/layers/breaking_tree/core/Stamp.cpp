// Breaks the clock rule: reads the date past Clock.
#include <QDate>

QDate stamp() {
    return QDate::currentDate();
}
