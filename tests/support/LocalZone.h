#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// Switches the process's local zone for the length of a scope.
class LocalZone final {
public:
    explicit LocalZone(const QByteArray& tz)
        : _old(qgetenv("TZ")) {
        qputenv("TZ", tz);
        tzset();
    }
    ~LocalZone() {
        qputenv("TZ", _old);
        tzset();
    }
    Q_DISABLE_COPY_MOVE(LocalZone)

private:
    QByteArray _old;
};
