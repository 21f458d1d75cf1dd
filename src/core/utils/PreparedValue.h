#pragma once

#include "core/json/Json.h"
#include "core/utils/PreparedList.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// One value made from a few store lists together (names by id over several lists, say), made again
// only when one of the lists is another one. Lists of kPreparedOffThreadFrom records or more in all
// are read on a preparation thread after update() returned: value() stays the value made before
// (at first a default-made T) until the new one is made, then it changes and `onReady` is told on
// the owner's thread. Smaller lists are read at once.
//
// A page that keeps a big value only while it is looked at lets it go while hidden
// (releaseWhileHidden): the lists stay, and the value is made again on a worker thread once the page
// is shown (or at once, waiting, when asked for before).
//
// `make` runs on a worker thread and must only read the lists it is given; the value is shared, so
// that what a worker made from it (search keys) may keep it while a newer one comes.
template <typename T> class PreparedValue final {
public:
    using Make = std::function<T(const std::vector<JsonPtr>& lists)>;

    explicit PreparedValue(Make make)
        : _make(std::move(make))
        , _value(std::make_shared<const T>()) {}
    ~PreparedValue() {
        delete _hiddenWatch;
        _unwatch();
        for (JsonPtr& list : _lists)
            releaseOffThread(list);
    }
    PreparedValue(const PreparedValue&) = delete;
    PreparedValue& operator=(const PreparedValue&) = delete;
    PreparedValue(PreparedValue&&) = delete;
    PreparedValue& operator=(PreparedValue&&) = delete;

    // Called on the owner's thread when a value made on a worker thread became value().
    void setOnReady(std::function<void()> ready) { _onReady = std::move(ready); }

    // Takes the lists the value is made from; answers whether value() changed at once (lists other
    // than the ones given last, small enough to be read here).
    bool update(std::vector<JsonPtr> lists) {
        if (_made && lists == _lists)
            return false;
        _made = true;
        // A value let go is no value to answer with until the new one is made.
        const bool bare = std::exchange(_released, false) || _remaking;
        for (JsonPtr& old : _lists)
            releaseOffThread(old);
        _lists = std::move(lists);
        _unwatch();
        if (!_isBig()) {
            _swap(std::make_shared<const T>(_make(_lists)));
            return true;
        }
        _start();
        _remaking = bare;
        return false;
    }

    // Lets a big value go each time `owner` (a page) is hidden, and makes it again on a worker
    // thread once it is shown (after its first frames); onReady is told then as for new lists.
    // Until it is made again value() waits for it (there is no value before to answer with).
    void releaseWhileHidden(QObject* owner) {
        delete _hiddenWatch;
        _hiddenWatch = watchHiding(
            owner, [this] { _release(); }, [this] { _remake(); });
    }

    const std::shared_ptr<const T>& value() const {
        auto& self = const_cast<PreparedValue&>(*this);
        if (_released) {
            self._released = false;
            self._swap(std::make_shared<const T>(_make(_lists)));
        } else if (_remaking && _watcher) {
            std::shared_ptr<const T> made = _watcher->result(); // waits
            self._unwatch();
            self._swap(std::move(made));
        }
        return _value;
    }
    // Whether a value is being made for the lists given last.
    bool isPreparing() const { return _watcher != nullptr; }
    // Whether value() answers without making or waiting (not let go while hidden).
    bool hasValueAtHand() const { return !_released && !_remaking; }
    // Whether value() was made from lists given, not the default-made one.
    bool hasValue() const { return _hasValue; }

private:
    bool _isBig() const {
        std::size_t records = 0;
        for (const JsonPtr& list : _lists)
            records += list && list->is_array() ? list->size() : 0;
        return records >= kPreparedOffThreadFrom;
    }
    // Makes the value of the lists given on a worker thread; it becomes value() when made.
    void _start() {
        _watcher = new QFutureWatcher<std::shared_ptr<const T>>();
        auto* watcher = _watcher;
        QObject::connect(watcher, &QFutureWatcher<std::shared_ptr<const T>>::finished, watcher,
                         [this, watcher] {
                             if (watcher != _watcher)
                                 return;
                             std::shared_ptr<const T> made = watcher->result();
                             _unwatch();
                             _swap(std::move(made));
                             if (_onReady)
                                 _onReady();
                         });
        watcher->setFuture(
            runPrepared([make = _make, lists = _lists] { return std::make_shared<const T>(make(lists)); }));
    }
    // Lets the value of big lists go (not while one is being made: it is the newest).
    void _release() {
        if (_released || _watcher || !_hasValue || !_isBig())
            return;
        _released = true;
        _swap(std::make_shared<const T>());
        returnFreedMemory();
    }
    void _remake() {
        if (!std::exchange(_released, false))
            return;
        _start();
        _remaking = true;
    }
    void _swap(std::shared_ptr<const T> next) {
        _hasValue = true;
        std::shared_ptr<const T> old = std::exchange(_value, std::move(next));
        // The last holder of a big value frees it on a worker.
        if (old.use_count() == 1)
            startPrepared([last = std::move(old)]() mutable { last.reset(); });
    }
    void _unwatch() {
        _remaking = false;
        if (!_watcher)
            return;
        QObject::disconnect(_watcher, nullptr, nullptr, nullptr);
        _watcher->deleteLater();
        _watcher = nullptr;
    }

    Make _make;
    std::function<void()> _onReady;
    std::shared_ptr<const T> _value;
    std::vector<JsonPtr> _lists;
    bool _made = false;
    bool _hasValue = false;
    // The value was let go while the owner is hidden; not being made.
    bool _released = false;
    // The value let go is being made again: value() waits for it.
    bool _remaking = false;
    QPointer<QObject> _hiddenWatch;
    QFutureWatcher<std::shared_ptr<const T>>* _watcher = nullptr;
};
