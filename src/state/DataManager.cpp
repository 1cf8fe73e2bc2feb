#include "state/DataManager.h"

#include <spdlog/spdlog.h>

#include "content/Language.h"
#include "content/Theme.h"
#include "platform/Clock.h"
#include "platform/Prefs.h"
#include "services/SdkManager.h"
#include "state/LanguageManager.h"

namespace ink {

DataManager* DataManager::instance = nullptr;

DataManager::DataManager(const GameContent& content, Prefs& prefs, IClock& clock, Random& random)
    : m_content(content), m_prefs(prefs), m_clock(clock), m_random(random)
{
    static_cast<GameSettings&>(*this) = content.Settings;
    ThemeAsset = &content.ThemeAsset;
}

void DataManager::Awake()
{
    instance = this;
}

void DataManager::OnDestroy()
{
    if (instance == this) instance = nullptr;
}

void DataManager::Update(float dt)
{
    // At most one interstitial after a level per minute of play.
    if (!levelCD) return;
    levelFrame += dt;
    if (levelFrame >= 60.f) {
        levelFrame = 0.f;
        levelCD = false;
    }
}

const Country* DataManager::CurrentCountry() const
{
    if (LanguageManager::instance) return LanguageManager::instance->GetCountryData();
    return GetCountry(m_content.LanguageAsset, CountryType::English);
}

void DataManager::InitGameInfo()
{
    FillSavedLevelDic();
    FillUnlockThemeList();
    if (const Country* pCountry = CurrentCountry()) {
        LevelAsset = pCountry->LevelWordData;
        ExtraAsset = pCountry->ExtraWordData;
        GrammarAsset = pCountry->QuizGrammarData;
        MentalityAsset = pCountry->QuizMentalityData;
        VocabularyAsset = pCountry->QuizVocabularyData;
    } else {
        spdlog::error("state: no language record to take content from");
        LevelAsset.reset();
        ExtraAsset.reset();
        GrammarAsset.reset();
        MentalityAsset.reset();
        VocabularyAsset.reset();
    }
    ThemeAsset = &m_content.ThemeAsset;
    CurrentQuizItem = nullptr;
}

// ---- Content lookups ---------------------------------------------------------------

const LevelItem* DataManager::GetLevelData(int nLevel) const
{
    return LevelAsset ? ::GetLevelData(*LevelAsset, nLevel) : nullptr;
}

const LevelItem* DataManager::GetLevelData(int nTheme, int nSection) const
{
    return LevelAsset ? ::GetLevelData(*LevelAsset, nTheme, nSection) : nullptr;
}

const Theme* DataManager::GetThemeItem(int nTheme) const
{
    return ThemeAsset ? ::GetThemeItem(*ThemeAsset, nTheme) : nullptr;
}

int DataManager::GetThemeLevelCount(int nTheme) const
{
    return LevelAsset ? ::GetThemeLevelCount(*LevelAsset, nTheme) : 0;
}

int DataManager::GetThemeCount() const
{
    if (!ThemeAsset || !LevelAsset) return 1;
    const CountryType current =
        LanguageManager::instance ? LanguageManager::instance->GetCurrentCountryType() : CountryType::English;
    return ::GetThemeCount(*ThemeAsset, *LevelAsset, current);
}

std::optional<std::string> DataManager::GetThemeBg(int nTheme) const
{
    return ::GetThemeBg(LevelBgList, nTheme);
}

bool DataManager::IsExtraWord(const std::string& sWord) const
{
    return ExtraAsset && ExtraAsset->IsExtraWord(sWord);
}

const QuizManager* DataManager::GetQuizAsset(QuizType type) const
{
    switch (ResolveQuiz(type)) {
    case QuizType::Grammar: return GrammarAsset.get();
    case QuizType::Mentality: return MentalityAsset.get();
    case QuizType::Vocabulary: return VocabularyAsset.get();
    case QuizType::None: break;
    }
    return nullptr;
}

// ---- Boards --------------------------------------------------------------------------

std::string DataManager::SavedLevelKey() const
{
    const Country* pCountry = CurrentCountry();
    return (pCountry ? pCountry->EnglishName : std::string()) + "SavedLevel";
}

bool DataManager::HasSavedBoard(int nLevel) const
{
    return m_mapSavedLevel.count(std::to_string(nLevel)) != 0;
}

bool DataManager::CreateBoard()
{
    const int n = CurrentLevel();
    const std::string sKey = std::to_string(n);
    auto it = m_mapSavedLevel.find(sKey);
    if (it != m_mapSavedLevel.end()) {
        CurrentBoard = it->second;
    } else {
        const LevelItem* pItem = GetLevelData(n);
        if (!pItem) return false;
        auto board = std::make_shared<WordBoard>();
        board->Init(*pItem, GetCurrentExtra());
        CurrentBoard = board;
        m_mapSavedLevel.emplace(sKey, std::move(board));
        SaveLevelDictionary();
    }
    if (RefreshExtraCountHook) RefreshExtraCountHook();
    return true;
}

void DataManager::FillSavedLevelDic()
{
    m_mapSavedLevel.clear();
    const std::string sText = m_prefs.GetString(SavedLevelKey(), "");
    if (sText.empty()) return;
    BoardsParseResult result = ParseBoardsFromJson(sText);
    if (!result.Ok) {
        KeepBrokenSavedText(sText, result.Error);
        return;
    }
    for (auto& [sLevel, board] : result.Boards)
        m_mapSavedLevel.emplace(sLevel, std::make_shared<WordBoard>(std::move(board)));
}

void DataManager::KeepBrokenSavedText(const std::string& sText, const std::string& sError)
{
    // Never overwrite text kept aside earlier: take the first free backup key.
    const std::string sBase = SavedLevelKey() + "Broken";
    std::string sKey = sBase;
    for (int i = 2; m_prefs.HasKey(sKey) && m_prefs.GetString(sKey, "") != sText; ++i)
        sKey = sBase + std::to_string(i);
    if (!m_prefs.HasKey(sKey)) {
        m_prefs.SetString(sKey, sText);
        m_prefs.Flush();
    }
    m_sBrokenKey = sKey;
    spdlog::error("state: saved levels under \"{}\" are unreadable ({}); kept them under \"{}\" and started "
                  "without saved levels",
                  SavedLevelKey(), sError, sKey);
}

void DataManager::SaveLevelDictionary()
{
    SavedLevelMap boards;
    for (const auto& [sLevel, board] : m_mapSavedLevel) boards.emplace(sLevel, *board);
    WriteString(SavedLevelKey(), SaveBoardsToJson(boards));
}

void DataManager::DeleteFromLevelDic(int nLevel)
{
    if (m_mapSavedLevel.erase(std::to_string(nLevel)) == 0) return;
    SaveLevelDictionary();
}

}  // namespace ink
