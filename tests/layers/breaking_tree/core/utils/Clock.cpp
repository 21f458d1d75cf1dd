// The one place that may read the current date and time.
#include <QDateTime>

QDateTime now() {
    return QDateTime::currentDateTime();
}
