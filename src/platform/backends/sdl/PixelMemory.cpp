#include "platform/backends/sdl/PixelMemory.h"

#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ink {

namespace {
constexpr size_t kHugePage = size_t{2} << 20;

// Maps the block's whole pages in one call. Pages already mapped stay as they are, and
// none is mapped that the block does not cover, so memory held is what a first write
// would have taken anyway. Kernels without the call leave it to the faults.
void Populate(void* p, size_t nBytes) {
#ifdef MADV_POPULATE_WRITE
    static const uintptr_t s_nPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t a = (reinterpret_cast<uintptr_t>(p) + s_nPage - 1) & ~(s_nPage - 1);
    const uintptr_t e = (reinterpret_cast<uintptr_t>(p) + nBytes) & ~(s_nPage - 1);
    if (e > a) madvise(reinterpret_cast<void*>(a), e - a, MADV_POPULATE_WRITE);
#else
    (void)p, (void)nBytes;
#endif
}
}  // namespace

void* PixelMalloc(size_t nBytes) {
    // Every block comes from the C allocator, so free and realloc need not know which
    // kind they were given.
    if (nBytes < kPrefaultBytes) return std::malloc(nBytes);
    void* p = nullptr;
    if (nBytes < kHugePage) {
        p = std::malloc(nBytes);
    } else {
        if (posix_memalign(&p, kHugePage, nBytes) != 0) return nullptr;
#ifdef MADV_HUGEPAGE
        madvise(p, nBytes / kHugePage * kHugePage, MADV_HUGEPAGE);  // the whole huge pages inside; the tail stays small
#endif
    }
    if (p) Populate(p, nBytes);
    return p;
}

void* PixelCalloc(size_t nCount, size_t nSize) {
    if (nSize != 0 && nCount > std::numeric_limits<size_t>::max() / nSize) return nullptr;
    const size_t nBytes = nCount * nSize;
    if (nBytes < kHugePage) return std::calloc(nCount, nSize);
    void* p = PixelMalloc(nBytes);
    if (p) std::memset(p, 0, nBytes);
    return p;
}

void* PixelRealloc(void* p, size_t nBytes) { return std::realloc(p, nBytes); }

void PixelFree(void* p) { std::free(p); }

bool UsePixelMemoryForSdl() {
    return SDL_SetMemoryFunctions(&PixelMalloc, &PixelCalloc, &PixelRealloc, &PixelFree) == 0;
}

}  // namespace ink
