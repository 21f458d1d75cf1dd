/*
 * Sorts status texts into kinds and derives colours and pill labels from the kind, so both
 * spellings of a half day are treated alike there. Reading imported text is separate and more
 * lenient: it ignores case and outer blanks and yields only the standard spellings.
 */
#include "core/attendance/AttendanceStatus.h"

const std::array<QString, 4>& AttendanceStatus::all() {
    static const std::array<QString, 4> statuses{present, absent, late, halfDay};
    return statuses;
}

// The comparison is exact, so "present" in lower case is Other.
AttendanceStatus::Kind AttendanceStatus::kindOf(const QString& status) {
    if (status == present)
        return Kind::Present;
    if (status == absent)
        return Kind::Absent;
    if (status == late)
        return Kind::Late;
    if (status == halfDay || status == halfDaySpaced)
        return Kind::HalfDay;
    return Kind::Other;
}

Tone AttendanceStatus::tone(const QString& status) {
    switch (kindOf(status)) {
    case Kind::Present:
        return Tone::Green;
    case Kind::Absent:
        return Tone::Red;
    case Kind::Late:
        return Tone::Amber;
    case Kind::HalfDay:
        return Tone::Grey;
    case Kind::Other:
        break;
    }
    return Tone::Neutral;
}

QString AttendanceStatus::pillLabel(const QString& status) {
    switch (kindOf(status)) {
    case Kind::Present:
        return QStringLiteral("P");
    case Kind::Absent:
        return QStringLiteral("A");
    case Kind::Late:
        return QStringLiteral("L");
    case Kind::HalfDay:
        return QStringLiteral("HD");
    case Kind::Other:
        break;
    }
    return QString();
}

bool AttendanceStatus::selects(const QString& status, const QString& pill) {
    if (status == pill)
        return true;
    // This works one way only: "Half Day" selects the "Half-Day" pill, but no status other than
    // itself selects a pill named "Half Day".
    return pill == halfDay && status == halfDaySpaced;
}

std::optional<QString> AttendanceStatus::fromImport(const QString& text) {
    const QString key = text.trimmed().toLower();
    if (key == u"present" || key == u"p")
        return present;
    if (key == u"absent" || key == u"a")
        return absent;
    if (key == u"late" || key == u"l")
        return late;
    // " HD " and "halfday" both become "Half-Day"; an empty cell matches nothing and gives
    // std::nullopt.
    if (key == u"half-day" || key == u"half day" || key == u"halfday" || key == u"hd")
        return halfDay;
    return std::nullopt;
}
