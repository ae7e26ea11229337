#pragma once

// Counts the heap allocations a piece of code makes, to prove that a steady frame makes
// none. Include this from exactly ONE source file of a program: it replaces the global
// operator new and delete for the whole program. Only allocations made on the thread
// that opened a counting::Scope, while it is open, are counted, so other tests and
// threads are untouched. The operators stay out of line: inlined next to a new, GCC
// takes the free() for a mismatch.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace counting {

inline thread_local bool tCounting = false;
inline thread_local long tAllocations = 0;

inline void* allocate(std::size_t size) {
    if (tCounting) ++tAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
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

[[gnu::noinline]] void* operator new(std::size_t size) {
    return counting::allocate(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return counting::allocate(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting::tCounting) ++counting::tAllocations;
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (counting::tCounting) ++counting::tAllocations;
    return std::malloc(size ? size : 1);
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
