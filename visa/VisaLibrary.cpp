/*
 * Forwards each VISA call to a function looked up at run time. A wrapper asks entry() for its
 * typed pointer, function() returns the cached one, and bind() loads the library and resolves the
 * name when the cache is empty. The cache and the library object are shared by the whole process;
 * lookups of bound entries need no lock, while binding is serialized by one mutex.
 */
#include "VisaLibrary.h"

#include <QLibrary>

#include <atomic>

namespace {

// Indexed by VisaLibrary::Entry, so the order must match the enum exactly. A swapped pair would
// call one function through the signature of another.
const char *const entryNames[VisaLibrary::EntryCount] = {
    "viOpenDefaultRM", "viFindRsrc", "viFindNext", "viOpen", "viClose", "viSetAttribute",
    "viRead", "viWrite", "viPrintf", "viScanf", "viQueryf",
};

// Process-wide, created when this library is loaded. Its destruction at exit does
// not unload the VISA library.
QLibrary visaLibrary;
// Guards visaLibrary and is held for every store to boundEntries.
std::mutex visaLock;
// Static storage starts out as null, which means not bound yet.
std::atomic<QFunctionPointer> boundEntries[VisaLibrary::EntryCount];

// The cast is unchecked: F has to repeat the parameter list of the VISA function that the entry
// names.
template <typename F>
F entry(VisaLibrary::Entry e)
{
    return reinterpret_cast<F>(VisaLibrary::function(e));
}

} // namespace

QString VisaLibrary::libraryName()
{
    // A variable that is set but empty counts as not set.
    const QString overridden = qEnvironmentVariable("PELLAN_VISA_LIBRARY");
    if (!overridden.isEmpty())
        return overridden;
#ifdef Q_OS_WIN
    return QStringLiteral("visa32");
#else
    return QStringLiteral("visa");
#endif
}

QFunctionPointer VisaLibrary::function(Entry e)
{
    // A bound entry costs this one load and test; only binding takes the lock.
    const QFunctionPointer f = boundEntries[e].load(std::memory_order_acquire);
    return f ? f : bind(e);
}

QFunctionPointer VisaLibrary::bind(Entry e)
{
    std::lock_guard<std::mutex> locker(visaLock);
    // Two threads can both find the entry empty and come here. The second one waits for the lock
    // and then finds the pointer stored by the first. Relaxed order is enough because the mutex
    // already orders the two.
    QFunctionPointer f = boundEntries[e].load(std::memory_order_relaxed);
    if (f)
        return f;
    // Until a load succeeds, the name is worked out again on each attempt, so a changed
    // environment variable takes effect. After that the library stays fixed.
    if (!visaLibrary.isLoaded()) {
        visaLibrary.setFileName(libraryName());
        // Set before load() so that it applies to that load; the cached pointers depend on the
        // library staying in memory.
        visaLibrary.setLoadHints(QLibrary::PreventUnloadHint);
        visaLibrary.load();
    }
    // A library that lacks one function leaves only that entry null; the others still bind.
    if (visaLibrary.isLoaded())
        f = visaLibrary.resolve(entryNames[e]);
    // Release pairs with the acquire load in function(), so a thread that sees the pointer also
    // sees the finished loading. Storing null keeps the entry unbound for a later attempt.
    boundEntries[e].store(f, std::memory_order_release);
    return f;
}

// Lets the befriended test class hold the lock: binding then waits, while entries already bound go
// on working.
std::mutex &VisaLibrary::bindLock()
{
    return visaLock;
}

ViStatus viOpenDefaultRM(ViSession *defaultRM)
{
    const auto f = entry<ViStatus (*)(ViSession *)>(VisaLibrary::OpenDefaultRM);
    // The fallback is negative, so the usual test for a status below zero catches it. Output
    // parameters are left unwritten in that case, here and in the wrappers below.
    return f ? f(defaultRM) : Visa::UnresolvedStatus;
}

ViStatus viFindRsrc(ViSession session, const char *expression, ViFindList *findList, ViUInt32 *count,
                    char *descriptor)
{
    const auto f = entry<ViStatus (*)(ViSession, const char *, ViFindList *, ViUInt32 *, char *)>(
        VisaLibrary::FindRsrc);
    return f ? f(session, expression, findList, count, descriptor) : Visa::UnresolvedStatus;
}

ViStatus viFindNext(ViFindList findList, char *descriptor)
{
    const auto f = entry<ViStatus (*)(ViFindList, char *)>(VisaLibrary::FindNext);
    return f ? f(findList, descriptor) : Visa::UnresolvedStatus;
}

ViStatus viOpen(ViSession defaultRM, const char *resource, ViUInt32 accessMode, ViUInt32 openTimeout,
                ViSession *session)
{
    const auto f = entry<ViStatus (*)(ViSession, const char *, ViUInt32, ViUInt32, ViSession *)>(VisaLibrary::Open);
    return f ? f(defaultRM, resource, accessMode, openTimeout, session) : Visa::UnresolvedStatus;
}

ViStatus viClose(ViSession session)
{
    const auto f = entry<ViStatus (*)(ViSession)>(VisaLibrary::Close);
    return f ? f(session) : Visa::UnresolvedStatus;
}

ViStatus viSetAttribute(ViSession session, ViAttr attribute, ViAttrState value)
{
    const auto f = entry<ViStatus (*)(ViSession, ViAttr, ViAttrState)>(VisaLibrary::SetAttribute);
    return f ? f(session, attribute, value) : Visa::UnresolvedStatus;
}

ViStatus viRead(ViSession session, unsigned char *buffer, ViUInt32 count, ViUInt32 *returnCount)
{
    const auto f = entry<ViStatus (*)(ViSession, unsigned char *, ViUInt32, ViUInt32 *)>(VisaLibrary::Read);
    return f ? f(session, buffer, count, returnCount) : Visa::UnresolvedStatus;
}

// Sends exactly count bytes without interpreting them, so percent signs need no doubling here,
// unlike in viPrintf.
ViStatus viWrite(ViSession session, const unsigned char *buffer, ViUInt32 count, ViUInt32 *returnCount)
{
    const auto f = entry<ViStatus (*)(ViSession, const unsigned char *, ViUInt32, ViUInt32 *)>(VisaLibrary::Write);
    return f ? f(session, buffer, count, returnCount) : Visa::UnresolvedStatus;
}

// The VISA functions behind the formatted-I/O entries take variable arguments, so
// they are called through variadic pointers even though nothing follows the format.
ViStatus viPrintf(ViSession session, const char *format)
{
    const auto f = entry<ViStatus (*)(ViSession, const char *, ...)>(VisaLibrary::Printf);
    return f ? f(session, format) : Visa::UnresolvedStatus;
}

ViStatus viScanf(ViSession session, const char *format)
{
    const auto f = entry<ViStatus (*)(ViSession, const char *, ...)>(VisaLibrary::Scanf);
    return f ? f(session, format) : Visa::UnresolvedStatus;
}

// Neither format may contain a conversion: VISA would fetch an argument that is not passed.
ViStatus viQueryf(ViSession session, const char *writeFormat, const char *readFormat)
{
    const auto f = entry<ViStatus (*)(ViSession, const char *, const char *, ...)>(VisaLibrary::Queryf);
    return f ? f(session, writeFormat, readFormat) : Visa::UnresolvedStatus;
}
