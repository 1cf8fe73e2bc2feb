#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/Language.h"
#include "content/Theme.h"

// One row of the wheel's layouts: how letters are placed for a word of LetterCount letters.
struct PanLetterSetting {
    int LetterCount = 0;
    float LetterScale = 1.0f;
    float PanRadius = 0.0f;
};

// The values the game's authors tune, read from settings.json.
struct GameSettings {
    int DefaultGold = 0;
    int HintCost = 0;
    int MagicCost = 0;
    int FullExtra = 0;
    int BannerLevel = 0;
    int InterstitialLevel = 0;
    int InterstitialPlay = 0;
    int LinkGuideLevel = 0;
    int HintAndShuffleGuideLevel = 0;
    int SwitchGuideLevel = 0;
    int MagicGuideLevel = 0;
    int ExtraGuideLevel = 0;
    int RateGuideLevel = 0;
    int QuizGuideLevel = 0;
    int DialyLevel = 0;
    std::vector<std::string> LevelBgList;  // one background per theme, theme 1 first
    std::vector<PanLetterSetting> PanLetterSetList;
};

// Everything the game reads from the content folder, complete and checked for form.
struct GameContent {
    ThemeManager ThemeAsset;
    LanguageConfig LanguageAsset;
    TextConfig TextAsset;
    ImageConfig ImageAsset;
    GameSettings Settings;
    std::vector<std::string> Blocklist;  // lower-case words no content may use
};

// First wheel layout for nLetterCount letters, or nullptr.
const PanLetterSetting* GetPanLetterSetting(const GameSettings& settings, int nLetterCount);
