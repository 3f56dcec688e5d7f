#pragma once
// Bytes on the heap, counted by this program's operator new and delete, so a
// benchmark can report the peak a load needs above what was there before.
#include <cstddef>

namespace bench {

size_t heap_in_use();
// Starts a new peak from what is in use now; returns it.
size_t reset_heap_peak();
size_t heap_peak();

}  // namespace bench
