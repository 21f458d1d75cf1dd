/*
 * Reduces a value of several kinds to none, a date-time or a text, then writes it as a date in
 * fixed English form. Value's constructors do the reducing, so the format methods test for none
 * first, then for a date-time, and treat what is left as text. Texts are trimmed by the callers,
 * because parse() accepts no surrounding space, and its result goes to the same locale-based
 * writing as a ready date-time. Nothing is held between calls except the constant locale and
 * patterns.
 */
#include "core/utils/AppDateUtils.h"

#include "core/utils/NumberFormat.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

const QLocale& english() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// Checks the shape only, not the calendar: 2024-02-30 passes, so a caller that needs a real date
// must build a QDate and test it.
bool isYmd(QStringView text) {
    static const QRegularExpression re(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    return re.match(text).hasMatch();
}

// Expects text that is already trimmed. formatInputDate does not use it, so there "null" is
// handled as unreadable text.
bool isNoValueText(const QString& trimmed) {
    return trimmed.isEmpty() || trimmed == QLatin1String("null") || trimmed == QStringLiteral("—");
}

// Astronomical year numbering (0 is 1 BC) to Qt's calendar, which has no year 0.
int toQtYear(int year) {
    // Year 0 becomes -1 and -1 becomes -2; years from 1 up are unchanged.
    return year <= 0 ? year - 1 : year;
}

} // namespace

AppDateUtils::Value::Value(const QDateTime& dateTime) {
    // An invalid date-time leaves the kind at None, so a value of kind DateTime holds a valid one.
    if (dateTime.isValid()) {
        _kind = Kind::DateTime;
        _dateTime = dateTime;
    }
}

AppDateUtils::Value::Value(const QDate& date) {
    if (date.isValid()) {
        _kind = Kind::DateTime;
        // startOfDay() gives the first moment that exists on that day, even where a clock change
        // skips midnight.
        _dateTime = date.startOfDay();
    }
}

AppDateUtils::Value::Value(const QString& text)
    : _kind(Kind::Text)
    , _text(text) {}

AppDateUtils::Value::Value(const char* text) {
    if (text) {
        _kind = Kind::Text;
        _text = QString::fromUtf8(text);
    }
}

AppDateUtils::Value::Value(const Json& json) {
    if (json.is_null() || json.is_discarded())
        return;
    // From here the value counts as text, even an empty string; the format methods turn blank text
    // into the fallback.
    _kind = Kind::Text;
    if (json.is_string())
        _text = QString::fromStdString(json.get_ref<const std::string&>());
    else if (json.is_number())
        _text = NumberFormat::number(json);
    else if (json.is_boolean())
        _text = json.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    else
        _text = QString::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

AppDateUtils::Value::Value(const QVariant& variant) {
    if (!variant.isValid() || variant.isNull())
        return;
    // Only these two types stay dates; others go through toString() and are parsed later as text.
    switch (variant.typeId()) {
    case QMetaType::QDateTime:
        *this = Value(variant.toDateTime());
        break;
    case QMetaType::QDate:
        *this = Value(variant.toDate());
        break;
    default:
        _kind = Kind::Text;
        _text = variant.toString();
        break;
    }
}

std::optional<QDateTime> AppDateUtils::parse(const QString& text) {
    // Groups: 1 to 3 are the date, 4 to 6 the time, 7 the fraction, 8 the whole zone, 9 to 11 the
    // offset's sign, hours and minutes. The zone sits inside the optional time part, so
    // "2025-01-05Z" does not match.
    static const QRegularExpression re(
        QStringLiteral(R"(^([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2}))"
                       R"((?:[ T]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?)"
                       R"(( ?[zZ]| ?([-+])([0-9]{2})(?::?([0-9]{2}))?)?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;

    const int year = m.captured(1).toInt();
    const QDate date(toQtYear(year), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;

    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    const QString fraction = m.captured(7);
    // Digits past the third are cut, not rounded, and short fractions are padded: "5" gives 500
    // and "1239" gives 123.
    const int msec = fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, QLatin1Char('0')).toInt();

    // 24:00 is the end of the day, the next day's midnight.
    const bool endOfDay = hour == 24 && minute == 0 && second == 0 && msec == 0 &&
                          fraction.count(QLatin1Char('0')) == fraction.size();
    if ((hour > 23 && !endOfDay) || minute > 59 || second > 59)
        return std::nullopt;
    // 2024-12-31T24:00 becomes 2025-01-01 00:00. The fraction's digits are checked as text above
    // because 24:00:00.0001 also has msec 0, yet lies past the end of the day.
    const QDate day = endOfDay ? date.addDays(1) : date;
    const QTime time = endOfDay ? QTime(0, 0) : QTime(hour, minute, second, msec);

    if (m.captured(8).isEmpty()) {
        QDateTime local(day, time, Qt::LocalTime);
        if (!local.isValid()) // a local time skipped by a clock change
            local = QDateTime(day, time, Qt::UTC).toLocalTime();
        return local;
    }
    int offsetSeconds = 0;
    if (!m.captured(9).isEmpty()) {
        const int zoneHours = m.captured(10).toInt();
        const int zoneMinutes = m.captured(11).isEmpty() ? 0 : m.captured(11).toInt();
        if (zoneHours > 23 || zoneMinutes > 59)
            return std::nullopt;
        offsetSeconds = (zoneHours * 60 + zoneMinutes) * 60;
        if (m.captured(9) == QLatin1String("-"))
            offsetSeconds = -offsetSeconds;
    }
    // The written time is ahead of UTC by the offset, so the offset is taken away:
    // 2025-01-05T02:00+05:30 becomes 2025-01-04 20:30 UTC.
    return QDateTime(day, time, Qt::UTC).addSecs(-offsetSeconds);
}

QString AppDateUtils::formatInputDate(const Value& value, const QString& fallback) {
    if (value.isNone())
        return fallback;
    if (value.isDateTime())
        return formatYmd(value.dateTime());
    const QString text = value.text().trimmed();
    if (text.isEmpty())
        return fallback;
    // Cutting at "T" before parsing keeps the day as written: 2025-01-05T02:00+05:30 answers
    // 2025-01-05, where parse() would move it to the UTC day, 2025-01-04.
    const qsizetype t = text.indexOf(QLatin1Char('T'));
    if (t >= 0 && isYmd(QStringView(text).left(t)))
        return text.left(t);
    if (isYmd(text))
        return text;
    if (const auto parsed = parse(text))
        return formatYmd(*parsed);
    return fallback.isEmpty() ? text : fallback;
}

QString AppDateUtils::formatDate(const Value& value, const QString& fallback) {
    if (value.isNone())
        return fallback;
    if (value.isDateTime())
        return english().toString(value.dateTime().date(), displayDateFormat());
    const QString text = value.text().trimmed();
    if (isNoValueText(text))
        return fallback;
    if (const auto parsed = parse(text))
        return english().toString(parsed->date(), displayDateFormat());
    // Reached when the whole text did not parse, such as "2025-01-05T25:00", which still shows 05
    // Jan, 2025. An impossible day such as 2024-02-30 falls through to the unchanged text.
    if (text.size() >= 10 && isYmd(QStringView(text).left(10))) {
        const QDate date(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
        if (date.isValid())
            return english().toString(date, displayDateFormat());
    }
    return text;
}

QString AppDateUtils::formatDateTime(const Value& value, const QString& fallback) {
    if (value.isNone())
        return fallback;
    QDateTime dateTime;
    if (value.isDateTime()) {
        dateTime = value.dateTime();
    } else {
        const QString text = value.text().trimmed();
        if (isNoValueText(text))
            return fallback;
        const auto parsed = parse(text);
        if (!parsed)
            return text;
        dateTime = *parsed;
    }
    // This conversion can change the day: at +05:30, 2025-01-04T20:30Z shows as 05 Jan 2025, 02:00
    // AM, while formatDate shows 04 Jan, 2025.
    return english().toString(dateTime.toLocalTime(), displayDateTimeFormat());
}

QString AppDateUtils::formatYmd(const QDateTime& dateTime) {
    return formatYmd(dateTime.date());
}

QString AppDateUtils::formatYmd(const QDate& date) {
    return english().toString(date, inputDateFormat());
}

QDate AppDateUtils::pickerInitialDate(const QString& fieldText, const QDate& today) {
    const auto parsed = parse(fieldText.trimmed());
    if (!parsed)
        return today;
    const QDate date = parsed->date();
    // Both end dates are themselves allowed; 1969-12-31 opens the picker at `today`.
    if (date < pickerFirstDate() || date > pickerLastDate())
        return today;
    return date;
}
