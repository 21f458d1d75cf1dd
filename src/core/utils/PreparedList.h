#pragma once

#include "core/json/Json.h"
#include "core/json/TreeRelease.h"
#include "core/storage/ListChanges.h"
#include "core/utils/ParallelSlices.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QThreadPool;

// Lists from this size on are prepared off the calling thread; a shorter one takes a few
// milliseconds at most and is prepared at once.
inline constexpr std::size_t kPreparedOffThreadFrom = 4096;
// The threads that prepare lists: half the cores, so that the UI thread and the rest of the
// application keep theirs while a big list is prepared.
QThreadPool* preparationPool();
// Runs `work` on the preparation threads; the future gives what it answers (await or watch it).
template <typename Work> auto runPrepared(Work&& work) {
    return QtConcurrent::run(preparationPool(), std::forward<Work>(work));
}
// Runs `work` on a preparation thread, without waiting (freeing what it holds, for one).
void startPrepared(std::function<void()> work);
// Runs `work` over `size` elements: on the preparation threads from kPreparedOffThreadFrom on, else
// at once (the future is then finished already).
QFuture<void> runPreparedFor(std::size_t size, std::function<void()> work);

// Calls `hidden` each time `owner` is hidden (not when its window is minimised) and `shown` a
// moment after each time it is shown again (while it stays shown); the answer watches until it or
// `owner` is deleted.
QObject* watchHiding(QObject* owner, std::function<void()> hidden, std::function<void()> shown);

// How a PreparedList hands over a new list's values (see there).
enum class PreparedPolicy { wait, swapWhenReady };

// One value per element of a store list (search keys, labels, read fields), made once per list the
// store hands out. A big list's values are made on worker threads, in slices, after prepare()
// returned, so that a page shows a new list at once; the owner reads them when it needs them:
//   wait           list() is the newest list at once; values() waits while they are being made;
//   swapWhenReady  list() and values() stay those of the list before until the new ones are made
//                  (never waiting), then both move at once and `onReady` is told.
// A list the store made from the one held by replacing a few records (ListChanges knows which)
// has only those values made again, on the calling thread.
//
// A page that keeps a big list's values only while it is looked at lets them go while hidden
// (releaseWhileHidden): the list stays, and its values are made again on worker threads once the
// page is shown (or at once, waiting, when asked for before).
//
// `make` runs on worker threads while a list is prepared, until the next prepare() or clear() or
// the end of this object: it must only read, and what it reads besides the element must not change
// before one of those. `onReady` needs an event loop on the owner's thread.
template <typename T> class PreparedList final {
public:
    using Make = std::function<T(const Json& element)>;
    using Policy = PreparedPolicy;

    explicit PreparedList(Make make, Policy policy = Policy::wait)
        : _state(std::make_unique<State>()) {
        _state->make = std::move(make);
        _state->policy = policy;
    }
    ~PreparedList() {
        if (_state)
            _state->reset();
    }
    PreparedList(PreparedList&& other) noexcept = default;
    PreparedList& operator=(PreparedList&& other) noexcept {
        if (this != &other) {
            if (_state)
                _state->reset();
            _state = std::move(other._state);
        }
        return *this;
    }
    PreparedList(const PreparedList&) = delete;
    PreparedList& operator=(const PreparedList&) = delete;

    // Called on the owner's thread once the values of a list prepared on worker threads are in use
    // (never for a list prepared at once, nor for one replaced before its values were made).
    void setOnReady(std::function<void()> ready) { _state->onReady = std::move(ready); }

    // Takes the store's list; answers whether it is another list than the one given last, whose
    // values are then made again (at once when it is small or changed in a few records).
    bool prepare(const JsonPtr& list) { return _state->prepare(list); }
    // Lets every list go and stops their preparation: call it before changing what `make` reads.
    void clear() { _state->reset(); }
    // Lets a big list's values go each time `owner` (a page) is hidden, and makes them again on
    // worker threads once it is shown (after its first frames); the list itself is kept. Until they
    // are made again values() waits for them, also with swapWhenReady (there are no values before
    // to answer with).
    void releaseWhileHidden(QObject* owner) {
        delete _state->hiddenWatch;
        _state->hiddenWatch = watchHiding(
            owner, [state = _state.get()] { state->release(); }, [state = _state.get()] { state->remake(); });
    }

    // The list the values belong to.
    const JsonPtr& list() const { return _state->current ? _state->current->list : _state->none; }
    // Whether the values of the list given last are all made.
    bool isReady() const { return !_state->pending && (!_state->current || _state->current->isDone()); }
    // Whether values() answers without waiting.
    bool hasValues() const { return !_state->current || _state->current->isDone(); }
    // One value per element of list(), in order; waits while they are still being made.
    const std::vector<T>& values() const {
        if (!_state->current)
            return _state->noValues;
        _state->remake();
        _state->current->finish();
        return _state->current->values;
    }

private:
    // One list and its values, shared with the workers that make them.
    struct Batch {
        JsonPtr list;
        std::vector<T> values;
        std::atomic_bool ready{false};
        std::atomic_bool stopped{false};
        QFuture<void> making; // read on the owner's thread only

        bool isDone() const { return ready.load(std::memory_order_acquire); }
        void finish() {
            if (!isDone())
                making.waitForFinished();
        }
        // Stops the workers and waits for them; one not started yet is run here and returns at once.
        void stop() {
            stopped = true;
            making.waitForFinished();
            making = QFuture<void>();
        }
        void makeAll(const Make& make) {
            const std::size_t size = list && list->is_array() ? list->size() : 0;
            values.resize(size);
            if (size == 0)
                return;
            const Json& elements = *list;
            forEachSlice(
                size,
                [&](std::size_t from, std::size_t to) {
                    for (std::size_t i = from; i < to; ++i) {
                        if (stopped.load(std::memory_order_relaxed))
                            return;
                        values[i] = make(elements[i]);
                    }
                },
                preparationPool());
        }
    };

    struct State {
        Make make;
        Policy policy = Policy::wait;
        std::function<void()> onReady;
        std::shared_ptr<Batch> current; // the values in use
        std::shared_ptr<Batch> pending; // swapWhenReady: the values of a newer list being made
        QFutureWatcher<void>* watcher = nullptr;
        JsonPtr none;
        std::vector<T> noValues;
        // The current list's values were let go while the owner is hidden; not being made.
        bool released = false;
        QPointer<QObject> hiddenWatch;

        ~State() { delete hiddenWatch; }

        const JsonPtr& latest() const { return pending ? pending->list : current ? current->list : none; }

        bool prepare(const JsonPtr& list) {
            if (list == latest())
                return false; // released values are made again when shown or asked for
            // Released values are no values to answer with until the new ones are made.
            const bool bare = std::exchange(released, false);
            if (pending && current && list == current->list) { // back to the list in use
                _unwatch();
                _drop(pending);
                return true;
            }
            if (_patch(list))
                return true;
            _unwatch(); // a newer list: whatever is being made is not told about
            auto batch = std::make_shared<Batch>();
            batch->list = list;
            const std::size_t size = list && list->is_array() ? list->size() : 0;
            if (size < kPreparedOffThreadFrom) {
                _drop(pending);
                batch->makeAll(make);
                batch->ready = true;
                _use(std::move(batch));
                return true;
            }
            _make(batch);
            if (policy == Policy::swapWhenReady && !bare) {
                _drop(pending);
                pending = batch;
            } else {
                _use(batch);
            }
            if ((policy == Policy::swapWhenReady && !bare) || onReady)
                _watch(batch);
            return true;
        }

    private:
        // Makes again only the values of the records `list` replaced in the list in use.
        bool _patch(const JsonPtr& list) {
            if (pending || !current || !current->isDone() || !current->list || !list || !list->is_array() ||
                !current->list->is_array() || current->list->size() != list->size())
                return false;
            const auto changed = ListChanges::between(current->list, list);
            if (!changed || changed->size() >= kPreparedOffThreadFrom)
                return false;
            _unwatch();
            replaceTree(current->list, list);
            for (const std::size_t position : *changed)
                if (position < current->values.size())
                    current->values[position] = make((*list)[position]);
            return true;
        }

        void _use(std::shared_ptr<Batch> batch) {
            std::shared_ptr<Batch> old = std::exchange(current, std::move(batch));
            _drop(old);
        }

        // Stops a batch and lets it go; a big one is freed on a worker thread.
        void _drop(std::shared_ptr<Batch>& batch) {
            if (!batch)
                return;
            batch->stop();
            releaseOffThread(batch->list);
            std::shared_ptr<Batch> old = std::move(batch);
            if (old->values.size() >= kPreparedOffThreadFrom && old.use_count() == 1)
                startPrepared([last = std::move(old)]() mutable { last.reset(); });
        }

        void _watch(const std::shared_ptr<Batch>& batch) {
            _unwatch();
            watcher = new QFutureWatcher<void>();
            std::weak_ptr<Batch> made = batch;
            QObject::connect(watcher, &QFutureWatcher<void>::finished, watcher,
                             [this, made] { _made(made.lock().get()); });
            watcher->setFuture(batch->making);
        }
        void _unwatch() {
            if (!watcher)
                return;
            QObject::disconnect(watcher, nullptr, nullptr, nullptr);
            watcher->deleteLater();
            watcher = nullptr;
        }
        void _made(const Batch* made) {
            _unwatch();
            if (!made)
                return;
            if (pending && pending.get() == made && pending->isDone()) {
                std::shared_ptr<Batch> ready = std::move(pending);
                _use(std::move(ready));
            } else if (!current || current.get() != made || !current->isDone()) {
                return;
            }
            if (onReady)
                onReady();
        }

        // Starts making the values of the current list on worker threads.
        void _make(const std::shared_ptr<Batch>& batch) {
            batch->making = runPrepared([batch, make = make] {
                batch->makeAll(make);
                if (!batch->stopped)
                    batch->ready.store(true, std::memory_order_release);
            });
        }

    public:
        void reset() {
            _unwatch();
            released = false;
            _drop(pending);
            _drop(current);
        }

        // Lets the values of a big list in use go, or stops their making (unless a newer list's
        // wait to be used); the list stays the one in use.
        void release() {
            if (released || pending || !current || !current->list || !current->list->is_array() ||
                current->list->size() < kPreparedOffThreadFrom)
                return;
            _unwatch();
            auto bare = std::make_shared<Batch>();
            bare->list = current->list;
            _drop(current);
            current = std::move(bare);
            released = true;
            returnFreedMemory();
        }

        // Makes the released values again, on worker threads; onReady is told as for a new list.
        void remake() {
            if (!std::exchange(released, false) || !current)
                return;
            _make(current);
            if (onReady)
                _watch(current);
        }
    };

    std::unique_ptr<State> _state;
};
