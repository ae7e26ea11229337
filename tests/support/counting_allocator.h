#pragma once

// Counts the heap allocations a piece of code makes, to prove that a steady frame makes
// none. Include this from exactly ONE source file of a program: it replaces malloc,
// calloc, realloc, the aligned allocators and the global operator new and delete for the
// whole program, so allocations made inside the C and C++ libraries count too. Only
// allocations made on the thread that opened a counting::Scope, while it is open, are
// counted, so other tests and threads are untouched. The operators stay out of line:
// inlined next to a new, GCC takes the free() for a mismatch.
//
// glibc's own entry points (__libc_malloc and friends) do the work. Under a sanitizer,
// which brings its own malloc, only operator new is counted; so too in a program that
// defines TB_COUNT_OPERATOR_NEW_ONLY before including this (the renderer's, where the GL
// driver's own mallocs are not ours to count).

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || \
    defined(TB_COUNT_OPERATOR_NEW_ONLY)
#define TB_COUNT_MALLOC 0
#else
#define TB_COUNT_MALLOC 1
#endif

namespace counting {

inline thread_local bool tCounting = false;
inline thread_local long tAllocations = 0;
// Called on each counted allocation when set (to find where an allocation comes from).
inline thread_local void (*tOnAllocation)(std::size_t size) = nullptr;

inline void note(std::size_t size) {
    if (!tCounting) return;
    ++tAllocations;
    if (tOnAllocation) {
        // The report itself may allocate: not counted, not reported again.
        tCounting = false;
        tOnAllocation(size);
        tCounting = true;
    }
}

// Allocations on this thread from construction on.
class Scope {
  public:
    Scope() {
        tAllocations = 0;
        tCounting = true;
    }
    ~Scope() { tCounting = false; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    long count() const { return tAllocations; }
};

// Allocations that `work` makes on this thread.
template <class Work>
long during(Work&& work) {
    const Scope scope;
    work();
    return scope.count();
}

}  // namespace counting

#if TB_COUNT_MALLOC
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

[[gnu::noinline]] void* malloc(std::size_t size) noexcept {
    counting::note(size);
    return __libc_malloc(size);
}
[[gnu::noinline]] void* calloc(std::size_t n, std::size_t size) noexcept {
    counting::note(n * size);
    return __libc_calloc(n, size);
}
[[gnu::noinline]] void* realloc(void* p, std::size_t size) noexcept {
    counting::note(size);
    return __libc_realloc(p, size);
}
[[gnu::noinline]] void free(void* p) noexcept {
    __libc_free(p);
}
[[gnu::noinline]] void* memalign(std::size_t alignment, std::size_t size) noexcept {
    counting::note(size);
    return __libc_memalign(alignment, size);
}
[[gnu::noinline]] void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    counting::note(size);
    return __libc_memalign(alignment, size);
}
[[gnu::noinline]] int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    counting::note(size);
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
#define TB_COUNTED_MALLOC(size) std::malloc(size)
#else
#define TB_COUNTED_MALLOC(size) (counting::note(size), std::malloc(size))
#endif

namespace counting {
inline void* allocate(std::size_t size) {
    if (void* p = TB_COUNTED_MALLOC(size ? size : 1)) return p;
    throw std::bad_alloc();
}
inline void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    const auto a = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a multiple of the alignment.
    const std::size_t rounded = ((size ? size : 1) + a - 1) / a * a;
#if TB_COUNT_MALLOC
    if (void* p = aligned_alloc(a, rounded)) return p;
#else
    note(size);
    if (void* p = std::aligned_alloc(a, rounded)) return p;
#endif
    throw std::bad_alloc();
}
}  // namespace counting

[[gnu::noinline]] void* operator new(std::size_t size) {
    return counting::allocate(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return counting::allocate(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return TB_COUNTED_MALLOC(size ? size : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return TB_COUNTED_MALLOC(size ? size : 1);
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t a) {
    return counting::allocateAligned(size, a);
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t a) {
    return counting::allocateAligned(size, a);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
