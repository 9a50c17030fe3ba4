#ifndef HANDOVER_H
#define HANDOVER_H

// Qt passes a queued call to another thread under its own locks, which ThreadSanitizer
// cannot see unless Qt itself was built for it. The model and its wrapper mark each
// hand-over themselves: the thread that queues a call releases the model's token before
// posting, the thread that runs the call acquires it first. Without ThreadSanitizer these
// compile to nothing.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
inline void handOverRelease(const void* token)
{
    __tsan_release(const_cast<void*>(token));
}
inline void handOverAcquire(const void* token)
{
    __tsan_acquire(const_cast<void*>(token));
}
#else
inline void handOverRelease(const void*)
{
}
inline void handOverAcquire(const void*)
{
}
#endif

#endif // HANDOVER_H
