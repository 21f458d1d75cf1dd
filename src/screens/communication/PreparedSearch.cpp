/*
 * Moves a row filter to a new list, in place for a small list and through a second filter filled
 * on the global thread pool for a big one. A counter raised by each take tells the resumed
 * coroutine whether a later call came meanwhile. The filter that loses its place goes to a worker
 * to be freed.
 */
#include "screens/communication/PreparedSearch.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <utility>

namespace {

// Frees a filter (its keys and its hold on the list) on a worker thread.
void releaseOffThread(std::shared_ptr<RowFilter> filter) {
    if (!filter)
        return;
    QThreadPool::globalInstance()->start([last = std::move(filter)]() mutable { last.reset(); });
}

} // namespace

PreparedSearch::PreparedSearch(RowFilter::KeyFunction key)
    : _key(std::move(key))
    , _filter(std::make_shared<RowFilter>(_key)) {}

PreparedSearch::~PreparedSearch() {
    releaseOffThread(std::move(_filter));
}

QCoro::Task<bool> PreparedSearch::take(JsonPtr list, QObject* owner) {
    const int mine = ++_takes;
    if (list == _filter->list())
        co_return true;
    const std::size_t size = list && list->is_array() ? list->size() : 0;
    if (size < offThreadFrom) {
        _filter->prepare(list);
        co_return true;
    }
    QPointer<QObject> alive(owner);
    auto fresh = std::make_shared<RowFilter>(_key);
    // Named, not a temporary of the co_await expression.
    QFuture<void> prepared = QtConcurrent::run([fresh, list = std::move(list)] { fresh->prepare(list); });
    co_await prepared;
    // `alive` is tested first: `_takes` is a member, readable only while the owner still holds
    // this object.
    if (!alive || mine != _takes) {
        releaseOffThread(std::move(fresh));
        co_return false;
    }
    std::swap(_filter, fresh);
    releaseOffThread(std::move(fresh));
    co_return true;
}
