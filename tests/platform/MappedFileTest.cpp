// A mapped file cut short under the game (copied over in place, truncated by an editor) must
// not end it: what lies past the new end reads as zeros, the bytes before it as they were.
#include <SDL_ttf.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "PipeFeeder.h"
#include "platform/MappedFile.h"
#include "platform/Text.h"

using namespace ink;

namespace {

class MappedFileTest : public ::testing::Test {
public:
    void SetUp() override {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() / ("inkling-mapped-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        m_nPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::filesystem::path Write(const std::string& sName, const std::vector<uint8_t>& bytes) const {
        const std::filesystem::path p = m_dir / sName;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    static std::vector<uint8_t> Pattern(size_t n) {
        std::vector<uint8_t> b(n);
        for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(1 + i % 251);  // never zero
        return b;
    }
    std::filesystem::path m_dir;
    size_t m_nPage = 4096;
};

}  // namespace

TEST_F(MappedFileTest, AFileCutShortReadsAsItWasUpToTheCutAndZerosPastIt) {
    const size_t nSize = 5 * m_nPage + 123;
    struct Case {
        const char* what;
        size_t cut;
    };
    const Case cases[] = {
        {"to nothing", 0},
        {"inside the first page", 100},
        {"on a page's edge", 2 * m_nPage},
        {"inside a middle page", 3 * m_nPage + 7},
        {"inside the last page", nSize - 1},
    };
    const std::vector<uint8_t> bytes = Pattern(nSize);
    for (const Case& c : cases) {
        for (bool bReadFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (bReadFirst ? ", pages read before" : ", pages never read"));
            const std::filesystem::path p = Write("f.bin", bytes);
            std::optional<MappedFile> m = MappedFile::Open(p);
            ASSERT_TRUE(m);
            ASSERT_EQ(m->Size(), nSize);
            volatile uint8_t sink = 0;
            if (bReadFirst)
                for (size_t i = 0; i < nSize; ++i) sink = sink + m->Data()[i];
            std::filesystem::resize_file(p, c.cut);
            size_t nWrong = 0;
            for (size_t i = 0; i < nSize; ++i) nWrong += m->Data()[i] != (i < c.cut ? bytes[i] : 0);
            EXPECT_EQ(nWrong, 0u);
            // A cut inside the last page leaves every page there: nothing was found missing.
            const bool bPagesGone = (c.cut + m_nPage - 1) / m_nPage < (nSize + m_nPage - 1) / m_nPage;
            EXPECT_EQ(m->CutShort(), bPagesGone);
            // The rest of the mapping stays as it was found, even when the file grows again.
            std::filesystem::resize_file(p, nSize);
            nWrong = 0;
            for (size_t i = 0; i < nSize; ++i) nWrong += m->Data()[i] != (i < c.cut ? bytes[i] : 0);
            EXPECT_EQ(nWrong, 0u) << "after the file grew again";
        }
    }
}

TEST_F(MappedFileTest, OnlyAPlainFileWithBytesIsMapped) {
    EXPECT_FALSE(MappedFile::Open(m_dir / "missing"));
    EXPECT_FALSE(MappedFile::Open(Write("empty", {})));
    EXPECT_FALSE(MappedFile::Open(m_dir)) << "a folder";
    EXPECT_FALSE(MappedFile::Open("/dev/zero")) << "a device";
    const std::filesystem::path fifo = m_dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(MappedFile::Open(fifo)) << "a pipe, opened without waiting for a writer";
    EXPECT_FALSE(MappedFile::Open(Write("big", Pattern(100)), 99)) << "over the size asked for";
    std::optional<MappedFile> m = MappedFile::Open(Write("ok", Pattern(100)), 100);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Data()[99], Pattern(100)[99]);
}

TEST_F(MappedFileTest, ACopyKeepsTheMappingAfterTheFirstGoes) {
    const std::vector<uint8_t> bytes = Pattern(3 * m_nPage);
    const std::filesystem::path p = Write("f.bin", bytes);
    std::optional<MappedFile> copy;
    {
        std::optional<MappedFile> m = MappedFile::Open(p);
        ASSERT_TRUE(m);
        copy = *m;
    }
    std::filesystem::resize_file(p, m_nPage);
    EXPECT_EQ(copy->Data()[m_nPage - 1], bytes[m_nPage - 1]);
    EXPECT_EQ(copy->Data()[2 * m_nPage], 0);
    EXPECT_TRUE(copy->CutShort());
}

TEST_F(MappedFileTest, AFaultOutsideTheGameMappingsStillEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The handler must not swallow what it does not own: a mapping of its own, cut short.
    const std::filesystem::path guarded = Write("guarded", Pattern(2 * m_nPage));
    std::optional<MappedFile> ours = MappedFile::Open(guarded);  // installs the handler
    ASSERT_TRUE(ours);
    EXPECT_DEATH(
        {
            const std::filesystem::path p = Write("raw", Pattern(2 * m_nPage));
            const int fd = open(p.c_str(), O_RDONLY);
            auto* q = static_cast<volatile const uint8_t*>(mmap(nullptr, 2 * m_nPage, PROT_READ, MAP_PRIVATE, fd, 0));
            std::filesystem::resize_file(p, 0);
            // The dying process runs the test afresh: its own folder goes before it dies.
            std::filesystem::remove_all(m_dir);
            std::fprintf(stderr, "read %d\n", q[m_nPage]);
        },
        "");
}

// The game's fonts are mapped for the whole run: one copied over while the game draws must
// leave the text system drawing (or failing to open a size), not end the game.
TEST_F(MappedFileTest, AFontCutShortWhileMappedLeavesTheTextSystemRunning) {
    std::filesystem::copy(INKLING_ASSETS_DIR "/fonts", m_dir / "fonts");
    TextSystem text(m_dir / "fonts");
    ASSERT_TRUE(text.IsReady());
    const FontId fonts[] = {FontId::Regular, FontId::Bold, FontId::Serif};
    for (FontId f : fonts) {
        TTF_Font* font = text.Font(f, 24);
        ASSERT_NE(font, nullptr);
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, "Wisdom", SDL_Color{255, 255, 255, 255});
        ASSERT_NE(s, nullptr);
        SDL_FreeSurface(s);
    }
    for (FontId f : fonts) std::filesystem::resize_file(TextSystem::FontFile(m_dir / "fonts", f), 4096);
    for (FontId f : fonts) {
        // Glyphs not drawn before, from the open size and from a new one.
        for (int pt : {24, 31}) {
            text.Measure(f, static_cast<float>(pt), "The quick brown fox jumps over the lazy dog 0123456789 ÉÑŒ");
            if (TTF_Font* font = text.Font(f, pt))
                if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, "Jumps over ÉÑŒ 42", SDL_Color{255, 255, 255, 255}))
                    SDL_FreeSurface(s);
        }
    }
    EXPECT_TRUE(text.IsReady());
}

// A font file that is no plain file (a pipe, a folder, a device in its place) is refused
// without being opened: a pipe would hold the game at its open until something wrote to it.
TEST_F(MappedFileTest, AFontThatIsNoPlainFileIsRefusedWithoutOpeningIt) {
    enum class Stand { Folder, Pipe, Device };
    for (Stand what : {Stand::Folder, Stand::Pipe, Stand::Device}) {
        SCOPED_TRACE(static_cast<int>(what));
        const std::filesystem::path fonts = m_dir / ("fonts" + std::to_string(static_cast<int>(what)));
        std::filesystem::copy(INKLING_ASSETS_DIR "/fonts", fonts);
        const std::filesystem::path regular = TextSystem::FontFile(fonts, FontId::Regular);
        std::filesystem::remove(regular);
        std::optional<test::PipeFeeder> pipe;
        if (what == Stand::Folder) std::filesystem::create_directory(regular);
        if (what == Stand::Device) std::filesystem::create_symlink("/dev/zero", regular);
        if (what == Stand::Pipe) {
            // Something at the other end, so a reader that opens the pipe is not held for ever.
            pipe.emplace(regular, "");
            ASSERT_TRUE(pipe->Made());
        }
        TextSystem text(fonts);
        ASSERT_TRUE(text.IsReady());
        EXPECT_EQ(text.Font(FontId::Regular, 24), nullptr);
        EXPECT_NE(std::string(TTF_GetError()).find("is not a plain file"), std::string::npos) << TTF_GetError();
        EXPECT_NE(text.Font(FontId::Bold, 24), nullptr) << "the other fonts still open";
    }
}
