#include "content/ContentLint.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "content/TextIds.h"
#include "content/Utf8.h"

namespace {

const char* const kThemeFile = "content/theme.json";
const char* const kLanguageFile = "content/language.json";
const char* const kTextFile = "content/text.json";
const char* const kImageFile = "content/image.json";
const char* const kSettingsFileName = "content/settings.json";

// The messages spell these limits out as "3 letters", "at most 3 answers" and "8 characters", so a
// changed value needs its text changed too.
constexpr int kMinAnswerLetters = 3;
constexpr size_t kMentalityAnswers = 3;
constexpr int kMentalityAnswerLetters = 8;

// Collects messages in the order in which they are found, so the order of the checks is the order
// of the report.
class Faults {
public:
    void Add(const std::string& sFile, const std::string& sPlace, const std::string& sRule)
    {
        m_list.push_back(sFile + ": " + sPlace + ": " + sRule);
    }
    // Moves the list out, so it is meant as the last call on a collector.
    std::vector<std::string> Take() { return std::move(m_list); }

private:
    std::vector<std::string> m_list;
};

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Byte length of the letter starting at sText[i], or 0 when no letter starts there:
// ASCII letters, Latin-1 letters and Latin Extended-A (Spanish and French accents,
// œ). Punctuation, dashes and curly quotes separate words.
size_t LetterAt(const std::string& sText, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(sText[i]);
    if (c < 0x80) return std::isalpha(c) ? 1 : 0;
    // A lead byte at the very end of the text has no second byte to read.
    if (i + 1 >= sText.size()) return 0;
    const unsigned char c2 = static_cast<unsigned char>(sText[i + 1]);
    if ((c2 & 0xC0) != 0x80) return 0;
    if (c == 0xC3) return (c2 == 0x97 || c2 == 0xB7) ? 0 : 2;  // not × or ÷
    // Lead byte C3 covers U+00C0 to U+00FF, C4 and C5 cover U+0100 to U+017F. So "é" (C3 A9) gives
    // 2, while a curly quote (E2 80 99) gives 0.
    return (c == 0xC4 || c == 0xC5) ? 2 : 0;
}

// The words of a text in lower case, split at every character that is not a letter.
std::vector<std::string> LetterWords(const std::string& sText)
{
    std::vector<std::string> list;
    std::string sWord;
    for (size_t i = 0; i < sText.size();) {
        // A letter is appended with all its bytes. "Don't stop" gives "don", "t" and "stop".
        if (const size_t n = LetterAt(sText, i)) {
            sWord.append(sText, i, n);
            i += n;
            continue;
        }
        if (!sWord.empty()) list.push_back(ToLowerLetters(sWord));
        sWord.clear();
        // One byte is enough even inside a longer character: its remaining bytes are 80 to BF,
        // which LetterAt does not take as the start of a letter.
        ++i;
    }
    // The last word has no separator after it to push it.
    if (!sWord.empty()) list.push_back(ToLowerLetters(sWord));
    return list;
}

// A word is blocked as listed and in its plural: a list of base forms must not let
// "SLURS" through when "slur" is on it.
bool IsBlocked(const std::unordered_set<std::string>& blocked, const std::string& sLowerWord)
{
    // Both sides must be in lower case; LintContent lowers the list, and the callers lower the
    // word.
    if (blocked.count(sLowerWord)) return true;
    // "slurs" has 5 bytes and is looked up again as "slur". A word of 3 bytes or fewer, such as
    // "gas", matches just as listed, and only a single "s" is taken off.
    return sLowerWord.size() > 3 && sLowerWord.back() == 's' &&
           blocked.count(sLowerWord.substr(0, sLowerWord.size() - 1));
}

// Letters only: ASCII letters or any non-ASCII character (accented letters).
bool IsWordOfLetters(const std::string& sWord)
{
    for (char c : sWord) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x80 && !std::isalpha(u)) return false;
    }
    // An empty word fails as well, so it is reported like one with a digit or a hyphen.
    return !sWord.empty();
}

// Gives the first blocked word in lower case, as it stands in the text, plural included. An empty
// result means none, which is unambiguous because LetterWords yields no empty words.
std::string FirstBlocked(const std::unordered_set<std::string>& blocked, const std::string& sText)
{
    for (const std::string& sWord : LetterWords(sText))
        if (IsBlocked(blocked, sWord)) return sWord;
    return std::string();
}

std::set<CountryType> LanguagesInUse(const GameContent& content)
{
    // A set, so a language with two records does not have its missing names and texts reported
    // twice.
    std::set<CountryType> set;
    for (const Country& country : content.LanguageAsset.CountryList) set.insert(country.CountryType);
    return set;
}

void LintLevels(const GameContent& content, const Country& country, const std::unordered_set<std::string>& blocked,
                Faults& faults)
{
    const std::string sFile = "content/" + country.LevelWordFile;
    const auto& levels = country.LevelWordData->levelArray;
    if (levels.empty()) faults.Add(sFile, "levels", "a language needs at least one level");
    // Maps the normalized words of a quotation to the first level that uses them.
    std::unordered_map<std::string, int> mapSentence;
    // Starting at 0 makes theme 1 the highest theme the first level may have without a gap.
    int nPrevChapter = 0;
    int nExpectSection = 1;
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelItem& item = levels[i];
        const std::string sPlace = "level " + std::to_string(item.level);
        // The number follows from the position in the list, so one missing level shifts the levels
        // after it and they are reported as well.
        const int nExpectLevel = static_cast<int>(i) + 1;
        if (item.level != nExpectLevel)
            faults.Add(sFile, sPlace,
                       "level numbers must run 1, 2, 3, ... without gaps (expected " + std::to_string(nExpectLevel) + ")");
        // Themes may stay the same or rise by one. Themes 1, 1, 3 fail at the 3, and 1, 2, 1 fail
        // at the second 1.
        if (item.chapter < nPrevChapter) {
            faults.Add(sFile, sPlace,
                       "levels must be grouped by theme (theme " + std::to_string(item.chapter) + " after theme " +
                           std::to_string(nPrevChapter) + ")");
        } else if (item.chapter > nPrevChapter + 1) {
            faults.Add(sFile, sPlace,
                       "theme ids of levels must run 1, 2, 3, ... without gaps (theme " + std::to_string(item.chapter) +
                           " follows theme " + std::to_string(nPrevChapter) + ")");
        }
        // A change of theme starts the sections over. The comparison needs the previous theme, so
        // it comes before nPrevChapter is updated.
        if (item.chapter != nPrevChapter) nExpectSection = 1;
        if (item.section != nExpectSection)
            faults.Add(sFile, sPlace,
                       "sections of theme " + std::to_string(item.chapter) +
                           " must run 1 to its level count without gaps (expected " + std::to_string(nExpectSection) +
                           ", found " + std::to_string(item.section) + ")");
        // Keeps the highest theme so far: after 1, 2, 1 a following level of theme 2 is not
        // reported for its order.
        nPrevChapter = std::max(nPrevChapter, item.chapter);
        // Counts on from the section found, not the one expected, so one gap gives one fault: with
        // 1, 3, 4 the 3 is reported and the 4 passes.
        nExpectSection = item.section + 1;
        if (!GetThemeItem(content.ThemeAsset, item.chapter))
            faults.Add(sFile, sPlace, "theme " + std::to_string(item.chapter) + " has no theme record");
        if (item.name.empty()) faults.Add(sFile, sPlace, "a level needs a name");
        if (item.author.empty()) faults.Add(sFile, sPlace, "a quotation needs its author");

        // Blanks: each marker once, one per piece, none without a word.
        const int nWords = static_cast<int>(item.wordlist.size());
        if (nWords == 0) faults.Add(sFile, sPlace, "a level needs at least one blank");
        // Counts how often the marker of each wordlist entry occurs; the loop below wants exactly
        // 1, so both a missing and a repeated marker are faults.
        std::vector<int> listSeen(static_cast<size_t>(nWords), 0);
        std::map<int, int> mapPiece;
        const auto markers = FindMarkers(item.sentence);
        for (const MarkerHit& hit : markers) {
            // Tested before the index is used, since listSeen has just nWords entries.
            if (hit.Index >= nWords)
                faults.Add(sFile, sPlace, "marker " + BlankMarker(hit.Index) + " has no entry in wordlist");
            else
                ++listSeen[static_cast<size_t>(hit.Index)];
            // Comparing with exactly 2 reports a piece once, even when it holds three markers.
            if (++mapPiece[hit.Piece] == 2) faults.Add(sFile, sPlace, "at most one blank may stand in a space-separated piece");
        }
        for (int k = 0; k < nWords; ++k)
            if (listSeen[static_cast<size_t>(k)] != 1)
                faults.Add(sFile, sPlace,
                           "marker " + BlankMarker(k) + " must occur exactly once (found " +
                               std::to_string(listSeen[static_cast<size_t>(k)]) + ")");
        size_t nStars = 0;
        for (size_t p = item.sentence.find("**"); p != std::string::npos; p = item.sentence.find("**", p + 2)) ++nStars;
        // A marker accounts for two pairs of stars. Two markers need 4 pairs, so a fifth one is
        // stray.
        if (nStars != markers.size() * 2) faults.Add(sFile, sPlace, "\"**\" that is not part of a blank marker");

        for (const std::string& sWord : item.wordlist) {
            const int nLetters = Utf8Length(sWord);
            if (!IsWordOfLetters(sWord)) faults.Add(sFile, sPlace, "answer " + Quoted(sWord) + " must be letters only");
            if (nLetters < kMinAnswerLetters)
                faults.Add(sFile, sPlace, "answer " + Quoted(sWord) + " is shorter than 3 letters");
            // The wheel is laid out by letter count, so a new answer length needs its own layout
            // in the settings first.
            if (!GetPanLetterSetting(content.Settings, nLetters))
                faults.Add(sFile, sPlace,
                           "answer " + Quoted(sWord) + " has " + std::to_string(nLetters) +
                               " letters, for which the wheel has no layout");
        }
        // The blocklist check and the duplicate key both read this text rather than item.sentence.
        const std::string sComplete = CompleteSentence(item);
        if (const std::string sBad = FirstBlocked(blocked, sComplete); !sBad.empty())
            faults.Add(sFile, sPlace, "uses the blocked word " + Quoted(sBad));
        // The same words in the same order are the same quotation, whatever the
        // punctuation or the letter case.
        std::string sKey;
        // The space keeps word borders in the key, so "a bc" and "ab c" differ. "To be, or not!"
        // becomes "to be or not ".
        for (const std::string& sWord : LetterWords(sComplete)) sKey += sWord + " ";
        // emplace leaves an existing entry alone, so a third copy is also reported against the
        // first level.
        const auto [it, bNew] = mapSentence.emplace(sKey, item.level);
        if (!bNew) faults.Add(sFile, sPlace, "duplicate quotation of level " + std::to_string(it->second));
    }
}

void LintQuiz(const QuizManager& quiz, const std::string& sName, QuizType type,
              const std::unordered_set<std::string>& blocked, Faults& faults)
{
    // A language may go without this quiz; an empty file name says so, and nothing is checked.
    if (sName.empty()) return;
    const std::string sFile = "content/" + sName;
    for (size_t i = 0; i < quiz.quizList.size(); ++i) {
        const QuizItem& item = quiz.quizList[i];
        const std::string sPlace = "quiz " + std::to_string(item.level);
        if (item.level != static_cast<int>(i) + 1)
            faults.Add(sFile, sPlace,
                       "quiz numbers must run 1 to the count without gaps (expected " + std::to_string(i + 1) + ")");
        if (item.question.empty()) faults.Add(sFile, sPlace, "a question needs its text");
        if (item.answer.size() < 2 || item.answer.size() > 4)
            faults.Add(sFile, sPlace, "a question needs 2 to 4 answers");
        // Narrows the general rule to 2 or 3 answers. Four answers break just this rule, five
        // break both.
        if (type == QuizType::Mentality) {
            if (item.answer.size() > kMentalityAnswers)
                faults.Add(sFile, sPlace, "a mentality question has at most 3 answers");
            for (const std::string& sAnswer : item.answer)
                if (Utf8Length(sAnswer) > kMentalityAnswerLetters)
                    faults.Add(sFile, sPlace, "answer " + Quoted(sAnswer) + " is longer than 8 characters");
        }
        std::set<std::string> setAnswer;
        for (const std::string& sAnswer : item.answer) {
            if (sAnswer.empty()) faults.Add(sFile, sPlace, "an answer is empty");
            // Compared in lower case, so "Yes" and "yes" count as the same answer.
            if (!setAnswer.insert(ToLowerLetters(sAnswer)).second)
                faults.Add(sFile, sPlace, "answer " + Quoted(sAnswer) + " appears twice");
        }
        std::string sAll = item.question;
        // The space keeps the last word of one part from running into the next, which would hide a
        // blocked word or make up a new one.
        for (const std::string& sAnswer : item.answer) sAll += " " + sAnswer;
        if (const std::string sBad = FirstBlocked(blocked, sAll); !sBad.empty())
            faults.Add(sFile, sPlace, "uses the blocked word " + Quoted(sBad));
    }
}

void LintExtra(const Country& country, const std::unordered_set<std::string>& blocked, Faults& faults)
{
    const std::string sFile = "content/" + country.ExtraWordFile;
    // The views point at the strings of the list being walked, so that list must not change during
    // the loop.
    std::unordered_set<std::string_view> setSeen;
    for (const std::string& sWord : country.ExtraWordData->ExtraDataList()) {
        const std::string sPlace = "word " + Quoted(sWord);
        // A word is in upper case when converting it changes nothing. The blocklist test below
        // needs it in lower case instead.
        if (ToUpperLetters(sWord) != sWord) faults.Add(sFile, sPlace, "extra words must be in upper case");
        if (!IsWordOfLetters(sWord)) faults.Add(sFile, sPlace, "extra words must be letters only");
        if (IsBlocked(blocked, ToLowerLetters(sWord))) faults.Add(sFile, sPlace, "is a blocked word");
        if (!setSeen.insert(sWord).second) faults.Add(sFile, sPlace, "appears twice");
    }
}

void LintThemes(const GameContent& content, const std::set<CountryType>& languages, Faults& faults)
{
    const auto& themes = content.ThemeAsset.ThemeList;
    if (themes.empty()) faults.Add(kThemeFile, "themes", "at least one theme is needed");
    for (size_t i = 0; i < themes.size(); ++i) {
        const Theme& theme = themes[i];
        const std::string sPlace = "theme " + std::to_string(theme.ThemeId);
        if (theme.ThemeId != static_cast<int>(i) + 1)
            faults.Add(kThemeFile, sPlace, "theme ids must run 1, 2, 3, ... without gaps (expected " + std::to_string(i + 1) + ")");
        for (CountryType type : languages)
            if (theme.ThemeName(type).empty())
                faults.Add(kThemeFile, sPlace, std::string("no name in ") + CountryTypeName(type));
        if (theme.ThemePrice < 0) faults.Add(kThemeFile, sPlace, "a price cannot be negative");
        if (theme.Type == ThemeType::Video && theme.ThemePrice < 1)
            faults.Add(kThemeFile, sPlace, "a video theme needs at least one video");
    }
    const size_t nBg = content.Settings.LevelBgList.size();
    if (nBg != themes.size())
        faults.Add(kSettingsFileName, "LevelBgList",
                   "one background per theme is needed (" + std::to_string(themes.size()) + " themes, " +
                       std::to_string(nBg) + " pictures)");
}

// Shared by texts and images: entries picks the list of translations out of an item, and pRequired
// holds the nRequired ids that must be present.
template <typename Item, typename Entries>
void LintLocalized(const std::vector<Item>& list, Entries entries, const int* pRequired, size_t nRequired,
                   const char* sFile, const char* sKind, const std::set<CountryType>& languages, Faults& faults)
{
    std::set<int> setIds;
    for (const Item& item : list) {
        const std::string sPlace = std::string(sKind) + " " + std::to_string(item.ID);
        if (!setIds.insert(item.ID).second) faults.Add(sFile, sPlace, "the id is used twice");
        for (CountryType type : languages) {
            bool bFound = false;
            // An entry with empty content does not count. When a language has several entries, one
            // with content is enough.
            for (const auto& entry : entries(item)) bFound = bFound || (entry.Type == type && !entry.Content.empty());
            if (!bFound) faults.Add(sFile, sPlace, std::string("no entry in ") + CountryTypeName(type));
        }
    }
    // setIds now holds all ids of the list, so this finds required ids without any record; an
    // empty list has all of them reported.
    for (size_t i = 0; i < nRequired; ++i)
        if (!setIds.count(pRequired[i]))
            faults.Add(sFile, std::string(sKind) + " " + std::to_string(pRequired[i]), "the game asks for it but it is missing");
}

// A text that takes a number shows it only where its "{0}" is: without the mark the
// player reads the sentence with the number left out.
void LintNumberMarks(const TextConfig& texts, Faults& faults)
{
    for (const GameText& text : texts.TextList) {
        if (std::find(std::begin(TextId::WithNumber), std::end(TextId::WithNumber), text.ID) == std::end(TextId::WithNumber))
            continue;
        for (const MultilingualText& entry : text.MultilingualTextList)
            if (!entry.Content.empty() && entry.Content.find("{0}") == std::string::npos)
                faults.Add(kTextFile, "text " + std::to_string(text.ID),
                           std::string("the ") + CountryTypeName(entry.Type) + " text has no \"{0}\" for its number");
    }
}

void LintLanguages(const GameContent& content, Faults& faults)
{
    std::set<CountryType> setType;
    std::set<std::string> setEnglish, setPrefs;
    const auto& list = content.LanguageAsset.CountryList;
    // Asked apart from the loop, because a missing record has no entry at which the loop could
    // notice it.
    if (!GetCountry(content.LanguageAsset, CountryType::English))
        faults.Add(kLanguageFile, "CountryList", "the game plays in English, which has no record");
    for (const Country& country : list) {
        const std::string sPlace = std::string("language ") + CountryTypeName(country.CountryType);
        if (!setType.insert(country.CountryType).second) faults.Add(kLanguageFile, sPlace, "the language has two records");
        if (country.EnglishName.empty()) faults.Add(kLanguageFile, sPlace, "EnglishName is empty");
        if (!setEnglish.insert(country.EnglishName).second)
            faults.Add(kLanguageFile, sPlace, "EnglishName " + Quoted(country.EnglishName) + " is not distinct");
        // PrefsPre may be empty, unlike EnglishName, but for one language at most, since a second
        // empty one is not distinct.
        if (!setPrefs.insert(country.PrefsPre).second)
            faults.Add(kLanguageFile, sPlace, "PrefsPre " + Quoted(country.PrefsPre) + " is not distinct");
    }
}

void LintSettings(const GameContent& content, Faults& faults)
{
    const GameSettings& s = content.Settings;
    std::set<int> setCount;
    for (const PanLetterSetting& row : s.PanLetterSetList) {
        const std::string sPlace = "PanLetterSetList " + std::to_string(row.LetterCount);
        if (!setCount.insert(row.LetterCount).second) faults.Add(kSettingsFileName, sPlace, "two layouts for one letter count");
        if (row.LetterScale <= 0 || row.PanRadius <= 0) faults.Add(kSettingsFileName, sPlace, "scale and radius must be positive");
    }
    const Country* pEnglish = GetCountry(content.LanguageAsset, CountryType::English);
    const int nLevels = pEnglish ? static_cast<int>(pEnglish->LevelWordData->levelArray.size()) : 0;
    const std::pair<const char*, int> listLevel[] = {
        {"LinkGuideLevel", s.LinkGuideLevel},     {"HintAndShuffleGuideLevel", s.HintAndShuffleGuideLevel},
        {"SwitchGuideLevel", s.SwitchGuideLevel}, {"MagicGuideLevel", s.MagicGuideLevel},
        {"ExtraGuideLevel", s.ExtraGuideLevel},   {"RateGuideLevel", s.RateGuideLevel},
        {"QuizGuideLevel", s.QuizGuideLevel},     {"DialyLevel", s.DialyLevel},
        {"BannerLevel", s.BannerLevel},           {"InterstitialLevel", s.InterstitialLevel},
        {"InterstitialPlay", s.InterstitialPlay}};
    for (const auto& [sName, nLevel] : listLevel)
        if (nLevel < 1 || nLevel > nLevels)
            faults.Add(kSettingsFileName, sName, "must be a level of the English content (1 to " + std::to_string(nLevels) + ")");
    // The tutorial levels are level numbers of every language: each one's switching
    // lesson needs a second blank to switch to.
    for (const Country& country : content.LanguageAsset.CountryList) {
        const LevelItem* pSwitch = GetLevelData(*country.LevelWordData, s.SwitchGuideLevel);
        if (pSwitch && pSwitch->wordlist.size() < 2)
            faults.Add(kSettingsFileName, "SwitchGuideLevel",
                       std::string("the switching tutorial needs a level with two blanks or more (") +
                           CountryTypeName(country.CountryType) + ")");
    }
    if (s.DefaultGold < 0 || s.HintCost < 1 || s.MagicCost < 1)
        faults.Add(kSettingsFileName, "economy", "DefaultGold cannot be negative and props must cost coins");
}

} // namespace

std::vector<std::string> LintContent(const GameContent& content, LintScope scope)
{
    Faults faults;
    std::unordered_set<std::string> blocked;
    for (const std::string& sWord : content.Blocklist) blocked.insert(ToLowerLetters(sWord));
    const std::set<CountryType> languages = LanguagesInUse(content);

    LintLanguages(content, faults);
    LintThemes(content, languages, faults);
    LintSettings(content, faults);
    for (const Country& country : content.LanguageAsset.CountryList) {
        LintLevels(content, country, blocked, faults);
        if (scope == LintScope::WithoutWordLists) continue;
        LintExtra(country, blocked, faults);
        LintQuiz(*country.QuizGrammarData, country.QuizGrammarFile, QuizType::Grammar, blocked, faults);
        LintQuiz(*country.QuizMentalityData, country.QuizMentalityFile, QuizType::Mentality, blocked, faults);
        LintQuiz(*country.QuizVocabularyData, country.QuizVocabularyFile, QuizType::Vocabulary, blocked, faults);
    }
    LintLocalized(
        content.TextAsset.TextList, [](const GameText& t) -> const auto& { return t.MultilingualTextList; },
        TextId::Required, std::size(TextId::Required), kTextFile, "text", languages, faults);
    LintNumberMarks(content.TextAsset, faults);
    LintLocalized(
        content.ImageAsset.ImageList, [](const GameImage& t) -> const auto& { return t.MultilingualImageList; },
        ImageId::Required, std::size(ImageId::Required), kImageFile, "image", languages, faults);
    return faults.Take();
}

std::vector<std::string> LintWarnings(const GameContent& content)
{
    Faults warnings;
    // The index is built anew for each language, so an answer is compared with the extra words of
    // its own language.
    for (const Country& country : content.LanguageAsset.CountryList) {
        // Extra words by their sorted letters.
        std::unordered_map<std::string, std::vector<const std::string*>> mapByLetters;
        // Words made of the same letters get the same key: "LISTEN" and "SILENT" both become
        // "EILNST". Sorting whole letters rather than bytes keeps an accented letter in one piece.
        const auto sortedLetters = [](std::string_view sWord) {
            std::vector<std::string> list = WheelLetters(sWord);
            std::sort(list.begin(), list.end());
            std::string sKey;
            for (const std::string& s : list) sKey += s;
            return sKey;
        };
        // Stores pointers to the words, which requires ExtraDataList to hand out its stored list
        // and that list to stay unchanged until the levels are done.
        for (const std::string& sWord : country.ExtraWordData->ExtraDataList())
            mapByLetters[sortedLetters(sWord)].push_back(&sWord);
        const std::string sFile = "content/" + country.LevelWordFile;
        for (const LevelItem& item : country.LevelWordData->levelArray) {
            std::set<std::string> setSaid;
            for (const std::string& sAnswer : item.wordlist) {
                const std::string sUpper = ToUpperLetters(sAnswer);
                auto it = mapByLetters.find(sortedLetters(sAnswer));
                // An answer that stands twice in one level is warned about once. The set starts
                // empty for each level, so another level with the same answer gets its own
                // warning.
                if (it == mapByLetters.end() || !setSaid.insert(sUpper).second) continue;
                std::string sOthers;
                // The answer may itself be an extra word and is left out. With LISTEN and SILENT
                // on the list, the answer LISTEN names just SILENT.
                for (const std::string* pOther : it->second)
                    if (*pOther != sUpper) sOthers += (sOthers.empty() ? "" : ", ") + *pOther;
                if (!sOthers.empty())
                    warnings.Add(sFile, "level " + std::to_string(item.level),
                                 "the letters of answer " + Quoted(sAnswer) + " also spell the extra words " + sOthers);
            }
        }
    }
    return warnings.Take();
}

std::string ContentSummaryJson(const GameContent& content)
{
    using ojson = nlohmann::ordered_json;
    // The ordered type keeps keys as they were inserted, so the same content gives the same text
    // on each run.
    ojson j = ojson::object();
    j["themes"] = content.ThemeAsset.ThemeList.size();
    ojson levels = ojson::object(), quiz = ojson::object(), extra = ojson::object();
    for (const Country& country : content.LanguageAsset.CountryList) {
        const char* sName = CountryTypeName(country.CountryType);
        // Keyed by language name, so a second record of the same language would overwrite the
        // counts of the first.
        levels[sName] = country.LevelWordData->levelArray.size();
        // A list of pairs that each start with a string becomes a JSON object, not an array.
        quiz[sName] = {{"Grammar", country.QuizGrammarData->quizList.size()},
                       {"Mentality", country.QuizMentalityData->quizList.size()},
                       {"Vocabulary", country.QuizVocabularyData->quizList.size()}};
        extra[sName] = country.ExtraWordData->ExtraDataList().size();
    }
    j["levels"] = levels;
    j["quiz"] = quiz;
    j["extraWords"] = extra;
    j["texts"] = content.TextAsset.TextList.size();
    j["images"] = content.ImageAsset.ImageList.size();
    // dump without an indent gives the summary on a single line.
    return j.dump();
}
