#pragma once

#include <string>
#include <string_view>
#include <vector>

// One level: a quotation with blank markers "**i**" standing for wordlist[i].
struct LevelItem {
    int level = 0;
    int chapter = 0;
    int section = 0;
    std::string name;
    std::string sentence;
    std::vector<std::string> wordlist;
    std::string author;
};

struct LevelManager {
    std::vector<LevelItem> levelArray;
};

// First level numbered nLevel, or nullptr.
const LevelItem* GetLevelData(const LevelManager& levels, int nLevel);
// First level of theme nTheme at position nSection, or nullptr.
const LevelItem* GetLevelData(const LevelManager& levels, int nTheme, int nSection);
int GetThemeLevelCount(const LevelManager& levels, int nTheme);

// The text of the marker of blank nIndex: "**" + index + "**".
std::string BlankMarker(int nIndex);

// The sentence with every marker i replaced by wordlist[i].
std::string CompleteSentence(const LevelItem& item);
std::string CompleteSentence(std::string_view sSentence, const std::vector<std::string>& wordlist);

// One word of the sentence as the sentence region lays it out: plain text, or a blank.
struct SentencePiece {
    std::string Text;     // the plain text; empty for a blank
    int BlankIndex = -1;  // index into wordlist, or -1 for plain text
    bool IsBlank() const { return BlankIndex >= 0; }
};

// Splits the sentence at spaces (runs of spaces give no empty piece) and each
// space-separated piece around its first marker: "(**2**)," gives "(", blank 2, "),".
std::vector<SentencePiece> SplitSentence(std::string_view sSentence);

// A marker found in a sentence, with the space-separated piece it stands in.
struct MarkerHit {
    int Index = 0;
    int Piece = 0;  // 0-based index of the space-separated piece
};

// Every well-formed marker "**<digits>**" (no leading zeros) in reading order.
std::vector<MarkerHit> FindMarkers(std::string_view sSentence);
