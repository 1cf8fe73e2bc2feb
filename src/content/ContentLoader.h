#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "content/GameContent.h"

// Either complete content or one message that names the file, the place in it
// and the problem. There is no way to reach half-loaded content.
class ContentLoadResult {
public:
    static ContentLoadResult Success(GameContent content);
    static ContentLoadResult Failure(std::string sError);

    bool Ok() const { return std::holds_alternative<GameContent>(m_value); }
    // Precondition: Ok().
    const GameContent& Content() const;
    GameContent TakeContent();
    // Empty when Ok().
    const std::string& Error() const;

private:
    explicit ContentLoadResult(std::variant<std::string, GameContent> value) : m_value(std::move(value)) {}
    std::variant<std::string, GameContent> m_value;
};

// The folder the build ships its assets in.
std::filesystem::path DefaultAssetsDir();

// The file under the assets folder that holds a shared resource
// ("Assets/Theme", "Assets/Language", "Assets/Text", "Assets/Image"); empty for others.
std::string ContentFileForResource(std::string_view sResource);

// When LoadGameContent reads each language's levels, extra words and quizzes.
enum class CountryAssets {
    Now,         // all of them, before it returns
    WhenNeeded,  // each language's on its first EnsureCountryContent; the names are checked now
};

// Reads every content file under assetsDir/content: the shared resources, settings,
// the blocklist, the language records and (as `when` says) each language's assets.
ContentLoadResult LoadGameContent(const std::filesystem::path& assetsDir, CountryAssets when = CountryAssets::Now);

// Reads the assets of a language loaded with CountryAssets::WhenNeeded, once. Returns
// empty when they are in place, else the message LoadGameContent would have given for
// them; the language then stays unread, and the next call tries again. Main thread only.
std::string EnsureCountryContent(const Country& country);
// Reads only the levels of such a language, once (the rest waits for EnsureCountryContent);
// empty when they are in place, else the loader's message. Main thread only.
std::string EnsureCountryLevels(const Country& country);
// EnsureCountryContent for each language in turn; the first message, or empty.
std::string EnsureAllCountryContent(const GameContent& content);

// Reads one language's levels, extra words and quiz lists into country, whose
// file names are set. Returns the error message, or empty on success; on error
// country is left unchanged.
std::string LoadCountryContent(const std::filesystem::path& assetsDir, Country& country);

// A content pack: a folder of new themes and levels that continues the content.
// It holds pack.json ({"LevelBgList": [one background per new theme]}), optionally
// theme.json (new themes, in the format of content/theme.json) and, per language,
// a levels file named as that language's levels file (new levels). Appends them to
// content and returns empty, or returns the message naming the pack's file, the place
// and the problem, with content left as it was. Whether the result is playable is the
// linter's to say.
std::string AddContentPack(GameContent& content, const std::filesystem::path& packDir);
