#pragma once

/**
 * The heap of whichever allocator serves the benchmark: jemalloc as the program has it, or the
 * C library's malloc or mimalloc when the allocator comparison runs the benchmark on them.
 */
namespace BenchHeap {

/** Hands every freed page back to the system, so the next work starts as on a fresh heap. */
void releaseFreed();
/**
 * From here on keeps freed pages in the process, so work reuses them instead of faulting in
 * new ones; mimalloc is left as it is.
 */
void keepFreed();
/** MB the program holds allocated now; 0 where the allocator does not tell. */
double allocatedMB();

} // namespace BenchHeap
