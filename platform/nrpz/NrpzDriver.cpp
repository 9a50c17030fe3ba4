/*
 * Binds the NRP-Z driver at run time and hands out one shared table of function pointers. bind()
 * first looks for a published table without locking; if there is none, it loads the library under
 * a mutex, resolves the functions and publishes the table only when it is complete. A failed
 * attempt publishes nothing, so the next call starts afresh.
 */
#include "NrpzDriver.h"

#include <QLibrary>

#include <atomic>
#include <mutex>

namespace {

std::mutex bindLock;
std::atomic<const NrpzDriver*> boundDriver{nullptr};

template<typename F>
bool resolve(QLibrary& library, const char* name, F* function, QString* missing)
{
    *function = reinterpret_cast<F>(library.resolve(name));
    // Only the first missing name is kept, so the failure text names one function even when
    // several are absent.
    if (!*function && missing->isEmpty())
        *missing = QString::fromLatin1(name);
    return *function != nullptr;
}

} // namespace

QString NrpzDriver::libraryName()
{
    const QString overridden = qEnvironmentVariable("DUNMORE_NRPZ_LIBRARY");
    // A variable set to an empty string counts as not set.
    return overridden.isEmpty() ? QStringLiteral("rsnrpz_32") : overridden;
}

const NrpzDriver* NrpzDriver::bind(QString* failure)
{
    // The acquire load pairs with the release store at the end: a thread that sees the pointer
    // also sees the filled table.
    if (const NrpzDriver* driver = boundDriver.load(std::memory_order_acquire))
        return driver;

    std::lock_guard<std::mutex> locker(bindLock);
    // Another thread may have bound the driver while this one waited. The mutex already orders the
    // two, so a relaxed load is enough.
    if (const NrpzDriver* driver = boundDriver.load(std::memory_order_relaxed))
        return driver;

    QLibrary library(libraryName());
    // The table points into the library's code, which therefore has to stay loaded after this
    // local object is gone.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        if (failure)
            *failure = QStringLiteral("Error: NRP-Z driver rsnrpz_32 not found.");
        return nullptr;
    }

    auto* driver = new NrpzDriver;
    QString missing;
    resolve(library, "rsnrpz_setTimeout", &driver->setTimeout, &missing);
    resolve(library, "rsnrpz_init", &driver->init, &missing);
    resolve(library, "rsnrpz_chan_mode", &driver->chanMode, &missing);
    resolve(library, "rsnrpz_chan_setCorrectionFrequency", &driver->chanSetCorrectionFrequency, &missing);
    resolve(library, "rsnrpz_chan_zero", &driver->chanZero, &missing);
    resolve(library, "rsnrpz_chan_isZeroComplete", &driver->chanIsZeroComplete, &missing);
    resolve(library, "rsnrpz_chan_initiate", &driver->chanInitiate, &missing);
    resolve(library, "rsnrpz_chan_isMeasurementComplete", &driver->chanIsMeasurementComplete, &missing);
    resolve(library, "rsnrpz_meass_fetchMeasurement", &driver->fetchMeasurement, &missing);
    resolve(library, "rsnrpz_close", &driver->close, &missing);
    resolve(library, "rsnrpz_error_message", &driver->errorMessage, &missing);
    resolve(library, "rsnrpz_error_query", &driver->errorQuery, &missing);
    // One missing function rejects the whole table, so callers need not test single pointers.
    if (!missing.isEmpty()) {
        delete driver;
        if (failure)
            *failure = QStringLiteral("Error: NRP-Z driver rsnrpz_32 has no %1.").arg(missing);
        return nullptr;
    }
    // Kept for the life of the process, as the library is.
    boundDriver.store(driver, std::memory_order_release);
    return driver;
}
