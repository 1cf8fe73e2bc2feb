#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/ContentTypes.h"
#include "content/Level.h"

struct MultilingualName {
    CountryType Type = CountryType::English;
    std::string Name;
};

struct Theme {
    int ThemeId = 0;
    std::vector<MultilingualName> MultilingualNameList;
    ThemeType Type = ThemeType::Coin;
    int ThemePrice = 0;  // coins for a Coin theme, videos for a Video theme

    // The name in the given language; empty when the theme has none for it.
    std::string ThemeName(CountryType current) const;
};

struct ThemeManager {
    std::vector<Theme> ThemeList;
};

// First theme whose ThemeId is nTheme, or nullptr.
const Theme* GetThemeItem(const ThemeManager& themes, int nTheme);

// Theme slots the browser shows: every listed theme plus one trailing slot,
// which is the first id without a record, without levels, or without a name.
int GetThemeCount(const ThemeManager& themes, const LevelManager& levels, CountryType current);

// Background of theme nTheme (1-based) from the per-theme picture list.
std::optional<std::string> GetThemeBg(const std::vector<std::string>& levelBgList, int nTheme);
