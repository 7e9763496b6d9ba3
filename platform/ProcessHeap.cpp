#include "platform/ProcessHeap.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The sanitizers bring an allocator of their own, which takes nothing from the heap.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSystemAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSystemAllocator = false;
#else
constexpr bool kSystemAllocator = true;
#endif
#else
constexpr bool kSystemAllocator = true;
#endif

constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
constexpr int kKeptFreeBytes = 64 << 20; // freed memory at the heap's top that stays the program's
constexpr int kMappedBlockBytes = 32 << 20; // blocks this large or larger are mapped on their own
constexpr std::uintptr_t kSmallestFill = 4096;

// The block that fills the heap's top below the first large page: held for the whole run and
// never written, so the job's blocks start on the large pages.
void* gBelowLargePages = nullptr;

std::uintptr_t RoundDownToLargePage(std::uintptr_t address)
{
    return address & ~(kLargePage - 1);
}

std::uintptr_t RoundUpToLargePage(std::uintptr_t address)
{
    return RoundDownToLargePage(address + kLargePage - 1);
}

} // namespace

void ReserveHeapOnLargePages(std::size_t bytes)
{
    if (!kSystemAllocator || bytes < 2 * kLargePage || bytes >= std::size_t(kMappedBlockBytes))
        return;
    mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
    mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
    // A block larger than any free one is cut from the heap's top, which grows for it, and joins
    // the top again when freed. (Its address goes through a volatile: a block freed unused could
    // otherwise be dropped together with its allocation.)
    void* volatile probe = std::malloc(bytes);
    const auto first = reinterpret_cast<std::uintptr_t>(probe);
    std::free(probe);
    const auto heapEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (first == 0 || first + bytes > heapEnd)
        return; // not from the heap
    // Large pages are given only to whole aligned spans that nothing has written yet: the
    // allocator wrote its bookkeeping at the block's two ends, where the spans are cut off.
    const std::uintptr_t largeFrom = RoundUpToLargePage(first);
    const std::uintptr_t largeTo = RoundDownToLargePage(first + bytes);
    if (largeTo <= largeFrom ||
        madvise(reinterpret_cast<void*>(largeFrom), largeTo - largeFrom, MADV_HUGEPAGE) != 0)
        return;
    // The top below the first large page would take the job's first blocks on ordinary pages
    // (up to 2 MB of them). Where the allocator cuts the filling block from anywhere else, it is
    // given back.
    if (largeFrom - first >= kSmallestFill) {
        gBelowLargePages = std::malloc(largeFrom - first);
        if (reinterpret_cast<std::uintptr_t>(gBelowLargePages) != first) {
            std::free(gBelowLargePages);
            gBelowLargePages = nullptr;
        }
    }
}
