/*
 * Checks which sound or piece of music the audio manager picks and when it stays silent. Each test
 * builds its own app, drives the manager, and reads the outcome back from the app's audio object,
 * which records what was played and which piece is current. No piece ends by itself here: a test
 * calls FinishMusic and then runs a frame, in which the manager starts the next one. The sound and
 * music switches are also followed into the preferences and across a Restart.
 */
#include <gtest/gtest.h>

#include <set>

#include "GameTestApp.h"

namespace ink {
namespace {

using test::GameTestApp;

std::vector<std::string> Effects(SilentAudio& audio)
{
    // The record also holds music that was started, so it is filtered down to effects, in the
    // order they were played.
    std::vector<std::string> list;
    for (const PlayedSound& s : audio.Played())
        if (s.Kind == AudioKind::Effect) list.push_back(s.Name);
    return list;
}

TEST(AudioManagerTest, EveryEffectHasItsOwnRegisteredSound)
{
    GameTestApp app;
    AudioManager& am = app.audioManager();
    std::set<std::string> setClips;
    for (int i = 0; i < 25; ++i) {
        const std::string& sClip = am.EffectClip(static_cast<AudioEffect>(i));
        EXPECT_TRUE(app.audio().HasSound(sClip)) << i << " " << sClip;
        setClips.insert(sClip);
    }
    // A set drops duplicates, so 25 entries mean that no two of the effects 0 to 24 share a clip.
    EXPECT_EQ(setClips.size(), 25u);
    // Distinct clips could still be assigned to the wrong effects, so two are compared with their
    // named fields.
    EXPECT_EQ(am.EffectClip(AudioEffect::LinkRight), am.RightClip);
    EXPECT_EQ(am.EffectClip(AudioEffect::OpenDialyBox), am.OpenDialyBoxClip);

    am.PlayAudioEffect(AudioEffect::Click);
    am.PlayAudioEffect(static_cast<AudioEffect>(25));  // outside the table
    am.PlayAudioEffect(static_cast<AudioEffect>(-1));
    // Only the click is there: the values just past either end of the table, 25 and -1, play
    // nothing.
    EXPECT_EQ(Effects(app.audio()), std::vector<std::string>{am.ClickClip});
}

TEST(AudioManagerTest, LetterSoundPerLinkLength)
{
    GameTestApp app;
    AudioManager& am = app.audioManager();
    // The cases index this list up to entry 5, so the test stops here if it is shorter.
    ASSERT_EQ(am.LetterClip.size(), 6u);
    // A link of n letters plays entry n - 1, held at the last one: 3 letters give entry 2, 6 give
    // 5, and 9 give 5 as well. Zero and negative lengths play nothing.
    struct Case {
        int Letters;
        int Entry;  // -1: nothing
    } cases[] = {{1, 0}, {3, 2}, {6, 5}, {9, 5}, {0, -1}, {-4, -1}};
    for (const Case& c : cases) {
        app.audio().ClearPlayed();
        am.PlayLetterEffect(c.Letters);
        if (c.Entry < 0)
            EXPECT_TRUE(app.audio().Played().empty()) << c.Letters;
        else
            EXPECT_EQ(Effects(app.audio()), std::vector<std::string>{am.LetterClip[c.Entry]}) << c.Letters;
    }
}

TEST(AudioManagerTest, SoundOffSilencesEveryEffectAndPersists)
{
    GameTestApp app;
    app.audioManager().SetSoundStatus(false);
    app.audioManager().PlayAudioEffect(AudioEffect::Click);
    app.audioManager().PlayLetterEffect(3);
    // Gold added through the data layer has to stay silent too, not only effects asked of the
    // manager directly.
    app.data().AddCurrency(Currency::Gold, 5, "test");
    EXPECT_TRUE(app.audio().Played().empty());
    // The default of -1 tells a stored "off" (0) from a setting that was never written.
    EXPECT_EQ(app.prefs().GetInt("SoundStatus", -1), 0);

    app.Restart();
    EXPECT_FALSE(app.audioManager().SoundStatus());
    app.audioManager().SetSoundStatus(true);
    app.audioManager().PlayAudioEffect(AudioEffect::Click);
    EXPECT_EQ(Effects(app.audio()).size(), 1u);
}

TEST(AudioManagerTest, BackgroundPiecesNeverRepeatBackToBack)
{
    GameTestApp app;
    AudioManager& am = app.audioManager();
    // With fewer than two pieces a repeat could not be avoided; that case has its own test below.
    ASSERT_GE(am.BgClip.size(), 2u);
    am.PlayBackgroundMusic();
    std::vector<std::string> listPieces{app.audio().CurrentMusic()};
    for (int i = 0; i < 40; ++i) {
        app.audio().FinishMusic();
        app.Frame();
        ASSERT_TRUE(app.audio().IsMusicPlaying());
        listPieces.push_back(app.audio().CurrentMusic());
    }
    std::set<std::string> setSeen(listPieces.begin(), listPieces.end());
    for (size_t i = 1; i < listPieces.size(); ++i) EXPECT_NE(listPieces[i], listPieces[i - 1]) << i;
    // The first piece and the 40 that follow must cover the whole background list, with the quiz
    // piece never among them.
    EXPECT_EQ(setSeen.size(), am.BgClip.size());
    EXPECT_EQ(setSeen.count(am.QuizBg), 0u);
}

TEST(AudioManagerTest, ASingleBackgroundPieceRepeats)
{
    GameTestApp app;
    AudioManager& am = app.audioManager();
    // With one piece left there is no other to change to, so the rule against repeats has to give
    // way and the music go on.
    am.BgClip = {am.BgClip[1]};
    am.PlayBackgroundMusic();
    app.audio().FinishMusic();
    app.Frame();
    EXPECT_EQ(app.audio().CurrentMusic(), am.BgClip[0]);
    EXPECT_TRUE(app.audio().IsMusicPlaying());
}

TEST(AudioManagerTest, TheQuizPieceRepeatsAndReturningRestartsTheBackground)
{
    GameTestApp app;
    AudioManager& am = app.audioManager();
    am.PlayBackgroundMusic();
    const std::string sBackground = app.audio().CurrentMusic();
    am.PlayBackgroundMusic(true);
    EXPECT_EQ(app.audio().CurrentMusic(), am.QuizBg);
    for (int i = 0; i < 3; ++i) {
        app.audio().FinishMusic();
        app.Frame();
        EXPECT_EQ(app.audio().CurrentMusic(), am.QuizBg);
    }
    am.PlayBackgroundMusic(false);
    // Coming back from the quiz resumes the piece that was playing before it, not a newly chosen
    // one.
    EXPECT_EQ(app.audio().CurrentMusic(), sBackground);
    EXPECT_TRUE(app.audio().IsMusicPlaying());
}

TEST(AudioManagerTest, MusicOffStopsTheMusicAndOnStartsABackgroundPiece)
{
    GameTestApp app;
    AudioManager& am = app.audioManager();
    am.PlayBackgroundMusic(true);
    am.SetMusicStatus(false);
    EXPECT_FALSE(app.audio().IsMusicPlaying());
    EXPECT_EQ(app.prefs().GetInt("MusicStatus", -1), 0);
    // A second of game time gives the manager the chance to start a next piece, which it must not
    // take.
    app.Advance(1.f);
    EXPECT_FALSE(app.audio().IsMusicPlaying()) << "no piece starts while music is off";
    am.PlayBackgroundMusic(true);  // a quiz run starting with music off
    EXPECT_FALSE(app.audio().IsMusicPlaying());

    am.SetMusicStatus(true);
    EXPECT_TRUE(app.audio().IsMusicPlaying());
    // The last request was for the quiz piece, yet switching music on starts one from the
    // background list, the one BgIndex() points to.
    EXPECT_NE(app.audio().CurrentMusic(), am.QuizBg);
    EXPECT_EQ(app.audio().CurrentMusic(), am.BgClip[am.BgIndex()]);

    // Music was switched on again above, so it is turned off once more to have "off" as the stored
    // value at the restart.
    am.SetMusicStatus(false);
    app.Restart();
    EXPECT_FALSE(app.audioManager().MusicStatus());
}

TEST(AudioManagerTest, MusicPlaysOnAcrossSceneChanges)
{
    GameTestApp app;
    app.engine().RegisterScene("Loading", [](Engine& e) { e.CreateNode("Home"); });
    app.engine().RegisterScene("Play", [](Engine& e) { e.CreateNode("Level"); });
    app.engine().LoadScene("Loading");
    app.audioManager().PlayBackgroundMusic();
    const std::string sPiece = app.audio().CurrentMusic();
    // Clearing the record after the music has started makes even a restart of the same piece show
    // up as a new entry.
    app.audio().ClearPlayed();
    app.engine().LoadScene("Play");
    app.Frames(3);
    EXPECT_EQ(app.audio().CurrentMusic(), sPiece);
    EXPECT_TRUE(app.audio().IsMusicPlaying());
    EXPECT_TRUE(app.audio().Played().empty()) << "nothing restarted";
    // The manager itself has to outlive the scene change, not only the music it started.
    EXPECT_NE(AudioManager::instance, nullptr);
}

}  // namespace
}  // namespace ink
