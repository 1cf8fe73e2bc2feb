/*
 * Checks that words are split, counted and changed in case by whole UTF-8 characters, not bytes.
 * Plain, accented and malformed words go through the same calls, and the case tests run in both
 * directions.
 */
#include <gtest/gtest.h>

#include "content/Utf8.h"

namespace {

struct LetterCase {
    const char* Word;
    std::vector<std::string> Letters;
};

class WheelLetterCases : public testing::TestWithParam<LetterCase> {};

TEST_P(WheelLetterCases, UpperCasesWholeCharacters)
{
    EXPECT_EQ(WheelLetters(GetParam().Word), GetParam().Letters);
    // The length must agree with the split, also for malformed input: "sueño" takes six bytes but
    // counts as 5.
    EXPECT_EQ(Utf8Length(GetParam().Word), static_cast<int>(GetParam().Letters.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, WheelLetterCases,
                         testing::Values(LetterCase{"wise", {"W", "I", "S", "E"}},
                                         LetterCase{"sueño", {"S", "U", "E", "Ñ", "O"}},
                                         LetterCase{"péril", {"P", "É", "R", "I", "L"}},
                                         LetterCase{"cœur", {"C", "Œ", "U", "R"}},
                                         LetterCase{"ÀÉ", {"À", "É"}},
                                         // Division sign and broken bytes pass unchanged, one letter each.
                                         LetterCase{"a÷b", {"A", "÷", "B"}},
                                         LetterCase{"a\xC3", {"A", "\xC3"}},
                                         LetterCase{"\xFF" "b", {"\xFF", "B"}},
                                         LetterCase{"", {}}));

} // namespace

namespace {

// Lower-casing undoes upper-casing for every letter the languages use, so words
// compare without case whatever their accents.
TEST(Utf8Case, LowerUndoesUpperForEveryLetter)
{
    // Each pair is checked both ways, so signs without case must be the same in both columns. The
    // signs × and ÷ lie 32 code points apart, just as É and é do, so a plain offset rule would
    // wrongly turn one into the other.
    const struct {
        const char* Upper;
        const char* Lower;
    } cases[] = {
        {"COÑO", "coño"}, {"ÉTÉ", "été"}, {"CŒUR", "cœur"}, {"ŸVES", "ÿves"}, {"ÀÂÇÈÊËÎÏÔÙÛÜ", "àâçèêëîïôùûü"},
        {"A×B÷C", "a×b÷c"}, {"«NO»", "«no»"}, {"A\xC3", "a\xC3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToLowerLetters(c.Upper), c.Lower) << c.Upper;
        EXPECT_EQ(ToUpperLetters(c.Lower), c.Upper) << c.Lower;
    }
}

} // namespace
