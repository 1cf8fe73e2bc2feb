/*
 * Checks the state of one level in play and its saved JSON form. A board is filled from a level by
 * Init, then changed through its hint calls or by writing its lists directly, and read back
 * through its counts and flags. The saving tests turn a map of boards into text and back, and pin
 * down which texts are refused and which values are corrected on reading.
 */
#include <gtest/gtest.h>

#include "content/WordBoard.h"

namespace {

// The quotes inside the sentence are there to exercise JSON escaping when the board is saved. The
// answers have 4 and 5 letters, which gives the longest count of 5 and the total of 9 expected
// below.
LevelItem TwoBlankLevel()
{
    LevelItem item;
    item.level = 12;
    item.chapter = 2;
    item.section = 3;
    item.name = "Time";
    item.sentence = "Lost **0** is \"never\" **1** again.";
    item.wordlist = {"time", "found"};
    return item;
}

TEST(WordBoard, InitCopiesTheLevelAndSeedsExtraWords)
{
    WordBoard board;
    // The extra words arrive as one string separated by semicolons. The leading, doubled and
    // trailing separators must not produce empty words.
    board.Init(TwoBlankLevel(), ";HOUSE;;TREE;");
    EXPECT_EQ(board.Level, 12);
    EXPECT_EQ(board.Chapter, 2);
    EXPECT_EQ(board.Section, 3);
    EXPECT_EQ(board.AllWords, (std::vector<std::string>{"time", "found"}));
    EXPECT_EQ(board.HintList, (std::vector<int>{0, 0}));
    EXPECT_EQ(board.ExtraWords, (std::vector<std::string>{"HOUSE", "TREE"}));
    EXPECT_TRUE(board.FoundedWords.empty());
    EXPECT_TRUE(board.PanLetters.empty());
    EXPECT_EQ(board.GetMaxLetterCount(), 5);
    EXPECT_EQ(board.GetAllWordsLetterCount(), 9);
}

TEST(WordBoard, LetterCountsAreCharactersNotBytes)
{
    LevelItem item;
    item.wordlist = {"sueño", "vida"};
    WordBoard board;
    // Counting bytes would give 6 and 10 here, because ñ takes two bytes in UTF-8.
    board.Init(item, "");
    EXPECT_EQ(board.GetMaxLetterCount(), 5);
    EXPECT_EQ(board.GetAllWordsLetterCount(), 9);
    // A board that was never given a level has no words, and its longest count must be 0.
    WordBoard empty;
    EXPECT_EQ(empty.GetMaxLetterCount(), 0);
}

TEST(WordBoard, RepeatedAnswerSharesTheFirstHint)
{
    LevelItem item;
    item.wordlist = {"change", "we", "change"};
    WordBoard board;
    board.Init(item, "");
    // The hint goes to the first entry equal to the word and is read back from there, so the
    // second "change" at index 2 keeps its 0.
    board.SetHint("change", 2);
    EXPECT_EQ(board.HintList, (std::vector<int>{2, 0, 0}));
    EXPECT_EQ(board.GetHint("change"), 2);
    board.SetHint("CHANGE", 4);  // exact comparison: no entry matches
    board.SetHint("other", 4);
    EXPECT_EQ(board.HintList, (std::vector<int>{2, 0, 0}));
    EXPECT_EQ(board.GetHint("other"), 0);
}

TEST(WordBoard, ARepeatedAnswerIsFoundAsOftenAsItWasLinkedInBlankOrder)
{
    struct Case {
        const char* Name;
        std::vector<std::string> Found;
        // One flag per blank, in the order of the word list.
        std::vector<bool> Want;  // for {"change", "we", "change", "sueño"}
    };
    // Each found word accounts for one blank, taken from the left, and finds beyond the number of
    // equal answers are ignored. Found words have to be in upper case already: the answer "change"
    // is matched by "CHANGE" but not by "change".
    const std::vector<Case> listCase{
        {"nothing found", {}, {false, false, false, false}},
        {"once marks the first blank only", {"CHANGE"}, {true, false, false, false}},
        {"twice marks both", {"CHANGE", "WE", "CHANGE"}, {true, true, true, false}},
        {"non-ASCII upper case matches", {"SUEÑO"}, {false, false, false, true}},
        {"a word found more often than it answers", {"CHANGE", "CHANGE", "CHANGE"}, {true, false, true, false}},
        {"words not among the answers", {"HOUSE", "change"}, {false, false, false, false}},
    };
    for (const Case& c : listCase) {
        LevelItem item;
        item.wordlist = {"change", "we", "change", "sueño"};
        WordBoard board;
        board.Init(item, "");
        board.FoundedWords = c.Found;
        EXPECT_EQ(board.FoundBlanks(), c.Want) << c.Name;
    }
}

TEST(SavedBoards, ExactSavedFormForASmallBoard)
{
    WordBoard board;
    board.Init(TwoBlankLevel(), "HOUSE;");
    board.SetHint("found", 1);
    board.FoundedWords = {"TIME"};
    board.PanLetters = {"F", "O", "U", "N", "D"};
    SavedLevelMap boards{{"12", board}};
    // The whole text is compared, so renaming a member, reordering members or adding whitespace
    // fails here. The hint set for "found" lands at index 1, hence [0,1].
    EXPECT_EQ(SaveBoardsToJson(boards),
              "{\"12\":{\"Level\":12,\"Chapter\":2,\"Section\":3,\"Name\":\"Time\","
              "\"Sentence\":\"Lost **0** is \\\"never\\\" **1** again.\",\"AllWords\":[\"time\",\"found\"],"
              "\"HintList\":[0,1],\"FoundedWords\":[\"TIME\"],\"PanLetters\":[\"F\",\"O\",\"U\",\"N\",\"D\"],"
              "\"ExtraWords\":[\"HOUSE\"]}}");
    EXPECT_EQ(SaveBoardsToJson({}), "{}");
}

TEST(SavedBoards, RoundTripKeepsEveryField)
{
    // The two boards differ on purpose: one has hints, found words, wheel letters and an extra
    // word, the other has accented text and empty lists.
    WordBoard a;
    a.Init(TwoBlankLevel(), "HOUSE;");
    a.SetHint("time", 3);
    a.FoundedWords = {"FOUND"};
    a.PanLetters = {"T", "I", "M", "E"};
    LevelItem spanish;
    spanish.level = 3;
    spanish.name = "Sabiduría";
    spanish.sentence = "Toda la **0** es **1**";
    spanish.wordlist = {"vida", "sueño"};
    WordBoard b;
    b.Init(spanish, "");
    const SavedLevelMap boards{{"12", a}, {"3", b}};

    const BoardsParseResult result = ParseBoardsFromJson(SaveBoardsToJson(boards));
    // A refused text holds no boards, so the test must stop here before it looks any of them up.
    ASSERT_TRUE(result.Ok) << result.Error;
    ASSERT_EQ(result.Boards.size(), 2u);
    for (const auto& [sKey, board] : boards) {
        const WordBoard& back = result.Boards.at(sKey);
        EXPECT_EQ(back.Level, board.Level);
        EXPECT_EQ(back.Chapter, board.Chapter);
        EXPECT_EQ(back.Section, board.Section);
        EXPECT_EQ(back.Name, board.Name);
        EXPECT_EQ(back.Sentence, board.Sentence);
        EXPECT_EQ(back.AllWords, board.AllWords);
        EXPECT_EQ(back.HintList, board.HintList);
        EXPECT_EQ(back.FoundedWords, board.FoundedWords);
        EXPECT_EQ(back.PanLetters, board.PanLetters);
        EXPECT_EQ(back.ExtraWords, board.ExtraWords);
    }
}

TEST(SavedBoards, MissingMembersLeaveDefaultsAndOrderDoesNotMatter)
{
    // FoundedWords comes before AllWords and Level comes last, so reading must not depend on the
    // order in which members were written.
    const BoardsParseResult result = ParseBoardsFromJson(
        "{ \"7\" : { \"FoundedWords\": [\"OAKS\"], \"AllWords\": [\"oaks\", \"fell\"], \"Level\": 7 } }");
    ASSERT_TRUE(result.Ok) << result.Error;
    const WordBoard& board = result.Boards.at("7");
    EXPECT_EQ(board.Level, 7);
    EXPECT_EQ(board.Chapter, 0);
    EXPECT_EQ(board.Name, "");
    EXPECT_EQ(board.FoundedWords, (std::vector<std::string>{"OAKS"}));
    // One hint count per answer, whatever the text held.
    EXPECT_EQ(board.HintList, (std::vector<int>{0, 0}));
    EXPECT_TRUE(board.ExtraWords.empty());
}

TEST(SavedBoards, HintCountsAreKeptWithinTheirWords)
{
    // Each count is limited to the range from 0 to its word's letters: 9 becomes 3 for "oak" and
    // -2 becomes 0. The third count is dropped because there are only two answers.
    const BoardsParseResult result =
        ParseBoardsFromJson("{\"1\":{\"AllWords\":[\"oak\",\"sueño\"],\"HintList\":[9,-2,4]}}");
    ASSERT_TRUE(result.Ok) << result.Error;
    EXPECT_EQ(result.Boards.at("1").HintList, (std::vector<int>{3, 0}));
}

struct ParseCase {
    const char* Text;
    bool Ok;
    // Number of boards expected back, which is 0 for a refused text even when some of its entries
    // were good.
    size_t Boards;
};

class SavedText : public testing::TestWithParam<ParseCase> {};

TEST_P(SavedText, IsReadOrRefusedAsAWhole)
{
    const BoardsParseResult result = ParseBoardsFromJson(GetParam().Text);
    EXPECT_EQ(result.Ok, GetParam().Ok) << GetParam().Text;
    EXPECT_EQ(result.Boards.size(), GetParam().Boards);
    // The error text is empty exactly when the parse succeeded, so callers can show it whenever Ok
    // is false.
    EXPECT_EQ(result.Error.empty(), GetParam().Ok);
}

// An empty text counts as having no saved boards and is not an error. In the case with "two" as a
// level, board "1" is valid but is discarded along with the bad one. The last level number does
// not fit a 32-bit int and must be refused, not wrapped.
INSTANTIATE_TEST_SUITE_P(Cases, SavedText,
                         testing::Values(ParseCase{"", true, 0}, ParseCase{"{}", true, 0},
                                         ParseCase{"{\"1\":{},\"2\":{}}", true, 2},
                                         ParseCase{"{\"1\":{\"Level\":1", false, 0},
                                         ParseCase{"not json", false, 0}, ParseCase{"[1,2]", false, 0},
                                         ParseCase{"{\"1\":5}", false, 0},
                                         ParseCase{"{\"1\":{},\"2\":{\"Level\":\"two\"}}", false, 0},
                                         ParseCase{"{\"1\":{\"AllWords\":[\"a\",3]}}", false, 0},
                                         ParseCase{"{\"1\":{\"HintList\":[1.5]}}", false, 0},
                                         ParseCase{"{\"1\":{\"Level\":99999999999}}", false, 0}));

TEST(SavedBoards, BrokenTextInAStringIsStillSaved)
{
    WordBoard board;
    // The byte C3 opens a two-byte UTF-8 character that never gets its second byte. Saving must
    // not throw, and the result must parse again. The name read back is not compared, so it may
    // differ from the original.
    board.Name = "bad \xC3";
    EXPECT_NO_THROW({
        const std::string sText = SaveBoardsToJson({{"1", board}});
        EXPECT_TRUE(ParseBoardsFromJson(sText).Ok);
    });
}

} // namespace
