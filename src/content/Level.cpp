/*
 * Looks up levels and handles the blank markers in their sentences. CompleteSentence fills the
 * blanks with words, while SplitSentence and FindMarkers take the sentence apart. Those two share
 * ForEachPiece for cutting at spaces and MarkerAt for recognising a marker, so they agree on what
 * a piece and a marker are.
 */
#include "content/Level.h"

#include <cctype>

const LevelItem* GetLevelData(const LevelManager& levels, int nLevel)
{
    for (const LevelItem& item : levels.levelArray)
        if (item.level == nLevel) return &item;
    return nullptr;
}

const LevelItem* GetLevelData(const LevelManager& levels, int nTheme, int nSection)
{
    for (const LevelItem& item : levels.levelArray)
        if (item.chapter == nTheme && item.section == nSection) return &item;
    return nullptr;
}

int GetThemeLevelCount(const LevelManager& levels, int nTheme)
{
    int nCount = 0;
    for (const LevelItem& item : levels.levelArray)
        if (item.chapter == nTheme) ++nCount;
    return nCount;
}

std::string BlankMarker(int nIndex)
{
    return "**" + std::to_string(nIndex) + "**";
}

std::string CompleteSentence(const LevelItem& item)
{
    return CompleteSentence(item.sentence, item.wordlist);
}

std::string CompleteSentence(std::string_view sSentence, const std::vector<std::string>& wordlist)
{
    std::string sText(sSentence);
    // "**0** is **1**" with "Time" and "money" becomes "Time is money". A word without a marker is
    // skipped, and a marker beyond the list stays in the text.
    for (size_t i = 0; i < wordlist.size(); ++i) {
        const std::string sMarker = BlankMarker(static_cast<int>(i));
        const size_t nPos = sText.find(sMarker);
        if (nPos != std::string::npos) sText.replace(nPos, sMarker.size(), wordlist[i]);
    }
    return sText;
}

namespace {

// A marker at sText[nPos]: sets nIndex and nLength and returns true.
bool MarkerAt(std::string_view sText, size_t nPos, int& nIndex, size_t& nLength)
{
    if (sText.compare(nPos, 2, "**") != 0) return false;
    size_t i = nPos + 2;
    const size_t nDigits = i;
    long nValue = 0;
    while (i < sText.size() && std::isdigit(static_cast<unsigned char>(sText[i]))) {
        nValue = nValue * 10 + (sText[i] - '0');
        // Stopping here keeps a long run of digits from overflowing nValue.
        if (nValue > 100000) return false;
        ++i;
    }
    const size_t nCount = i - nDigits;
    // "**0**" passes but "**07**" does not, so each index has one spelling, the one BlankMarker
    // writes.
    if (nCount == 0 || (nCount > 1 && sText[nDigits] == '0')) return false;
    if (sText.compare(i, 2, "**") != 0) return false;
    nIndex = static_cast<int>(nValue);
    // For "**12**" at position 5, i is now 9 and the length 6.
    nLength = i + 2 - nPos;
    return true;
}

// Calls f with each run of characters between spaces. Only ' ' separates, so a tab stays inside
// its piece. The views point into sSentence, so f must copy what it keeps.
template <typename F>
void ForEachPiece(std::string_view sSentence, F&& f)
{
    size_t i = 0;
    while (i < sSentence.size()) {
        while (i < sSentence.size() && sSentence[i] == ' ') ++i;
        const size_t nStart = i;
        while (i < sSentence.size() && sSentence[i] != ' ') ++i;
        if (i > nStart) f(sSentence.substr(nStart, i - nStart));
    }
}

} // namespace

std::vector<SentencePiece> SplitSentence(std::string_view sSentence)
{
    std::vector<SentencePiece> list;
    ForEachPiece(sSentence, [&](std::string_view sPiece) {
        for (size_t p = 0; p < sPiece.size(); ++p) {
            int nIndex = 0;
            size_t nLength = 0;
            if (!MarkerAt(sPiece, p, nIndex, nLength)) continue;
            if (p > 0) list.push_back({std::string(sPiece.substr(0, p)), -1});
            list.push_back({std::string(), nIndex});
            if (p + nLength < sPiece.size()) list.push_back({std::string(sPiece.substr(p + nLength)), -1});
            // Leaves the lambda, not SplitSentence: the rest of this piece is already stored as
            // plain text, and the next piece follows.
            return;
        }
        list.push_back({std::string(sPiece), -1});
    });
    return list;
}

std::vector<MarkerHit> FindMarkers(std::string_view sSentence)
{
    std::vector<MarkerHit> list;
    int nPiece = 0;
    ForEachPiece(sSentence, [&](std::string_view sPiece) {
        for (size_t p = 0; p < sPiece.size();) {
            int nIndex = 0;
            size_t nLength = 0;
            if (MarkerAt(sPiece, p, nIndex, nLength)) {
                list.push_back({nIndex, nPiece});
                // Jumping past the marker keeps its closing stars from opening another: "**1**2**"
                // holds marker 1, not also marker 2.
                p += nLength;
            } else {
                ++p;
            }
        }
        // Pieces without a marker count too, so Piece is a position among all pieces.
        ++nPiece;
    });
    return list;
}
