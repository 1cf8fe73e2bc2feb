// A content pack on top of the small content set: the first byte picks one of the
// pack's files (pack.json, theme.json, levels_en.json), the rest replaces it. Adding
// the pack either names its faults and leaves the content as it was, or the content
// with the pack is as clean for the linter as it was without it and has grown.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <spdlog/spdlog.h>

#include "FuzzScratch.h"
#include "content/ContentLint.h"
#include "content/ContentLoader.h"
#include "content/ContentPack.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kFiles = {"pack.json", "theme.json", "levels_en.json"};

// A pack that passes: theme 3 with two levels after the content set's themes 1-2 and levels 1-4.
const char* const kGood[] = {
    R"({"LevelBgList":["bg:3"]})",
    R"({"ThemeList":[{"ThemeId":3,"Type":"Coin","ThemePrice":100,"MultilingualNameList":[{"Type":"English","Name":"Sea"}]}]})",
    R"({"levelArray":[{"level":5,"chapter":3,"section":1,"name":"Sea","sentence":"The sea is **0** and deep.","wordlist":["wide"],"author":"A"},)"
    R"({"level":6,"chapter":3,"section":2,"name":"Sea","sentence":"Calm **0** never made a **1** sailor.","wordlist":["seas","skilled"],"author":"A"}]})",
};

struct World {
    fs::path Pack;
    GameContent Base;
    size_t BaseLevels = 0, BaseThemes = 0, BaseFaults = 0;
    World()
    {
        spdlog::set_level(spdlog::level::off);
        Pack = ScratchDir("pack") / "pack";
        fs::create_directories(Pack);
        ContentLoadResult r = LoadGameContent(INKLING_FIXTURES_DIR "/content/base");
        if (!r.Ok()) std::abort();
        Base = r.TakeContent();
        BaseLevels = Base.LanguageAsset.CountryList[0].LevelWordData->levelArray.size();
        BaseThemes = Base.ThemeAsset.ThemeList.size();
        BaseFaults = LintContent(Base).size();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World w;
    if (size == 0) return 0;
    const size_t n = data[0] % kFiles.size();
    for (size_t i = 0; i < kFiles.size(); ++i) {
        std::ofstream out(w.Pack / kFiles[i], std::ios::binary | std::ios::trunc);
        if (i == n) out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
        else out << kGood[i];
    }
    GameContent content = w.Base;
    ContentPackChecker checker(content);
    const std::vector<std::string> faults = checker.Add(w.Pack);
    const size_t nLevels = content.LanguageAsset.CountryList[0].LevelWordData->levelArray.size();
    const size_t nThemes = content.ThemeAsset.ThemeList.size();
    if (!faults.empty()) {
        for (const std::string& s : faults)
            if (s.rfind("pack", 0) != 0) std::abort();  // every fault names the pack
        if (nLevels != w.BaseLevels || nThemes != w.BaseThemes) std::abort();  // and nothing changed
        return 0;
    }
    if (nLevels + nThemes <= w.BaseLevels + w.BaseThemes) std::abort();
    if (LintContent(content).size() != w.BaseFaults) std::abort();
    return 0;
}
