// Large pictures are kept as BMPs and read back pixel for pixel as the art kit draws them;
// the renderer goes through the cache for every picture, so a new kind is kept as well.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/ArtKit.h"
#include "platform/Engine.h"
#include "platform/PictureCache.h"
#include "platform/backends/sdl/SdlBackend.h"

using namespace ink;

namespace {

class PictureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() / ("inkling-art-" + std::to_string(rd()) + std::to_string(rd()));
        PictureCache::UseFolder(m_dir);
    }
    void TearDown() override {
        PictureCache::UseFolder({});
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    static size_t Files(const std::filesystem::path& dir) {
        size_t n = 0;
        if (std::filesystem::exists(dir))
            for (auto& e : std::filesystem::directory_iterator(dir)) n += e.path().extension() == ".bmp";
        return n;
    }
    std::filesystem::path m_dir;
};

}  // namespace

TEST_F(PictureCacheTest, StoredPicturesAreWhatTheArtKitDraws) {
    std::vector<std::string> names{"rbox:24", "rbox:20:4", "circle", "ring:8", "star", "heart", "coin", "bar",
                                   "gradv:FFD86B:FF9F2E", "gradv-rbox:24:FFD86B:FF9F2E", "shadow:20",
                                   "logo:en", "title:es", "stamp:fr"};
    for (int i = 1; i <= ArtKit::kBackgroundCount; ++i) names.push_back("bg:" + std::to_string(i));
    for (const std::string& name : names) {
        const PictureSpec spec = ArtKit::Parse(name);
        const Bitmap drawn = ArtKit::Render(spec, 180, 320, 0.25f);
        const Bitmap first = PictureCache::Render(spec, name, 180, 320, 0.25f);
        ASSERT_TRUE(PictureCache::Current()->Read(PictureCache::KeyOf(name, 180, 320, 0.25f))) << name << " was not kept";
        const Bitmap stored = PictureCache::Render(spec, name, 180, 320, 0.25f);
        EXPECT_EQ(first.Rgba, drawn.Rgba) << name;
        ASSERT_EQ(stored.Width, 180) << name;
        ASSERT_EQ(stored.Height, 320) << name;
        EXPECT_TRUE(stored.Rgba == drawn.Rgba) << name << ": the stored picture differs from the art kit's picture";
    }
    // Another scale is another picture; a small one costs less to draw than to read.
    PictureCache::Render(ArtKit::Parse("rbox:24"), "rbox:24", 180, 320, 0.5f);
    PictureCache::Render(ArtKit::Parse("coin"), "coin", 40, 40, 1.f);
    EXPECT_TRUE(PictureCache::Current()->Read(PictureCache::KeyOf("rbox:24", 180, 320, 0.5f)));
    EXPECT_FALSE(PictureCache::Current()->Read(PictureCache::KeyOf("coin", 40, 40, 1.f)));
}

TEST_F(PictureCacheTest, TheWindowDrawsTheSamePixelsFromAColdOrAWarmCacheOrNone) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto shoot = [&](const std::string& sShot) {
        SdlBackendOptions o;
        o.VSync = false;
        auto backend = std::make_unique<SdlBackend>(o);
        if (!backend->IsOpen()) return false;
        Engine engine(std::move(backend));
        Node* bg = engine.CreateNode("Bg");
        bg->Size = {kCanvasWidth, kCanvasHeight};
        bg->SetImage("bg:3");
        Node* card = engine.CreateNode("Card");
        card->Size = {500, 300};
        card->SetImage("gradv-rbox:40:FFD86B:FF9F2E");
        engine.Tick(1 / 60.f);
        return engine.SaveScreenshot((m_dir.parent_path() / (m_dir.filename().string() + sShot)).string());
    };
    ASSERT_TRUE(shoot("-cold.png")) << SDL_GetError();
    EXPECT_EQ(Files(m_dir), 2u) << "the background and the card, at the window's pixel size";
    ASSERT_TRUE(shoot("-warm.png"));
    PictureCache::UseFolder({});
    ASSERT_TRUE(shoot("-none.png"));
    auto bytes = [&](const std::string& s) {
        auto p = m_dir.parent_path() / (m_dir.filename().string() + s);
        std::ifstream in(p, std::ios::binary);
        std::string b((std::istreambuf_iterator<char>(in)), {});
        std::filesystem::remove(p);
        return b;
    };
    const std::string none = bytes("-none.png");
    EXPECT_FALSE(none.empty());
    EXPECT_EQ(bytes("-cold.png"), none);
    EXPECT_EQ(bytes("-warm.png"), none);
}
