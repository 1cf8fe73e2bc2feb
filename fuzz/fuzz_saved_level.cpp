// The saved-level text: whatever parses writes back to a text that parses to the same
// boards and writes back the same again; checking a board never fails on its values.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "content/WordBoard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view sText(reinterpret_cast<const char*>(data), size);
    const BoardsParseResult first = ParseBoardsFromJson(sText);
    if (!first.Ok) return 0;
    const std::string sSaved = SaveBoardsToJson(first.Boards);
    const BoardsParseResult again = ParseBoardsFromJson(sSaved);
    if (!again.Ok) std::abort();                                  // our own text refused
    if (SaveBoardsToJson(again.Boards) != sSaved) std::abort();  // not a fixed point
    for (const auto& [sKey, board] : first.Boards) {
        (void)BoardMisfit(board, board.Level);
        (void)board.FoundBlanks();
        (void)board.GetMaxLetterCount();
        (void)board.GetAllWordsLetterCount();
    }
    return 0;
}
