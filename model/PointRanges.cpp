#include "PointRanges.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <exception>
#include <mutex>

namespace {

// The model's own threads: pages and the report saver keep the global pool.
QThreadPool& pool()
{
    static QThreadPool threads;
    static std::once_flag configured;
    std::call_once(configured, [] { threads.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1)); });
    return threads;
}

} // namespace

void PointRanges::forEach(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work)
{
    const std::size_t threads = std::size_t(std::max(1, QThread::idealThreadCount()));
    const std::size_t ranges = std::min(threads, count / kMinimumRange);
    if (ranges <= 1) {
        work(0, count);
        return;
    }

    QSemaphore ended;
    std::mutex errorLock;
    std::exception_ptr error;
    auto run = [&](std::size_t range) {
        try {
            work(count * range / ranges, count * (range + 1) / ranges);
        } catch (...) {
            std::lock_guard<std::mutex> guard(errorLock);
            if (!error)
                error = std::current_exception();
        }
    };
    for (std::size_t range = 1; range < ranges; ++range) {
        pool().start(QRunnable::create([&run, &ended, range] {
            run(range);
            ended.release();
        }));
    }
    run(0);
    ended.acquire(int(ranges - 1));
    if (error)
        std::rethrow_exception(error);
}
