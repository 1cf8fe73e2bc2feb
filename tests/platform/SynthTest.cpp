/*
 * Measures synthesised sounds as numbers: loudness through Rms, pitch through PitchOf, and peaks
 * and end values straight from the samples. SynthTest builds the whole bank once into s_mapBank,
 * and its cases only read that map, so they can run in any order. The SynthBuffer case makes its
 * own short buffers, where start, length and frequency are known exactly. The last case registers
 * the bank with an audio player and compares lengths by name.
 */
#include "platform/Synth.h"

#include "platform/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

// Covers samples from `from` up to but not including `to`, so `to` must not exceed the size. An
// empty range gives 0 instead of dividing by zero.
double Rms(const std::vector<int16_t>& s, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// Frequency from upward zero crossings; good enough for a sound dominated by one sine.
double PitchOf(const std::vector<int16_t>& s, int rate, double seconds)
{
    const size_t n = std::min(s.size(), static_cast<size_t>(seconds * rate));
    int crossings = 0;
    size_t firstCross = 0, lastCross = 0;
    for (size_t i = 1; i < n; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (crossings == 0)
                firstCross = i;
            lastCross = i;
            ++crossings;
        }
    }
    // N crossings enclose N - 1 whole periods. Five crossings from sample 100 to 300 at 22050 Hz
    // give 4 * 22050 / 200 = 441 Hz. With fewer than two there is no period to measure, and the
    // result is 0.
    return crossings > 1 ? (crossings - 1) * static_cast<double>(rate) / static_cast<double>(lastCross - firstCross) : 0;
}

class SynthTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The map key is constructed before the mapped sound, so Name is copied before the move
        // empties it.
        for (Sound& s : Synth::BuildBank())
            s_mapBank.emplace(s.Name, std::move(s));
    }
    static void TearDownTestSuite() { s_mapBank.clear(); }
    static inline std::map<std::string, Sound> s_mapBank;
};

} // namespace

TEST_F(SynthTest, BankHoldsEveryNamedSoundOnce)
{
    std::set<std::string> expected;
    for (int i = 0; i < Synth::kEffectCount; ++i) {
        const std::string name = Synth::EffectName(i);
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        EXPECT_EQ(name.rfind("sfx:", 0), 0u) << i;
        expected.insert(name);
    }
    // The set merges equal names, so a repeated one would leave fewer than 25.
    EXPECT_EQ(expected.size(), 25u) << "effect names must be distinct";
    EXPECT_EQ(Synth::EffectName(-1), "");
    EXPECT_EQ(Synth::EffectName(25), "");
    for (int k = 1; k <= Synth::kLetterSoundCount; ++k)
        expected.insert(Synth::LetterSoundName(k));
    for (const std::string& name : Synth::BackgroundMusicNames())
        expected.insert(name);
    expected.insert(Synth::QuizMusicName());
    EXPECT_GE(Synth::kLetterSoundCount, 6);
    EXPECT_GE(Synth::BackgroundMusicNames().size(), 3u);

    std::set<std::string> built;
    for (const auto& [name, sound] : s_mapBank)
        built.insert(name);
    // Set equality works both ways: a missing sound fails, and so does an extra one that no naming
    // function lists.
    EXPECT_EQ(built, expected);
    // A click, a coin and so on keep the names game code asks for.
    for (const char* name : {"sfx:click", "sfx:right", "sfx:wrong", "sfx:coin", "sfx:win", "sfx:letter1"})
        EXPECT_TRUE(s_mapBank.count(name)) << name;
}

TEST_F(SynthTest, EverySoundIsAudibleUnclippedAndStartsAndEndsAtRest)
{
    for (const auto& [name, sound] : s_mapBank) {
        SCOPED_TRACE(name);
        const auto& s = sound.Samples;
        ASSERT_EQ(sound.SampleRate, Synth::kSampleRate);
        // Stops here on a very short sound: front() and back() below need samples, and the 0.02 s
        // tail must fit inside the sound.
        ASSERT_GT(s.size(), 0.04 * sound.SampleRate);
        const bool music = name.rfind("music:", 0) == 0;
        if (music) {
            EXPECT_GE(sound.Seconds(), 20.0);
            EXPECT_LE(sound.Seconds(), 40.0);
        } else {
            EXPECT_LE(sound.Seconds(), 2.0);
        }
        int peak = 0;
        for (int16_t v : s)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_LT(peak, 32000) << "clipping";
        EXPECT_GT(peak, 8000) << "too quiet";
        EXPECT_GT(Rms(s, 0, s.size()), 500.0) << "nearly silent";
        // Ends at zero: no click when it starts, stops or repeats.
        EXPECT_LT(std::abs(s.front()), 300);
        EXPECT_LT(std::abs(s.back()), 300);
        if (music) {
            const size_t tail = static_cast<size_t>(0.02 * sound.SampleRate);
            EXPECT_LT(Rms(s, s.size() - tail, s.size()), 200.0) << "the piece must die away before it repeats";
        }
    }
}

TEST_F(SynthTest, MusicKeepsPlayingWithoutGapsAndPiecesDiffer)
{
    // These pointers stay valid because nothing changes the map while the test runs.
    std::vector<const Sound*> pieces;
    for (const auto& [name, sound] : s_mapBank)
        if (name.rfind("music:", 0) == 0)
            pieces.push_back(&sound);
    ASSERT_EQ(pieces.size(), 4u);
    for (const Sound* piece : pieces) {
        SCOPED_TRACE(piece->Name);
        // One second in samples, used as window and step. Windows start only while more than four
        // seconds remain: a 20 s piece is checked from 0 to 16 s.
        const size_t second = static_cast<size_t>(piece->SampleRate);
        // Every second but the closing bar carries sound.
        for (size_t from = 0; from + 4 * second < piece->Samples.size(); from += second)
            EXPECT_GT(Rms(piece->Samples, from, from + second), 400.0) << "silent around " << from / second << " s";
    }
    for (size_t a = 0; a < pieces.size(); ++a)
        for (size_t b = a + 1; b < pieces.size(); ++b)
            EXPECT_NE(pieces[a]->Samples, pieces[b]->Samples) << pieces[a]->Name << " vs " << pieces[b]->Name;
    EXPECT_EQ(Synth::BuildMusic("music:bg2").Samples, s_mapBank.at("music:bg2").Samples) << "music must be reproducible";
    EXPECT_TRUE(Synth::BuildMusic("music:none").Samples.empty());
}

TEST_F(SynthTest, LetterSoundsRiseInPitch)
{
    double previous = 0;
    for (int k = 1; k <= Synth::kLetterSoundCount; ++k) {
        const Sound& s = s_mapBank.at(Synth::LetterSoundName(k));
        const double pitch = PitchOf(s.Samples, s.SampleRate, 0.15);
        // Each sound must be more than 5% above the one before: after 500 Hz the next needs over
        // 525 Hz. Starting from 0 lets the first one pass.
        EXPECT_GT(pitch, previous * 1.05) << s.Name;
        EXPECT_GT(pitch, 400.0) << s.Name;
        EXPECT_LT(pitch, 2000.0) << s.Name;
        previous = pitch;
    }
}

TEST(SynthBufferTest, ToneHasItsPitchAndEnvelope)
{
    SynthBuffer buf(1.0f, 22050);
    Note n;
    n.Start = 0.1f;
    n.Length = 0.5f;
    n.Freq = 440;
    n.Env = {0.01f, 0.1f, 0.5f, 0.2f, false};
    buf.Add(n);
    const auto s = buf.ToPcm(0.5f);
    ASSERT_EQ(s.size(), 22050u);
    EXPECT_EQ(Rms(s, 0, 2205), 0.0) << "nothing before the note starts";
    // PitchOf reads from index 0, so the steady part, 0.2 to 0.5 s, is copied out first. It holds
    // about 132 periods of 440 Hz.
    EXPECT_NEAR(PitchOf(std::vector<int16_t>(s.begin() + 2205 * 2, s.begin() + 2205 * 5), 22050, 0.3), 440.0, 4.0);
    // Sustain holds half the attack peak; after the release nothing is left.
    const double early = Rms(s, 2205 + 300, 2205 + 700);
    const double sustained = Rms(s, 2205 * 4, 2205 * 5);
    EXPECT_NEAR(sustained / early, 0.5, 0.08);
    // At this rate 2205 samples are 0.1 s. The note starts at 0.1 s, lasts 0.5 s and releases for
    // 0.2 s, so it ends at 0.8 s, sample 17640; 50 samples are left as margin.
    EXPECT_EQ(Rms(s, 2205 * 8 + 50, s.size()), 0.0);
    int peak = 0;
    for (int16_t v : s)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_NEAR(peak, 0.5 * 32767, 2);

    SynthBuffer glide(0.5f, 22050);
    n.Start = 0;
    n.Length = 0.4f;
    n.FreqEnd = 880;
    glide.Add(n);
    const auto g = glide.ToPcm(0.5f);
    // The glide runs from 440 to 880 Hz over 0.4 s. The first 50 ms must still be near the low
    // end, and the slice from sample 7500, about 0.34 s, near the high end.
    EXPECT_LT(PitchOf(g, 22050, 0.05), 500.0);
    EXPECT_GT(PitchOf(std::vector<int16_t>(g.begin() + 7500, g.end()), 22050, 0.05), 750.0);
}

TEST_F(SynthTest, BankRegistersWithAPlayer)
{
    SilentAudio audio;
    Synth::RegisterBank(audio);
    for (const auto& [name, sound] : s_mapBank)
        EXPECT_NEAR(audio.Length(name), sound.Seconds(), 1e-9) << name;
}
