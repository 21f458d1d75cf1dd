#pragma once

#include "core/json/Json.h"
#include "core/json/TreeRelease.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Values made from every element of a store list (search keys, labels, read fields) on a worker
// thread, so that a new list of a whole school does not hold the UI thread while they are made:
// the owner shows at once what needs none of them and reads them when it does, waiting only while
// they are still being made. A small list's values are made at once. `make` runs on a worker
// thread: it must only read.
template <typename T> class ListValues final {
public:
    using Make = std::function<T(const Json& element)>;
    // Lists shorter than this are read on the calling thread.
    static constexpr std::size_t inlineBelow = 4096;

    explicit ListValues(Make make)
        : _make(std::move(make)) {}
    ~ListValues() { releaseOffThread(_list); }
    ListValues(const ListValues&) = delete;
    ListValues& operator=(const ListValues&) = delete;

    // Called on the owner's thread once the values of the current list have been made on a worker
    // thread (never for a list read at once, nor for a list replaced before its values were made).
    void setOnReady(std::function<void()> ready) { _onReady = std::move(ready); }

    // Takes the store's list; answers whether it is another list than the one held, whose values
    // are then made again (at once when it is small: `isReady` tells).
    bool prepare(const JsonPtr& list) {
        if (list == _list)
            return false;
        replaceTree(_list, list);
        if (!_values.empty()) // a whole list's values are freed on a worker thread too
            static_cast<void>(QtConcurrent::run([old = std::move(_values)] { Q_UNUSED(old); }));
        _values = {};
        _watcher.reset();
        const std::size_t size = _list && _list->is_array() ? _list->size() : 0;
        if (size < inlineBelow) {
            _values = makeAll(_list, _make);
            _ready = true;
            return true;
        }
        _ready = false;
        _watcher = std::make_unique<QFutureWatcher<std::vector<T>>>();
        QObject::connect(_watcher.get(), &QFutureWatcher<std::vector<T>>::finished, _watcher.get(), [this] {
            _take();
            if (_onReady)
                _onReady();
        });
        _watcher->setFuture(QtConcurrent::run([list = _list, make = _make] { return makeAll(list, make); }));
        return true;
    }

    const JsonPtr& list() const { return _list; }
    bool isReady() const { return _ready; }

    // One value per element of the list, in order; waits while they are still being made.
    const std::vector<T>& values() {
        _take();
        return _values;
    }

private:
    static std::vector<T> makeAll(const JsonPtr& list, const Make& make) {
        std::vector<T> out;
        if (!list || !list->is_array())
            return out;
        out.reserve(list->size());
        for (const Json& element : *list)
            out.push_back(make(element));
        return out;
    }

    void _take() {
        if (_ready || !_watcher)
            return;
        QFuture<std::vector<T>> future = _watcher->future();
        future.waitForFinished();
        _values = future.takeResult();
        _ready = true;
    }

    Make _make;
    JsonPtr _list;
    std::vector<T> _values;
    bool _ready = true;
    std::unique_ptr<QFutureWatcher<std::vector<T>>> _watcher;
    std::function<void()> _onReady;
};
