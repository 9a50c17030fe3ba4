#include "ProcessHeap.h"

// Any C library header defines __GLIBC__ when the library is glibc.
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Os {

void keepFreedHeap()
{
#ifdef __GLIBC__
    // Setting either value also ends glibc's own adjustment of both, which would otherwise
    // raise the mapping threshold only after the first large blocks were freed.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); // the largest value glibc takes on 64-bit
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

} // namespace Os
