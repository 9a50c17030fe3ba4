#include "PointRanges.h"

#include "HandOver.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <deque>
#include <exception>
#include <mutex>
#include <vector>

namespace {

// The model's own threads: pages and the report saver keep the global pool.
QThreadPool& pool()
{
    static QThreadPool threads;
    static std::once_flag configured;
    std::call_once(configured, [] { threads.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1)); });
    return threads;
}

// One range waiting for a pool thread.
struct Range
{
    const std::function<void(std::size_t)>* run;
    QSemaphore* ended;
    std::size_t index;
};

// The pool's threads start and end through Qt's own locks, which ThreadSanitizer cannot see
// (see HandOver.h). A range therefore reaches its thread through this queue under a lock of
// the standard library, and a thread that has run one marks the hand-over back before it
// says so; the runnable itself carries nothing the caller wrote.
std::mutex queueLock;
std::deque<Range> queue;
const char rangesEnded = 0;

void runNextRange()
{
    Range range;
    {
        std::lock_guard<std::mutex> guard(queueLock);
        range = queue.front();
        queue.pop_front();
    }
    (*range.run)(range.index);
    handOverRelease(&rangesEnded);
    range.ended->release();
}

std::size_t threadCount()
{
    return std::size_t(std::max(1, QThread::idealThreadCount()));
}

// Splits count into `ranges` ranges run at the same time, the first on the caller's thread.
void runRanges(std::size_t count, std::size_t ranges, const std::function<void(std::size_t, std::size_t)>& work)
{
    if (ranges <= 1) {
        work(0, count);
        return;
    }

    QSemaphore ended;
    std::mutex errorLock;
    std::exception_ptr error;
    const std::function<void(std::size_t)> run = [&](std::size_t range) {
        try {
            work(count * range / ranges, count * (range + 1) / ranges);
        } catch (...) {
            std::lock_guard<std::mutex> guard(errorLock);
            if (!error)
                error = std::current_exception();
        }
    };
    {
        std::lock_guard<std::mutex> guard(queueLock);
        for (std::size_t range = 1; range < ranges; ++range)
            queue.push_back({&run, &ended, range});
    }
    // Each runnable runs whichever range is first in the queue: as many runnables as ranges.
    for (std::size_t range = 1; range < ranges; ++range)
        pool().start(QRunnable::create(runNextRange));
    run(0);
    ended.acquire(int(ranges - 1));
    handOverAcquire(&rangesEnded);
    if (error)
        std::rethrow_exception(error);
}

} // namespace

void PointRanges::forEach(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work)
{
    runRanges(count, std::min(threadCount(), count / kMinimumRange), work);
}

void PointRanges::forEachItem(std::size_t count, std::size_t points, const std::function<void(std::size_t)>& work)
{
    std::vector<std::exception_ptr> errors(count);
    runRanges(count, std::min({threadCount(), count, count * points / kMinimumRange}), [&](std::size_t begin, std::size_t end) {
        for (std::size_t item = begin; item < end; ++item) {
            try {
                work(item);
            } catch (...) {
                errors[item] = std::current_exception();
            }
        }
    });
    for (const std::exception_ptr& error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}
