// Content packs on top of the small content fixture (themes 1-2, levels 1-4, English):
// a pack joins only when the linter finds nothing new, a failing one changes nothing,
// and at start a failing pack is moved aside while the others join.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "content/ContentFixture.h"
#include "content/ContentLoader.h"
#include "content/ContentPack.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::HasSubstr;

// Builds one theme record with a single English name. The price and type are fixed because the
// tests here vary only the id and the name.
json ThemeJson(int nId, const std::string& sName)
{
    // The name list goes through json::array because nlohmann guesses from a brace list's shape
    // whether it is an object or an array. The explicit call keeps a list of one record an array.
    return {{"ThemeId", nId}, {"Type", "Coin"}, {"ThemePrice", 100},
            {"MultilingualNameList", json::array({{{"Type", "English"}, {"Name", sName}}})}};
}

// Builds one level record. The level number runs on through the whole game while the section
// starts again at 1 in each theme: levels 5 and 6 are sections 1 and 2 of theme 3, and level 7 is
// section 1 of theme 4. Marker **0** in the sentence stands for words[0].
json Level(int nLevel, int nTheme, int nSection, const std::string& sSentence, const std::vector<std::string>& words)
{
    return {{"level", nLevel}, {"chapter", nTheme}, {"section", nSection}, {"name", "Sea"},
            {"sentence", sSentence}, {"wordlist", words}, {"author", "Anonymous"}};
}

// Theme 3 with two levels after the fixture's four.
struct PackFiles {
    // One background for the one new theme. A case that drops the theme must empty this list too,
    // or the picture count is at fault as well.
    json Manifest = {{"LevelBgList", {"bg:3"}}};
    // An empty optional means that Write leaves the file out, which is different from writing an
    // empty list.
    std::optional<json> Themes = json{{"ThemeList", {ThemeJson(3, "Sea")}}};
    std::optional<json> Levels = json{{"levelArray",
                                       {Level(5, 3, 1, "The sea is **0** and deep.", {"wide"}),
                                        Level(6, 3, 2, "Calm **0** never made a skilled sailor.", {"seas"})}}};
    // Raw text, not JSON values, so that a file can be malformed. Write puts these down last, so
    // an entry named theme.json replaces the one made from Themes.
    std::map<std::string, std::string> Extra;  // more files, by name
};

// Gives each test its own directory and its own freshly loaded content, so packs that join in one
// test can't be seen by another.
class ContentPackTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        // Two random numbers in the name keep test processes that run at the same time out of each
        // other's directory.
        m_dir = fs::temp_directory_path() / ("inkling-pack-test-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(m_dir);
        ContentLoadResult r = LoadGameContent(AssembleContentFixture(""));
        // A fatal failure here makes googletest skip the test body, so no test runs on content
        // that was not loaded.
        ASSERT_TRUE(r.Ok()) << r.Error();
        m_content = r.TakeContent();
    }
    void TearDown() override
    {
        // With an error_code remove_all reports trouble instead of throwing, so a directory that
        // can't be deleted doesn't fail the test.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // Writes the pack's files and returns the directory, so that a call can stand as the argument
    // of Add.
    fs::path Write(const fs::path& dir, const PackFiles& files)
    {
        fs::create_directories(dir);
        // The stream is a temporary: it is flushed and closed at the end of the statement, so the
        // file is complete before a checker reads it.
        std::ofstream(dir / "pack.json") << files.Manifest.dump();
        if (files.Themes) std::ofstream(dir / "theme.json") << files.Themes->dump();
        if (files.Levels) std::ofstream(dir / "levels_en.json") << files.Levels->dump();
        for (const auto& [sName, sText] : files.Extra) std::ofstream(dir / sName) << sText;
        return dir;
    }
    // Counts the levels of the first language, the fixture's English. It reads m_content at each
    // call, so it shows what a checker has changed in place.
    size_t Levels() const { return m_content.LanguageAsset.CountryList[0].LevelWordData->levelArray.size(); }
    size_t Themes() const { return m_content.ThemeAsset.ThemeList.size(); }

    fs::path m_dir;
    GameContent m_content;
};

TEST_F(ContentPackTest, AGoodPackAddsItsThemeLevelsAndBackground)
{
    // The checker works on m_content itself; the expectations below look there for what Add
    // brought in.
    ContentPackChecker checker(m_content);
    // The braces make a default PackFiles: theme 3 with levels 5 and 6 and one background.
    EXPECT_THAT(checker.Add(Write(m_dir / "sea", {})), testing::IsEmpty());
    // Asserted, not expected, because the next line reads index 2.
    ASSERT_EQ(Themes(), 3u);
    EXPECT_EQ(m_content.ThemeAsset.ThemeList[2].ThemeName(CountryType::English), "Sea");
    ASSERT_EQ(Levels(), 6u);
    EXPECT_EQ(m_content.LanguageAsset.CountryList[0].LevelWordData->levelArray[5].wordlist[0], "seas");
    EXPECT_EQ(m_content.Settings.LevelBgList.back(), "bg:3");

    // The next pack continues from this one.
    PackFiles next;
    // Theme 4 and level 7 fit only if the checker counts the first pack: measured against the bare
    // fixture, which ends at theme 2 and level 4, both would leave a gap.
    next.Manifest = {{"LevelBgList", {"bg:4"}}};
    next.Themes = json{{"ThemeList", {ThemeJson(4, "Hills")}}};
    next.Levels = json{{"levelArray", {Level(7, 4, 1, "Over the **0** and far away.", {"hills"})}}};
    EXPECT_THAT(checker.Add(Write(m_dir / "hills", next)), testing::IsEmpty());
    EXPECT_EQ(Themes(), 4u);
    EXPECT_EQ(Levels(), 7u);
}

struct BadPack {
    // Also the pack's directory name, with which each of its fault lines must begin.
    const char* Name;
    // Changes the default pack, which the test above shows to be accepted, so a fault comes from
    // this change.
    std::function<void(PackFiles&)> Spoil;
    const char* Fault;  // a part of one fault line
};

TEST_F(ContentPackTest, APackThatFailsAnyCheckChangesNothing)
{
    const BadPack cases[] = {
        {"theme_gap", [](PackFiles& p) { (*p.Themes)["ThemeList"][0]["ThemeId"] = 4; }, "theme ids must run"},
        {"theme_again", [](PackFiles& p) { (*p.Themes)["ThemeList"][0]["ThemeId"] = 2; }, "theme ids must run"},
        {"level_gap", [](PackFiles& p) { (*p.Levels)["levelArray"][0]["level"] = 9; }, "level numbers must run"},
        {"no_background", [](PackFiles& p) { p.Manifest["LevelBgList"] = json::array(); }, "one background per theme"},
        {"blocked_word",
         [](PackFiles& p) { (*p.Levels)["levelArray"][0]["sentence"] = "A badword is **0** and deep."; },
         "uses the blocked word"},
        {"quotation_again",
         [](PackFiles& p) {
             (*p.Levels)["levelArray"][1]["sentence"] = "Little strokes fell great **0**.";
             (*p.Levels)["levelArray"][1]["wordlist"] = {"oaks"};
         },
         "duplicate quotation of level 2"},
        {"short_answer", [](PackFiles& p) { (*p.Levels)["levelArray"][0]["wordlist"] = {"ox"}; }, "shorter than 3"},
        {"no_name", [](PackFiles& p) { (*p.Themes)["ThemeList"][0]["MultilingualNameList"] = json::array(); },
         "no name in English"},
        {"levels_of_no_theme",
         [](PackFiles& p) {
             // The background goes with the theme, so the picture count still fits and the levels
             // of theme 3 are what is left without a record.
             p.Themes.reset();
             p.Manifest["LevelBgList"] = json::array();
         },
         "has no theme record"},
        {"unknown_member", [](PackFiles& p) { p.Manifest["Extra"] = 1; }, "unknown_member/pack.json"},
        {"bad_json", [](PackFiles& p) { p.Extra["theme.json"] = "{\"ThemeList\": ["; }, "bad_json/theme.json: not valid JSON"},
        {"other_file", [](PackFiles& p) { p.Extra["levels_xx.json"] = "{}"; }, "other_file/levels_xx.json: a pack holds only"},
        {"nothing",
         [](PackFiles& p) {
             // With the background list emptied as well, the only thing wrong is that the pack
             // brings nothing.
             p.Themes.reset();
             p.Levels.reset();
             p.Manifest["LevelBgList"] = json::array();
         },
         "nothing: adds no theme and no level"},
    };
    for (const BadPack& c : cases) {
        SCOPED_TRACE(c.Name);
        PackFiles files;
        c.Spoil(files);
        // Each case gets a new checker but the same m_content, so anything a refused pack left
        // behind would also upset the cases after it.
        ContentPackChecker checker(m_content);
        const std::vector<std::string> faults = checker.Add(Write(m_dir / c.Name, files));
        // Stops the whole test, since a pack without faults has joined and the later cases would
        // start from changed content.
        ASSERT_FALSE(faults.empty());
        // One change may break several rules: theme id 4 in theme_gap also leaves the levels
        // pointing at theme 3. So the wanted fault need only be among those reported.
        EXPECT_THAT(faults, testing::Contains(HasSubstr(c.Fault)));
        // rfind from position 0 can match only at the very start, so this is a test for a prefix.
        for (const std::string& sFault : faults) EXPECT_EQ(sFault.rfind(c.Name, 0), 0u) << "names the pack: " << sFault;
        EXPECT_EQ(Themes(), 2u);
        EXPECT_EQ(Levels(), 4u);
        EXPECT_EQ(m_content.Settings.LevelBgList.size(), 2u);
    }
}

TEST_F(ContentPackTest, AtStartAFailingPackIsSetAsideAndTheOthersJoin)
{
    const fs::path upd = m_dir / "upd";
    Write(upd / "packs" / "0001-sea", {});
    // The numbers continue correctly after the first pack; the fault is the two-letter answer
    // "ox".
    PackFiles bad;
    bad.Themes = json{{"ThemeList", {ThemeJson(4, "Broken")}}};
    bad.Levels = json{{"levelArray", {Level(7, 4, 1, "An **0** is here.", {"ox"})}}};
    bad.Manifest = {{"LevelBgList", {"bg:4"}}};
    Write(upd / "packs" / "0002-broken", bad);
    PackFiles hills;  // continues after the first pack, as if the broken one was never there
    hills.Manifest = {{"LevelBgList", {"bg:4"}}};
    hills.Themes = json{{"ThemeList", {ThemeJson(4, "Hills")}}};
    hills.Levels = json{{"levelArray", {Level(7, 4, 1, "Over the **0** and far away.", {"hills"})}}};
    Write(upd / "packs" / "0003-hills", hills);
    // A download of the first pack's files again, killed midway, left its part behind.
    std::ofstream(upd / "packs" / "0001-sea" / "theme.json.part") << "{\"Theme";
    // Still arriving: its pack.json comes last.
    fs::create_directories(upd / "packs" / "0004-later");
    std::ofstream(upd / "packs" / "0004-later" / "theme.json") << "{";

    const ContentPackReport report = AddContentPacks(m_content, upd);
    // The order counts: 0003-hills brings theme 4 and needs theme 3 from 0001-sea first. The
    // leftover theme.json.part doesn't spoil the first pack, though other_file above shows that a
    // stray name can be a fault.
    EXPECT_EQ(report.Added, (std::vector<std::string>{"0001-sea", "0003-hills"}));
    EXPECT_EQ(report.SetAside, (std::vector<std::string>{"0002-broken"}));
    EXPECT_EQ(Themes(), 4u);
    // Both the refused pack and the third one bring a theme 4, so the name tells which of them
    // joined.
    EXPECT_EQ(m_content.ThemeAsset.ThemeList[3].ThemeName(CountryType::English), "Hills");
    EXPECT_EQ(Levels(), 7u);
    EXPECT_FALSE(fs::exists(upd / "packs" / "0002-broken"));
    EXPECT_TRUE(fs::exists(upd / "packs-aside" / "0002-broken" / "levels_en.json")) << "kept, not deleted";
    std::ifstream in(upd / "packs-aside" / "0002-broken" / "faults.txt");
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string sFaults((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_THAT(sFaults, HasSubstr("shorter than 3"));
    EXPECT_TRUE(fs::exists(upd / "packs" / "0004-later" / "theme.json")) << "a pack still arriving is left alone";

    // The next start: the same packs join again and nothing more is moved.
    ContentLoadResult again = LoadGameContent(AssembleContentFixture(""));
    // Loaded afresh, as a new start would do; only the directories carry over from the first run.
    GameContent content = again.TakeContent();
    const ContentPackReport second = AddContentPacks(content, upd);
    EXPECT_EQ(second.Added, report.Added);
    // The refused pack was moved out of packs, so it is neither tried nor reported again.
    EXPECT_TRUE(second.SetAside.empty());
}

}  // namespace
