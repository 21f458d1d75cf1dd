#include "core/finance/FinanceEntryIndex.h"

#include "core/finance/FinanceFormat.h"
#include "core/json/Record.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/ParallelSlices.h"

#include <QDateTime>

#include <limits>

namespace {

constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;

qint64 wallClock(const QDate& date, const QTime& time) {
    return date.toJulianDay() * kDayMs + time.msecsSinceStartOfDay();
}

// Two digits at `at`, or -1.
int digits2(QStringView text, qsizetype at) {
    if (at + 2 > text.size() || !text[at].isDigit() || !text[at + 1].isDigit())
        return -1;
    return text[at].digitValue() * 10 + text[at + 1].digitValue();
}

// The common forms without a zone, read without building a date-time: "yyyy-MM-dd",
// "yyyy-MM-dd HH:mm" and "yyyy-MM-ddTHH:mm:ss" (a fraction of a second allowed).
std::optional<qint64> quickLocal(QStringView text) {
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
    qsizetype end = 16;
    if (text.size() >= 19 && text[16] == u':') {
        second = digits2(text, 17);
        end = 19;
        if (end < text.size() && text[end] == u'.') {
            ++end;
            while (end < text.size() && text[end].isDigit())
                ++end;
        }
    }
    const QTime time(digits2(text, 11), digits2(text, 14), second);
    if (end != text.size() || !time.isValid())
        return std::nullopt;
    return wallClock(date, time);
}

} // namespace

std::optional<qint64> FinanceEntryIndex::moment(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    const QString text = FinanceFormat::valueText(value);
    if (const auto quick = quickLocal(text))
        return quick;
    const std::optional<QDateTime> when = AppDateUtils::parse(text);
    if (!when)
        return std::nullopt;
    const QDateTime local = when->toLocalTime();
    return wallClock(local.date(), local.time());
}

void FinanceEntryIndex::setRecords(JsonPtr list, Rows rows) {
    _list = list && list->is_array() ? std::move(list) : std::make_shared<const Json>(Json::array());
    _rows = rows;
    const bool fees = rows == Rows::FeeCollections;
    // Keys of a big list are made in slices on the worker threads; each slice fills its own rows.
    _keys.assign(_list->size(), Key());
    forEachSlice(_keys.size(), [this, fees, rows](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const Json& r = (*_list)[i];
            Key& key = _keys[i];
            key.record = r.is_object();
            if (!key.record)
                continue;
            key.when = moment(Record::value(r, fees ? "created_at" : "transaction_date"));
            key.amount = FinanceFormat::amount(Record::value(r, fees ? "paid_amount" : "amount"));
            if (!fees) {
                key.title = FinanceFormat::valueText(Record::value(r, "title")).toLower();
                key.reference = FinanceFormat::valueText(Record::value(r, "reference_number")).toLower();
                if (rows == Rows::Expense)
                    key.category = FinanceFormat::valueText(Record::value(r, "category_name")).toLower();
            }
        }
    });
}

std::vector<std::size_t> FinanceEntryIndex::select(const Filter& filter) const {
    QString needle;
    if (_rows != Rows::FeeCollections)
        needle = (_rows == Rows::Income ? filter.search.trimmed() : filter.search).toLower();
    // The bounds as moments, worked out once; 23:59:59.999 stays within the To day.
    const qint64 first =
        filter.from ? wallClock(*filter.from, QTime(0, 0)) : std::numeric_limits<qint64>::min();
    const qint64 last =
        filter.to ? wallClock(*filter.to, QTime(23, 59, 59, 999)) : std::numeric_limits<qint64>::max();
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < _keys.size(); ++i) {
        const Key& key = _keys[i];
        if (!key.record || (key.when && (*key.when < first || *key.when > last)))
            continue;
        if (!needle.isEmpty() && !key.title.contains(needle) && !key.reference.contains(needle) &&
            !key.category.contains(needle))
            continue;
        shown.push_back(i);
    }
    return shown;
}

double FinanceEntryIndex::total(const std::vector<std::size_t>& positions) const {
    double sum = 0.0;
    for (std::size_t i : positions)
        if (i < _keys.size())
            sum += _keys[i].amount;
    return sum;
}
