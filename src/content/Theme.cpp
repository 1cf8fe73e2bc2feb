/*
 * Finds themes by id in the loaded list, gives their names by language, and combines theme and
 * level data to count theme slots; the background lookup goes by position instead of by id.
 */
#include "content/Theme.h"

std::string Theme::ThemeName(CountryType current) const
{
    for (const MultilingualName& name : MultilingualNameList)
        if (name.Type == current) return name.Name;
    return std::string();
}

const Theme* GetThemeItem(const ThemeManager& themes, int nTheme)
{
    for (const Theme& theme : themes.ThemeList)
        if (theme.ThemeId == nTheme) return &theme;
    return nullptr;
}

int GetThemeCount(const ThemeManager& themes, const LevelManager& levels, CountryType current)
{
    auto bPlayable = [&](int nTheme) {
        return GetThemeItem(themes, nTheme) != nullptr && GetThemeLevelCount(levels, nTheme) > 0;
    };
    // Ids are walked up from 1, so a gap ends the count: with playable, named themes 1, 2 and 4
    // the result is 3.
    if (!bPlayable(1)) return 1;
    int t = 1;
    while (!GetThemeItem(themes, t)->ThemeName(current).empty()) {
        ++t;
        if (!bPlayable(t)) break;
    }
    return t;
}

std::optional<std::string> GetThemeBg(const std::vector<std::string>& levelBgList, int nTheme)
{
    if (nTheme < 1 || nTheme > static_cast<int>(levelBgList.size())) return std::nullopt;
    return levelBgList[static_cast<size_t>(nTheme - 1)];
}
