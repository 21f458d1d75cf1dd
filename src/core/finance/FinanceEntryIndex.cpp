#include "core/finance/FinanceEntryIndex.h"

#include "core/fees/FeeStatus.h"
#include "core/finance/FinanceFormat.h"
#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/LocalOffsets.h"
#include "core/utils/Paise.h"
#include "core/utils/ParallelSlices.h"

#include <QDateTime>

#include <limits>

namespace {

constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;
// Ends each search key in a record's one text of keys.
constexpr QChar kKeyEnd(0x1F);

// Whether one of the keys in `texts` holds `needle`.
bool keyHolds(const QString& texts, const QString& needle) {
    if (!needle.contains(kKeyEnd))
        return texts.contains(needle);
    // A needle that itself holds the end mark is looked for in each key alone.
    for (const QStringView key : QStringView(texts).split(kKeyEnd))
        if (key.contains(needle))
            return true;
    return false;
}

qint64 wallClock(const QDate& date, const QTime& time) {
    return date.toJulianDay() * kDayMs + time.msecsSinceStartOfDay();
}

// Two digits at `at`, or -1.
int digits2(QStringView text, qsizetype at) {
    if (at + 2 > text.size() || !text[at].isDigit() || !text[at + 1].isDigit())
        return -1;
    return text[at].digitValue() * 10 + text[at + 1].digitValue();
}

// Milliseconds from the start of the Julian calendar to the Unix epoch.
constexpr qint64 kEpochMs = 2440588 * kDayMs;

// The local wall clock of a UTC instant given as its own wall clock.
qint64 utcToLocal(qint64 utcWallClock, LocalOffsets& offsets) {
    return utcWallClock + offsets.offsetMs(utcWallClock - kEpochMs);
}

// The common forms, read without building a date-time: "yyyy-MM-dd", "yyyy-MM-dd HH:mm" and
// "yyyy-MM-ddTHH:mm:ss" (a fraction of a second allowed), the last two also with "Z" or an offset
// "+hh", "+hh:mm" or "+hhmm" (or minus). Other forms answer none and are read by the full parser.
std::optional<qint64> quickMoment(QStringView text, LocalOffsets& offsets) {
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    bool ok = false;
    const int year = text.first(4).toInt(&ok);
    const QDate date(ok ? year : 0, digits2(text, 5), digits2(text, 8));
    if (!ok || !date.isValid())
        return std::nullopt;
    if (text.size() == 10)
        return wallClock(date, QTime(0, 0));
    if ((text[10] != u'T' && text[10] != u' ') || text.size() < 16 || text[13] != u':')
        return std::nullopt;
    int second = 0;
    int msec = 0;
    qsizetype end = 16;
    if (text.size() >= 19 && text[16] == u':') {
        second = digits2(text, 17);
        end = 19;
        if (end < text.size() && text[end] == u'.') {
            ++end;
            // Milliseconds: the first three digits of the fraction.
            for (int place = 100; end < text.size() && text[end].isDigit(); ++end, place /= 10)
                msec += text[end].digitValue() * place;
        }
    }
    const QTime time(digits2(text, 11), digits2(text, 14), second, msec);
    if (!time.isValid())
        return std::nullopt;
    const qint64 clock = wallClock(date, time);
    if (end == text.size())
        return clock;
    const QStringView zone = text.sliced(end);
    if (zone == u"Z" || zone == u"z")
        return utcToLocal(clock, offsets);
    if (zone[0] != u'+' && zone[0] != u'-')
        return std::nullopt;
    const int hours = digits2(zone, 1);
    int minutes = 0;
    if (zone.size() == 6 && zone[3] == u':')
        minutes = digits2(zone, 4);
    else if (zone.size() == 5)
        minutes = digits2(zone, 3);
    else if (zone.size() != 3)
        return std::nullopt;
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
        return std::nullopt;
    const qint64 zoneMs = (hours * 60 + minutes) * qint64(60000);
    return utcToLocal(zone[0] == u'+' ? clock - zoneMs : clock + zoneMs, offsets);
}

} // namespace

std::optional<qint64> FinanceEntryIndex::moment(const Json& value) {
    LocalOffsets offsets;
    return moment(value, offsets);
}

std::optional<qint64> FinanceEntryIndex::moment(const Json& value, LocalOffsets& offsets) {
    if (value.is_null())
        return std::nullopt;
    const QString text = FinanceFormat::valueText(value);
    if (const auto quick = quickMoment(text, offsets))
        return quick;
    const std::optional<QDateTime> when = AppDateUtils::parse(text);
    if (!when)
        return std::nullopt;
    if (when->timeSpec() != Qt::UTC)
        return wallClock(when->date(), when->time());
    return utcToLocal(wallClock(when->date(), when->time()), offsets);
}

FinanceEntryIndex::FinanceEntryIndex() = default;

FinanceEntryIndex::~FinanceEntryIndex() = default;

void FinanceEntryIndex::setOnReady(std::function<void()> ready) {
    _onReady = std::move(ready);
    if (_keys)
        _keys->setOnReady(_onReady);
}

void FinanceEntryIndex::releaseWhileHidden(QObject* owner) {
    _hidingOwner = owner;
    if (_keys)
        _keys->releaseWhileHidden(owner);
}

bool FinanceEntryIndex::setRecords(JsonPtr list, Rows rows) {
    if (!_keys || rows != _rows) {
        _rows = rows;
        _keys = std::make_unique<PreparedValue<Keys>>(
            [rows](const std::vector<JsonPtr>& lists) { return _keysOf(lists.front(), rows); });
        _keys->setOnReady(_onReady);
        if (_hidingOwner)
            _keys->releaseWhileHidden(_hidingOwner);
    }
    return _keys->update({list && list->is_array() ? std::move(list) : emptyJsonList()});
}

const std::shared_ptr<const FinanceEntryIndex::Keys>& FinanceEntryIndex::_value() const {
    static const std::shared_ptr<const Keys> none = std::make_shared<const Keys>();
    return _keys ? _keys->value() : none;
}

FinanceEntryIndex::Keys FinanceEntryIndex::_keysOf(const JsonPtr& list, Rows rows) {
    Keys made;
    made.list = list;
    made.rows = rows;
    const bool fees = rows == Rows::FeeCollections;
    // Keys of a big list are made in slices over the preparation threads; each slice fills its own rows.
    std::vector<Key>& keys = made.keys;
    keys.assign(list->size(), Key());
    forEachSlice(
        keys.size(),
        [&](std::size_t from, std::size_t to) {
            LocalOffsets offsets;
            for (std::size_t i = from; i < to; ++i) {
                const Json& r = (*list)[i];
                Key& key = keys[i];
                key.record = r.is_object();
                if (!key.record)
                    continue;
                key.when = moment(Record::value(r, fees ? "created_at" : "transaction_date"), offsets);
                // A cancelled receipt collected nothing.
                if (!fees || !FeeStatus::isCancelled(r))
                    key.paise =
                        Paise::of(FinanceFormat::amount(Record::value(r, fees ? "paid_amount" : "amount")));
                if (!fees) {
                    key.texts = FinanceFormat::valueText(Record::value(r, "title")).toLower() + kKeyEnd +
                                FinanceFormat::valueText(Record::value(r, "reference_number")).toLower() +
                                kKeyEnd;
                    if (rows == Rows::Expense)
                        key.texts +=
                            FinanceFormat::valueText(Record::value(r, "category_name")).toLower() + kKeyEnd;
                    key.texts.squeeze();
                }
            }
        },
        preparationPool());
    return made;
}

std::vector<std::size_t> FinanceEntryIndex::select(const Filter& filter) const {
    const Keys& value = *_value();
    const std::vector<Key>& keys = value.keys;
    QString needle;
    if (value.rows != Rows::FeeCollections)
        needle = (value.rows == Rows::Income ? filter.search.trimmed() : filter.search).toLower();
    // The bounds as moments, worked out once; 23:59:59.999 stays within the To day.
    const qint64 first =
        filter.from ? wallClock(*filter.from, QTime(0, 0)) : std::numeric_limits<qint64>::min();
    const qint64 last =
        filter.to ? wallClock(*filter.to, QTime(23, 59, 59, 999)) : std::numeric_limits<qint64>::max();
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Key& key = keys[i];
        if (!key.record || (key.when && (*key.when < first || *key.when > last)))
            continue;
        if (!needle.isEmpty() && !keyHolds(key.texts, needle))
            continue;
        shown.push_back(i);
    }
    return shown;
}

double FinanceEntryIndex::total(const std::vector<std::size_t>& positions) const {
    const std::vector<Key>& keys = _value()->keys;
    qint64 paise = 0;
    for (std::size_t i : positions)
        if (i < keys.size())
            paise += keys[i].paise;
    return Paise::rupees(paise);
}
