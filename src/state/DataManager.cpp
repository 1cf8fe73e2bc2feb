/*
 * Holds the player's progress over the preferences store: it picks the current language's content,
 * keeps the boards in play, records wins and reports saving that fails. InitGameInfo comes first,
 * since it fills the board map and the assets that the lookups and CreateBoard read. CreateBoard
 * then shares one board between the map and CurrentBoard, SaveLevelDictionary writes the whole map
 * as one text, and RecordWin removes the won board and moves on. Changes that belong together go
 * through Atomically, whose result passes through NoteWrite, while Update retries whatever stayed
 * in memory.
 */
#include "state/DataManager.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "content/ContentLoader.h"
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
    // The cast selects the base class's assignment, so just the GameSettings part is overwritten.
    // It is a copy: changing a setting here leaves the content as it was.
    static_cast<GameSettings&>(*this) = content.Settings;
    // This points into the content, which is also held by reference, so the content must outlive
    // this object.
    ThemeAsset = &content.ThemeAsset;
}

void DataManager::Awake()
{
    instance = this;
}

void DataManager::OnDestroy()
{
    // A newer instance may have taken the pointer in its own Awake; clearing it then would cut
    // that one off.
    if (instance == this) instance = nullptr;
}

void DataManager::Update(float dt)
{
    // What could not be written is tried again, so play goes on being saved once
    // space (or the folder) comes back.
    if (m_prefs.HasUnsaved() && !m_prefs.InTransaction()) {
        m_fRetry += dt;
        if (m_fRetry >= kSaveRetrySeconds) {
            m_fRetry = 0.f;
            NoteWrite(m_prefs.RetryUnsaved());
        }
    } else {
        // With nothing waiting the timer goes back to 0, so the next failure gets the full two
        // seconds before its first retry.
        m_fRetry = 0.f;
    }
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
    // Without a LanguageManager the English record stands in. Callers test the result for null.
    if (LanguageManager::instance) return LanguageManager::instance->GetCountryData();
    return GetCountry(m_content.LanguageAsset, CountryType::English);
}

void DataManager::InitGameInfo()
{
    FillSavedLevelDic();
    FillUnlockThemeList();
    const Country* pCountry = CurrentCountry();
    // A language the start did not play (a takeover may bring one) is read when it comes.
    const std::string sError = pCountry && !pCountry->LevelWordData ? EnsureCountryContent(*pCountry) : std::string();
    if (pCountry && sError.empty()) {
        TakeCountryAssets();
    } else {
        if (pCountry)
            spdlog::error("state: content cannot be read: {}", sError);
        else
            spdlog::error("state: no language record to take content from");
        // Dropping the assets makes the lookups answer null, 0 or false instead of serving the
        // previous language's levels and words.
        LevelAsset.reset();
        ExtraAsset.reset();
        GrammarAsset.reset();
        MentalityAsset.reset();
        VocabularyAsset.reset();
    }
    ThemeAsset = &m_content.ThemeAsset;
    // The item belongs to the quiz content selected before, so it must not be carried over to
    // another language.
    CurrentQuizItem = nullptr;
    // This has to follow the choice of LevelAsset, because the valid range is taken from its
    // levels.
    RepairStoredLevels();
}

void DataManager::TakeCountryAssets()
{
    const Country* pCountry = CurrentCountry();
    if (!pCountry) return;
    LevelAsset = pCountry->LevelWordData;
    ExtraAsset = pCountry->ExtraWordData;
    GrammarAsset = pCountry->QuizGrammarData;
    MentalityAsset = pCountry->QuizMentalityData;
    VocabularyAsset = pCountry->QuizVocabularyData;
}

void DataManager::RepairStoredLevels()
{
    // With no levels nLast would stay 0, and std::clamp with a lower bound of 1 above its upper
    // bound is undefined. The stored values are left alone until there is content to measure them
    // against.
    if (!LevelAsset || LevelAsset->levelArray.empty()) return;
    int nLast = 0;
    for (const LevelItem& item : LevelAsset->levelArray) nLast = std::max(nLast, item.level);
    const int nCurrent = CurrentLevel();
    const int nHighest = HighestLevel();
    const int nNewCurrent = std::clamp(nCurrent, 1, nLast);
    // The highest level is at least the current one. With 120 levels, current 121 and highest 121
    // become 120 and 120; current 8 and highest 5 become 8 and 8; current 0 and highest 5 become 1
    // and 5.
    const int nNewHighest = std::clamp(std::max(nHighest, nNewCurrent), 1, nLast);
    if (nNewCurrent == nCurrent && nNewHighest == nHighest) return;
    // A level past the content (a win of the last level cut short, a damaged value)
    // would find no record and never play: the player goes on from the last level.
    spdlog::warn("state: stored levels current {} highest {} do not fit the content of {} levels; now {} and {}",
                 nCurrent, nHighest, nLast, nNewCurrent, nNewHighest);
    Atomically([&] {
        WriteInt(LangKey("CurrentLevel"), nNewCurrent);
        WriteInt(LangKey("HighestLevel"), nNewHighest);
    });
}

bool DataManager::Atomically(const std::function<void()>& fn)
{
    Prefs::Transaction tx(m_prefs);
    fn();
    // The commit has to come before NoteWrite, which judges the result only when no transaction is
    // open any more.
    return NoteWrite(tx.Commit());
}

bool DataManager::NoteWrite(bool bOk)
{
    // Inside an open transaction nothing has been decided yet, so the outermost commit does the
    // reporting.
    if (m_prefs.InTransaction()) return bOk;
    // The flag limits the log to one error per run of failures, although Update retries every two
    // seconds. It is cleared only when a write succeeds and nothing is left unsaved.
    if (!bOk && !m_bSaveErrorLogged) {
        m_bSaveErrorLogged = true;
        spdlog::error("state: {}", SaveErrorText());
    } else if (bOk && !m_prefs.HasUnsaved() && m_bSaveErrorLogged) {
        m_bSaveErrorLogged = false;
        spdlog::info("state: progress is saved again");
    }
    return bOk;
}

bool DataManager::IsSaveFailing() const
{
    // Values pending in an open transaction are not a failure, so they do not count here.
    return m_prefs.HasUnsaved() && !m_prefs.InTransaction();
}

std::optional<DataManager::SaveFault> DataManager::SaveFailure() const
{
    if (!IsSaveFailing()) return std::nullopt;
    std::error_code ec;
    // The file system is asked first, as a full disk can surface in SQLite under another error.
    // The error_code form does not throw; if the query fails, the SQLite code alone decides.
    const auto space = std::filesystem::space(m_prefs.File().parent_path(), ec);
    if (!ec && space.available == 0) return SaveFault::DiskFull;
    // The low byte of an extended SQLite code is its primary code: 1544
    // (SQLITE_READONLY_DIRECTORY) & 0xff gives 8, SQLITE_READONLY.
    switch (m_prefs.LastErrorCode() & 0xff) {
    case SQLITE_FULL: return SaveFault::DiskFull;
    case SQLITE_READONLY: return SaveFault::ReadOnly;
    case SQLITE_CANTOPEN: return SaveFault::CannotOpen;
    default: return SaveFault::CannotWrite;
    }
}

std::string DataManager::SaveErrorText() const
{
    const std::optional<SaveFault> fault = SaveFailure();
    if (!fault) return "";
    std::string sWhy;
    switch (*fault) {
    case SaveFault::DiskFull: sWhy = "the disk is full"; break;
    case SaveFault::ReadOnly: sWhy = "the data folder is read-only"; break;
    case SaveFault::CannotOpen: sWhy = "the data folder cannot be opened"; break;
    case SaveFault::CannotWrite:
        sWhy = m_prefs.LastError().empty() ? std::string("the data folder cannot be written")
                                           : "the data folder cannot be written (" + m_prefs.LastError() + ")";
    }
    return "Progress can't be saved: " + sWhy + ".";
}

// ---- Content lookups ---------------------------------------------------------------

const LevelItem* DataManager::GetLevelData(int nLevel) const
{
    // The leading :: reaches the free function; without it the name would resolve to the members
    // of this class.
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
    // Unlike the other counts, this one falls back to 1 and not 0 while content is absent.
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
    // None is replaced by CurrentQuizType first; if that is None as well, the result is null.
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
    // This key is built from EnglishName, not through LangKey: an EnglishName of "French" gives
    // "FrenchSavedLevel". Without a record it is plain "SavedLevel".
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
    const LevelItem* pItem = GetLevelData(n);
    if (it != m_mapSavedLevel.end() && pItem) {
        // A board that cannot be played to its end would lock the level: keep it aside, start afresh.
        const std::string sMisfit = BoardMisfit(*it->second, n);
        if (!sMisfit.empty()) {
            SavedLevelMap one;
            one.emplace(sKey, *it->second);
            KeepBrokenSavedText(SaveBoardsToJson(one), "the board of level " + sKey + " does not fit it: " + sMisfit);
            // The misfit leaves the map here, and the save further down overwrites it in the store
            // with the fresh board.
            m_mapSavedLevel.erase(it);
            it = m_mapSavedLevel.end();
        }
    }
    if (it != m_mapSavedLevel.end()) {
        // Map and CurrentBoard share one object, so moves made on CurrentBoard are in the next
        // SaveLevelDictionary without being copied back.
        CurrentBoard = it->second;
    } else {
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
    // An empty text means that no board was saved yet, which is not an error and leaves no backup.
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
    // The search also stops at a key that already holds the same text, so reading one broken text
    // repeatedly makes one copy. If "Broken" and "Broken2" hold other texts, the new one goes to
    // "Broken3".
    for (int i = 2; m_prefs.HasKey(sKey) && m_prefs.GetString(sKey, "") != sText; ++i)
        sKey = sBase + std::to_string(i);
    // The backup stays local: false keeps it out of the cloud record.
    if (!m_prefs.HasKey(sKey)) WriteString(sKey, sText, false);
    m_sBrokenKey = sKey;
    spdlog::error("state: saved levels under \"{}\" set aside ({}); kept under \"{}\", the level starts afresh",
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

namespace ink {

bool DataManager::RecordWin(const WordBoard& b)
{
    // This is read before SetLevelPassed below; read later it would be true for a first win too,
    // and the rewards would be skipped.
    const bool bPassed = IsLevelPassed(b.Level);
    // The whole win is one commit: a game stopped at any moment finds the level either
    // still to finish or won in full, never half recorded.
    return Atomically([&] {
        SetCollectEnable(true);
        if (!bPassed) {
            // Knowledge grows by the letter count plus one per extra word: 12 letters and 3 extra
            // words add 15.
            SetKnowledgeCount(
                SaturatingAdd(KnowledgeCount(), b.GetAllWordsLetterCount() + static_cast<int>(b.ExtraWords.size())));
            SetLevelPassed(b.Level);
            SetLevelBox(SaturatingAdd(LevelBox(), 1));
            // The box's coins are paid with the win that completes it, so no later stop
            // can lose them; its dialog only offers the video that doubles them.
            if (LevelBox() % 10 == 0) AddCurrency(Currency::Gold, kLevelBoxReward, "", false);
        }
        // The board is still read below, so b must not be owned by the map alone; CurrentBoard's
        // share keeps it alive.
        DeleteFromLevelDic(b.Level);
        SetCurrentLevel(CurrentLevel() + 1);
        // CreateBoard hands this text to a new board, so it is emptied before the next level
        // starts.
        SetCurrentExtra("");
        const int nNext = CurrentLevel();
        // After the last level this is null: winning 120 of 120 stores 121 and unlocks no theme.
        // RepairStoredLevels brings the number back to 120 at the next InitGameInfo.
        const LevelItem* pNext = GetLevelData(nNext);
        // The next level opens a new theme: unlock it.
        if (pNext && pNext->chapter > b.Chapter && IsThemeLock(pNext->chapter)) AddUnlockTheme(pNext->chapter);
        if (nNext == QuizGuideLevel && !IsQuizEnable()) {
            SetQuizEnable();
            SetQuizModeEnable(QuizType::Grammar);
        }
        if (nNext == DialyLevel && !IsGuideFinished(10)) SetGuideFinished(10);
        if (!IsQuizModeEnable(QuizType::Mentality) && pNext && pNext->chapter == 3 && pNext->section == 1)
            SetQuizModeEnable(QuizType::Mentality);
        // The finished section only rises, so winning section 2 again after section 7 leaves 7.
        if (GetThemeFinishedLevel(b.Chapter) < b.Section) SetThemeFinishedLevel(b.Chapter, b.Section);
        if (b.Level == HintAndShuffleGuideLevel) SetGuideFinished(3);
        if (b.Level == MagicGuideLevel) SetGuideFinished(5);
        // This compares a level number with a count, which relies on theme 1 holding the first
        // levels: with 20 of them, winning level 20 enables themes.
        if (b.Level == GetThemeLevelCount(1)) SetThemeEnable();
    });
}

}  // namespace ink
