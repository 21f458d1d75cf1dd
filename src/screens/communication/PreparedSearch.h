#pragma once

#include "core/json/Json.h"
#include "core/utils/RowFilter.h"

#include <QCoroTask>

#include <cstddef>
#include <memory>

class QObject;

// A page's row filter over a list it is given. The search keys of a big list are made on a worker
// thread; the filter in use moves to the new list only when its keys are ready, so that the list it
// answers for and its keys always belong together. A list given later takes the place of one still
// being prepared. Filters let go of are freed on a worker thread.
class PreparedSearch final {
public:
    // Lists from this size on are prepared on a worker thread.
    static constexpr std::size_t offThreadFrom = 4096;

    // `key` is the record's search text (RowFilter's key: it must only read).
    explicit PreparedSearch(RowFilter::KeyFunction key);
    ~PreparedSearch();
    PreparedSearch(const PreparedSearch&) = delete;
    PreparedSearch& operator=(const PreparedSearch&) = delete;

    const RowFilter& filter() const { return *_filter; }
    const JsonPtr& list() const { return _filter->list(); }

    // Takes `list`. True once the filter holds it: at once for the list it holds or a small list,
    // else when the worker is done. False when a later list took its place meanwhile or `owner`
    // (the object this filter belongs to) was destroyed; then nothing changed.
    QCoro::Task<bool> take(JsonPtr list, QObject* owner);

private:
    RowFilter::KeyFunction _key;
    std::shared_ptr<RowFilter> _filter;
    int _takes = 0;
};
