/*
 * Fills a level's board from level data, tracks hints and found answers, judges whether a board
 * can be played, and converts boards to and from JSON. AllWords and HintList are parallel lists,
 * and a blank's number is its index in both. Found words are kept apart in upper case and matched
 * back to blanks by count. Loading corrects hint counts but refuses wrong types; whether a loaded
 * board suits a given level is a separate test, made by BoardMisfit.
 */
#include "content/WordBoard.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "content/Utf8.h"

void WordBoard::Init(const LevelItem& item, std::string_view sCurrentExtra)
{
    Level = item.level;
    Chapter = item.chapter;
    Section = item.section;
    Name = item.name;
    Sentence = item.sentence;
    // Words are appended, so the board must be new; each gets a zero hint count at the same index.
    for (const std::string& sWord : item.wordlist) {
        AllWords.push_back(sWord);
        HintList.push_back(0);
    }
    size_t nStart = 0;
    while (nStart <= sCurrentExtra.size()) {
        size_t nEnd = sCurrentExtra.find(';', nStart);
        // The end of the text closes the last piece, so it needs no semicolon. \"A;B;\" gives A, B
        // and an empty piece, which is skipped; nStart then becomes 5 and the loop ends.
        if (nEnd == std::string_view::npos) nEnd = sCurrentExtra.size();
        if (nEnd > nStart) ExtraWords.emplace_back(sCurrentExtra.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
}

int WordBoard::GetMaxLetterCount() const
{
    int nMax = 0;
    for (const std::string& sWord : AllWords) nMax = std::max(nMax, Utf8Length(sWord));
    return nMax;
}

int WordBoard::GetAllWordsLetterCount() const
{
    int nSum = 0;
    for (const std::string& sWord : AllWords) nSum += Utf8Length(sWord);
    return nSum;
}

void WordBoard::SetHint(std::string_view sWord, int nHint)
{
    // The exact text is compared, so case matters here, unlike in FoundBlanks. With a repeated
    // answer only the first entry's count can be set or read.
    for (size_t i = 0; i < AllWords.size() && i < HintList.size(); ++i) {
        if (AllWords[i] == sWord) {
            HintList[i] = nHint;
            return;
        }
    }
}

int WordBoard::GetHint(std::string_view sWord) const
{
    for (size_t i = 0; i < AllWords.size() && i < HintList.size(); ++i)
        if (AllWords[i] == sWord) return HintList[i];
    return 0;
}

std::vector<bool> WordBoard::FoundBlanks() const
{
    // Each found word is a credit that one blank uses up. With answers be, to, be and one found
    // BE, the result is true, false, false; a second BE marks the last blank too.
    std::map<std::string, int> mapLeft;
    for (const std::string& sWord : FoundedWords) ++mapLeft[sWord];
    std::vector<bool> listFound(AllWords.size(), false);
    for (size_t i = 0; i < AllWords.size(); ++i) {
        auto it = mapLeft.find(ToUpperLetters(AllWords[i]));
        if (it == mapLeft.end() || it->second == 0) continue;
        --it->second;
        listFound[i] = true;
    }
    return listFound;
}

std::string BoardMisfit(const WordBoard& board, int nLevel)
{
    if (board.Level != nLevel) return "it is the board of level " + std::to_string(board.Level);
    if (board.AllWords.empty()) return "it has no answers";
    // Must come before the loop, which reads HintList by the index of AllWords.
    if (board.HintList.size() != board.AllWords.size()) return "it has no hint count per answer";
    std::vector<std::string> listUpper;
    for (size_t i = 0; i < board.AllWords.size(); ++i) {
        if (board.AllWords[i].empty()) return "answer " + std::to_string(i) + " is empty";
        if (board.Sentence.find(BlankMarker(static_cast<int>(i))) == std::string::npos)
            return "its sentence has no blank " + std::to_string(i);
        listUpper.push_back(ToUpperLetters(board.AllWords[i]));
        if (board.HintList[i] < 0 || board.HintList[i] > Utf8Length(board.AllWords[i]))
            return "hint count " + std::to_string(board.HintList[i]) + " does not fit \"" + board.AllWords[i] + "\"";
    }
    if (board.PanLetters.empty()) return "";
    // The wheel must be able to spell a blank that is still open, or that blank stays open.
    std::vector<std::string> listWheel = board.PanLetters;
    // Sorting both sides compares letters without regard to order but with repeats counted: wheel
    // T, A, C matches CAT and not CATT.
    std::sort(listWheel.begin(), listWheel.end());
    bool bOpen = false;
    const std::vector<bool> listFound = board.FoundBlanks();
    for (size_t i = 0; i < listUpper.size(); ++i) {
        if (listFound[i]) continue;
        bOpen = true;
        std::vector<std::string> listLetters = WheelLetters(listUpper[i]);
        std::sort(listLetters.begin(), listLetters.end());
        if (listLetters == listWheel) return "";
    }
    // With every answer found the wheel is not used again.
    return bOpen ? "its wheel letters spell no answer left to find" : "";
}

namespace {

using ojson = nlohmann::ordered_json;
using nlohmann::json;

ojson BoardToJson(const WordBoard& board)
{
    // The ordered type keeps insertion order, so these assignments fix the order in the saved
    // text. The keys must match those in BoardFromJson, where a missing key is silently read as 0
    // or empty.
    ojson j = ojson::object();
    j["Level"] = board.Level;
    j["Chapter"] = board.Chapter;
    j["Section"] = board.Section;
    j["Name"] = board.Name;
    j["Sentence"] = board.Sentence;
    j["AllWords"] = board.AllWords;
    j["HintList"] = board.HintList;
    j["FoundedWords"] = board.FoundedWords;
    j["PanLetters"] = board.PanLetters;
    j["ExtraWords"] = board.ExtraWords;
    return j;
}

// Thrown by the readers below with the path of the refused value, and turned into the result's
// Error by ParseBoardsFromJson.
struct BadBoard {
    std::string Message;
};

int ReadInt(const json& j, const char* sKey, const std::string& sPlace)
{
    const auto it = j.find(sKey);
    if (it == j.end()) return 0;
    if (!it->is_number_integer()) throw BadBoard{sPlace + "/" + sKey + ": expected an integer"};
    // Read wide first, so that 3000000000 is refused instead of being cut down to an int.
    const auto nValue = it->get<long long>();
    if (nValue < INT32_MIN || nValue > INT32_MAX) throw BadBoard{sPlace + "/" + sKey + ": integer out of range"};
    return static_cast<int>(nValue);
}

std::string ReadString(const json& j, const char* sKey, const std::string& sPlace)
{
    const auto it = j.find(sKey);
    if (it == j.end()) return std::string();
    if (!it->is_string()) throw BadBoard{sPlace + "/" + sKey + ": expected a string"};
    return it->get<std::string>();
}

std::vector<std::string> ReadStrings(const json& j, const char* sKey, const std::string& sPlace)
{
    std::vector<std::string> list;
    const auto it = j.find(sKey);
    if (it == j.end()) return list;
    if (!it->is_array()) throw BadBoard{sPlace + "/" + sKey + ": expected an array of strings"};
    for (const json& e : *it) {
        if (!e.is_string()) throw BadBoard{sPlace + "/" + sKey + ": expected an array of strings"};
        list.push_back(e.get<std::string>());
    }
    return list;
}

// sPlace is the path so far and the readers add the key, giving errors such as "saved levels:
// /12/Level: expected an integer".
WordBoard BoardFromJson(const json& j, const std::string& sPlace)
{
    if (!j.is_object()) throw BadBoard{sPlace + ": expected an object"};
    WordBoard board;
    board.Level = ReadInt(j, "Level", sPlace);
    board.Chapter = ReadInt(j, "Chapter", sPlace);
    board.Section = ReadInt(j, "Section", sPlace);
    board.Name = ReadString(j, "Name", sPlace);
    board.Sentence = ReadString(j, "Sentence", sPlace);
    board.AllWords = ReadStrings(j, "AllWords", sPlace);
    if (const auto it = j.find("HintList"); it != j.end()) {
        if (!it->is_array()) throw BadBoard{sPlace + "/HintList: expected an array of integers"};
        for (const json& e : *it) {
            if (!e.is_number_integer()) throw BadBoard{sPlace + "/HintList: expected an array of integers"};
            // Clamped before the cast to int; unlike in ReadInt, an out-of-range count is
            // corrected instead of refusing the whole text.
            board.HintList.push_back(static_cast<int>(std::clamp<long long>(e.get<long long>(), 0, INT32_MAX)));
        }
    }
    board.FoundedWords = ReadStrings(j, "FoundedWords", sPlace);
    board.PanLetters = ReadStrings(j, "PanLetters", sPlace);
    board.ExtraWords = ReadStrings(j, "ExtraWords", sPlace);
    // The blanks index HintList by answer: one entry per answer, never more
    // letters than the answer has, whatever the stored text says.
    board.HintList.resize(board.AllWords.size(), 0);
    // A stored 9 for the answer cat becomes 3, which passes the range test in BoardMisfit.
    for (size_t i = 0; i < board.AllWords.size(); ++i)
        board.HintList[i] = std::clamp(board.HintList[i], 0, Utf8Length(board.AllWords[i]));
    return board;
}

} // namespace

std::string SaveBoardsToJson(const SavedLevelMap& boards)
{
    ojson root = ojson::object();
    for (const auto& [sKey, board] : boards) root[sKey] = BoardToJson(board);
    // Replace broken UTF-8 rather than throw: a saved game must always be written.
    return root.dump(-1, ' ', false, ojson::error_handler_t::replace);
}

BoardsParseResult ParseBoardsFromJson(std::string_view sText)
{
    BoardsParseResult result;
    if (sText.empty()) {
        result.Ok = true;
        return result;
    }
    // With exceptions turned off, bad syntax gives a discarded value, which is tested next.
    const json root = json::parse(sText.begin(), sText.end(), nullptr, false);
    if (root.is_discarded()) {
        result.Error = "saved levels: not valid JSON";
        return result;
    }
    if (!root.is_object()) {
        result.Error = "saved levels: expected a JSON object";
        return result;
    }
    try {
        // Filled apart from the result and moved only after the last board has been read, so one
        // bad board leaves result.Boards empty.
        SavedLevelMap boards;
        for (const auto& [sKey, value] : root.items()) boards[sKey] = BoardFromJson(value, "saved levels: /" + sKey);
        result.Boards = std::move(boards);
        result.Ok = true;
    } catch (const BadBoard& e) {
        // BadBoard does not derive from std::exception, so it needs a handler of its own.
        result.Error = e.Message;
    } catch (const std::exception& e) {
        result.Error = std::string("saved levels: ") + e.what();
    }
    return result;
}
