// The stored values of DataManager: one accessor per key.
#include <algorithm>
#include <charconv>
#include <limits>

#include <spdlog/spdlog.h>

#include "content/Language.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "services/SdkManager.h"
#include "state/DataManager.h"

namespace ink {

// Adds in long long, where the sum of two ints always fits, and only then clamps to the int range.
// 2147483647 + 1 therefore stays 2147483647; adding directly in int would be undefined behaviour.
int SaturatingAdd(int a, int b)
{
    const long long n = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// ---- Keys and raw access ---------------------------------------------------------------

std::string DataManager::LangKey(const std::string& sSuffix) const
{
    // The prefix is read at every access, so a language switch takes effect at once.
    const Country* pCountry = CurrentCountry();
    // With no current country the key is the bare suffix, so values written then sit apart from
    // those of a language that has a prefix.
    return (pCountry ? pCountry->PrefsPre : std::string()) + sSuffix;
}

std::string DataManager::QuizName(QuizType t)
{
    return QuizTypeName(t);
}

int DataManager::ReadInt(const std::string& sKey, int nDefault) const
{
    return m_prefs.GetInt(sKey, nDefault);
}

bool DataManager::ReadBool(const std::string& sKey, bool bDefault) const
{
    // Only a stored 1 counts as true; another number, such as 2, reads as false whatever the
    // default is.
    return m_prefs.GetInt(sKey, bDefault ? 1 : 0) == 1;
}

// The cloud record follows the disk: a value is mirrored once its commit is done, so a
// step of several writes never reaches the cloud half made.
bool DataManager::WriteInt(const std::string& sKey, int nValue, bool bMirror)
{
    const bool bOk = m_prefs.SetInt(sKey, nValue);
    // The callback copies the key and the value because it may run long after this call, when an
    // enclosing Atomically commits. By then the caller's key, often a temporary from LangKey, is
    // gone.
    if (bMirror) m_prefs.AfterCommit([sKey, nValue] { SdkManager::instance().SavePlayerData(sKey, nValue); });
    return NoteWrite(bOk);
}

bool DataManager::WriteBool(const std::string& sKey, bool bValue, bool bMirror)
{
    return WriteInt(sKey, bValue ? 1 : 0, bMirror);
}

bool DataManager::WriteString(const std::string& sKey, const std::string& sValue, bool bMirror)
{
    const bool bOk = m_prefs.SetString(sKey, sValue);
    if (bMirror) m_prefs.AfterCommit([sKey, sValue] { SdkManager::instance().SavePlayerData(sKey, sValue); });
    return NoteWrite(bOk);
}

// ---- Per-language progress --------------------------------------------------------------

int DataManager::CurrentLevel() const { return ReadInt(LangKey("CurrentLevel"), 1); }

// Going back to an earlier level keeps the record: with HighestLevel 12, setting 5 stores 5 as
// current and 12 again as highest. These are two separate writes, so a caller that needs both or
// neither on disk wraps the call in Atomically.
void DataManager::SetCurrentLevel(int v)
{
    WriteInt(LangKey("CurrentLevel"), v);
    SetHighestLevel(std::max(HighestLevel(), v));
}

int DataManager::HighestLevel() const { return ReadInt(LangKey("HighestLevel"), 1); }
// Stores v as it is, even when it is lower than the present record; the rule that the record only
// rises is kept by SetCurrentLevel.
void DataManager::SetHighestLevel(int v) { WriteInt(LangKey("HighestLevel"), v); }

// Rebuilds the in-memory list from ids separated by semicolons. "1;3;3;x;" gives 1 and 3: the
// repeat is dropped, x is logged and skipped, and the empty piece after the last semicolon is
// passed over silently. IsThemeLock and AddUnlockTheme work on this list, so it has to be filled
// again after a language change.
void DataManager::FillUnlockThemeList()
{
    UnlockThemeList.clear();
    const std::string sText = m_prefs.GetString(LangKey("UnlockTheme"), "1");
    size_t nStart = 0;
    // The last piece sets nEnd to the text's size, so nStart becomes size + 1 and the loop ends. A
    // start equal to the size is still allowed and yields just an empty piece.
    while (nStart <= sText.size()) {
        size_t nEnd = sText.find(';', nStart);
        if (nEnd == std::string::npos) nEnd = sText.size();
        if (nEnd > nStart) {
            int nId = 0;
            const char* pBegin = sText.data() + nStart;
            const char* pEnd = sText.data() + nEnd;
            // from_chars stops at the first character that is not part of the number, so "3a"
            // would parse as 3. Checking that ptr reached pEnd rejects it, and ec catches ids too
            // large for an int.
            auto [ptr, ec] = std::from_chars(pBegin, pEnd, nId);
            // A piece that is not a number is skipped, the others still count.
            if (ec == std::errc() && ptr == pEnd) {
                if (std::find(UnlockThemeList.begin(), UnlockThemeList.end(), nId) == UnlockThemeList.end())
                    UnlockThemeList.push_back(nId);
            } else {
                spdlog::warn("state: unlocked themes \"{}\": \"{}\" is not a theme id, skipped", sText,
                             std::string(pBegin, pEnd));
            }
        }
        nStart = nEnd + 1;
    }
    // The first theme is where every player starts; unreadable text must not lock it.
    if (UnlockThemeList.empty()) UnlockThemeList.push_back(1);
}

// Writes the whole list back, not just the new id: {1, 3} plus 5 is stored as "1;3;5;". The list
// must already hold the current language's themes, or the stored ones would be overwritten by
// whatever is in memory. An id already present is not added twice, but the text is still written.
void DataManager::AddUnlockTheme(int nId)
{
    if (std::find(UnlockThemeList.begin(), UnlockThemeList.end(), nId) == UnlockThemeList.end())
        UnlockThemeList.push_back(nId);
    std::string sText;
    for (int n : UnlockThemeList) sText += std::to_string(n) + ";";
    WriteString(LangKey("UnlockTheme"), sText);
}

// Looks in UnlockThemeList rather than the preferences, so a change to the stored text shows only
// after FillUnlockThemeList.
bool DataManager::IsThemeLock(int nId) const
{
    return std::find(UnlockThemeList.begin(), UnlockThemeList.end(), nId) == UnlockThemeList.end();
}

int DataManager::GetThemeFinishedLevel(int nTheme) const
{
    return ReadInt(LangKey("Theme" + std::to_string(nTheme) + "FinishedLevel"), 0);
}
void DataManager::SetThemeFinishedLevel(int nTheme, int v)
{
    WriteInt(LangKey("Theme" + std::to_string(nTheme) + "FinishedLevel"), v);
}

int DataManager::GetThemeUnlockVideoTimes(int nTheme) const
{
    return ReadInt(LangKey("Theme" + std::to_string(nTheme) + "UnlockVideoTimes"), 0);
}
void DataManager::SetThemeUnlockVideoTimes(int nTheme, int v)
{
    WriteInt(LangKey("Theme" + std::to_string(nTheme) + "UnlockVideoTimes"), v);
}

bool DataManager::IsLevelPassed(int nLevel) const
{
    return ReadBool(LangKey("Level" + std::to_string(nLevel) + "Passed"), false);
}
void DataManager::SetLevelPassed(int nLevel) { WriteBool(LangKey("Level" + std::to_string(nLevel) + "Passed"), true); }

int DataManager::GetLevelKnowledge(int nLevel) const
{
    return ReadInt(LangKey("Level" + std::to_string(nLevel) + "Knowledge"), 0);
}
// Reads the stored total, adds k and writes the sum back, so repeated calls for one level
// accumulate. The total stops at the ends of int instead of wrapping.
void DataManager::AddLevelKnowledge(int nLevel, int k)
{
    WriteInt(LangKey("Level" + std::to_string(nLevel) + "Knowledge"), SaturatingAdd(GetLevelKnowledge(nLevel), k), false);
}

std::string DataManager::GetCurrentExtra() const { return m_prefs.GetString(LangKey("CurrentExtra"), ""); }
void DataManager::SetCurrentExtra(const std::string& s) { WriteString(LangKey("CurrentExtra"), s); }

int DataManager::ExtraCount() const { return ReadInt(LangKey("ExtraCount"), 0); }
void DataManager::SetExtraCount(int v) { WriteInt(LangKey("ExtraCount"), v); }

int DataManager::KnowledgeCount() const { return ReadInt(LangKey("KnowledgeCount"), 0); }
void DataManager::SetKnowledgeCount(int v) { WriteInt(LangKey("KnowledgeCount"), v); }

int DataManager::LevelBox() const { return ReadInt(LangKey("LevelBox"), 0); }
void DataManager::SetLevelBox(int v) { WriteInt(LangKey("LevelBox"), v); }

bool DataManager::IsQuizEnable() const { return ReadBool(LangKey("QuizEnable"), false); }
void DataManager::SetQuizEnable() { WriteBool(LangKey("QuizEnable"), true); }

// Uses t as given: unlike the quiz level and score accessors below, None is not replaced by
// CurrentQuizType here.
bool DataManager::IsQuizModeEnable(QuizType t) const
{
    return ReadBool(LangKey("QuizType" + QuizName(t) + "Enable"), false);
}
void DataManager::SetQuizModeEnable(QuizType t) { WriteBool(LangKey("QuizType" + QuizName(t) + "Enable"), true); }

int DataManager::GetCurrentQuizLevel(QuizType t) const
{
    return ReadInt(LangKey("Quiz" + QuizName(ResolveQuiz(t)) + "CurrentLevel"), 1);
}
void DataManager::SetCurrentQuizLevel(int n, QuizType t)
{
    WriteInt(LangKey("Quiz" + QuizName(ResolveQuiz(t)) + "CurrentLevel"), n);
}

int DataManager::GetHighestQuizLevel(QuizType t) const
{
    return ReadInt(LangKey("Quiz" + QuizName(ResolveQuiz(t)) + "HighestLevel"), 1);
}
void DataManager::SetHighestQuizLevel(int n, QuizType t)
{
    WriteInt(LangKey("Quiz" + QuizName(ResolveQuiz(t)) + "HighestLevel"), n);
}

int DataManager::GetQuizBestScore(QuizType t) const
{
    return ReadInt(LangKey("Quiz" + QuizName(ResolveQuiz(t)) + "BestScore"), 0);
}
void DataManager::SetQuizBestScore(int s, QuizType t)
{
    WriteInt(LangKey("Quiz" + QuizName(ResolveQuiz(t)) + "BestScore"), s);
}

bool DataManager::QuizCornerEnable() const { return ReadBool(LangKey("QuizCorner"), false); }
void DataManager::SetQuizCornerEnable(bool b) { WriteBool(LangKey("QuizCorner"), b); }

int DataManager::MentalityMode() const { return ReadInt(LangKey("MentalityMode"), 1); }
void DataManager::SetMentalityMode(int v) { WriteInt(LangKey("MentalityMode"), v); }

std::string DataManager::QuizEndTime() const { return m_prefs.GetString(LangKey("QuizEndTime"), ""); }
void DataManager::SetQuizEndTime(const std::string& s) { WriteString(LangKey("QuizEndTime"), s); }

// Follows the stored question number without changing it, and leaves CurrentQuizItem null when the
// current kind has no content. NextQuiz only moves the number, so this has to be called after it
// for CurrentQuizItem to match.
void DataManager::CreateQuizItem()
{
    const QuizManager* pQuiz = GetQuizAsset();
    CurrentQuizItem = pQuiz ? GetQuizItem(*pQuiz, GetCurrentQuizLevel()) : nullptr;
}

// Advances from the highest question reached, not from the current one. With 10 questions and a
// highest of 4, both numbers become 5 even if question 2 was showing. At a highest of 10 the
// current number is drawn at random and the highest stays put.
void DataManager::NextQuiz()
{
    const QuizManager* pQuiz = GetQuizAsset();
    const int c = pQuiz ? static_cast<int>(pQuiz->quizList.size()) : 0;
    const int h = GetHighestQuizLevel();
    // Missing or empty content makes c 0, which also lands here with the default highest of 1; the
    // number then falls back to 1 without asking for a random value from an empty range.
    if (h >= c) {
        // Every question was reached: keep asking, in random order.
        SetCurrentQuizLevel(c > 0 ? m_random.Range(1, c + 1) : 1);
    } else {
        SetCurrentQuizLevel(h + 1);
        SetHighestQuizLevel(h + 1);
    }
}

// ---- Shared by all languages -----------------------------------------------------------

int DataManager::GetCurrencyCount(Currency c) const
{
    // An out-of-range value is corrected only for the caller: a stored -5 reads as 0, but the
    // preference keeps -5 until the next SetCurrencyCount.
    const std::string sKey = std::string("Currency") + CurrencyName(c);
    const int n = ReadInt(sKey, c == Currency::Gold ? DefaultGold : 0);
    const int nKept = std::clamp(n, 0, kCurrencyCap);
    if (nKept != n) {
        // One flag per currency, kept for the whole run, so a bad stored value is logged once and
        // not at each read.
        static bool s_bLogged[3] = {false, false, false};
        bool& bLogged = s_bLogged[static_cast<int>(c) % 3];
        if (!bLogged) spdlog::warn("state: \"{}\" holds {}, outside 0..{}; {} is used", sKey, n, kCurrencyCap, nKept);
        bLogged = true;
    }
    return nKept;
}

// The write comes before the hook, so a display that reads the count back gets the new one.
// Passing bRefresh as false stores the count and leaves the display as it was.
void DataManager::SetCurrencyCount(Currency c, int nCount, bool bRefresh)
{
    WriteInt(std::string("Currency") + CurrencyName(c), std::clamp(nCount, 0, kCurrencyCap));
    if (!bRefresh) return;
    if (c == Currency::Gold) {
        if (RefreshGoldCountHook) RefreshGoldCountHook();
    } else if (RefreshPropCountHook) {
        RefreshPropCountHook(c);
    }
}

// Guide flags carry no language prefix, so a step finished in one language is finished in all.
// Guide 10 also opens the daily reward in CanGetDialyReward.
bool DataManager::IsGuideFinished(int n) const { return ReadBool("Guide" + std::to_string(n) + "Finished", false); }
void DataManager::SetGuideFinished(int n) { WriteBool("Guide" + std::to_string(n) + "Finished", true); }

bool DataManager::IsPropShow(PropType p) const
{
    return ReadBool(std::string("Prop") + PropTypeName(p) + "Show", false);
}
void DataManager::SetPropShow(PropType p) { WriteBool(std::string("Prop") + PropTypeName(p) + "Show", true); }

bool DataManager::IsExtraShow() const { return ReadBool("ExtraShow", false); }
void DataManager::SetExtraShow() { WriteBool("ExtraShow", true); }

bool DataManager::IsCollectEnable() const { return ReadBool("CollectEnable", false); }
void DataManager::SetCollectEnable(bool b) { WriteBool("CollectEnable", b, false); }

// Starts out true, unlike the flags around it, until SetCollectCorner(false) is stored.
bool DataManager::IsCollectCorner() const { return ReadBool("CollectCorner", true); }
void DataManager::SetCollectCorner(bool b) { WriteBool("CollectCorner", b, false); }

bool DataManager::IsTapToLink() const { return ReadBool("TapToLink", false); }
void DataManager::SetTapToLink(bool b) { WriteBool("TapToLink", b, false); }

bool DataManager::IsThemeEnable() const { return ReadBool("ThemeEnable", false); }
void DataManager::SetThemeEnable() { WriteBool("ThemeEnable", true); }

// The default of 1 brings the first ad forward. CanPlayInterstitialPlay moves 1 to 2, then answers
// true on the second call and resets to 0; from there it takes three calls (0, 1, 2) for each
// further true.
int DataManager::PlayClick() const { return ReadInt("PlayClick", 1); }
void DataManager::SetPlayClick(int v) { WriteInt("PlayClick", v); }

bool DataManager::FacebookGoldReceived() const { return ReadBool("FacebookGoldReceived", false); }
void DataManager::SetFacebookGoldReceived(bool b) { WriteBool("FacebookGoldReceived", b); }

}  // namespace ink
