// Content packs through the service: publishing checks a pack against the game's
// content and the packs before it and offers it as the next resource version; an
// install downloads it with the resource update and adds it at its next start, or
// sets it aside when it fails the linter there.
#include <gmock/gmock.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "CloudTestSupport.h"
#include "TestApp.h"
#include "cloud/PackPublish.h"
#include "content/ContentFixture.h"
#include "content/ContentLoader.h"
#include "content/ContentPack.h"
#include "platform/Prefs.h"
#include "services/SdkManager.h"

namespace ink::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The name list is built with json::array because nlohmann reads a braced list made up of
// string-and-value pairs as an object.
json ThemeJson(int nId, const std::string& sName)
{
    return {{"ThemeId", nId}, {"Type", "Coin"}, {"ThemePrice", 100},
            {"MultilingualNameList", json::array({{{"Type", "English"}, {"Name", sName}}})}};
}

json Level(int nLevel, int nTheme, int nSection, const std::string& sSentence, const std::string& sWord)
{
    return {{"level", nLevel},       {"chapter", nTheme},          {"section", nSection}, {"name", "Pack"},
            {"sentence", sSentence}, {"wordlist", {sWord}}, {"author", "Anonymous"}};
}

// A pack of one theme with one level, after the fixture's themes 1-2 and levels 1-4
// (and after nBefore such packs).
fs::path WritePack(const fs::path& dir, int nBefore, const std::string& sWord = "")
{
    // Numbers must follow on from what is already there: nBefore 0 gives theme 3 and level 5,
    // nBefore 1 gives theme 4 and level 6.
    const int nTheme = 3 + nBefore;
    fs::create_directories(dir);
    // Each stream is a temporary, so the file is flushed and closed at the end of its statement,
    // before a caller publishes or copies the folder.
    std::ofstream(dir / "pack.json") << json{{"LevelBgList", {"bg:" + std::to_string(nTheme)}}}.dump();
    // The theme takes the folder's name, so a pack written to authored/sea shows up in the loaded
    // game as a theme called "sea".
    std::ofstream(dir / "theme.json") << json{{"ThemeList", {ThemeJson(nTheme, dir.filename().string())}}}.dump();
    // By default the answer goes round by nBefore % 3 (0 is "wide", 1 is "hills"), so neighbouring
    // packs differ. A caller passes a word of its own to make a pack the linter refuses.
    const std::string sAnswer = sWord.empty() ? std::vector<std::string>{"wide", "hills", "stone"}[nBefore % 3] : sWord;
    std::ofstream(dir / "levels_en.json")
        << json{{"levelArray", {Level(5 + nBefore, nTheme, 1, "Pack " + std::to_string(nBefore) + " is **0** here.", sAnswer)}}}
               .dump();
    return dir;
}

// Keeps the authored packs, the configuration and the published storage under one scratch folder,
// which goes away with the ScratchStore. Publish hands over the same storage and configuration
// each time, so a later call in a test builds on the earlier ones.
class ContentPackService : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pScratch = std::make_unique<ScratchStore>(StoreKind::Sqlite);
        m_assets = AssembleContentFixture("");
        // Gives the configuration a value that has nothing to do with packs, so a test can see
        // whether publishing keeps it.
        std::ofstream(Config()) << json{{"APP_CFG_DB_OPEN", true}}.dump();
    }
    // The facade is a single object for the whole process, so its state would otherwise reach the
    // next test.
    void TearDown() override { SdkManager::instance().Reset(); }
    fs::path Config() const { return m_pScratch->Dir() / "config.json"; }
    fs::path Storage() const { return m_pScratch->Dir() / "storage"; }
    fs::path Authored(const std::string& sName) const { return m_pScratch->Dir() / "authored" / sName; }
    cloud::PublishPackResult Publish(const fs::path& pack) { return cloud::PublishContentPack({pack, Storage(), Config(), m_assets}); }
    // Parsed twice because the configuration holds the update description as a string of JSON, not
    // as a nested object.
    json ResUpd() const { return json::parse(json::parse(ReadFileText(Config()))["APP_CFG_RES_UPD"].get<std::string>()); }

    std::unique_ptr<ScratchStore> m_pScratch;
    fs::path m_assets;
};

// Publishes one good pack, tries refused ones, then publishes another, to show that a refusal
// leaves no trace and uses up no number.
TEST_F(ContentPackService, PublishingChecksEachPackAndOffersEveryPackSoFar)
{
    const cloud::PublishPackResult first = Publish(WritePack(Authored("sea"), 0));
    ASSERT_TRUE(first.Ok) << testing::PrintToString(first.Faults);
    EXPECT_EQ(first.Name, "0001-sea");
    EXPECT_EQ(first.ResVer, "1.0.0.1");
    // JSON arrays compare in order, so this checks the sequence of the files as well as their
    // names.
    EXPECT_EQ(ResUpd()["ResList"], json({"packs/0001-sea/levels_en.json", "packs/0001-sea/theme.json",
                                         "packs/0001-sea/pack.json"}))
        << "pack.json last: an install takes a pack as whole once it is there";
    EXPECT_TRUE(json::parse(ReadFileText(Config()))["APP_CFG_DB_OPEN"]) << "the operator's other values stay";
    EXPECT_TRUE(fs::exists(Storage() / "default" / "upd" / "v1.0.0.1" / "packs" / "0001-sea" / "theme.json"));

    // Refused: a pack that fails the linter, and a name already published. Nothing changes.
    const std::string sConfigBefore = ReadFileText(Config());
    // Both packs carry the numbers due next (theme 4, level 6), so the first is wrong only in its
    // two-letter answer "ox" and the second only in its folder name, "sea" again under another
    // parent.
    for (const fs::path& pack : {WritePack(Authored("broken"), 1, "ox"), WritePack(m_pScratch->Dir() / "other" / "sea", 1)}) {
        SCOPED_TRACE(pack.string());
        const cloud::PublishPackResult r = Publish(pack);
        EXPECT_FALSE(r.Ok);
        EXPECT_FALSE(r.Faults.empty());
        EXPECT_EQ(ReadFileText(Config()), sConfigBefore);
        EXPECT_FALSE(fs::exists(Storage() / "default" / "upd" / "v1.0.0.2"));
    }
    // Contains, not equality, so further faults reported for the same pack don't break the check.
    EXPECT_THAT(Publish(Authored("broken")).Faults, testing::Contains(testing::HasSubstr("shorter than 3")));
    EXPECT_THAT(Publish(Authored("sea")).Faults, testing::Contains(testing::HasSubstr("published already")));

    // The next pack continues after the first; the new version holds both.
    const cloud::PublishPackResult second = Publish(WritePack(Authored("hills"), 1));
    ASSERT_TRUE(second.Ok) << testing::PrintToString(second.Faults);
    EXPECT_EQ(second.Name, "0002-hills");
    EXPECT_EQ(second.ResVer, "1.0.0.2");
    // Three files for each of two packs; index 5 is therefore the last entry, the second pack's
    // pack.json.
    EXPECT_EQ(ResUpd()["ResList"].size(), 6u);
    EXPECT_EQ(ResUpd()["ResList"][5], "packs/0002-hills/pack.json");
    // One file from each pack: the new version's folder must hold the earlier pack too, not just
    // what was added.
    for (const char* sFile : {"0001-sea/pack.json", "0002-hills/levels_en.json"})
        EXPECT_TRUE(fs::exists(Storage() / "default" / "upd" / "v1.0.0.2" / "packs" / sFile)) << sFile;
}

// Runs the whole path: publish, serve, download through the facade, then load the content as the
// next start would. The broken pack must not keep the good one out.
TEST_F(ContentPackService, AnInstallDownloadsPacksAndAddsThemAtItsNextStartSettingAsideOneThatFails)
{
    ASSERT_TRUE(Publish(WritePack(Authored("sea"), 0)).Ok);
    // A broken pack that reached the storage some other way than publishing, beside the good one.
    const fs::path v2 = Storage() / "default" / "upd" / "v1.0.0.2";
    // Version 2 starts as a full copy of version 1, since the resource list extended below still
    // names the files of 0001-sea.
    fs::copy(Storage() / "default" / "upd" / "v1.0.0.1", v2, fs::copy_options::recursive);
    // Written straight into the version's folder, so the publishing checks never see the word
    // "ox".
    WritePack(v2 / "packs" / "0002-broken", 1, "ox");
    json upd = ResUpd();
    upd["ResVer"] = "1.0.0.2";
    // pack.json comes last here too, the order publishing uses.
    for (const char* s : {"packs/0002-broken/theme.json", "packs/0002-broken/levels_en.json", "packs/0002-broken/pack.json"})
        upd["ResList"].push_back(s);
    // Dumped to a string first, the form ResUpd() reads. This replaces the whole configuration
    // file and has to happen before the service below is started on it.
    std::ofstream(Config()) << json{{"APP_CFG_RES_UPD", upd.dump()}}.dump();

    cloud::CloudService::Options options;
    options.ConfigFile = Config();
    options.StorageDir = Storage();
    LiveService live(m_pScratch->Open(), options);
    TestApp app;
    const fs::path data = app.DataDir() / "data";
    const fs::path assets = app.DataDir() / "assets";
    fs::create_directories(assets);
    std::ofstream(assets / SdkManager::kConfigResource) << "{}";
    Prefs prefs(data / "prefs.db");
    SdkManager& sdk = SdkManager::instance();
    sdk.Reset();
    // The environment and the service address are set after Reset and before InitSdk, which starts
    // the work that uses them.
    sdk.SetEnvironment({data, assets, nullptr, &prefs, true});
    sdk.SetCloudTarget("http://127.0.0.1:" + std::to_string(live.Port()), {});
    sdk.InitSdk();
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Frames drive the install while the service answers from its own thread. The stored version
    // is the sign that the update is done; the deadline keeps a failed download from hanging the
    // test.
    while (prefs.GetString("LocalResVer", "1.0.0.0") != "1.0.0.2" && std::chrono::steady_clock::now() < tEnd) {
        app.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(prefs.GetString("LocalResVer", "1.0.0.0"), "1.0.0.2") << "the update ran by itself after the fetch";
    EXPECT_TRUE(fs::exists(data / "upd" / "packs" / "0001-sea" / "pack.json"));

    // The next start.
    ContentLoadResult loaded = LoadGameContent(m_assets);
    ASSERT_TRUE(loaded.Ok());
    GameContent content = loaded.TakeContent();
    const ContentPackReport report = AddContentPacks(content, data / "upd");
    EXPECT_EQ(report.Added, std::vector<std::string>{"0001-sea"});
    EXPECT_EQ(report.SetAside, std::vector<std::string>{"0002-broken"});
    // The fixture's two themes plus the one from 0001-sea; the added theme is last, at index 2.
    ASSERT_EQ(content.ThemeAsset.ThemeList.size(), 3u);
    EXPECT_EQ(content.ThemeAsset.ThemeList[2].ThemeName(CountryType::English), "sea");
    // Four fixture levels and one from the good pack; a sixth would mean the broken pack got in.
    EXPECT_EQ(content.LanguageAsset.CountryList[0].LevelWordData->levelArray.size(), 5u);
    EXPECT_TRUE(fs::exists(data / "upd" / "packs-aside" / "0002-broken" / "faults.txt"));
}

}  // namespace
}  // namespace ink::test
