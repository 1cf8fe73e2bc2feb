/*
 * Tests the lookup functions on small records built in memory, without loading files. Most lookups
 * walk a list in its given order and take the first match; a miss gives a null pointer, an empty
 * string or an empty optional, depending on the return type. Several tests put in a second record
 * with the same key to show that it is not used. The extra-word tests also cover copying and
 * moving, because that class keeps a lookup table beside its text.
 */
#include <gtest/gtest.h>

#include "content/GameContent.h"
#include "content/Language.h"
#include "content/Theme.h"

namespace {

// The sentence is derived from the number, so a test can tell which record it was given.
LevelItem Level(int n, int nChapter, int nSection)
{
    LevelItem item;
    item.level = n;
    item.chapter = nChapter;
    item.section = nSection;
    item.sentence = "s" + std::to_string(n);
    return item;
}

// An empty name adds no entry at all, which makes a theme that has a record but no name in
// English.
Theme NamedTheme(int nId, const std::string& sEnglish)
{
    Theme theme;
    theme.ThemeId = nId;
    if (!sEnglish.empty()) theme.MultilingualNameList.push_back({CountryType::English, sEnglish});
    return theme;
}

TEST(LevelLookup, FindsFirstMatchInAuthoredOrderAndNothingOutside)
{
    LevelManager levels;
    levels.levelArray = {Level(1, 1, 1), Level(2, 1, 2), Level(3, 2, 1), Level(3, 2, 1)};
    // Both records numbered 3 agree in theme and section too; the changed sentence is what shows
    // which one was returned.
    levels.levelArray[3].sentence = "second three";
    EXPECT_EQ(GetLevelData(levels, 0), nullptr);
    EXPECT_EQ(GetLevelData(levels, 4), nullptr);
    ASSERT_NE(GetLevelData(levels, 3), nullptr);
    EXPECT_EQ(GetLevelData(levels, 3)->sentence, "s3");
    // With two numbers the search is by theme and section: theme 2, section 1 is level 3. Theme 1
    // has sections 1 and 2, so section 3 below finds nothing.
    EXPECT_EQ(GetLevelData(levels, 2, 1)->sentence, "s3");
    EXPECT_EQ(GetLevelData(levels, 1, 3), nullptr);
    EXPECT_EQ(GetThemeLevelCount(levels, 1), 2);
    EXPECT_EQ(GetThemeLevelCount(levels, 5), 0);
}

// LevelChapters makes one level per entry, and the entry is the theme that level belongs to.
struct ThemeCountCase {
    const char* Name;
    std::vector<Theme> Themes;
    std::vector<int> LevelChapters;
    int Expected;
};

class ThemeCount : public testing::TestWithParam<ThemeCountCase> {};

// The count runs from theme 1 and stops at the first theme that lacks a record, an English name or
// a level, then adds one slot. Themes 1 and 2 with levels and a third without give 2 + 1 = 3. If
// theme 2 has no name the result is 1 + 1 = 2, even though theme 3 is complete. The smallest
// result here is 1.
TEST_P(ThemeCount, CountsListedThemesPlusTheTrailingSlot)
{
    ThemeManager themes;
    themes.ThemeList = GetParam().Themes;
    LevelManager levels;
    int n = 1;
    for (int nChapter : GetParam().LevelChapters) levels.levelArray.push_back(Level(n++, nChapter, 1));
    EXPECT_EQ(GetThemeCount(themes, levels, CountryType::English), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThemeCount,
    testing::Values(
        ThemeCountCase{"NoThemeOne", {NamedTheme(2, "B")}, {2}, 1},
        ThemeCountCase{"ThemeOneWithoutLevels", {NamedTheme(1, "A")}, {2}, 1},
        ThemeCountCase{"FiveCompleteThemes",
                       {NamedTheme(1, "A"), NamedTheme(2, "B"), NamedTheme(3, "C"), NamedTheme(4, "D"), NamedTheme(5, "E")},
                       {1, 2, 3, 4, 5},
                       6},
        ThemeCountCase{"RecordWithoutLevelsEndsTheList", {NamedTheme(1, "A"), NamedTheme(2, "B"), NamedTheme(3, "C")}, {1, 2}, 3},
        ThemeCountCase{"UnnamedThemeIsTheLastSlot", {NamedTheme(1, "A"), NamedTheme(2, ""), NamedTheme(3, "C")}, {1, 2, 3}, 2},
        ThemeCountCase{"UnnamedFirstTheme", {NamedTheme(1, "")}, {1}, 1}),
    [](const testing::TestParamInfo<ThemeCountCase>& info) { return std::string(info.param.Name); });

TEST(ThemeLookup, NameIsForTheGivenLanguageOnly)
{
    Theme theme = NamedTheme(1, "Wisdom");
    theme.MultilingualNameList.push_back({CountryType::French, "Sagesse"});
    EXPECT_EQ(theme.ThemeName(CountryType::English), "Wisdom");
    EXPECT_EQ(theme.ThemeName(CountryType::French), "Sagesse");
    // A language without an entry gives an empty name and does not fall back to English.
    EXPECT_EQ(theme.ThemeName(CountryType::Spain), "");
    ThemeManager themes;
    themes.ThemeList = {theme};
    // Comparing addresses shows that the result points into the list and is no copy, so it is
    // valid only while the list stays as it is.
    EXPECT_EQ(GetThemeItem(themes, 1), &themes.ThemeList[0]);
    EXPECT_EQ(GetThemeItem(themes, 2), nullptr);
}

TEST(ThemeLookup, BackgroundOnlyForThemesInRange)
{
    // Theme ids start at 1, so theme 1 reads index 0; 3, 0 and -1 fall outside the two entries.
    const std::vector<std::string> list = {"bg:1", "bg:2"};
    EXPECT_EQ(GetThemeBg(list, 1), std::optional<std::string>("bg:1"));
    EXPECT_EQ(GetThemeBg(list, 2), std::optional<std::string>("bg:2"));
    EXPECT_EQ(GetThemeBg(list, 3), std::nullopt);
    EXPECT_EQ(GetThemeBg(list, 0), std::nullopt);
    EXPECT_EQ(GetThemeBg(list, -1), std::nullopt);
}

TEST(ExtraWords, MatchExactlyAndSurviveCopies)
{
    ExtraConfig original({"HOUSE", "TREE"});
    EXPECT_TRUE(original.IsExtraWord("HOUSE"));
    EXPECT_FALSE(original.IsExtraWord("house"));
    EXPECT_FALSE(original.IsExtraWord("HOUSE "));
    EXPECT_FALSE(original.IsExtraWord(""));
    // The lookup set points into the list: a copy must not point into the original.
    auto pCopy = std::make_unique<ExtraConfig>(original);
    ExtraConfig assigned;
    assigned = *pCopy;
    // With the source destroyed, a table still pointing into it would be reading freed memory in
    // the next lookup.
    pCopy.reset();
    EXPECT_TRUE(assigned.IsExtraWord("TREE"));
    ExtraConfig moved(std::move(assigned));
    EXPECT_TRUE(moved.IsExtraWord("TREE"));
}

TEST(ExtraWords, EveryWordOfALongListIsFoundAndNoNearMiss)
{
    // Enough words that the table's probes wrap and collide; repeats and a Windows
    // line end as the loader hands them over.
    std::string sText;
    std::vector<std::string> listWord;
    for (int i = 0; i < 5000; ++i) {
        // Different i give different words, and the largest product, 4999 * 7919 = 39587081, fits
        // an int.
        std::string sWord = "W" + std::to_string(i * 7919);
        listWord.push_back(sWord);
        sText += sWord + (i % 3 == 0 ? "\r\n" : "\n");
        // Every hundredth word is repeated and followed by a blank line, which makes 50 repeats in
        // 5000 words.
        if (i % 100 == 0) sText += sWord + "\n\n";
    }
    ExtraConfig config = ExtraConfig::FromText(sText);
    for (const std::string& sWord : listWord) {
        ASSERT_TRUE(config.IsExtraWord(sWord)) << sWord;
        // The near misses are one character longer, one shorter at the front, and one with the
        // carriage return that the parser has to strip.
        EXPECT_FALSE(config.IsExtraWord(sWord + "X")) << sWord;
        EXPECT_FALSE(config.IsExtraWord(sWord.substr(1))) << sWord;
        EXPECT_FALSE(config.IsExtraWord(sWord + "\r")) << sWord;
    }
    // The 5000 words and their 50 repeats; the blank lines add nothing.
    EXPECT_EQ(config.ExtraDataList().size(), 5050u);  // in file order, repeats kept
    // The word for i = 0 is repeated at once, so the list begins W0, W0, W7919.
    EXPECT_EQ(config.ExtraDataList()[1], listWord[0]);
    // The table outlives a move of its text, and the moved-from side answers safely.
    ExtraConfig moved(std::move(config));
    EXPECT_TRUE(moved.IsExtraWord(listWord[4999]));
    EXPECT_FALSE(config.IsExtraWord(listWord[4999]));
}

TEST(QuizLookup, EachKindHasItsListAndNoneHasNone)
{
    Country country;
    auto grammar = std::make_shared<QuizManager>();
    grammar->quizList.push_back({1, "g?", {"a", "b"}});
    auto mentality = std::make_shared<QuizManager>();
    auto vocabulary = std::make_shared<QuizManager>();
    country.QuizGrammarData = grammar;
    country.QuizMentalityData = mentality;
    country.QuizVocabularyData = vocabulary;
    EXPECT_EQ(GetQuizAsset(country, QuizType::Grammar), grammar.get());
    EXPECT_EQ(GetQuizAsset(country, QuizType::Mentality), mentality.get());
    EXPECT_EQ(GetQuizAsset(country, QuizType::Vocabulary), vocabulary.get());
    EXPECT_EQ(GetQuizAsset(country, QuizType::None), nullptr);
    // A value that names no quiz kind is answered like None, with a null pointer.
    EXPECT_EQ(GetQuizAsset(country, static_cast<QuizType>(7)), nullptr);
    EXPECT_EQ(GetQuizItem(*grammar, 1)->question, "g?");
    EXPECT_EQ(GetQuizItem(*grammar, 2), nullptr);
}

TEST(LocalizedLookup, TextAndImageByIdAndLanguage)
{
    TextConfig texts;
    texts.TextList.push_back({12002, "", "", {{CountryType::English, "Level"}, {CountryType::French, "Niveau"}}});
    texts.TextList.push_back({12002, "", "", {{CountryType::Spain, "Nivel"}}});  // a later duplicate is never read
    EXPECT_EQ(GetTextById(texts, 12002, CountryType::English), "Level");
    EXPECT_EQ(GetTextById(texts, 12002, CountryType::French), "Niveau");
    // The later record does have a Spanish text, but the search settles on the first record with
    // the id and does not go on when the language is missing there.
    EXPECT_EQ(GetTextById(texts, 12002, CountryType::Spain), "");
    EXPECT_EQ(GetTextById(texts, 1, CountryType::English), "");

    ImageConfig images;
    images.ImageList.push_back({3001, "", "", {{CountryType::English, "logo:en"}}});
    EXPECT_EQ(GetImageById(images, 3001, CountryType::English), std::optional<std::string>("logo:en"));
    EXPECT_EQ(GetImageById(images, 3001, CountryType::French), std::nullopt);
    EXPECT_EQ(GetImageById(images, 9, CountryType::English), std::nullopt);
}

TEST(CountryLookup, FirstRecordOfTheLanguage)
{
    LanguageConfig languages;
    languages.CountryList.resize(3);
    languages.CountryList[0].CountryType = CountryType::French;
    languages.CountryList[1].CountryType = CountryType::English;
    // Marks the first of the two English records; the other keeps its default PrefsPre, so the
    // check below can tell them apart.
    languages.CountryList[1].PrefsPre = "first";
    languages.CountryList[2].CountryType = CountryType::English;
    EXPECT_EQ(GetCountry(languages, CountryType::English)->PrefsPre, "first");
    EXPECT_EQ(GetCountry(languages, CountryType::Spain), nullptr);
}

} // namespace
