/*
 * Runs the content linter over variants of the small fixture and over the shipped assets, and
 * compares its lines word for word. A case name picks a variant and the empty name gives the
 * unchanged fixture, which must lint without faults; the broken cases rest on that, since their
 * faults then come from the variant. Faults and warnings are separate lists, and a warning must
 * not turn up among the faults. Most tests load, check that the load worked and only then lint;
 * one edits the loaded content in memory instead of using a variant.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/ContentFixture.h"
#include "content/ContentLint.h"
#include "content/ContentLoader.h"
#include "content/TextIds.h"

namespace {

// Assembles, loads and lints one case. A failed load comes back as a line of its own, so a test
// that expects no faults fails and one that expects a certain fault shows the reason.
std::vector<std::string> LintFixture(const std::string& sCase)
{
    ContentLoadResult result = LoadGameContent(AssembleContentFixture(sCase));
    if (!result.Ok()) return {"load failed: " + result.Error()};
    return LintContent(result.Content());
}

// If this fails, look here first: the faults of the unchanged fixture would show up in the other
// cases too.
TEST(ContentLint, BaseFixtureIsClean)
{
    EXPECT_THAT(LintFixture(""), testing::IsEmpty());
}

// Pairs a fixture variant with one fault line it must give. A variant with several faults has one
// entry for each line to be checked.
struct LintCase {
    const char* Case;
    const char* Fault;
};

class BrokenContent : public testing::TestWithParam<LintCase> {};

TEST_P(BrokenContent, ReportsTheFaultLine)
{
    // The whole line must match, but other faults may stand beside it, because one broken value
    // can offend several rules.
    EXPECT_THAT(LintFixture(GetParam().Case), testing::Contains(std::string(GetParam().Fault)));
}

// The texts are exact, so a change to the linter's wording must be made here too. Some variants
// appear twice: lint_marker_twice has **0** two times and **1** not at all, which gives one line
// for each marker. lint_missing_theme likewise gives one line for the absent record and one for
// the jump from theme 1 to 3.
const LintCase kLintCases[] = {
    {"lint_level_gap", "content/levels_en.json: level 5: level numbers must run 1, 2, 3, ... without gaps (expected 4)"},
    {"lint_theme_order", "content/levels_en.json: level 3: levels must be grouped by theme (theme 1 after theme 2)"},
    {"lint_section_gap",
     "content/levels_en.json: level 4: sections of theme 2 must run 1 to its level count without gaps (expected 2, found 3)"},
    {"lint_marker_twice", "content/levels_en.json: level 3: marker **0** must occur exactly once (found 2)"},
    {"lint_marker_twice", "content/levels_en.json: level 3: marker **1** must occur exactly once (found 0)"},
    {"lint_two_markers_one_piece",
     "content/levels_en.json: level 3: at most one blank may stand in a space-separated piece"},
    {"lint_short_answer", "content/levels_en.json: level 1: answer \"go\" is shorter than 3 letters"},
    {"lint_no_wheel_layout",
     "content/levels_en.json: level 1: answer \"wastefully\" has 10 letters, for which the wheel has no layout"},
    {"lint_blocked_in_sentence", "content/levels_en.json: level 2: uses the blocked word \"badword\""},
    {"lint_duplicate_quotation", "content/levels_en.json: level 2: duplicate quotation of level 1"},
    {"lint_duplicate_other_punctuation", "content/levels_en.json: level 2: duplicate quotation of level 1"},
    {"lint_blocked_plural", "content/levels_en.json: level 2: uses the blocked word \"badwords\""},
    {"lint_blocked_plural", "content/extra_en.txt: word \"BADWORDS\": is a blocked word"},
    {"lint_blocked_accented", "content/levels_en.json: level 2: uses the blocked word \"coño\""},
    {"lint_blocked_accented", "content/extra_en.txt: word \"COÑO\": is a blocked word"},
    {"lint_missing_theme", "content/levels_en.json: level 3: theme 3 has no theme record"},
    {"lint_missing_theme",
     "content/levels_en.json: level 3: theme ids of levels must run 1, 2, 3, ... without gaps (theme 3 follows theme 1)"},
    {"lint_blocked_extra", "content/extra_en.txt: word \"BADWORD\": is a blocked word"},
    {"lint_lower_case_extra", "content/extra_en.txt: word \"Garden\": extra words must be in upper case"},
    {"lint_quiz_gap", "content/quiz_grammar_en.json: quiz 3: quiz numbers must run 1 to the count without gaps (expected 2)"},
    {"lint_mentality_long_answer",
     "content/quiz_mentality_en.json: quiz 1: answer \"Butterfly\" is longer than 8 characters"},
    {"lint_missing_background",
     "content/settings.json: LevelBgList: one background per theme is needed (2 themes, 1 pictures)"},
    {"lint_switch_guide_one_blank",
     "content/settings.json: SwitchGuideLevel: the switching tutorial needs a level with two blanks or more (English)"},
    {"lint_theme_without_name", "content/theme.json: theme 2: no name in English"},
    {"lint_missing_text", "content/text.json: text 6004: the game asks for it but it is missing"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BrokenContent, testing::ValuesIn(kLintCases),
                         [](const testing::TestParamInfo<LintCase>& info) {
                             // googletest wants unique names within a suite, and variants that
                             // appear twice would clash without the index.
                             return std::string(info.param.Case) + "_" + std::to_string(info.index);
                         });

// An extra word clashes when it uses exactly the letters of an answer in another order. The answer
// itself is no clash.
TEST(ContentLint, WarnsWhenAnAnswersLettersSpellAnotherExtraWord)
{
    // SOAK for "oaks", EMIT and ITEM for "time"; TIME itself and GARDEN (no answer's
    // letters) are no clash.
    ContentLoadResult result = LoadGameContent(AssembleContentFixture("lint_anagram_extra"));
    // Stops here on a failed load, before the content is read.
    ASSERT_TRUE(result.Ok()) << result.Error();
    EXPECT_THAT(LintContent(result.Content()), testing::IsEmpty()) << "a warning is not a fault";
    // The list must match in full and in order. Levels 3 and 4 both have the answer "time", so the
    // warning comes once for each level, with both words gathered in one line.
    EXPECT_THAT(LintWarnings(result.Content()),
                testing::ElementsAre(
                    "content/levels_en.json: level 2: the letters of answer \"oaks\" also spell the extra words SOAK",
                    "content/levels_en.json: level 3: the letters of answer \"time\" also spell the extra words EMIT, ITEM",
                    "content/levels_en.json: level 4: the letters of answer \"time\" also spell the extra words EMIT, ITEM"));
    EXPECT_THAT(LintWarnings(LoadGameContent(AssembleContentFixture("")).Content()), testing::IsEmpty());
}

TEST(ContentLint, ATextThatTakesANumberNeedsItsMarkInEveryLanguage)
{
    ContentLoadResult result = LoadGameContent(AssembleContentFixture(""));
    ASSERT_TRUE(result.Ok()) << result.Error();
    // Taken out of the result as a separate object so that its texts can be edited below.
    GameContent content = result.TakeContent();
    // Finds a text by id and returns a pointer to its first language's content, or null if the id
    // or its translations are absent. The pointer stays good because the loop only assigns to
    // strings and never resizes the lists.
    auto entry = [&](int nId) -> std::string* {
        for (GameText& t : content.TextAsset.TextList)
            if (t.ID == nId && !t.MultilingualTextList.empty()) return &t.MultilingualTextList.front().Content;
        return nullptr;
    };
    // Goes through the game's own list, so an id added there without a text in the fixture fails
    // at the null check.
    for (int nId : TextId::WithNumber) {
        SCOPED_TRACE(nId);
        std::string* pText = entry(nId);
        ASSERT_NE(pText, nullptr);
        // From the second round on this also proves that the previous text was put back.
        EXPECT_THAT(LintContent(content), testing::IsEmpty()) << "the fixture's text holds the mark";
        // Kept to be restored: otherwise the next round would start with an old fault and fail the
        // check above.
        const std::string sKept = *pText;
        *pText = "Try again in a few minutes.";
        // Exactly one fault may appear, the one for the text just changed.
        EXPECT_THAT(LintContent(content),
                    testing::ElementsAre("content/text.json: text " + std::to_string(nId) +
                                         ": the English text has no \"{0}\" for its number"));
        *pText = sKept;
    }
}

// The one test here on the real assets, so an edit to the game's content can fail it with no
// change to the code.
TEST(ContentLint, ShippedContentLoadsAndIsClean)
{
    ContentLoadResult result = LoadGameContent(DefaultAssetsDir());
    ASSERT_TRUE(result.Ok()) << result.Error();
    EXPECT_THAT(LintContent(result.Content()), testing::IsEmpty());
}

TEST(ContentLint, SummaryCountsTheFixture)
{
    ContentLoadResult result = LoadGameContent(AssembleContentFixture(""));
    ASSERT_TRUE(result.Ok()) << result.Error();
    // Compared as one string, so member order and spacing count as well. A quiz kind without
    // entries is still listed, as Vocabulary is with 0. Adding a text, level or word to the
    // fixture means changing these numbers.
    EXPECT_EQ(ContentSummaryJson(result.Content()),
              "{\"themes\":2,\"levels\":{\"English\":4},\"quiz\":{\"English\":{\"Grammar\":2,\"Mentality\":1,"
              "\"Vocabulary\":0}},\"extraWords\":{\"English\":3},\"texts\":148,\"images\":3}");
}

} // namespace
