#pragma once
// The player's state: the content of the current language, the board of the level in
// play, every stored value with its key and default, and the coin and prop economy.
// Lives on the persistent object made at start-up (CreatePersistentObjects).
//
// Stored values are never cached: each getter reads the preferences, each setter
// writes, flushes and (unless the value is local) mirrors to the cloud record.
// Per-language keys begin with the current language's PrefsPre.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/GameContent.h"
#include "content/WordBoard.h"
#include "platform/Behaviour.h"
#include "state/Economy.h"

class IClock;
class Prefs;
class Random;

namespace ink {

// a + b, held at the ends of int instead of overflowing.
int SaturatingAdd(int a, int b);

class DataManager : public Behaviour, public GameSettings {
public:
    static DataManager* instance;

    DataManager(const GameContent& content, Prefs& prefs, IClock& clock, Random& random);

    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // ---- Links to scenes that do not exist yet; each scene sets its own and clears it.
    // The Play scene's extra-word counter, refreshed after CreateBoard.
    std::function<void()> RefreshExtraCountHook;
    // The head bar's coin count.
    std::function<void()> RefreshGoldCountHook;
    // The Play scene's Hint or Magic button count.
    std::function<void(Currency)> RefreshPropCountHook;
    // Shows the live scene's network dialog.
    std::function<void()> ShowNetworkDialogHook;

    // ---- Saving.
    // Writes made inside fn reach the disk together or not at all. False when they did
    // not: they stay in memory and go out with the next commit that succeeds. Calls made
    // inside another Atomically join it.
    bool Atomically(const std::function<void()>& fn);
    // True while some progress is held in memory only (the last commit failed).
    bool IsSaveFailing() const;
    // Why saving fails, while it does.
    enum class SaveFault { DiskFull, ReadOnly, CannotOpen, CannotWrite };
    std::optional<SaveFault> SaveFailure() const;
    // "Progress can't be saved: <reason>." while saving fails, for the log (with the
    // store's own words where no plainer cause is known); empty otherwise.
    std::string SaveErrorText() const;
    // Seconds between two attempts to write what could not be saved.
    static constexpr float kSaveRetrySeconds = 2.f;
    // Coins, hints and magics are kept between 0 and this.
    static constexpr int kCurrencyCap = 999999999;

    // Authored settings (DefaultGold, HintCost, ..., DialyLevel, LevelBgList) are the
    // GameSettings members, copied from the content and open to tests to change.

    // ---- Content of the current language (set by InitGameInfo).
    std::shared_ptr<const LevelManager> LevelAsset;
    std::shared_ptr<const ExtraConfig> ExtraAsset;
    std::shared_ptr<const QuizManager> GrammarAsset;
    std::shared_ptr<const QuizManager> MentalityAsset;
    std::shared_ptr<const QuizManager> VocabularyAsset;
    const ThemeManager* ThemeAsset = nullptr;
    QuizType CurrentQuizType = QuizType::None;
    const QuizItem* CurrentQuizItem = nullptr;

    // ---- In-memory state.
    std::vector<int> UnlockThemeList;
    bool ThemeFinished = false;
    bool levelCD = false;     // the cool-down after an interstitial runs
    float levelFrame = 0.f;   // seconds spent in that cool-down

    // The board of the level in play. It stays valid after its level's board is
    // deleted at the win, until the next CreateBoard.
    std::shared_ptr<WordBoard> CurrentBoard;

    // Selects the current language's content, saved boards and unlocked themes. A language
    // whose levels alone are read (the start's, before its first frame) lends those; its
    // words and quizzes come with TakeCountryAssets once read.
    void InitGameInfo();
    // Takes the current language's assets that are read by now.
    void TakeCountryAssets();
    // The current language's record (through LanguageManager when it exists).
    const Country* CurrentCountry() const;

    // ---- Content lookups; none is nullptr (or 0, or nullopt).
    const LevelItem* GetLevelData(int nLevel) const;
    const LevelItem* GetLevelData(int nTheme, int nSection) const;
    const Theme* GetThemeItem(int nTheme) const;
    int GetThemeLevelCount(int nTheme) const;
    int GetThemeCount() const;
    std::optional<std::string> GetThemeBg(int nTheme) const;
    // Exact, case-sensitive; one hash probe.
    bool IsExtraWord(const std::string& sWord) const;
    // None means CurrentQuizType.
    const QuizManager* GetQuizAsset(QuizType type = QuizType::None) const;

    // ---- Boards.
    // CurrentBoard = the saved board of CurrentLevel, else a new one (saved at once).
    // False, with CurrentBoard unchanged, when no level has that number.
    bool CreateBoard();
    // Reads the saved boards. A text that is not a saved form is kept aside under
    // SavedLevelBrokenKey() and play starts with no saved boards.
    void FillSavedLevelDic();
    void SaveLevelDictionary();
    // Removes and saves; nothing (no write) when the level has no board.
    void DeleteFromLevelDic(int nLevel);
    bool HasSavedBoard(int nLevel) const;
    size_t SavedBoardCount() const { return m_mapSavedLevel.size(); }
    std::string SavedLevelKey() const;
    // Where the last unreadable saved text was kept; empty when none was.
    const std::string& SavedLevelBrokenKey() const { return m_sBrokenKey; }

    // Everything a won level records (knowledge, passed flag, level box and its coins,
    // the board's removal, the next level, unlocks and tutorial flags), as one commit.
    // False when it could not be written; the values then wait in memory for the next commit.
    bool RecordWin(const WordBoard& board);
    // Coins of every tenth first win.
    static constexpr int kLevelBoxReward = 50;

    // ---- Per-language progress.
    int CurrentLevel() const;
    // Also raises HighestLevel to v when v is higher.
    void SetCurrentLevel(int v);
    int HighestLevel() const;
    void SetHighestLevel(int v);
    void FillUnlockThemeList();
    void AddUnlockTheme(int nId);
    bool IsThemeLock(int nId) const;
    int GetThemeFinishedLevel(int nTheme) const;
    void SetThemeFinishedLevel(int nTheme, int v);
    int GetThemeUnlockVideoTimes(int nTheme) const;
    void SetThemeUnlockVideoTimes(int nTheme, int v);
    bool IsLevelPassed(int nLevel) const;
    void SetLevelPassed(int nLevel);
    int GetLevelKnowledge(int nLevel) const;
    void AddLevelKnowledge(int nLevel, int k);  // local
    std::string GetCurrentExtra() const;
    void SetCurrentExtra(const std::string& s);
    int ExtraCount() const;
    void SetExtraCount(int v);
    int KnowledgeCount() const;
    void SetKnowledgeCount(int v);
    int LevelBox() const;
    void SetLevelBox(int v);
    bool IsQuizEnable() const;
    void SetQuizEnable();
    bool IsQuizModeEnable(QuizType t) const;
    void SetQuizModeEnable(QuizType t);
    int GetCurrentQuizLevel(QuizType t = QuizType::None) const;
    void SetCurrentQuizLevel(int n, QuizType t = QuizType::None);
    int GetHighestQuizLevel(QuizType t = QuizType::None) const;
    void SetHighestQuizLevel(int n, QuizType t = QuizType::None);
    int GetQuizBestScore(QuizType t = QuizType::None) const;
    void SetQuizBestScore(int s, QuizType t = QuizType::None);
    bool QuizCornerEnable() const;
    void SetQuizCornerEnable(bool b);
    int MentalityMode() const;
    void SetMentalityMode(int v);
    std::string QuizEndTime() const;
    void SetQuizEndTime(const std::string& s);

    // CurrentQuizItem = the question numbered GetCurrentQuizLevel() of the current kind.
    void CreateQuizItem();
    // Moves to the next question, or a random one once every question was reached.
    void NextQuiz();

    // ---- Shared by all languages.
    int GetCurrencyCount(Currency c) const;
    void SetCurrencyCount(Currency c, int nCount, bool bRefresh = true);
    bool IsGuideFinished(int n) const;
    void SetGuideFinished(int n);
    bool IsPropShow(PropType p) const;
    void SetPropShow(PropType p);
    bool IsExtraShow() const;
    void SetExtraShow();
    bool IsCollectEnable() const;
    void SetCollectEnable(bool b);  // local
    bool IsCollectCorner() const;
    void SetCollectCorner(bool b);  // local
    /// Taps on the wheel link letter by letter (an option; off: a tap is a short drag).
    bool IsTapToLink() const;
    void SetTapToLink(bool b);  // local
    bool IsThemeEnable() const;
    void SetThemeEnable();
    int PlayClick() const;
    void SetPlayClick(int v);
    bool FacebookGoldReceived() const;
    void SetFacebookGoldReceived(bool b);

    // ---- Economy.
    int GetCurrencyID(Currency c) const { return CurrencyId(c); }
    bool PropCanUse(PropType p) const;
    // Gains; logs "asset:add:<id>" unless sPlace is empty.
    void AddCurrency(Currency c, int nAdd, const std::string& sPlace, bool bRefresh = true);
    // Spends from the stock, or a prop's price in coins when its stock is short.
    // Returns false, changing nothing, when neither can pay.
    bool ConsumeCurrency(Currency c, int nCost, const std::string& sPlace);

    // Asks the ad service for a video; exactly one continuation runs when it closes,
    // none when no video could be started.
    void ShowRewardVideo(VideoType type, std::function<void()> overEvent, std::function<void()> failEvent);
    void ShowBanner();
    bool CanPlayBanner() const;
    bool CanPlayInterstitialNext() const;
    // Reading it moves the stored play-button counter.
    bool CanPlayInterstitialPlay();

    // The daily reward goes by calendar days of the local clock: due when today is later
    // than the stored day. A stored day ahead of today (clock set back, a flight west, a
    // daylight-saving change) is not due; one more than kDialyZoneDays ahead is moved
    // back to today, so a wrong clock never locks the gift away for long.
    static constexpr int64_t kDialyZoneDays = 2;  // UTC-12 to UTC+14 differ by up to two dates
    bool CanGetDialyReward(bool bPlay = false);
    void ToGetDialyReward();

    // Calls action once after fTime seconds, owned by owner: it never runs once the
    // owner's node is destroyed or deactivated.
    TimerHandle CountTime(Behaviour& owner, float fTime, std::function<void()> action);
    // Opens the live scene's network dialog when the device is offline; the caller goes on.
    void CheckNetwork();

    // Writes a cloud record's values into the preferences in one transaction (a value
    // whose text reads as a 32-bit integer as an int, anything else as a string), then
    // reads the saved boards and unlocks again. Nothing is mirrored back. Returns how
    // many values were written, or -1 when the transaction failed.
    int RestorePlayerData(const std::map<std::string, nlohmann::json>& data);

    const GameContent& Content() const { return m_content; }
    Prefs& Preferences() const { return m_prefs; }
    IClock& Clock() const { return m_clock; }
    Random& Rng() const { return m_random; }

private:
    std::string LangKey(const std::string& sSuffix) const;
    static std::string QuizName(QuizType t);
    QuizType ResolveQuiz(QuizType t) const { return t == QuizType::None ? CurrentQuizType : t; }
    int ReadInt(const std::string& sKey, int nDefault) const;
    bool ReadBool(const std::string& sKey, bool bDefault) const;
    // Each writer says whether the value is on disk (inside Atomically: so far).
    bool WriteInt(const std::string& sKey, int nValue, bool bMirror = true);
    bool WriteBool(const std::string& sKey, bool bValue, bool bMirror = true);
    bool WriteString(const std::string& sKey, const std::string& sValue, bool bMirror = true);
    bool NoteWrite(bool bOk);
    // A stored level past the content or below 1 is brought back within it.
    void RepairStoredLevels();
    void KeepBrokenSavedText(const std::string& sText, const std::string& sError);

    const GameContent& m_content;
    Prefs& m_prefs;
    IClock& m_clock;
    Random& m_random;
    std::map<std::string, std::shared_ptr<WordBoard>> m_mapSavedLevel;
    std::string m_sBrokenKey;
    float m_fRetry = 0.f;
    bool m_bSaveErrorLogged = false;
};

}  // namespace ink
