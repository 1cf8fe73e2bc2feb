// Generated assets are made once and read back only when whole and current: what the
// cache gives is always what the generator makes, and a damaged, stale or unwritable
// cache costs time, never a wrong sound or picture.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>

#include "platform/Audio.h"
#include "platform/AssetCache.h"
#include "platform/SoundLibrary.h"
#include "platform/Synth.h"

using namespace ink;

namespace {

// Gives each test a cache folder of its own under the system's temporary directory, so runs in
// parallel do not read each other's entries.
class AssetCacheTest : public ::testing::Test {
public:
    void SetUp() override {
        std::random_device rd;
        // Only the name is chosen here; the folder is not created. One test relies on that to show
        // that nothing is written before a sound is asked for.
        m_dir = std::filesystem::temp_directory_path() / ("inkling-cache-" + std::to_string(rd()) + std::to_string(rd()));
    }
    void TearDown() override {
        // The error code overload keeps a failed removal from throwing out of the teardown. A
        // folder that was never made is no error either.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // Repeatable content that depends on the seed: Made(1) starts 1, 32, 63, and values wrap at
    // 256. Small different seeds differ in every byte, so a mix-up of entries cannot go unnoticed.
    // The length of 5000 leaves room for the edit at byte 1234 and the cut at 4000.
    static AssetCache::Bytes Made(int nSeed) {
        AssetCache::Bytes b(5000);
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 31 + nSeed);
        return b;
    }
    std::filesystem::path m_dir;
};

// Rewrites a file through a function on its whole content. The reading stream is closed by its own
// scope before the file is truncated, and both streams are binary so no byte changes except
// through the function.
void Edit(const std::filesystem::path& p, const std::function<void(std::string&)>& fn) {
    std::string text;
    {
        std::ifstream in(p, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    fn(text);
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

TEST_F(AssetCacheTest, DamagedCutShortStaleOrMisplacedEntriesAreMadeAgain) {
    struct Case {
        const char* what;
        std::function<void(AssetCacheTest&, const std::filesystem::path& file)> spoil;
        const char* version = "v1";
    };
    const Case cases[] = {
        {"one byte changed", [](auto&, auto& f) { Edit(f, [](std::string& s) { s[1234] ^= 0x10; }); }},
        {"cut short", [](auto&, auto& f) { std::filesystem::resize_file(f, 4000); }},
        {"empty", [](auto&, auto& f) { std::filesystem::resize_file(f, 0); }},
        {"sidecar lost", [](auto&, auto& f) { std::filesystem::remove(f.string() + ".sum"); }},
        {"sidecar garbled", [](auto&, auto& f) { Edit(f.string() + ".sum", [](std::string& s) { s = "x"; }); }},
        {"file lost", [](auto&, auto& f) { std::filesystem::remove(f); }},
        {"another entry copied over it", [](AssetCacheTest& t, auto& f) {
             AssetCache other(t.m_dir, "v1");
             other.Write("bg:2.png", Made(2));
             std::filesystem::copy_file(other.PathOf("bg:2.png"), f, std::filesystem::copy_options::overwrite_existing);
             std::filesystem::copy_file(other.PathOf("bg:2.png").string() + ".sum", f.string() + ".sum",
                                        std::filesystem::copy_options::overwrite_existing);
         }},
        {"generator changed", [](auto&, auto&) {}, "v2"},
        // Not files at all: each must be passed over (not read as 2^63 bytes, not waited on) and replaced.
        {"a folder in its place", [](auto&, auto& f) {
             std::filesystem::remove(f);
             std::filesystem::create_directories(f / "inside");
         }},
        {"a folder in its sidecar's place", [](auto&, auto& f) {
             std::filesystem::remove(f.string() + ".sum");
             std::filesystem::create_directories(f.string() + ".sum/inside");
         }},
        {"a pipe in its place", [](auto&, auto& f) {
             std::filesystem::remove(f);
             ASSERT_EQ(mkfifo(f.c_str(), 0600), 0);
         }},
        {"a link to an endless device in its place", [](auto&, auto& f) {
             std::filesystem::remove(f);
             std::filesystem::create_symlink("/dev/zero", f);
         }},
        {"a link to an endless device in its sidecar's place", [](auto&, auto& f) {
             std::filesystem::remove(f.string() + ".sum");
             std::filesystem::create_symlink("/dev/zero", f.string() + ".sum");
         }},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_dir);
        AssetCache first(m_dir, "v1");
        ASSERT_TRUE(first.Write("bg:1.png", Made(1))) << c.what;
        ASSERT_EQ(first.Read("bg:1.png"), Made(1)) << c.what;
        if (std::optional<AssetCache::View> view = first.Map("bg:1.png"))
            EXPECT_EQ(AssetCache::Bytes(view->Data, view->Data + view->Size), Made(1)) << c.what;
        else
            ADD_FAILURE() << c.what << ": a whole entry is not mapped";
        c.spoil(*this, first.PathOf("bg:1.png"));

        AssetCache cache(m_dir, c.version);
        EXPECT_EQ(cache.Read("bg:1.png"), std::nullopt) << c.what;
        EXPECT_FALSE(cache.Map("bg:1.png")) << c.what;
        AssetCache::Bytes head;
        EXPECT_FALSE(cache.Read("bg:1.png", 122, head)) << c.what << ", read with its header apart";
        int made = 0;
        EXPECT_EQ(cache.Fetch("bg:1.png", [&] { ++made; return Made(1); }), Made(1)) << c.what;
        EXPECT_EQ(made, 1) << c.what;
        EXPECT_EQ(cache.Fetch("bg:1.png", [&] { ++made; return Made(9); }), Made(1)) << c.what << ": mended for next time";
        EXPECT_EQ(made, 1) << c.what;
    }
}

// The digest is what tells a sound entry from damage: any single changed bit, words or
// blocks swapped, a byte added or lost all change it, and bytes that come in pieces (a
// picture's header apart from its pixels) give the digest of the whole.
namespace {
// Bytes this process has read through read(2) and its kin, by the kernel's count.
uint64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t n = 0;
    while (io >> key >> n)
        if (key == "rchar:") return n;
    return 0;
}
}  // namespace

// A large file in an entry's or a sidecar's place (a sparse file of hundreds of megabytes
// costs a disk nothing) must be found wrong without being read: Read held all of it in memory
// before its digest said no.
TEST_F(AssetCacheTest, ALargeFileInAnEntrysPlaceIsNotReadToFindItWrong) {
    constexpr uintmax_t kLarge = uintmax_t{300} << 20;
    const std::function<void(const std::filesystem::path&)> spoils[] = {
        [](const std::filesystem::path& f) { std::filesystem::resize_file(f, kLarge); },
        [](const std::filesystem::path& f) { std::filesystem::resize_file(f.string() + ".sum", kLarge); },
    };
    for (size_t i = 0; i < std::size(spoils); ++i) {
        SCOPED_TRACE(i == 0 ? "the entry" : "its sidecar");
        std::filesystem::remove_all(m_dir);
        AssetCache cache(m_dir, "v1");
        ASSERT_TRUE(cache.Write("bg:1.png", Made(1)));
        spoils[i](cache.PathOf("bg:1.png"));
        if (BytesReadSoFar() == 0) GTEST_SKIP() << "no read counts in /proc/self/io";
        const uint64_t nBefore = BytesReadSoFar();
        EXPECT_EQ(cache.Read("bg:1.png"), std::nullopt);
        AssetCache::Bytes head;
        EXPECT_EQ(cache.Read("bg:1.png", 122, head), std::nullopt);
        EXPECT_FALSE(cache.Map("bg:1.png"));
        EXPECT_LT(BytesReadSoFar() - nBefore, uint64_t{1} << 20);
        EXPECT_EQ(cache.Fetch("bg:1.png", [] { return Made(1); }), Made(1));
        EXPECT_EQ(std::filesystem::file_size(cache.PathOf("bg:1.png")), Made(1).size()) << "made again in its own size";
    }
}

TEST_F(AssetCacheTest, TheDigestCatchesEveryKindOfDamageAndIsTheSameInPieces) {
    const AssetCache::Bytes base = Made(7);
    const uint64_t whole = AssetCache::Digest(base.data(), base.size());
    struct Case {
        const char* what;
        std::function<void(AssetCache::Bytes&)> spoil;
    };
    const Case cases[] = {
        {"words swapped across lanes", [](auto& b) { std::swap_ranges(b.begin(), b.begin() + 8, b.begin() + 8); }},
        {"blocks swapped", [](auto& b) { std::swap_ranges(b.begin() + 64, b.begin() + 96, b.begin() + 96); }},
        {"tail bytes swapped", [](auto& b) { std::swap(b[b.size() - 1], b[b.size() - 2]); }},
        {"a zero added", [](auto& b) { b.push_back(0); }},
        {"the last byte lost", [](auto& b) { b.pop_back(); }},
        {"all zero, same length", [](auto& b) { std::fill(b.begin(), b.end(), 0); }},
    };
    for (const Case& c : cases) {
        AssetCache::Bytes b = base;
        c.spoil(b);
        EXPECT_NE(AssetCache::Digest(b.data(), b.size()), whole) << c.what;
    }
    // Every bit of the first blocks and of the tail.
    for (size_t i : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{31}, size_t{32}, size_t{33}, size_t{63}, base.size() - 9,
                     base.size() - 1})
        for (int bit = 0; bit < 8; ++bit) {
            AssetCache::Bytes b = base;
            b[i] ^= static_cast<uint8_t>(1 << bit);
            EXPECT_NE(AssetCache::Digest(b.data(), b.size()), whole) << "byte " << i << " bit " << bit;
        }
    for (size_t cut : {size_t{0}, size_t{5}, size_t{32}, size_t{122}, size_t{4999}, base.size()}) {
        AssetCache::Digester d;
        d.Update(base.data(), cut).Update(base.data() + cut, 3 > base.size() - cut ? base.size() - cut : 3);
        const size_t done = cut + std::min<size_t>(3, base.size() - cut);
        d.Update(base.data() + done, base.size() - done);
        EXPECT_EQ(d.Final(), whole) << "cut at " << cut;
    }
    // A header read apart from the body is checked against the same sidecar.
    AssetCache cache(m_dir, "v1");
    ASSERT_TRUE(cache.Write("pic:1.bmp", base));
    AssetCache::Bytes head;
    std::optional<AssetCache::Bytes> body = cache.Read("pic:1.bmp", 122, head);
    ASSERT_TRUE(body);
    head.insert(head.end(), body->begin(), body->end());
    EXPECT_EQ(head, base);
    EXPECT_FALSE(cache.Read("pic:1.bmp", base.size() + 1, head)) << "a header longer than the file";
    Edit(cache.PathOf("pic:1.bmp"), [](std::string& s) { s[100] ^= 1; });
    EXPECT_FALSE(cache.Read("pic:1.bmp", 122, head)) << "damage in the header";
}

// A view is read after the check, while the picture is uploaded: the entry written again
// meanwhile (another size of the game, another install) must not change or cut its bytes.
TEST_F(AssetCacheTest, AMappedEntryKeepsItsBytesWhileTheEntryIsWrittenAgain) {
    AssetCache cache(m_dir, "v1");
    ASSERT_TRUE(cache.Write("bg:1.png", Made(1)));
    std::optional<AssetCache::View> view = cache.Map("bg:1.png");
    ASSERT_TRUE(view);
    AssetCache::Bytes shorter = Made(2);
    shorter.resize(100);
    ASSERT_TRUE(cache.Write("bg:1.png", shorter));
    EXPECT_EQ(AssetCache::Bytes(view->Data, view->Data + view->Size), Made(1));
    std::optional<AssetCache::View> again = cache.Map("bg:1.png");
    ASSERT_TRUE(again);
    EXPECT_EQ(AssetCache::Bytes(again->Data, again->Data + again->Size), shorter);
}

// A start killed between the write of a temporary file and its rename leaves the file;
// the next write of that entry takes away what dead processes left, and nothing else.
TEST_F(AssetCacheTest, AWriteTakesAwayTheTemporariesOfAKilledStart) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child), live = std::to_string(getppid()), own = std::to_string(getpid());
    AssetCache cache(m_dir, "v1");
    std::filesystem::create_directories(m_dir);
    const std::string entry = cache.PathOf("bg:1.png").string(), other = cache.PathOf("bg:2.png").string();
    const struct {
        std::string Name;
        bool Kept;
    } files[] = {
        {entry + ".tmp" + dead + "-0", false},
        {entry + ".sum.tmp" + dead + "-3", false},
        {other + ".tmp" + dead + "-1", false},  // an entry this run never writes
        {entry + ".tmp" + live + "-0", true},   // still being written by another start
        {entry + ".tmp" + own + "-7", true},    // another thread of this one
        {entry + ".tmpnotes", true},
        {entry + ".tmp-1", true},
        {entry + ".tmp" + dead + "-", true},
        {entry + ".tmp" + dead + "-1.bmp", true},
    };
    for (const auto& f : files) std::ofstream(f.Name) << "left";
    ASSERT_TRUE(cache.Write("bg:1.png", Made(1)));
    for (const auto& f : files) EXPECT_EQ(std::filesystem::exists(f.Name), f.Kept) << f.Name;
    EXPECT_EQ(cache.Read("bg:1.png"), Made(1));
    // Once a run: later writes leave the folder to their own files.
    const std::string later = other + ".tmp" + dead + "-9";
    std::ofstream(later) << "left";
    ASSERT_TRUE(cache.Write("bg:2.png", Made(2)));
    EXPECT_TRUE(std::filesystem::exists(later));
    EXPECT_EQ(cache.Read("bg:2.png"), Made(2));
}

TEST_F(AssetCacheTest, AFolderThatCannotBeWrittenStillServesEveryAsset) {
    std::filesystem::create_directories(m_dir);
    // An ordinary file stands where the cache path needs a folder. This blocks creation for every
    // user, whereas removed write permission would not stop a superuser.
    std::ofstream(m_dir / "file") << "not a folder";
    AssetCache cache(m_dir / "file" / "cache", "v1");
    int made = 0;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cache.Fetch("sfx:click.wav", [&] { ++made; return Made(3); }), Made(3));
    EXPECT_EQ(made, 3) << "nothing can be kept, so each ask makes it";
    EXPECT_FALSE(cache.Write("sfx:click.wav", Made(3)));
}

// A disk with less room than the cache leaves free: nothing is kept (the player's progress
// needs that room more), an entry kept before is still read, and every asset is still served.
TEST_F(AssetCacheTest, ANearlyFullDiskKeepsNothingNewAndStillServesEveryAsset) {
    AssetCache roomy(m_dir, "v1");
    ASSERT_TRUE(roomy.Write("bg:1.png", Made(1)));
    AssetCache cache(m_dir, "v1");
    cache.KeepFree = std::numeric_limits<uintmax_t>::max() / 2;  // more than any disk has
    int made = 0;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(cache.Fetch("sfx:click.wav", [&] { ++made; return Made(3); }), Made(3));
    EXPECT_EQ(made, 2) << "nothing was kept, so each ask makes it";
    EXPECT_FALSE(std::filesystem::exists(cache.PathOf("sfx:click.wav")));
    EXPECT_EQ(cache.Fetch("bg:1.png", [&] { ++made; return Made(9); }), Made(1)) << "what is there is still used";
    EXPECT_EQ(made, 2);
}

// Compares three things for every name: the bytes from the first ask, the bytes from a second
// library on the same folder, and the samples built directly by the synthesiser. Equality of the
// decoded samples also shows that the WAV form loses nothing.
TEST_F(AssetCacheTest, StoredSoundsAreWhatTheSynthesiserMakes) {
    SoundLibrary library(m_dir);
    for (const std::string& name : Synth::AllNames()) {
        ASSERT_TRUE(library.Has(name)) << name;
        const Sound made = Synth::Build(name);
        ASSERT_FALSE(made.Samples.empty()) << name;
        // Made on the first ask, read back from the file on the next, by a library of a later start.
        const AssetCache::Bytes first = library.Wav(name);
        const AssetCache::Bytes stored = SoundLibrary(m_dir).Wav(name);
        EXPECT_EQ(stored, first) << name;
        ASSERT_TRUE(library.Cache().Read(SoundLibrary::KeyOf(name))) << name << " was not kept";
        std::optional<Sound> back = SoundLibrary::DecodeWav(stored);
        ASSERT_TRUE(back) << name;
        EXPECT_EQ(back->SampleRate, made.SampleRate) << name;
        // Compared inside EXPECT_TRUE so that a failure prints the name and not the whole list of
        // samples.
        EXPECT_TRUE(back->Samples == made.Samples) << name << ": the stored file differs from the synthesiser's";
    }
    EXPECT_FALSE(library.Has("sfx:none"));
    EXPECT_TRUE(library.Wav("sfx:none").empty());
}

TEST_F(AssetCacheTest, ThePlayerLoadsEachSoundWhenItFirstPlays) {
    // The final 0 keeps a driver already set in the environment; the dummy one is only the
    // default, for machines without sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SoundLibrary library(m_dir);
    // The player is given a pointer to the library. Declaring the library first means it is
    // destroyed last and outlives the player.
    SdlAudio audio(&library);
    ASSERT_TRUE(audio.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(m_dir)) << "nothing is made before it is asked for";
    // Asking whether a sound exists must not load it: the count of loaded effects is still 0
    // afterwards. Playing the same effect twice then loads it once.
    EXPECT_TRUE(audio.HasSound("sfx:click"));
    EXPECT_TRUE(audio.HasSound("music:bg1"));
    EXPECT_EQ(audio.LoadedEffects(), 0u);
    audio.PlayEffect("sfx:click");
    audio.PlayEffect("sfx:click");
    EXPECT_EQ(audio.LoadedEffects(), 1u);
    audio.PlayMusic("music:bg1", false);
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.CurrentMusic(), "music:bg1");
    for (int i = 0; i < 40; ++i) audio.PlayEffect("sfx:right");  // more than there are channels
    EXPECT_TRUE(audio.IsMusicPlaying()) << "effects never take the music's place";
    audio.PlayMusic("music:quiz", true);
    EXPECT_EQ(audio.CurrentMusic(), "music:quiz");
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_TRUE(library.Cache().Read(SoundLibrary::KeyOf("music:bg1")));
    EXPECT_FALSE(library.Cache().Read(SoundLibrary::KeyOf("music:bg2"))) << "a piece not played is not made";
}
