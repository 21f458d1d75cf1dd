#pragma once

#include <cstddef>
#include <functional>

class QThreadPool;

// Runs `work(index)` for every index of [0, count): on the calling thread and on up to `threads - 1`
// threads of `pool` (the background pool when none; its whole size when `threads` is 0), and returns
// when every index is done. The caller takes indexes too and never waits for a helper that has not
// started, so a call made from a thread of `pool` itself cannot wait on a pool that is full of such
// callers. `work` must only read shared data and write what belongs to its own index.
void forEachIndex(std::size_t count, const std::function<void(std::size_t index)>& work,
                  QThreadPool* pool = nullptr, int threads = 0);

// Runs `work(from, to)` over the positions [0, size) in slices, shared out as forEachIndex() does.
// A small range runs on the calling thread.
void forEachSlice(std::size_t size, const std::function<void(std::size_t from, std::size_t to)>& work,
                  QThreadPool* pool = nullptr);
