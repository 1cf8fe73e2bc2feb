/*
 * Checks the two players used through IAudioPlayer: SilentAudio, whose clock the tests move by
 * hand with Advance, and SdlAudio, which plays through SDL_mixer in real time on a driver chosen
 * by SDL_AUDIODRIVER. Tones are synthesised, registered under a name and then played by that name,
 * while voices go through ConvertVoice into the form VoiceOutput reports before PlayVoice takes
 * them. The SdlAudio tests depend on state shared by the process: the environment, SDL's audio
 * subsystem and the open mixer. The variable must therefore be set before the device opens, and a
 * mixer hook must be taken off again before the test ends.
 */
#include "platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "services/SdkTestSupport.h"

namespace {

// A 440 Hz sine as mono 16-bit samples. Its height of 8000 stays well inside the 16-bit range, yet
// far enough from zero for the peak checks on the mixed output. A fraction of a sample is cut off:
// 0.05 s at 22050 gives 1102 samples, not 1102.5.
std::vector<int16_t> Tone(double seconds, int rate = 22050)
{
    std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / rate));
    return s;
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_sName(name)
    {
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer hold once the environment changes.
        const char* old = std::getenv(name);
        // Kept apart from the text, so that a variable set to an empty string is put back as empty
        // and not removed.
        m_bHad = old != nullptr;
        if (old)
            m_sOld = old;
        setenv(name, value, 1);
    }
    // Puts back what was there, or removes the variable if there was none, so one test's driver
    // does not leak into the next.
    ~ScopedEnv() { m_bHad ? setenv(m_sName.c_str(), m_sOld.c_str(), 1) : unsetenv(m_sName.c_str()); }

private:
    std::string m_sName, m_sOld;
    bool m_bHad = false;
};

// Polls every 10 ms against the steady clock, which changes to the system time do not move. The
// last call after the deadline counts a condition that came true during the final sleep.
template <class Pred>
bool WaitUntil(Pred pred, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pred();
}

} // namespace

TEST(SilentAudioTest, RecordsWhatPlaysAndIgnoresUnknownNames)
{
    SilentAudio audio;
    audio.RegisterSound("sfx:click", Tone(0.05), 22050);
    audio.RegisterSound("music:bg1", Tone(2.0), 22050);
    audio.PlayEffect("sfx:click");
    audio.PlayEffect("sfx:missing");
    audio.PlayMusic("music:bg1", false);
    audio.PlayEffect("sfx:click");
    // The whole list is compared, so it proves three things at once: the missing effect left no
    // entry, effects and music share one order, and a repeated effect is noted each time.
    EXPECT_EQ(audio.Played(), (std::vector<PlayedSound>{{AudioKind::Effect, "sfx:click"},
                                                        {AudioKind::Music, "music:bg1"},
                                                        {AudioKind::Effect, "sfx:click"}}));
    audio.PlayMusic("music:missing", false);
    EXPECT_FALSE(audio.IsMusicPlaying()) << "an unknown piece stops the music and plays nothing";
    EXPECT_EQ(audio.CurrentMusic(), "");
    EXPECT_EQ(audio.Played().size(), 3u);
}

TEST(SilentAudioTest, PieceEndsAfterItsLengthUnlessLoopedOrPaused)
{
    SilentAudio audio;
    audio.RegisterSound("music:bg1", Tone(2.0), 22050);
    audio.PlayMusic("music:bg1", false);
    audio.Advance(1.5);
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.PauseMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    // The piece lasts 2.0 s and stands at 1.5 s here; if these 10 s counted, it would be over
    // before the resume.
    audio.Advance(10); // paused time does not count
    audio.ResumeMusic();
    EXPECT_TRUE(audio.IsMusicPlaying());
    // 1.5 + 0.6 = 2.1 s of played time, just past the 2.0 s length.
    audio.Advance(0.6);
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.CurrentMusic(), "music:bg1") << "an ended piece stays loaded";

    audio.PlayMusic("music:bg1", true);
    // Fifty times the length of the piece, so only looping can keep it playing.
    audio.Advance(100);
    EXPECT_TRUE(audio.IsMusicPlaying());
    // Ends even a looped piece, which Advance alone does not do.
    audio.FinishMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());

    // Starting a piece again begins at its start.
    audio.PlayMusic("music:bg1", false);
    // 1.9 s is still inside the 2.0 s piece only if its position went back to zero; any time
    // carried over above 0.1 s would have ended it.
    audio.Advance(1.9);
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.CurrentMusic(), "");
    audio.ResumeMusic();
    EXPECT_FALSE(audio.IsMusicPlaying()) << "resume after stop must not restart";
}

TEST(SilentAudioTest, VolumesAreClamped)
{
    SilentAudio audio;
    audio.SetMusicVolume(1.5f);
    audio.SetEffectVolume(-0.5f);
    EXPECT_EQ(audio.MusicVolume(), 1.0f);
    EXPECT_EQ(audio.EffectVolume(), 0.0f);
}

TEST(SdlAudioTest, PlaysThroughTheMixer)
{
    // Declared before the player so that it is destroyed after it: the driver's name stays set for
    // the player's whole life.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    SdlAudio audio;
    ASSERT_TRUE(audio.IsOpen());
    audio.RegisterSound("music:short", Tone(0.15), 22050);
    audio.RegisterSound("sfx:click", Tone(0.05), 22050);
    EXPECT_TRUE(audio.HasSound("music:short"));
    EXPECT_FALSE(audio.HasSound("music:none"));

    audio.PlayMusic("music:short", false);
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.CurrentMusic(), "music:short");
    audio.PlayEffect("sfx:none");
    EXPECT_TRUE(WaitUntil([&] { return !audio.IsMusicPlaying(); }, 5.0)) << "a piece that is not looped must end";
    // The music has just ended, so its place is free. Far more effects than channels are started
    // to tempt one into it, which would make IsMusicPlaying true again.
    for (int i = 0; i < 40; ++i)
        audio.PlayEffect("sfx:click");
    EXPECT_FALSE(audio.IsMusicPlaying()) << "an effect must never sound on the music channel";

    audio.PlayMusic("music:short", true);
    for (int i = 0; i < 40; ++i)
        audio.PlayEffect("sfx:click"); // more than there are channels: the extra ones are dropped
    // More than twice the 0.15 s length of the piece, so without the loop it would have ended by
    // now.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(audio.IsMusicPlaying()) << "looped music keeps playing; effects must not take its channel";
    audio.PauseMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    audio.ResumeMusic();
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.CurrentMusic(), "");

    audio.SetMusicVolume(2);
    EXPECT_EQ(audio.MusicVolume(), 1.0f);
}

// A start that plays nothing never opens the device (nor waits for it to drain at exit);
// what was set before the first sound holds once it opens.
TEST(SdlAudioTest, TheDeviceOpensOnTheFirstSoundWithTheVolumesSetBefore)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // Mix_QuerySpec returns how often the device has been opened, zero meaning closed; these
    // variables only receive its other answers. The count belongs to the process, so the check for
    // zero also needs earlier players to have closed the mixer.
    int nFreq = 0, nChannels = 0;
    Uint16 nFormat = 0;
    SdlAudio audio;
    audio.RegisterSound("sfx:click", Tone(0.05), 22050);
    audio.SetMusicVolume(0.5f);
    audio.SetEffectVolume(0.25f);
    // Stopping or pausing when nothing has played must work without a device and must not open
    // one; the query further down checks that.
    audio.StopMusic();
    audio.PauseMusic();
    audio.StopEffects();
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.CurrentMusic(), "");
    EXPECT_TRUE(audio.HasSound("sfx:click"));
    EXPECT_EQ(Mix_QuerySpec(&nFreq, &nFormat, &nChannels), 0) << "opened before any sound";
    audio.PlayEffect("sfx:click");
    EXPECT_NE(Mix_QuerySpec(&nFreq, &nFormat, &nChannels), 0) << "the first sound did not open the device";
    // A volume of -1 asks without changing anything. With MIX_MAX_VOLUME at 128, 0.5 becomes 64
    // for the music and 0.25 becomes 32 on channel 0, one of those used by effects.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 4);
}

TEST(SdlAudioTest, WithoutADeviceItCarriesOnSilently)
{
    // SDL picks its driver when the audio subsystem starts, so once that has happened the bad name
    // below would have no effect.
    if (SDL_WasInit(SDL_INIT_AUDIO))
        GTEST_SKIP() << "audio already initialised by another part of this process";
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    SdlAudio audio;
    EXPECT_FALSE(audio.IsOpen());
    audio.RegisterSound("music:bg1", Tone(0.5), 22050);
    audio.PlayEffect("sfx:none");
    audio.PlayMusic("music:bg1", true);
    // Without a device the player still keeps the state of its music, so callers see the same
    // answers to play, pause and stop as they would with sound.
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.CurrentMusic(), "music:bg1");
    audio.PauseMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    audio.StopMusic();
    EXPECT_EQ(audio.CurrentMusic(), "");
    // A voice has somewhere to go, and is dropped: nothing is kept or left "playing".
    const IAudioPlayer::VoiceFormat f = audio.VoiceOutput();
    // The rate must be positive even here, since ConvertVoice returns nothing for a rate of zero
    // and the voice below would be empty before it was ever dropped.
    EXPECT_GT(f.Rate, 0);
    audio.PlayVoice(ConvertVoice(Tone(0.5), 22050, f));
    EXPECT_FALSE(audio.IsVoicePlaying());
    audio.StopVoice();
}

// Music still being made is asked for on every frame: each missing name is reported once.
TEST(AudioTest, AMissingSoundIsReportedOncePerName)
{
    // The last argument of 0 keeps a driver already chosen in the environment. Unlike ScopedEnv,
    // this setting stays for the rest of the process.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    SilentAudio silent;
    SdlAudio sdl;
    for (IAudioPlayer* player : std::initializer_list<IAudioPlayer*>{&silent, &sdl}) {
        // A fresh capture for each player: both must report the same names, so a list of reported
        // names shared between players would leave the second log short.
        ink::test::LogCapture log;
        for (int i = 0; i < 300; ++i) {
            player->PlayMusic("music:bg3", true);
            player->PlayEffect("sfx:missing");
        }
        // A new name after hundreds of repeats must still be reported, so the limit is per name
        // and not one report per player.
        player->PlayMusic("music:bg4", true);
        const std::string sLog = log.Text();
        auto count = [&](const std::string& s) {
            size_t n = 0;
            // Counts by searching again one character past each find, until nothing is left.
            for (size_t at = sLog.find(s); at != std::string::npos; at = sLog.find(s, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count("no sound named \"music:bg3\""), 1u) << sLog.substr(0, 400);
        EXPECT_EQ(count("no sound named \"sfx:missing\""), 1u);
        EXPECT_EQ(count("no sound named \"music:bg4\""), 1u);
        EXPECT_FALSE(player->IsMusicPlaying());
    }
}

// ---- The voice reading aloud ----

TEST(VoiceConversionTest, ResamplesAndSpreadsOverTheChannels)
{
    const std::vector<int16_t> ramp = {0, 100, -100, 32767};
    struct Case {
        const char* Name;
        std::vector<int16_t> In;
        int FromRate;
        IAudioPlayer::VoiceFormat To;
        std::vector<int16_t> Want;
    };
    // Output samples are placed between input samples by linear interpolation, and none lies past
    // the last input. Doubling the rate of four samples gives 7, not 8: 0, 50, 100, 0, -100,
    // 16334, 32767, where the midpoint 16333.5 is rounded, not cut. Halving takes positions 0 and
    // 2, giving 0 and -100. For stereo each value is written twice, side by side. An empty input,
    // or a rate of zero on either side, gives an empty result.
    const Case cases[] = {
        {"same rate, mono", ramp, 22050, {22050, 1}, ramp},
        {"same rate, stereo", ramp, 22050, {22050, 2}, {0, 0, 100, 100, -100, -100, 32767, 32767}},
        {"doubled rate", ramp, 22050, {44100, 1}, {0, 50, 100, 0, -100, 16334, 32767}},
        {"doubled rate, stereo", {0, 100}, 22050, {44100, 2}, {0, 0, 50, 50, 100, 100}},
        {"halved rate", ramp, 44100, {22050, 1}, {0, -100}},
        {"one sample", {7}, 22050, {48000, 2}, {7, 7}},
        {"nothing to convert", {}, 22050, {44100, 2}, {}},
        {"no source rate", ramp, 0, {44100, 2}, {}},
        {"a device without 16-bit output", ramp, 22050, {0, 0}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertVoice(c.In, c.FromRate, c.To), c.Want) << c.Name;

    // An odd ratio keeps the length in time and never reads past the last sample.
    const std::vector<int16_t> second = Tone(1.0);
    const std::vector<int16_t> out = ConvertVoice(second, 22050, {48000, 2});
    // Samples of the two channels alternate, so the size is halved to count frames before dividing
    // by the rate. The tolerance of 0.001 s leaves room for the few frames missing after the last
    // input sample.
    EXPECT_NEAR(static_cast<double>(out.size()) / 2 / 48000, 1.0, 0.001);
    // An odd size would mean a frame cut in half, which would swap left and right for what
    // follows.
    EXPECT_EQ(out.size() % 2, 0u);
}

TEST(SilentAudioTest, AVoiceLastsItsLengthAndANewOneReplacesIt)
{
    SilentAudio audio;
    const IAudioPlayer::VoiceFormat f = audio.VoiceOutput();
    // One second is Rate times Channels values, since the channels are interleaved. The fill
    // values 1, 2 and 3 serve to tell the voices apart in Voices().
    audio.PlayVoice(std::vector<int16_t>(static_cast<size_t>(f.Rate * f.Channels), 1)); // one second
    audio.Advance(0.6);
    EXPECT_TRUE(audio.IsVoicePlaying());
    audio.PlayVoice(std::vector<int16_t>(static_cast<size_t>(f.Rate * f.Channels), 2));
    // 1.2 s since the first voice began but only 0.6 s into the second; the next 0.5 s brings that
    // to 1.1 s and ends it.
    audio.Advance(0.6);
    EXPECT_TRUE(audio.IsVoicePlaying()) << "the new voice starts from its beginning";
    audio.Advance(0.5);
    EXPECT_FALSE(audio.IsVoicePlaying());
    audio.PlayVoice(std::vector<int16_t>(100, 3));
    audio.StopVoice();
    EXPECT_FALSE(audio.IsVoicePlaying());
    // Voices() keeps each one played, including those that were replaced or stopped before their
    // end.
    ASSERT_EQ(audio.Voices().size(), 3u);
    EXPECT_EQ(audio.Voices()[1][0], 2);

    // Held, it keeps the rest of its length for when it is released.
    audio.PlayVoice(std::vector<int16_t>(static_cast<size_t>(f.Rate * f.Channels), 4));
    audio.Advance(0.6);
    audio.HoldVoice(true);
    // None of these 5 s counts: 0.6 s were played before the hold, 0.3 s after it make 0.9 s, and
    // the last 0.2 s pass the one second. Unlike paused music, a held voice still reports that it
    // is playing.
    audio.Advance(5.0);
    EXPECT_TRUE(audio.IsVoicePlaying());
    audio.HoldVoice(false);
    audio.Advance(0.3);
    EXPECT_TRUE(audio.IsVoicePlaying());
    audio.Advance(0.2);
    EXPECT_FALSE(audio.IsVoicePlaying());
}

namespace {
// The loudest sample the mixer has sent to the device since the last reset.
std::atomic<int> s_nMixedPeak{0};
// SDL_mixer calls this from its audio thread while the test sleeps, hence the atomic. The length
// is in bytes, so half of it is the number of 16-bit samples; widening to int lets the absolute
// value of -32768 fit.
void NotePeak(void*, Uint8* stream, int len)
{
    const auto* p = reinterpret_cast<const int16_t*>(stream);
    int peak = s_nMixedPeak.load();
    for (int i = 0; i < len / 2; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(p[i])));
    s_nMixedPeak = peak;
}
} // namespace

// The voice goes through the device the game opened, on a channel of its own: effects
// never take it nor stop it, the effects' volume applies, and a new voice or a stop cuts it.
TEST(SdlAudioTest, TheVoicePlaysOnItsOwnChannelAtTheEffectsVolume)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    SdlAudio audio;
    audio.RegisterSound("sfx:click", Tone(0.05), 22050);
    const IAudioPlayer::VoiceFormat f = audio.VoiceOutput();
    int nFreq = 0, nChannels = 0;
    Uint16 nFormat = 0;
    ASSERT_NE(Mix_QuerySpec(&nFreq, &nFormat, &nChannels), 0) << "asking for the voice's form opens the device";
    EXPECT_EQ(f, (IAudioPlayer::VoiceFormat{nFreq, nChannels}));
    // The hook sees the finished mix of all channels after volumes are applied, which is what lets
    // the test measure silence as well as sound.
    Mix_SetPostMix(&NotePeak, nullptr);

    for (float fVolume : {0.f, 1.f}) {
        SCOPED_TRACE(fVolume);
        audio.SetEffectVolume(fVolume);
        // Half a second outlasts the 50 and 150 ms waits below, so the voice must still be playing
        // when it is asked.
        audio.PlayVoice(ConvertVoice(Tone(0.5), 22050, f));
        // Lets output mixed before this voice and volume took hold pass before the peak is reset.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        s_nMixedPeak = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_TRUE(audio.IsVoicePlaying());
        if (fVolume == 0.f)
            EXPECT_EQ(s_nMixedPeak.load(), 0) << "silent at no volume";
        else
            EXPECT_GT(s_nMixedPeak.load(), 4000) << "the voice reaches the device";
        audio.StopVoice();
        EXPECT_FALSE(audio.IsVoicePlaying());
    }

    audio.PlayVoice(ConvertVoice(Tone(2.0), 22050, f));
    for (int i = 0; i < 40; ++i)
        audio.PlayEffect("sfx:click"); // more than there are channels
    audio.StopEffects();
    EXPECT_TRUE(audio.IsVoicePlaying()) << "effects must neither take nor stop the voice";
    audio.PlayVoice(ConvertVoice(Tone(0.1), 22050, f));
    EXPECT_TRUE(audio.IsVoicePlaying());
    EXPECT_TRUE(WaitUntil([&] { return !audio.IsVoicePlaying(); }, 5.0))
        << "the short voice replaced the long one and ends by itself";
    // An empty voice is accepted and leaves nothing playing.
    audio.PlayVoice({});
    EXPECT_FALSE(audio.IsVoicePlaying());

    // Held: nothing reaches the device, a voice played meanwhile waits, and released it
    // plays to its end.
    audio.SetEffectVolume(1.f);
    audio.PlayVoice(ConvertVoice(Tone(0.3), 22050, f));
    audio.HoldVoice(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    s_nMixedPeak = 0;
    // Longer than the 0.3 s voice, so a hold that merely muted it would let it run out and fail
    // the check that it is still there.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(s_nMixedPeak.load(), 0) << "a held voice is silent";
    EXPECT_TRUE(audio.IsVoicePlaying()) << "and still there";
    // The hold belongs to the player and not to one voice, so it also applies to a replacement.
    audio.PlayVoice(ConvertVoice(Tone(0.3), 22050, f));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(s_nMixedPeak.load(), 0) << "a voice played while held waits at its start";
    EXPECT_TRUE(audio.IsVoicePlaying());
    audio.HoldVoice(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_GT(s_nMixedPeak.load(), 4000) << "released, it sounds";
    EXPECT_TRUE(WaitUntil([&] { return !audio.IsVoicePlaying(); }, 5.0)) << "and ends by itself";
    // Takes the hook off so that later tests do not feed the peak. The one ASSERT in this test
    // comes before the hook is set, so a failed expectation cannot skip this line.
    Mix_SetPostMix(nullptr, nullptr);
}
