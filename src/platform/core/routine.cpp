// Pooled coroutine frames: sizes are rounded up to one of a few block sizes, and each
// size keeps a free list of blocks handed back; a few blocks of each are made when the
// program starts, so the first routines of a scene do not allocate during play.
#include "platform/core/routine.h"

#include <array>
#include <new>
#include <vector>

namespace rt::routine_frames {

namespace {

constexpr std::array<std::size_t, 4> kBlockSizes{256, 512, 1024, 2048};
constexpr int kPreparedPerSize = 4;

struct Pools {
    std::array<std::vector<void*>, kBlockSizes.size()> free;
    Pools() {
        for (std::size_t k = 0; k < kBlockSizes.size(); ++k) {
            free[k].reserve(64);
            for (int i = 0; i < kPreparedPerSize; ++i)
                free[k].push_back(::operator new(kBlockSizes[k]));
        }
    }
    ~Pools() {
        for (auto& list : free)
            for (void* block : list) ::operator delete(block);
    }
};

Pools& pools() {
    static Pools made;
    return made;
}
// Made before main(), not at the first routine of a frame.
[[maybe_unused]] const Pools& kMadeEarly = pools();

int sizeClass(std::size_t size) {
    for (std::size_t k = 0; k < kBlockSizes.size(); ++k)
        if (size <= kBlockSizes[k]) return static_cast<int>(k);
    return -1;
}

}  // namespace

void* take(std::size_t size) {
    const int k = sizeClass(size);
    if (k < 0) return ::operator new(size);
    auto& list = pools().free[static_cast<std::size_t>(k)];
    if (list.empty()) return ::operator new(kBlockSizes[static_cast<std::size_t>(k)]);
    void* block = list.back();
    list.pop_back();
    return block;
}

void give(void* frame, std::size_t size) noexcept {
    const int k = sizeClass(size);
    if (k < 0) {
        ::operator delete(frame);
        return;
    }
    auto& list = pools().free[static_cast<std::size_t>(k)];
    if (list.size() == list.capacity()) {
        ::operator delete(frame);  // more than ever were running at once: let it go
        return;
    }
    list.push_back(frame);
}

}  // namespace rt::routine_frames
