#pragma once
// Bytes on the heap, counted by this program's operator new and delete, so a
// benchmark can report the peak a load needs above what was there before.
#include <cstddef>

namespace bench {

// Counting is off until asked for, so timed loops pay nothing for it: a benchmark measures its
// peak in a pass of its own, off the clock, between these two.
void start_counting_heap();
void stop_counting_heap();

// Bytes of the blocks made while counting that are still there.
size_t heap_in_use();
// Starts a new peak from what is in use now; returns it.
size_t reset_heap_peak();
size_t heap_peak();

}  // namespace bench
