#pragma once

#include <cstddef>
#include <functional>

// Works on the points of a sweep in ranges at the same time. The work on a range may read
// anything shared but write only the points of its own range, so the result is the same,
// bit for bit, as one loop over all points. Short sweeps run in one range on the caller's
// thread; an exception thrown by the work of any range reaches the caller after every
// range has ended.
class PointRanges
{
public:
    // Fewer points than this per range are not worth a hand-over to another thread.
    static constexpr std::size_t kMinimumRange = 16384;

    static void forEach(std::size_t count, const std::function<void(std::size_t begin, std::size_t end)>& work);

    // Runs work(item) for each of a few items of heavy work (the ports of a verdict), up to
    // one thread per item; items of `points` points each are split no finer than forEach
    // splits points, so short sweeps run on the caller's thread. Every item runs to its end;
    // then the exception of the lowest item that failed reaches the caller, as one loop over
    // the items would give it.
    static void forEachItem(std::size_t count, std::size_t points, const std::function<void(std::size_t item)>& work);
};
