#include "core/utils/RowFilter.h"

#include "core/json/Record.h"
#include "core/json/TreeRelease.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

// A list this long or longer is prepared off the calling thread; a shorter one takes a few
// milliseconds at most and is prepared at once.
constexpr std::size_t kPreparedOffThreadFrom = 8192;
// The records one worker prepares at a time.
constexpr std::size_t kSlice = 4096;

// The threads that make the keys: half the cores, so that the UI thread and the rest of the
// application keep theirs while a big list is prepared.
struct PreparationPool final : QThreadPool {
    PreparationPool() { setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 2)); }
};
Q_GLOBAL_STATIC(PreparationPool, sharedPreparationPool)

QThreadPool* preparationPool() {
    return sharedPreparationPool();
}

QString classIdOf(const Json& record) {
    return Record::id(Record::value(record, "class_id"));
}

bool matches(const QString& classId, const QString& wanted) {
    return !classId.isEmpty() && classId == wanted;
}

} // namespace

struct RowFilter::Keys {
    std::vector<QString> search;
    std::vector<QString> classIds;
    std::atomic_bool ready{false};
    std::atomic_bool stopped{false};

    // Makes the keys of the first `size` elements of `list`, a big list in slices on the
    // preparation threads; returns early once stopped.
    void make(const Json& list, const KeyFunction& key, bool byClass, std::size_t size) {
        search.assign(size, QString());
        classIds.assign(byClass ? size : 0, QString());
        const auto slice = [&](std::size_t from) {
            for (std::size_t i = from; i < std::min(size, from + kSlice); ++i) {
                if (stopped.load(std::memory_order_relaxed))
                    return;
                const Json& entry = list[i];
                if (!entry.is_object())
                    continue;
                search[i] = key(entry).toLower();
                if (byClass)
                    classIds[i] = classIdOf(entry);
            }
        };
        if (size <= kSlice) {
            slice(0);
            return;
        }
        std::vector<std::size_t> starts;
        for (std::size_t from = 0; from < size; from += kSlice)
            starts.push_back(from);
        QtConcurrent::blockingMap(preparationPool(), starts, slice);
    }
};

RowFilter::RowFilter(KeyFunction key, bool byClass)
    : _key(std::move(key))
    , _byClass(byClass) {}

RowFilter::~RowFilter() {
    _stop();
    releaseOffThread(_list);
}

RowFilter::RowFilter(RowFilter&& other) noexcept
    : _key(std::move(other._key))
    , _byClass(other._byClass)
    , _list(std::move(other._list))
    , _isRecord(std::move(other._isRecord))
    , _records(std::exchange(other._records, 0))
    , _keys(std::move(other._keys))
    , _preparing(std::move(other._preparing)) {}

RowFilter& RowFilter::operator=(RowFilter&& other) noexcept {
    if (this == &other)
        return *this;
    _stop();
    _key = std::move(other._key);
    _byClass = other._byClass;
    replaceTree(_list, std::move(other._list));
    other._list.reset();
    _isRecord = std::move(other._isRecord);
    _records = std::exchange(other._records, 0);
    _keys = std::move(other._keys);
    _preparing = std::move(other._preparing);
    return *this;
}

void RowFilter::_stop() {
    if (!_keys)
        return;
    _keys->stopped = true;
    // A preparation not started yet is run here, and returns at once.
    _preparing.waitForFinished();
    _preparing = QFuture<void>();
    std::shared_ptr<Keys> old = std::move(_keys);
    if (old->search.size() < kPreparedOffThreadFrom || old.use_count() > 1)
        return;
    // Tens of thousands of texts take a few milliseconds to free.
    preparationPool()->start([last = std::move(old)]() mutable { last.reset(); });
}

void RowFilter::clear() {
    _stop();
    releaseOffThread(_list);
    _isRecord.clear();
    _records = 0;
}

void RowFilter::prepare(const JsonPtr& list) {
    if (list == _list)
        return;
    _stop();
    replaceTree(_list, list);
    const std::size_t size = list && list->is_array() ? list->size() : 0;
    _isRecord.assign(size, 0);
    for (std::size_t i = 0; i < size; ++i)
        _isRecord[i] = (*list)[i].is_object() ? 1 : 0;
    _records = int(std::count(_isRecord.begin(), _isRecord.end(), 1));

    auto keys = std::make_shared<Keys>();
    _keys = keys;
    if (size < kPreparedOffThreadFrom) {
        keys->make(*list, _key, _byClass, size);
        keys->ready = true;
        return;
    }
    _preparing = QtConcurrent::run(preparationPool(), [keys, list, key = _key, byClass = _byClass, size] {
        keys->make(*list, key, byClass, size);
        if (!keys->stopped)
            keys->ready.store(true, std::memory_order_release);
    });
}

bool RowFilter::isPreparing() const {
    return _keys && !_keys->ready.load(std::memory_order_acquire);
}

const RowFilter::Keys& RowFilter::_readyKeys() const {
    if (!_keys->ready.load(std::memory_order_acquire))
        _preparing.waitForFinished();
    return *_keys;
}

std::vector<int> RowFilter::rows(const QString& search, const Json& classId) const {
    std::vector<int> result;
    if (!_list)
        return result;
    const QString needle = search.toLower();
    const bool byClass = _byClass && !classId.is_null();
    const QString wanted = byClass ? Record::id(classId) : QString();
    // Without a search the keys are not needed: a class is then read from the record itself while
    // its key is still being made.
    const Keys* keys = needle.isEmpty() && isPreparing() ? nullptr : &_readyKeys();
    const Json& list = *_list;
    result.reserve(_isRecord.size());
    for (std::size_t i = 0; i < _isRecord.size(); ++i) {
        if (!_isRecord[i])
            continue;
        // A record without a class never matches a set class filter.
        if (byClass && !(keys ? matches(keys->classIds[i], wanted) : matches(classIdOf(list[i]), wanted)))
            continue;
        if (needle.isEmpty() || keys->search[i].contains(needle))
            result.push_back(static_cast<int>(i));
    }
    return result;
}
