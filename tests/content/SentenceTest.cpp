/*
 * Checks how a sentence with numbered markers such as **0** is cut into words and blanks, filled
 * in with its answers and searched for its markers. The split cases turn each piece into a string,
 * so a whole list compares at once and a failure prints readably.
 */
#include <gtest/gtest.h>

#include "content/Level.h"

namespace {

// Pieces written as text, with a blank shown as "#i".
std::vector<std::string> Describe(const std::vector<SentencePiece>& list)
{
    std::vector<std::string> out;
    for (const SentencePiece& piece : list) out.push_back(piece.IsBlank() ? "#" + std::to_string(piece.BlankIndex) : piece.Text);
    return out;
}

struct SplitCase {
    const char* Sentence;
    std::vector<std::string> Pieces;
};

class SplitSentenceCases : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitSentenceCases, YieldsTheWordsTheRegionLaysOut)
{
    EXPECT_EQ(Describe(SplitSentence(GetParam().Sentence)), GetParam().Pieces);
}

// Punctuation touching a marker becomes its own piece, so "(**2**)," gives "(", "#2" and "),",
// while runs of spaces yield no empty pieces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitSentenceCases,
    testing::Values(SplitCase{"See (**2**), then", {"See", "(", "#2", "),", "then"}},
                    SplitCase{"Two  spaces   here **0**", {"Two", "spaces", "here", "#0"}},
                    SplitCase{" **0** ", {"#0"}},
                    SplitCase{"**12**!", {"#12", "!"}},
                    SplitCase{"t'**0**.", {"t'", "#0", "."}},
                    // A malformed marker is plain text, not a blank.
                    SplitCase{"**01** and **x** and ** 3**", {"**01**", "and", "**x**", "and", "**", "3**"}},
                    SplitCase{"", {}}));

TEST(CompleteSentence, ReplacesEveryMarkerAndKeepsTheTextAround)
{
    LevelItem item;
    item.sentence = "Remember  that **1** is (**0**).";
    item.wordlist = {"money", "time"};
    EXPECT_EQ(CompleteSentence(item), "Remember  that time is (money).");
}

TEST(CompleteSentence, MarkerTenIsNotTakenForMarkerOne)
{
    // Eleven words make index 10 valid, so a match on the digit 1 alone would show up as a wrong
    // first word.
    std::vector<std::string> words(11);
    for (size_t i = 0; i < words.size(); ++i) words[i] = "w" + std::to_string(i);
    EXPECT_EQ(CompleteSentence("**10** **1**", words), "w10 w1");
}

TEST(FindMarkers, ReportsThePieceOfEachMarker)
{
    const auto hits = FindMarkers("a **0**/**1** b  **2**");
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].Index, 0);
    // Piece counts runs between spaces: "a" is 0, both markers joined by the slash share 1, "b" is
    // 2 and the last marker is 3.
    EXPECT_EQ(hits[0].Piece, 1);
    EXPECT_EQ(hits[1].Index, 1);
    EXPECT_EQ(hits[1].Piece, 1);
    EXPECT_EQ(hits[2].Index, 2);
    EXPECT_EQ(hits[2].Piece, 3);
}

} // namespace
