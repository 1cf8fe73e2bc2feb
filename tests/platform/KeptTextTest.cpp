// The first frame's text kept between starts: a warm start must show exactly the pixels a
// start that rasterises everything shows, open no font to do it, and never take an entry
// that is damaged or made for other fonts.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/AssetCache.h"
#include "platform/Engine.h"
#include "platform/KeptText.h"
#include "platform/Text.h"
#include "platform/backends/sdl/SdlBackend.h"

using namespace ink;

namespace {

// Each test works in a folder of its own, and the starts inside one test share it, so what one Run
// leaves there is what the next Run finds. The members are public because the Spoil lambdas reach
// them through a plain KeptTextTest&, which protected access from a derived test class would
// refuse.
class KeptTextTest : public ::testing::Test {
public:
    void SetUp() override {
        // The last argument 0 leaves a video driver already set in the environment as it is.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() / ("inkling-kept-text-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        // With an error code, a removal that fails is ignored instead of throwing out of the
        // teardown.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // An empty Png means that the window did not open or the screenshot failed. The tests assert
    // on the plain start's Png first, since two failed starts would otherwise compare equal.
    struct Start {
        std::vector<char> Png;
        size_t FontsOpen = 0;
    };
    // One start: a window, the text of a title screen, one frame, its screenshot.
    Start Run(bool bKeep, const std::string& sShot) {
        SdlBackendOptions o;
        o.Width = 450;
        o.Height = 800;
        o.VSync = false;
        auto backend = std::make_unique<SdlBackend>(o);
        if (!backend->IsOpen()) return {};
        // Taken before the move below: the engine owns the backend from then on, and this pointer
        // is good only while the engine lives.
        SdlBackend* sdl = backend.get();
        Engine engine(std::move(backend));
        // Asked for before a text node exists and before the only Tick, so the entry can serve the
        // whole first frame.
        if (bKeep) sdl->KeepFirstFrameText(Folder(), engine.Text());
        Node* title = engine.CreateNode("Title");
        title->Position = {0, 400};
        // The three texts differ in size and between them cover an outline, wrapping and more than
        // one font, so an entry has to keep each of these apart.
        TextFacet& t = title->SetText("Inkling");
        t.Font = FontId::Bold;
        t.FontSize = 96;
        t.Tint = Color::White();
        t.Outline = Color::Hex(0x1A2A66);
        Node* tip = engine.CreateNode("Tip");
        tip->Position = {0, 0};
        tip->Size = {520, 200};
        TextFacet& w = tip->SetText("A quotation long enough to wrap over more than one line");
        w.WrapWidth = 520;
        w.FontSize = 34;
        w.Tint = Color::Hex(0xEEDDAA);
        w.Align = TextAlign::Left;
        Node* label = engine.CreateNode("Label");
        label->Position = {0, -400};
        TextFacet& l = label->SetText("Loading... 0%");
        l.Font = FontId::Serif;
        l.FontSize = 40;
        l.Tint = Color::White();
        engine.Tick(1 / 60.f);
        Start s;
        // Read before the screenshot, so a font opened while saving it could not count against the
        // frame.
        s.FontsOpen = engine.Text().OpenFontCount();
        const std::filesystem::path path = m_dir / (sShot + ".png");
        if (!engine.SaveScreenshot(path.string())) return {};
        std::ifstream in(path, std::ios::binary);
        s.Png.assign(std::istreambuf_iterator<char>(in), {});
        return s;
    }
    std::filesystem::path Folder() const { return m_dir / "text"; }
    // The folder is the one Run hands to KeepFirstFrameText. EntryFile must name the very file the
    // backend writes, which the warm start test checks by asking that it exists after a cold
    // start.
    AssetCache Cache() const { return AssetCache(Folder(), "text 1"); }
    std::filesystem::path EntryFile() const { return Cache().PathOf(KeptText::kKey); }
    std::filesystem::path m_dir;
};

}  // namespace

// Three starts: one without keeping as the reference, one that records into an empty folder, and
// one that finds the record.
TEST_F(KeptTextTest, AWarmStartDrawsTheSamePixelsWithoutOpeningAFontAndWritesNothing) {
    const Start plain = Run(false, "plain");
    ASSERT_FALSE(plain.Png.empty()) << SDL_GetError();
    // Shows that the count does rise when text is rasterised; without this the warm start's 0
    // would prove nothing.
    EXPECT_GT(plain.FontsOpen, 0u);

    const Start cold = Run(true, "cold");
    EXPECT_EQ(cold.Png, plain.Png) << "recording changed what the first frame shows";
    ASSERT_TRUE(std::filesystem::exists(EntryFile()));
    const auto written = std::filesystem::last_write_time(EntryFile());

    const Start warm = Run(true, "warm");
    EXPECT_EQ(warm.Png, plain.Png) << "kept text is not the text a font draws";
    EXPECT_EQ(warm.FontsOpen, 0u);
    EXPECT_EQ(std::filesystem::last_write_time(EntryFile()), written) << "an entry that held everything was written again";
}

// Each case records a good entry, spoils it, then starts twice: the first start must refuse the
// entry and draw from fonts, the second must find a good one in its place.
TEST_F(KeptTextTest, ADamagedOrStaleEntryIsDrawnAgainAndReplaced) {
    const Start plain = Run(false, "plain");
    ASSERT_FALSE(plain.Png.empty()) << SDL_GetError();
    struct Case {
        const char* Name;
        std::function<void(KeptTextTest&)> Spoil;
    };
    const Case cases[] = {
        {"bytes of a raster changed", [](KeptTextTest& t) {
             // Opening for reading as well as writing keeps the content, where writing alone would
             // empty the file. The 16 bytes go in 400 before the end, so the length stays the same
             // and only the content is wrong.
             std::fstream f(t.EntryFile(), std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(-400, std::ios::end);
             const char junk[16] = {char(0xFF), char(0x00), char(0xFF), char(0x7F)};
             f.write(junk, sizeof junk);
         }},
        {"cut short", [](KeptTextTest& t) {
             std::filesystem::resize_file(t.EntryFile(), std::filesystem::file_size(t.EntryFile()) / 2);
         }},
        {"made for other fonts", [](KeptTextTest& t) {
             // Whole and digested, but of another identity, with every raster painted over.
             const std::string sIdentity = KeptText::Identity(INKLING_ASSETS_DIR "/fonts");
             AssetCache cache = t.Cache();
             std::optional<KeptText> kept = KeptText::Load(cache, sIdentity);
             ASSERT_TRUE(kept);
             for (auto& [key, r] : kept->Rasters) {
                 // One flat value for every byte, packed at W * 4 bytes a row, so a raster wrongly
                 // taken from this entry could not pass for real text.
                 const std::vector<uint8_t> paint(r.Bytes(), 0xC0);
                 r = KeptText::Raster::Copy(r.W, r.H, paint.data(), r.W * 4);
             }
             // Wrong widths would show as well, in the layout.
             for (auto& [key, w] : kept->Widths) w += 40;
             // Saved the regular way under a longer identity, so the identity alone is left to
             // tell this entry from a good one.
             ASSERT_TRUE(kept->Save(cache, sIdentity + "another freetype\n"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this the cold start would find the entry the case before left and record nothing
        // new.
        std::filesystem::remove_all(Folder());
        ASSERT_EQ(Run(true, "cold").Png, plain.Png);
        c.Spoil(*this);
        const Start spoilt = Run(true, "spoilt");
        EXPECT_EQ(spoilt.Png, plain.Png);
        // The right pixels alone could also come from an entry that was accepted; an open font
        // shows that the text was drawn again.
        EXPECT_GT(spoilt.FontsOpen, 0u);
        const Start next = Run(true, "next");
        EXPECT_EQ(next.Png, plain.Png);
        EXPECT_EQ(next.FontsOpen, 0u) << "the spoilt entry was not replaced";
    }
}

// Encodes a small record and reads it back field by field, then checks that another identity, a
// shorter or longer buffer, and a size that doesn't fit are each refused.
TEST(KeptTextCodingTest, AnEntryReadsBackAsWrittenAndNothingElseReadsAsOne) {
    KeptText kept;
    kept.Heights[{1, 40}] = 47;
    kept.Widths["140|Loading..."] = 181.f;
    kept.Widths["0 12|v0.1"] = 33.5f;
    // Four bytes a pixel: 3 x 2 x 4 = 24 for the body and 5 x 4 x 4 = 80 for the ring, with rows
    // of 12 and 20 bytes below.
    const std::vector<uint8_t> body(24, 0x5A), ring(80, 0xA5);
    kept.Rasters["125/0|Ink"] = KeptText::Raster::Copy(3, 2, body.data(), 12);
    kept.Rasters["125/2|Ink"] = KeptText::Raster::Copy(5, 4, ring.data(), 20);
    const std::string sId = "fonts 1\n";
    const std::vector<uint8_t> bytes = KeptText::Encode(kept, sId);

    auto decode = [](const std::vector<uint8_t>& b, const std::string& s) {
        // The bytes are shared with Decode rather than lent, because the rasters are still read
        // after this lambda has returned.
        auto held = std::make_shared<std::vector<uint8_t>>(b);
        return KeptText::Decode(held->data(), held->size(), held, s);
    };
    std::optional<KeptText> back = decode(bytes, sId);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Heights, kept.Heights);
    EXPECT_EQ(back->Widths, kept.Widths);
    // Equal counts, with every written key found below, mean that no extra raster came back.
    ASSERT_EQ(back->Rasters.size(), kept.Rasters.size());
    for (const auto& [key, r] : kept.Rasters) {
        ASSERT_TRUE(back->Rasters.contains(key)) << key;
        const KeptText::Raster& b = back->Rasters.at(key);
        EXPECT_EQ(b.W, r.W);
        EXPECT_EQ(b.H, r.H);
        EXPECT_EQ(std::vector<uint8_t>(b.Rgba.get(), b.Rgba.get() + b.Bytes()),
                  std::vector<uint8_t>(r.Rgba.get(), r.Rgba.get() + r.Bytes()))
            << key;
    }

    EXPECT_FALSE(decode(bytes, "fonts 2\n")) << "another identity";
    // Every proper prefix, from no bytes at all to one byte short.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(decode({bytes.begin(), bytes.begin() + static_cast<long>(n)}, sId)) << "cut at " << n;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(decode(longer, sId)) << "a byte too many";
    // The last raster's width made enormous: its pixels would run past the end.
    std::vector<uint8_t> wide = bytes;
    // The ring's 80 pixel bytes end the buffer, and the 8 before them hold its two sizes, width
    // first. This counts on "125/2|Ink" being encoded last; a raster added after it would move the
    // offset.
    const size_t at = bytes.size() - 80 - 8;
    // Read as a little-endian number, the width 5 becomes 0xFF0005, or 16711685.
    wide[at + 2] = 0xFF;
    EXPECT_FALSE(decode(wide, sId));
    KeptText partial = kept;
    // The content is otherwise the same record that encoded well above, so the flag is the only
    // reason for Save to refuse.
    partial.Partial = true;
    AssetCache cache(std::filesystem::temp_directory_path() / "inkling-kept-text-never", "text 1");
    EXPECT_FALSE(partial.Save(cache, sId)) << "a record missing rasters was kept";
    EXPECT_FALSE(std::filesystem::exists(cache.PathOf(KeptText::kKey)));
}
