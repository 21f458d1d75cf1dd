#include "core/utils/ParallelSlices.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <vector>

void forEachSlice(std::size_t size, const std::function<void(std::size_t from, std::size_t to)>& work,
                  QThreadPool* pool) {
    constexpr std::size_t slice = 4096;
    if (size < 2 * slice) {
        work(0, size);
        return;
    }
    std::vector<std::size_t> starts;
    for (std::size_t from = 0; from < size; from += slice)
        starts.push_back(from);
    QtConcurrent::blockingMap(pool ? pool : QThreadPool::globalInstance(), starts,
                              [&](std::size_t from) { work(from, std::min(size, from + slice)); });
}
