#pragma once
// SDL's own allocations, through ours. Window surfaces, atlas pages and large textures are
// blocks of megabytes that SDL clears as soon as it has them; page by page that is a fault
// per 4 KiB (over a thousand for one atlas page, most of a start's first frame). Blocks of
// 2 MiB and more start on a 2 MiB boundary and ask for huge pages, so the same clear costs
// a few faults. Where the kernel offers no huge pages the request does nothing. Blocks
// from kPrefaultBytes up have their pages mapped in one call before SDL sees them: a
// fault per page costs nearly twice what the kernel takes to map the same pages at once.
#include <cstddef>

namespace ink {

inline constexpr size_t kPrefaultBytes = size_t{64} << 10;

/// Before any other SDL call: SDL allocates through the functions below from then on.
/// Memory SDL already holds came from the C allocator and is freed through it as before.
bool UsePixelMemoryForSdl();

void* PixelMalloc(size_t nBytes);
void* PixelCalloc(size_t nCount, size_t nSize);
void* PixelRealloc(void* p, size_t nBytes);
void PixelFree(void* p);

}  // namespace ink
