// SDL's allocations go through PixelMalloc and friends: every block must behave as the C
// allocator's (SDL frees and grows what it was given), and the large ones start on a huge
// page, which is what makes their first clear cheap.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/backends/sdl/PixelMemory.h"

using namespace ink;

TEST(PixelMemoryTest, BlocksOfEverySizeHoldTheirBytesThroughGrowthAndShrinking) {
    constexpr size_t kHuge = size_t{2} << 20;
    for (size_t n : {size_t{1}, size_t{4096}, kHuge - 1, kHuge, 2 * kHuge + 3}) {
        auto* p = static_cast<uint8_t*>(PixelMalloc(n));
        ASSERT_NE(p, nullptr) << n;
        if (n >= kHuge) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kHuge, 0u) << n << " bytes do not start a huge page";
        }
        for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(i * 7);
        p = static_cast<uint8_t*>(PixelRealloc(p, n * 2 + 1));
        ASSERT_NE(p, nullptr) << n;
        bool bKept = true;
        for (size_t i = 0; i < n && bKept; ++i) bKept = p[i] == static_cast<uint8_t>(i * 7);
        EXPECT_TRUE(bKept) << n << " bytes changed when the block grew";
        p = static_cast<uint8_t*>(PixelRealloc(p, n / 2 + 1));
        ASSERT_NE(p, nullptr) << n;
        for (size_t i = 0; i < n / 2 + 1 && bKept; ++i) bKept = p[i] == static_cast<uint8_t>(i * 7);
        EXPECT_TRUE(bKept) << n << " bytes changed when the block shrank";
        PixelFree(p);

        auto* z = static_cast<uint8_t*>(PixelCalloc(n, 1));
        ASSERT_NE(z, nullptr) << n;
        bool bZero = true;
        for (size_t i = 0; i < n && bZero; ++i) bZero = z[i] == 0;
        EXPECT_TRUE(bZero) << n << " bytes from calloc are not cleared";
        PixelFree(z);
    }
    EXPECT_EQ(PixelCalloc(std::numeric_limits<size_t>::max() / 2, 4), nullptr) << "a count times size that overflows";
    PixelFree(nullptr);
}

namespace {
// Whole pages of [p, p + n) that are mapped now.
size_t MappedPages(const void* p, size_t n, size_t& nWhole) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t a = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
    const uintptr_t e = (reinterpret_cast<uintptr_t>(p) + n) & ~(page - 1);
    nWhole = e > a ? (e - a) / page : 0;
    std::vector<unsigned char> in(nWhole);
    if (nWhole == 0 || mincore(reinterpret_cast<void*>(a), e - a, in.data()) != 0) return 0;
    size_t n0 = 0;
    for (unsigned char c : in) n0 += c & 1;
    return n0;
}
}  // namespace

TEST(PixelMemoryTest, LargeBlocksArriveMappedSoTheirFirstClearTakesNoFaults) {
    {
        // Kernels before the populate call leave large blocks to fault as they are written.
        void* probe = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(probe, MAP_FAILED);
        const bool bCan = madvise(probe, 4096, MADV_POPULATE_WRITE) == 0 || errno != EINVAL;
        munmap(probe, 4096);
        if (!bCan) GTEST_SKIP() << "the kernel cannot populate pages ahead";
    }
    // An atlas page, a window surface, a background larger than a huge page: every whole
    // page is there before anything is written.
    for (size_t n : {kPrefaultBytes, size_t{1} << 20, size_t{450} * 800 * 4 + 72, size_t{563} * 1000 * 4}) {
        auto* p = static_cast<uint8_t*>(PixelMalloc(n));
        ASSERT_NE(p, nullptr) << n;
        size_t nWhole = 0;
        EXPECT_EQ(MappedPages(p, n, nWhole), nWhole) << n << " bytes";
        std::memset(p, 0xA5, n);
        EXPECT_EQ(p[n - 1], 0xA5);
        PixelFree(p);
    }
}

TEST(PixelMemoryTest, SdlSurfacesMadeThroughItAreWholeAndFreedThroughIt) {
    SDL_malloc_func m;
    SDL_calloc_func c;
    SDL_realloc_func r;
    SDL_free_func f;
    SDL_GetMemoryFunctions(&m, &c, &r, &f);
    ASSERT_TRUE(UsePixelMemoryForSdl()) << SDL_GetError();
    // An atlas page's size: SDL clears it and hands it back at the free.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    bool bClear = true;
    for (size_t i = 0; i < size_t{1024} * 1024 * 4 && bClear; i += 4093) bClear = px[i] == 0;
    EXPECT_TRUE(bClear);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 1, 2, 3, 4));
    EXPECT_EQ(static_cast<const uint8_t*>(s->pixels)[s->pitch * 1023 + 4 * 1023 + 2], 3);
    SDL_FreeSurface(s);
    SDL_SetMemoryFunctions(m, c, r, f);
}
