#pragma once

#include <string>
#include <vector>

#include "content/GameContent.h"

// Every rule the game's logic relies on, plus our own quality rules. Each fault
// is one line: "<file>: <place>: <rule>", e.g. "content/levels_en.json: level 4: ...".
std::vector<std::string> LintContent(const GameContent& content);

// Counts of the content as one JSON object on one line.
std::string ContentSummaryJson(const GameContent& content);
