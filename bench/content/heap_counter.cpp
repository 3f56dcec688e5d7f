/*
 * Replaces the global new and delete so that blocks carry a hidden size header, from which the
 * byte totals are kept. Whether a block counts is decided when it is made: one made while counting
 * was on is subtracted at its release even if counting has stopped since. The totals are atomics
 * because several threads may allocate at once.
 */
#include "heap_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> in_use{0};
std::atomic<size_t> peak{0};
std::atomic<bool> counting{false};

// Each block carries its size in front of it, kept 16-byte aligned; 0 marks a block made while
// counting was off, which its release leaves out too.
constexpr size_t kHeader = 16;

void* allocate(size_t size) {
    void* raw = std::malloc(size + kHeader);
    if (!raw) throw std::bad_alloc();
    if (!counting.load(std::memory_order_relaxed)) {
        *static_cast<size_t*>(raw) = 0;
        return static_cast<char*>(raw) + kHeader;
    }
    *static_cast<size_t*>(raw) = size;
    // `fetch_add` returns the old total, so the size is added again: 100 in use plus 50 gives 150.
    const size_t now = in_use.fetch_add(size, std::memory_order_relaxed) + size;
    size_t seen = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads `seen`, so the loop ends once this total is stored or another
    // thread's peak is at least as high.
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
    return static_cast<char*>(raw) + kHeader;
}

void release(void* block) noexcept {
    if (!block) return;
    void* raw = static_cast<char*>(block) - kHeader;
    if (const size_t size = *static_cast<size_t*>(raw)) in_use.fetch_sub(size, std::memory_order_relaxed);
    std::free(raw);
}

}  // namespace

void* operator new(size_t size) {
    return allocate(size);
}
void* operator new[](size_t size) {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    release(block);
}
void operator delete[](void* block) noexcept {
    release(block);
}
// The size passed in is not needed, as the header holds it.
void operator delete(void* block, size_t) noexcept {
    release(block);
}
void operator delete[](void* block, size_t) noexcept {
    release(block);
}

namespace bench {

void start_counting_heap() {
    counting.store(true);
}
void stop_counting_heap() {
    counting.store(false);
}
size_t heap_in_use() {
    return in_use.load();
}
size_t reset_heap_peak() {
    peak.store(in_use.load());
    return peak.load();
}
size_t heap_peak() {
    return peak.load();
}

}  // namespace bench
