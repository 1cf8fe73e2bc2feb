#pragma once
// The texts and the levels read straight from their text, without building a JSON tree
// first: they are the largest files a start reads before its first frame. Each reader
// knows only the usual form of its file; anything else (a fault, or a form that is valid
// but unusual, such as a repeated member or a \u escape) gives nullopt, and the caller
// reads the file through the tree, which gives the same records or names the fault.
#include <optional>
#include <string_view>

#include "content/Language.h"
#include "content/Level.h"

std::optional<TextConfig> QuickReadTexts(std::string_view sText);
std::optional<LevelManager> QuickReadLevels(std::string_view sText);
