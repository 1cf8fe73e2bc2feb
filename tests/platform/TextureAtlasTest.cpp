#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/backends/sdl/TextureAtlas.h"

using namespace ink;

namespace {

// A software renderer on a surface, so pages can be copied out and read back.
class TextureAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pSurface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(m_pSurface) << SDL_GetError();
        m_pRenderer = SDL_CreateSoftwareRenderer(m_pSurface);
        ASSERT_TRUE(m_pRenderer) << SDL_GetError();
    }
    void TearDown() override {
        if (m_pRenderer) SDL_DestroyRenderer(m_pRenderer);
        if (m_pSurface) SDL_FreeSurface(m_pSurface);
    }
    static std::vector<uint8_t> Solid(int w, int h) { return std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 200); }
    /// Fills the page until it refuses, returning the slots.
    static std::vector<TextureAtlas::Slot> FillUp(TextureAtlas& atlas, int w, int h) {
        std::vector<uint8_t> px = Solid(w, h);
        std::vector<TextureAtlas::Slot> slots;
        TextureAtlas::Slot s;
        while (slots.size() < 10000 && atlas.Insert(px.data(), w * 4, w, h, s)) slots.push_back(s);
        return slots;
    }
    SDL_Surface* m_pSurface = nullptr;
    SDL_Renderer* m_pRenderer = nullptr;
};

}  // namespace

TEST_F(TextureAtlasTest, SlotsNeverOverlapAndFreedSpaceComesBackWhole) {
    TextureAtlas atlas(m_pRenderer, 256, 1);
    auto first = FillUp(atlas, 30, 20);
    ASSERT_GT(first.size(), 40u);
    EXPECT_EQ(atlas.PageCount(), 1u);
    for (size_t i = 0; i < first.size(); ++i)
        for (size_t j = i + 1; j < first.size(); ++j) {
            SDL_Rect a = first[i].Rect, b = first[j].Rect;
            ASSERT_FALSE(SDL_HasIntersection(&a, &b)) << i << " and " << j;
        }
    // Freed in a scattered order, the page must take as many again, and then wider rasters
    // that only fit once neighbouring slots have been joined.
    for (size_t i = 0; i < first.size(); i += 2) atlas.Release(first[i]);
    for (size_t i = 1; i < first.size(); i += 2) atlas.Release(first[i]);
    EXPECT_EQ(FillUp(atlas, 30, 20).size(), first.size());
    TextureAtlas wide(m_pRenderer, 256, 1);
    auto narrow = FillUp(wide, 10, 20);
    for (auto& s : narrow) wide.Release(s);
    EXPECT_GT(FillUp(wide, 100, 20).size(), 0u);
}

TEST_F(TextureAtlasTest, RefusesWhatDoesNotFitAndOpensPagesUpToItsLimit) {
    TextureAtlas atlas(m_pRenderer, 256, 2);
    TextureAtlas::Slot s;
    // With its border, a raster may be as wide as a page and half as tall.
    const struct {
        int W, H;
        bool Fits;
    } sizes[] = {{254, 126, true}, {255, 40, false}, {40, 127, false}, {0, 10, false}, {10, 0, false}};
    for (const auto& c : sizes) {
        EXPECT_EQ(atlas.Fits(c.W, c.H), c.Fits) << c.W << " x " << c.H;
        if (c.W > 0 && c.H > 0 && !c.Fits) {
            std::vector<uint8_t> big = Solid(c.W, c.H);
            EXPECT_FALSE(atlas.Insert(big.data(), c.W * 4, c.W, c.H, s)) << c.W << " x " << c.H;
        }
    }
    auto slots = FillUp(atlas, 60, 30);
    EXPECT_EQ(atlas.PageCount(), 2u);
    EXPECT_NE(slots.front().Texture, slots.back().Texture);
}

TEST_F(TextureAtlasTest, BorderRepeatsTheRastersEdges) {
    TextureAtlas atlas(m_pRenderer, 256, 1);
    // 2 x 2: red, green / blue, white.
    const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    TextureAtlas::Slot s;
    ASSERT_TRUE(atlas.Insert(px, 8, 2, 2, s));
    SDL_SetTextureBlendMode(s.Texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(s.Texture, SDL_ScaleModeNearest);
    SDL_Rect src{s.Rect.x - 1, s.Rect.y - 1, 4, 4}, dst{0, 0, 4, 4};
    ASSERT_EQ(SDL_RenderCopy(m_pRenderer, s.Texture, &src, &dst), 0) << SDL_GetError();
    SDL_RenderFlush(m_pRenderer);
    auto at = [&](int x, int y) {
        const uint8_t* q = static_cast<uint8_t*>(m_pSurface->pixels) + y * m_pSurface->pitch + x * 4;
        return std::vector<uint8_t>(q, q + 4);
    };
    // Each cell of the 4 x 4 block shows the raster pixel nearest to it.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            int sx = x < 2 ? 0 : 1, sy = y < 2 ? 0 : 1;
            std::vector<uint8_t> want(px + (sy * 2 + sx) * 4, px + (sy * 2 + sx) * 4 + 4);
            EXPECT_EQ(at(x, y), want) << x << "," << y;
        }
}

// Rasters drawn one after another batch only on one page: the page asked for is tried
// first, and any other takes the raster when that one is full or closed.
TEST_F(TextureAtlasTest, ARasterGoesOnThePageAskedForWhileItHasRoom) {
    TextureAtlas atlas(m_pRenderer, 256, 2);
    std::vector<uint8_t> px = Solid(100, 100);
    TextureAtlas::Slot first, second, near, full;
    ASSERT_TRUE(atlas.Insert(px.data(), 400, 100, 100, first));
    // Large rasters fill the first page, so the second opens.
    while (atlas.PageCount() < 2) ASSERT_TRUE(atlas.Insert(px.data(), 400, 100, 100, second));
    ASSERT_NE(first.Texture, second.Texture);
    atlas.Release(first);  // the first page has room again
    std::vector<uint8_t> small = Solid(20, 20);
    ASSERT_TRUE(atlas.Insert(small.data(), 80, 20, 20, near, true, second.Texture));
    EXPECT_EQ(near.Texture, second.Texture);
    ASSERT_TRUE(atlas.Insert(small.data(), 80, 20, 20, near));
    EXPECT_EQ(near.Texture, first.Texture) << "without a page asked for, the first with room";
    // The page asked for is full: another takes it.
    while (atlas.Insert(small.data(), 80, 20, 20, full, false, second.Texture) && full.Texture == second.Texture) {}
    EXPECT_EQ(full.Texture, first.Texture);
}
