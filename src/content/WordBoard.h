#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/Level.h"

// The state of one level in play. Field order is the order of the saved form.
struct WordBoard {
    int Level = 0;
    int Chapter = 0;
    int Section = 0;
    std::string Name;
    std::string Sentence;
    std::vector<std::string> AllWords;
    std::vector<int> HintList;              // letters revealed per entry of AllWords
    std::vector<std::string> FoundedWords;  // upper case, in the order found
    std::vector<std::string> PanLetters;    // wheel letters of the chosen blank
    std::vector<std::string> ExtraWords;    // upper case, not yet paid out

    // Fills a new board from a level; sCurrentExtra is the stored extra-word
    // text ("WORD;WORD;"), whose non-empty pieces seed ExtraWords.
    void Init(const LevelItem& item, std::string_view sCurrentExtra);

    // Letters (UTF-8 characters) of the longest answer; 0 without answers.
    int GetMaxLetterCount() const;
    // Letters of all answers together.
    int GetAllWordsLetterCount() const;
    // Sets the hint count of the first answer equal to sWord; no match, no change.
    void SetHint(std::string_view sWord, int nHint);
    // Hint count of the first answer equal to sWord; 0 when none.
    int GetHint(std::string_view sWord) const;
    // For each entry of AllWords, whether it is found: a word found n times marks
    // its first n blanks, in blank order, so a repeated answer is found only as often
    // as it was linked.
    std::vector<bool> FoundBlanks() const;
};

// Empty when a saved board can be played as level nLevel: its number, answers that
// each have a blank in the sentence and a hint count within their length, and wheel
// letters (if any) that spell an answer not yet found. Otherwise why not.
std::string BoardMisfit(const WordBoard& board, int nLevel);

// Saved boards by level number in decimal.
using SavedLevelMap = std::map<std::string, WordBoard>;

// The saved form: one JSON object without white space, a member per board.
std::string SaveBoardsToJson(const SavedLevelMap& boards);

struct BoardsParseResult {
    bool Ok = false;
    SavedLevelMap Boards;  // empty unless Ok
    std::string Error;     // why the text was refused
};

// Reads the saved form back. Empty text is an empty dictionary. Text that is
// not a saved form is refused as a whole (Ok false), so the caller can keep it
// aside instead of overwriting it. Never throws.
BoardsParseResult ParseBoardsFromJson(std::string_view sText);
