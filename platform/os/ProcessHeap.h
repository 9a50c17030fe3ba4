#pragma once

namespace Os {

// Keeps the memory the program frees in its heap instead of handing it back to the system
// at once. The model's updates free and allocate the same large arrays (a 100,001-point
// sweep is 0.8 MB per real and 1.6 MB per complex array) on every run; with the C library's
// defaults those blocks are mapped and unmapped one by one, or the heap is trimmed after each
// free, and every update touches fresh pages again: over a thousand page faults per update
// at 100,001 points, which cost more than the arithmetic. With this the heap keeps up to
// 128 MB of free memory for the next update, and blocks up to 32 MB come from the heap.
// Process-wide: the program calls it first thing in main(), as do the benchmarks (so that
// they time the heap the program has), never a library on its own. Does nothing where the
// C library is not glibc.
void keepFreedHeap();

} // namespace Os
