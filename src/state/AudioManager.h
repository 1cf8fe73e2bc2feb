#pragma once
// Background music and sound effects, with the two switches of the settings dialog.
// Lives on the persistent object, so the music plays on across scene changes.
#include <string>
#include <vector>

#include "platform/Behaviour.h"

class IAudioPlayer;
class Prefs;
class Random;

namespace ink {

enum class AudioEffect {
    LinkRight = 0,
    LinkWrong = 1,
    EnterLevel = 2,
    FlyExtra = 3,
    GetCoin = 4,
    Hint = 5,
    Magic = 6,
    UseCoin = 7,
    Shuffle = 8,
    FireWork = 9,
    Win = 10,
    TypeWord = 11,
    AddKnowledge = 12,
    Loading = 13,
    Next = 14,
    LevelReward = 15,
    Click = 16,
    DialogIn = 17,
    Photo = 18,
    QuizRight = 19,
    QuizWrong = 20,
    QuizFail = 21,
    HeartBroken = 22,
    ExistExtra = 23,
    OpenDialyBox = 24,
};

class AudioManager : public Behaviour {
public:
    static AudioManager* instance;

    // The player carries music and effects on separate channels.
    AudioManager(IAudioPlayer& player, Prefs& prefs, Random& random);

    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // Clips are sound names registered with the player.
    std::vector<std::string> BgClip;
    std::string QuizBg;
    std::vector<std::string> LetterClip;  // entry k - 1 for a link of k letters
    std::string RightClip, WrongClip, EnterLevelClip, FlyExtraClip, GetCoinClip, HintClip, MagicClip,
        UseCoinClip, ShuffleClip, FireWorkClip, WinClip, TypeWordClip, AddKnowledgeClip, LoadingClip, NextClip,
        LevelRewardClip, ClickClip, DialogInClip, PhotoClip, QuizRightClip, QuizWrongClip, QuizFailClip,
        HeartBrokenClip, ExistExtraClip, OpenDialyBoxClip;

    // The clip of an effect; empty for a value outside the enumeration.
    const std::string& EffectClip(AudioEffect e) const;
    void PlayAudioEffect(AudioEffect e);
    // Plays once over other effects, when sound is on.
    void PlaySoundEffect(const std::string& sClip);
    // The letter sound of a link of nLetter letters; the last one for longer links.
    void PlayLetterEffect(int nLetter);
    // Restarts the current background piece (a random one the first time), or the quiz
    // piece with bQuiz; with music off, the music stops.
    void PlayBackgroundMusic(bool bQuiz = false);
    // Called every frame: starts the next piece once one has ended.
    void PlayNextBgClip();

    bool MusicStatus() const;
    void SetMusicStatus(bool bOn);  // also restarts or stops the music
    bool SoundStatus() const;
    void SetSoundStatus(bool bOn);  // effects already sounding play out

    // The piece last put on the music player, empty before the first.
    const std::string& LoadedClip() const { return m_sLoadedClip; }
    int BgIndex() const { return m_nBgIndex; }
    IAudioPlayer& Player() const { return m_player; }

private:
    void StartPiece(const std::string& sClip);

    IAudioPlayer& m_player;
    Prefs& m_prefs;
    Random& m_random;
    int m_nBgIndex = -1;
    std::string m_sLoadedClip;
};

}  // namespace ink
