// Large pictures are kept as BMPs and read back pixel for pixel as the art kit draws them;
// the renderer goes through the cache for every picture, so a new kind is kept as well.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/ArtKit.h"
#include "platform/Engine.h"
#include "platform/PictureCache.h"
#include "platform/backends/sdl/SdlBackend.h"

using namespace ink;

namespace {

// The cache is reached through static calls, so the folder set here is state shared by the whole
// process. SetUp points it at a fresh random path and TearDown detaches it again, which keeps one
// test's entries from answering another test's lookups.
class PictureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() / ("inkling-art-" + std::to_string(rd()) + std::to_string(rd()));
        PictureCache::UseFolder(m_dir);
    }
    void TearDown() override {
        // Detach the cache first, then delete the folder it was using. The error_code overload
        // keeps a failed delete from throwing out of TearDown.
        PictureCache::UseFolder({});
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // Counts the .bmp files directly inside dir. The exists check makes a folder that was not
    // created count as 0, where directory_iterator would throw.
    static size_t Files(const std::filesystem::path& dir) {
        size_t n = 0;
        if (std::filesystem::exists(dir))
            for (auto& e : std::filesystem::directory_iterator(dir)) n += e.path().extension() == ".bmp";
        return n;
    }
    std::filesystem::path m_dir;
};

}  // namespace

// Compares four routes to one picture: drawn directly, the first cached call, the repeated call
// and the view in place.
TEST_F(PictureCacheTest, StoredPicturesAreWhatTheArtKitDraws) {
    std::vector<std::string> names{"rbox:24", "rbox:20:4", "circle", "ring:8", "star", "heart", "coin", "bar",
                                   "gradv:FFD86B:FF9F2E", "gradv-rbox:24:FFD86B:FF9F2E", "shadow:20",
                                   "logo:en", "title:es", "stamp:fr"};
    for (int i = 1; i <= ArtKit::kBackgroundCount; ++i) names.push_back("bg:" + std::to_string(i));
    for (const std::string& name : names) {
        const PictureSpec spec = ArtKit::Parse(name);
        const Bitmap drawn = ArtKit::Render(spec, 180, 320, 0.25f);
        const Bitmap first = PictureCache::Render(spec, name, 180, 320, 0.25f);
        // This read has to sit between the two Render calls. Without proof that an entry exists,
        // the second call could simply draw again and the comparison would pass without touching a
        // stored picture.
        ASSERT_TRUE(PictureCache::Current()->Read(PictureCache::KeyOf(name, 180, 320, 0.25f))) << name << " was not kept";
        const Bitmap stored = PictureCache::Render(spec, name, 180, 320, 0.25f);
        EXPECT_EQ(first.Rgba, drawn.Rgba) << name;
        ASSERT_EQ(stored.Width, 180) << name;
        ASSERT_EQ(stored.Height, 320) << name;
        EXPECT_TRUE(stored.Rgba == drawn.Rgba) << name << ": the stored picture differs from the art kit's picture";
        const PictureCache::Pixels view = PictureCache::View(spec, name, 180, 320, 0.25f);
        ASSERT_TRUE(view.Rgba) << name;
        // Sizes are asserted before the memcmp below, which reads as many bytes from the view as
        // the drawn picture holds: 180 * 320 * 4 = 230400.
        ASSERT_EQ(view.Width, 180) << name;
        ASSERT_EQ(view.Height, 320) << name;
        EXPECT_EQ(std::memcmp(view.Rgba, drawn.Rgba.data(), drawn.Rgba.size()), 0) << name << ": the mapped picture differs";
    }
    // Another scale is another picture; a small one costs less to draw than to read, but
    // a painted emblem of the same size does not.
    PictureCache::Render(ArtKit::Parse("rbox:24"), "rbox:24", 180, 320, 0.5f);
    EXPECT_TRUE(PictureCache::Current()->Read(PictureCache::KeyOf("rbox:24", 180, 320, 0.5f)));
    struct Small {
        const char* name;
        int w, h;
        bool kept;
    };
    // Kind and size both decide. At 300x54 (16200 pixels) the title is kept but the rounded box is
    // not, and the same title at 60x20 (1200 pixels) is not kept either.
    for (const Small& s : {Small{"coin", 40, 40, false}, Small{"rbox:8", 300, 54, false}, Small{"title:en", 300, 54, true},
                           Small{"logo:en", 120, 48, true}, Small{"stamp:fr", 70, 70, true}, Small{"title:en", 60, 20, false}}) {
        const PictureSpec spec = ArtKit::Parse(s.name);
        const Bitmap got = PictureCache::Render(spec, s.name, s.w, s.h, 1.f);
        EXPECT_EQ(PictureCache::Current()->Read(PictureCache::KeyOf(s.name, s.w, s.h, 1.f)).has_value(), s.kept) << s.name;
        // The pixels must match whether or not an entry was kept, so this second call covers
        // reading back as well as drawing again.
        EXPECT_TRUE(PictureCache::Render(spec, s.name, s.w, s.h, 1.f).Rgba == ArtKit::Render(spec, s.w, s.h, 1.f).Rgba) << s.name;
        EXPECT_TRUE(got.Rgba == ArtKit::Render(spec, s.w, s.h, 1.f).Rgba) << s.name;
    }
}

TEST_F(PictureCacheTest, TheWindowDrawsTheSamePixelsFromAColdOrAWarmCacheOrNone) {
    // The final 0 leaves a driver already set in the environment alone. It must run before the
    // backend is built, since SDL picks its driver when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Builds a new backend and engine for each shot, so the cache folder is what carries pictures
    // from the cold run to the warm one.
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
        // The shot goes beside m_dir, not into it, so TearDown does not remove it; bytes does.
        return engine.SaveScreenshot((m_dir.parent_path() / (m_dir.filename().string() + sShot)).string());
    };
    ASSERT_TRUE(shoot("-cold.png")) << SDL_GetError();
    EXPECT_EQ(Files(m_dir), 2u) << "the background and the card, at the window's pixel size";
    ASSERT_TRUE(shoot("-warm.png"));
    PictureCache::UseFolder({});
    ASSERT_TRUE(shoot("-none.png"));
    // Reads a shot and deletes it, so each file can be asked for once; that is why the uncached
    // shot is held in a variable for both comparisons.
    auto bytes = [&](const std::string& s) {
        auto p = m_dir.parent_path() / (m_dir.filename().string() + s);
        std::ifstream in(p, std::ios::binary);
        std::string b((std::istreambuf_iterator<char>(in)), {});
        std::filesystem::remove(p);
        return b;
    };
    const std::string none = bytes("-none.png");
    // A missing file reads as an empty string, and three empty strings would compare equal.
    EXPECT_FALSE(none.empty());
    EXPECT_EQ(bytes("-cold.png"), none);
    EXPECT_EQ(bytes("-warm.png"), none);
}

TEST_F(PictureCacheTest, EntriesAreOrdinaryBmpsAndAnOlderLayoutIsReadAndRewritten) {
    // Translucent edges: a reader that ignored the alpha mask or the row order would differ.
    const PictureSpec spec = ArtKit::Parse("gradv-rbox:40:FFD86B:FF9F2E");
    const Bitmap drawn = ArtKit::Render(spec, 200, 150, 0.5f);
    const AssetCache::Bytes ours = PictureCache::EncodeBmp(drawn);
    ASSERT_TRUE(PictureCache::IsOwnLayout(ours, 200, 150));
    // Both sizes have 30000 pixels, so the byte count alone could not tell them apart.
    EXPECT_FALSE(PictureCache::IsOwnLayout(ours, 150, 200)) << "another size is another picture";

    // SDL's own reader sees the same pixels, so any viewer opens a cache entry.
    SDL_Surface* read = SDL_LoadBMP_RW(SDL_RWFromConstMem(ours.data(), static_cast<int>(ours.size())), 1);
    ASSERT_NE(read, nullptr) << SDL_GetError();
    // RGBA32 means the bytes lie in R, G, B, A order on any machine, which is the order of
    // Bitmap::Rgba.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    bool bSame = rgba->w == 200 && rgba->h == 150;
    // Compared row by row because SDL's pitch may exceed the 800 bytes of pixels in a row.
    for (int y = 0; bSame && y < 150; ++y)
        bSame = std::memcmp(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, &drawn.Rgba[y * 200 * 4], 200 * 4) == 0;
    EXPECT_TRUE(bSame) << "SDL reads other pixels from the stored BMP";

    // An entry as SDL writes a BMP (rows bottom first, other masks): same pixels, then
    // kept in the quick layout.
    SDL_Surface* old = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(old, nullptr);
    // A memory sink cannot grow, so it starts with ample room and is cut to the written length,
    // taken from the stream position before the sink is closed.
    AssetCache::Bytes oldBytes(64 + ours.size() * 2);
    SDL_RWops* sink = SDL_RWFromMem(oldBytes.data(), static_cast<int>(oldBytes.size()));
    ASSERT_EQ(SDL_SaveBMP_RW(old, sink, 0), 0) << SDL_GetError();
    oldBytes.resize(static_cast<size_t>(SDL_RWtell(sink)));
    SDL_RWclose(sink);
    SDL_FreeSurface(old);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(read);
    // If SDL's file already had the quick layout, the rewrite check at the end would prove
    // nothing.
    ASSERT_FALSE(PictureCache::IsOwnLayout(oldBytes, 200, 150));
    const std::string key = PictureCache::KeyOf("gradv-rbox:40:FFD86B:FF9F2E", 200, 150, 0.5f);
    // Stored under the key that the calls below look up, so they meet this entry.
    ASSERT_TRUE(PictureCache::Current()->Write(key, oldBytes));
    const PictureCache::Pixels viewOld = PictureCache::View(spec, "gradv-rbox:40:FFD86B:FF9F2E", 200, 150, 0.5f);
    ASSERT_TRUE(viewOld.Rgba);
    EXPECT_EQ(std::memcmp(viewOld.Rgba, drawn.Rgba.data(), drawn.Rgba.size()), 0) << "an older layout seen in place";
    const Bitmap fromOld = PictureCache::Render(spec, "gradv-rbox:40:FFD86B:FF9F2E", 200, 150, 0.5f);
    EXPECT_TRUE(fromOld.Rgba == drawn.Rgba);
    std::optional<AssetCache::Bytes> now = PictureCache::Current()->Read(key);
    ASSERT_TRUE(now);
    EXPECT_TRUE(PictureCache::IsOwnLayout(*now, 200, 150));
}

TEST_F(PictureCacheTest, APictureBeingResizedKeepsOnlyTheSizeItStartedAt) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlBackendOptions o;
    o.VSync = false;
    auto backend = std::make_unique<SdlBackend>(o);
    ASSERT_TRUE(backend->IsOpen()) << SDL_GetError();
    Engine engine(std::move(backend));
    Node* card = engine.CreateNode("Card");
    card->Size = {500, 300};
    card->SetImage("gradv-rbox:40:FFD86B:FF9F2E");
    engine.Tick(1 / 60.f);
    ASSERT_EQ(Files(m_dir), 1u);
    // A pulse: another scale at every frame, each its own picture.
    for (int i = 1; i <= 20; ++i) {
        // Scale climbs from 1.004 to 1.08, taking the 500-wide card from 502 to 540 units, with a
        // frame drawn at each step.
        card->Scale = {1.f + 0.004f * i, 1.f + 0.004f * i};
        engine.Tick(1 / 60.f);
    }
    EXPECT_EQ(Files(m_dir), 1u) << "the sizes a tween passes through are not kept";
    // At rest the picture is kept as before, and so is a new one when it first shows.
    Node* other = engine.CreateNode("Other");
    other->Size = {400, 200};
    other->SetImage("gradv-rbox:30:6BD8FF:2E9FFF");
    engine.Tick(1 / 60.f);
    // Card's starting size plus Other; Card, still at scale 1.08, adds no entry on this frame.
    EXPECT_EQ(Files(m_dir), 2u);
}
