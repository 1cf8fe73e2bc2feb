#pragma once

#include <string>
#include <vector>

#include "content/GameContent.h"

// Every rule the game's logic relies on, plus our own quality rules. Each fault
// is one line: "<file>: <place>: <rule>", e.g. "content/levels_en.json: level 4: ...".
// Without the word lists (extra words, quiz questions), which a content pack never
// changes and which cost most of the time, the check a pack gets at every start.
enum class LintScope { All, WithoutWordLists };
std::vector<std::string> LintContent(const GameContent& content, LintScope scope = LintScope::All);

// What an author should look at but may keep, in the same form: an answer whose letters
// also spell another word of the extra-word list, which the player may find first and
// which may fit the sentence as well.
std::vector<std::string> LintWarnings(const GameContent& content);

// Counts of the content as one JSON object on one line.
std::string ContentSummaryJson(const GameContent& content);
