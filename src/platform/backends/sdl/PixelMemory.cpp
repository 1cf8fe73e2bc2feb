#include "platform/backends/sdl/PixelMemory.h"

#include <SDL.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace ink {

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
}  // namespace

void* PixelMalloc(size_t nBytes) {
    if (nBytes < kHugePage) return std::malloc(nBytes);
    // Every block comes from the C allocator, so free and realloc need not know which
    // kind they were given.
    void* p = nullptr;
    if (posix_memalign(&p, kHugePage, nBytes) != 0) return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(p, nBytes / kHugePage * kHugePage, MADV_HUGEPAGE);  // the whole huge pages inside; the tail stays small
#endif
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
