#pragma once

#include <cstddef>
#include <functional>

class QThreadPool;

// Runs `work(from, to)` over the positions [0, size) in slices. A big range is shared out to the
// threads of `pool` (the global pool when none) and the call returns when every slice is done;
// `work` must only read shared data and write what belongs to its own positions. A small range
// runs on the calling thread.
void forEachSlice(std::size_t size, const std::function<void(std::size_t from, std::size_t to)>& work,
                  QThreadPool* pool = nullptr);
