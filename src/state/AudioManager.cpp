/*
 * Chooses which sound name goes to the player and when, under the stored music and sound switches.
 * The constructor fills the clip names from Synth, and the effect calls look a name up and pass it
 * through PlaySoundEffect, which checks the sound switch. Music begins with PlayBackgroundMusic;
 * from then on Update polls the player each frame and starts another piece when one has ended.
 * m_sLoadedClip and m_nBgIndex carry the current piece between those calls.
 */
#include "state/AudioManager.h"

#include <algorithm>

#include "platform/Audio.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Synth.h"

namespace ink {

AudioManager* AudioManager::instance = nullptr;

AudioManager::AudioManager(IAudioPlayer& player, Prefs& prefs, Random& random)
    : m_player(player), m_prefs(prefs), m_random(random)
{
    BgClip = Synth::BackgroundMusicNames();
    QuizBg = Synth::QuizMusicName();
    // Synth numbers letter sounds from 1, so sound k lands at entry k - 1, as PlayLetterEffect
    // expects.
    for (int k = 1; k <= Synth::kLetterSoundCount; ++k) LetterClip.push_back(Synth::LetterSoundName(k));
    // The order must match the numbers of AudioEffect, because entry i receives EffectName(i). The
    // assertion below catches a missing entry but not two swapped ones.
    std::string* arrClip[] = {&RightClip,      &WrongClip,      &EnterLevelClip,  &FlyExtraClip,   &GetCoinClip,
                              &HintClip,       &MagicClip,      &UseCoinClip,     &ShuffleClip,    &FireWorkClip,
                              &WinClip,        &TypeWordClip,   &AddKnowledgeClip, &LoadingClip,   &NextClip,
                              &LevelRewardClip, &ClickClip,     &DialogInClip,    &PhotoClip,      &QuizRightClip,
                              &QuizWrongClip,  &QuizFailClip,   &HeartBrokenClip, &ExistExtraClip, &OpenDialyBoxClip};
    static_assert(std::size(arrClip) == Synth::kEffectCount);
    for (int i = 0; i < Synth::kEffectCount; ++i) *arrClip[i] = Synth::EffectName(i);
}

void AudioManager::Awake()
{
    instance = this;
}

void AudioManager::OnDestroy()
{
    if (instance == this) instance = nullptr;
}

void AudioManager::Update(float)
{
    PlayNextBgClip();
}

const std::string& AudioManager::EffectClip(AudioEffect e) const
{
    // The method returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string s_sNone;
    switch (e) {
    case AudioEffect::LinkRight: return RightClip;
    case AudioEffect::LinkWrong: return WrongClip;
    case AudioEffect::EnterLevel: return EnterLevelClip;
    case AudioEffect::FlyExtra: return FlyExtraClip;
    case AudioEffect::GetCoin: return GetCoinClip;
    case AudioEffect::Hint: return HintClip;
    case AudioEffect::Magic: return MagicClip;
    case AudioEffect::UseCoin: return UseCoinClip;
    case AudioEffect::Shuffle: return ShuffleClip;
    case AudioEffect::FireWork: return FireWorkClip;
    case AudioEffect::Win: return WinClip;
    case AudioEffect::TypeWord: return TypeWordClip;
    case AudioEffect::AddKnowledge: return AddKnowledgeClip;
    case AudioEffect::Loading: return LoadingClip;
    case AudioEffect::Next: return NextClip;
    case AudioEffect::LevelReward: return LevelRewardClip;
    case AudioEffect::Click: return ClickClip;
    case AudioEffect::DialogIn: return DialogInClip;
    case AudioEffect::Photo: return PhotoClip;
    case AudioEffect::QuizRight: return QuizRightClip;
    case AudioEffect::QuizWrong: return QuizWrongClip;
    case AudioEffect::QuizFail: return QuizFailClip;
    case AudioEffect::HeartBroken: return HeartBrokenClip;
    case AudioEffect::ExistExtra: return ExistExtraClip;
    case AudioEffect::OpenDialyBox: return OpenDialyBoxClip;
    }
    return s_sNone;
}

void AudioManager::PlayAudioEffect(AudioEffect e)
{
    const std::string& sClip = EffectClip(e);
    if (!sClip.empty()) PlaySoundEffect(sClip);
}

void AudioManager::PlaySoundEffect(const std::string& sClip)
{
    if (SoundStatus()) m_player.PlayEffect(sClip);
}

void AudioManager::PlayLetterEffect(int nLetter)
{
    if (nLetter < 1 || LetterClip.empty()) return;
    // Long links share the last sound: with 8 clips, 3 letters play entry 2 and 11 letters play
    // entry 7.
    const int nIndex = std::min(nLetter, static_cast<int>(LetterClip.size())) - 1;
    PlaySoundEffect(LetterClip[nIndex]);
}

void AudioManager::StartPiece(const std::string& sClip)
{
    m_sLoadedClip = sClip;
    m_player.PlayMusic(sClip, false);
}

void AudioManager::PlayBackgroundMusic(bool bQuiz)
{
    if (BgClip.empty()) return;
    // The index starts at -1, so the first call draws a piece. Later calls keep it, and the same
    // piece comes back after a quiz.
    if (m_nBgIndex < 0 || m_nBgIndex >= static_cast<int>(BgClip.size()))
        m_nBgIndex = m_random.Range(0, static_cast<int>(BgClip.size()));
    // Loading a piece stops the one before, so the home screen always restarts its piece.
    if (MusicStatus()) {
        StartPiece(bQuiz ? QuizBg : BgClip[m_nBgIndex]);
    } else {
        // The background piece is noted even when bQuiz is set; switching music on goes through
        // PlayBackgroundMusic(false) anyway.
        m_sLoadedClip = BgClip[m_nBgIndex];
        m_player.StopMusic();
    }
}

void AudioManager::PlayNextBgClip()
{
    // The name is empty until PlayBackgroundMusic has run once, so the per-frame call cannot start
    // music by itself before that.
    if (m_sLoadedClip.empty() || m_player.IsMusicPlaying() || !MusicStatus()) return;
    if (m_sLoadedClip == QuizBg) {
        StartPiece(QuizBg);  // the quiz piece repeats for the whole run
        return;
    }
    if (BgClip.empty()) return;
    const int nCount = static_cast<int>(BgClip.size());
    if (nCount > 1) {
        // Uniform over the other pieces, so the same piece never plays twice in a row.
        int nNext = m_random.Range(0, nCount - 1);
        // The draw covers one piece fewer and steps over the current one. With 4 pieces and index
        // 1, draws 0, 1 and 2 become 0, 2 and 3.
        if (nNext >= m_nBgIndex) ++nNext;
        m_nBgIndex = nNext;
    } else {
        m_nBgIndex = 0;
    }
    StartPiece(BgClip[m_nBgIndex]);
}

// Music is on until the player switches it off, since a missing key reads as 1.
bool AudioManager::MusicStatus() const { return m_prefs.GetInt("MusicStatus", 1) == 1; }

void AudioManager::SetMusicStatus(bool bOn)
{
    m_prefs.SetInt("MusicStatus", bOn ? 1 : 0);
    m_prefs.Flush();
    // PlayBackgroundMusic reads the switch from the preferences, so the new value has to be stored
    // first.
    PlayBackgroundMusic(false);
}

bool AudioManager::SoundStatus() const { return m_prefs.GetInt("SoundStatus", 1) == 1; }

void AudioManager::SetSoundStatus(bool bOn)
{
    m_prefs.SetInt("SoundStatus", bOn ? 1 : 0);
    m_prefs.Flush();
}

}  // namespace ink
