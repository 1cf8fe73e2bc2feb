/*
 * Checks how events and player data leave SdkManager and how JsonLinesAnalytics puts events on
 * disk. An event given to LogEvent goes to observers with its field types intact and to analytics
 * clients as texts, with the uid joined once one is set. Two recorders, one on each side, let the
 * tests compare the two views of the same call. The file client is tested on its own, with a
 * hand-driven clock and a temporary folder, so its times are exact. The facade is shared by the
 * process, so its fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/Clock.h"
#include "platform/clients/AnalyticsClient.h"
#include "services/SdkManager.h"

namespace ink {
namespace {

// InitSdk is not called in these tests: the facade passes events and player data on without having
// been started.
class SdkManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset detaches clients and observers, so it has to run before the two recorders are
        // attached.
        SdkManager::instance().Reset();
        SdkManager::instance().AddAnalyticsClient(m_pRecorder);
        SdkManager::instance().AddEventObserver(m_pObserver);
    }
    void TearDown() override { SdkManager::instance().Reset(); }

    // An analytics client, as the services receive the events.
    std::shared_ptr<RecordingAnalytics> m_pRecorder = std::make_shared<RecordingAnalytics>();
    // What the game asked for.
    std::shared_ptr<RecordingAnalytics> m_pObserver = std::make_shared<RecordingAnalytics>();
};

TEST_F(SdkManagerTest, ThreeFormsKeepTheirTypesForObserversAndReachClientsAsTexts)
{
    SdkManager& sdk = SdkManager::instance();
    sdk.LogEvent("settlement:open");
    sdk.LogEvent("level:open", "level", 7);
    sdk.LogEvent("asset:add:2001",
                 EventFields{{"assetid", 2001}, {"remain", 5}, {"amount", 25}, {"reason", "level:click:lamp"}, {"ratio", 0.5}});

    // The same field as each side should see it: Typed for the observer, Text for the client. The
    // ratio 0.5 must become "0.5", without padding zeros.
    struct Field {
        const char* Name;
        EventValue Typed;
        const char* Text;
    };
    // One row per LogEvent call above, in call order. The first row is empty because that form
    // passes no fields.
    const std::vector<Field> cases[] = {
        {},
        {{"level", 7, "7"}},
        {{"assetid", 2001, "2001"},
         {"remain", 5, "5"},
         {"amount", 25, "25"},
         {"reason", "level:click:lamp", "level:click:lamp"},
         {"ratio", 0.5, "0.5"}},
    };
    const auto& typed = m_pObserver->Events();
    const auto& texts = m_pRecorder->Events();
    // These are asserts rather than expects because the loop below indexes both lists by case
    // number.
    ASSERT_EQ(typed.size(), std::size(cases));
    ASSERT_EQ(texts.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(typed[i].Name);
        EXPECT_EQ(texts[i].Name, typed[i].Name);
        ASSERT_EQ(typed[i].Fields.Size(), cases[i].size());
        ASSERT_EQ(texts[i].Fields.Size(), cases[i].size());
        size_t k = 0;
        // Both keep the caller's order.
        for (auto itT = typed[i].Fields.begin(), itX = texts[i].Fields.begin(); itT != typed[i].Fields.end();
             ++itT, ++itX, ++k) {
            const Field& f = cases[i][k];
            EXPECT_EQ(itT->first, f.Name);
            EXPECT_EQ(itX->first, f.Name);
            EXPECT_EQ(itT->second, f.Typed) << f.Name;
            // The type is asserted first, since Text() is read on the next line.
            ASSERT_TRUE(itX->second.IsText()) << f.Name;
            EXPECT_EQ(itX->second.Text(), f.Text) << f.Name;
        }
    }
}

TEST_F(SdkManagerTest, UidJoinsEveryEventOnceSignedInAndOverridesTheCallers)
{
    SdkManager& sdk = SdkManager::instance();
    sdk.LogEvent("login:click:play", "from", "home");
    sdk.SetUid("u-42");
    sdk.LogEvent("login:click:play", "from", "home");
    sdk.LogEvent("quiz:open:over");
    // The caller supplies its own "uid" as the first of two fields. The signed-in value takes its
    // place, so the count stays at 2 rather than growing to 3.
    sdk.LogEvent("level:open", EventFields{{"uid", "forged"}, {"level", 3}});

    const auto& events = m_pRecorder->Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].Fields.Size(), 1u);
    EXPECT_FALSE(events[0].Fields.Has("uid"));
    EXPECT_EQ(events[1].Fields.Size(), 2u);
    EXPECT_EQ(events[1].Fields.Find("uid")->Text(), "u-42");
    EXPECT_EQ(events[2].Fields.Find("uid")->Text(), "u-42");  // even an event without fields
    EXPECT_EQ(events[3].Fields.Find("uid")->Text(), "u-42");
    EXPECT_EQ(events[3].Fields.Size(), 2u);  // replaced in place, not added twice
}

TEST_F(SdkManagerTest, EveryClientReceivesEveryEventAndResetDetachesThem)
{
    auto second = std::make_shared<RecordingAnalytics>();
    SdkManager::instance().AddAnalyticsClient(second);
    SdkManager::instance().LogEvent("theme:purchase:icon");
    EXPECT_EQ(m_pRecorder->Count("theme:purchase:icon"), 1u);
    EXPECT_EQ(second->Count("theme:purchase:icon"), 1u);

    // A uid is set so that the check after Reset shows it being cleared and not merely absent from
    // the beginning.
    SdkManager::instance().SetUid("u-1");
    SdkManager::instance().Reset();
    EXPECT_TRUE(SdkManager::instance().Uid().empty());
    SdkManager::instance().LogEvent("theme:purchase:icon");
    // The counts are totals, so 1 here means that the event logged after Reset reached neither
    // this client nor the observer.
    EXPECT_EQ(second->Count("theme:purchase:icon"), 1u);
    EXPECT_EQ(m_pObserver->Count("theme:purchase:icon"), 1u);
}

// No ad client was set and start-up has not run. The refusal is reported by the return value
// alone, so a caller must look at it instead of waiting for the failure action.
TEST_F(SdkManagerTest, RewardedVideoStandInRefusesWithoutRunningContinuations)
{
    int nSuccess = 0, nFail = 0;
    const bool bStarted = SdkManager::instance().ShowAdRewardVideo("levelbox", [&] { ++nSuccess; }, [&] { ++nFail; });
    EXPECT_FALSE(bStarted);
    EXPECT_EQ(nSuccess, 0);
    EXPECT_EQ(nFail, 0);
}

TEST_F(SdkManagerTest, PlayerDataReachesTheSinkWithItsType)
{
    std::vector<std::pair<std::string, SdkManager::PlayerDataValue>> list;
    SdkManager::instance().SetPlayerDataSink([&](const std::string& k, const SdkManager::PlayerDataValue& v) {
        list.emplace_back(k, v);
    });
    SdkManager::instance().SavePlayerData("CurrencyGold", 120);
    SdkManager::instance().SavePlayerData("UnlockTheme", std::string("1;2;"));
    ASSERT_EQ(list.size(), 2u);
    // std::get throws when the variant holds another type, so these two lines check the type as
    // well as the value.
    EXPECT_EQ(std::get<int>(list[0].second), 120);
    EXPECT_EQ(std::get<std::string>(list[1].second), "1;2;");
}

TEST(EventValueTest, TextForms)
{
    struct Case {
        EventValue Value;
        // The type names are the ones written to the "type" entry of a JSON line. The value
        // -9000000000 lies outside the 32-bit range and still has to be an "int" with all its
        // digits.
        const char* Type;
        const char* Text;
    } cases[] = {
        {EventValue(25), "int", "25"},
        {EventValue(int64_t{-9000000000}), "int", "-9000000000"},
        {EventValue(0.5), "real", "0.5"},
        {EventValue("level:word:extra"), "text", "level:word:extra"},
        {EventValue(std::string()), "text", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.Value.TypeName(), c.Type) << c.Text;
        EXPECT_EQ(c.Value.ToText(), c.Text);
    }
}

class JsonLinesAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        // A random number in the name keeps test processes running at the same time out of each
        // other's folders.
        m_dir = std::filesystem::temp_directory_path() / ("inkling-analytics-" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        // With an error code, remove_all reports a failed clean-up there instead of throwing out
        // of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file)
    {
        std::vector<nlohmann::json> list;
        std::ifstream in(file);
        // Each line is parsed alone, so a record broken over two lines throws and fails the test.
        // A file that cannot be opened gives an empty list.
        for (std::string sLine; std::getline(in, sLine);) list.push_back(nlohmann::json::parse(sLine));
        return list;
    }
    std::filesystem::path m_dir;
};

TEST_F(JsonLinesAnalyticsTest, WritesOneTypedLinePerEventAndAppendsAcrossRuns)
{
    // The calendar time and the Unix seconds name the same moment in UTC. Advancing by 60 moves
    // 05:06:07 to 05:07:07, the time expected in the second line.
    ManualClock clock(DateTime{2026, 3, 4, 5, 6, 7}, 1772600767);
    const auto file = m_dir / "analytics.jsonl";
    {
        // The inner scope destroys this client before the next one opens the same file, as two
        // separate runs would. Two lines at the end prove that the second opening appended.
        JsonLinesAnalytics client(file, clock);
        ASSERT_TRUE(client.IsOpen());
        client.LogEvent("asset:add:2001", EventFields{{"amount", 25}, {"reason", "level:word:extra"}, {"ratio", 0.25}});
    }
    clock.Advance(60);
    {
        JsonLinesAnalytics client(file, clock);
        client.LogEvent("settlement:open", EventFields{});
    }
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "asset:add:2001");
    EXPECT_EQ(lines[0]["time"], "2026-03-04 05:06:07");
    EXPECT_EQ(lines[0]["unix"], 1772600767);
    const auto& fields = lines[0]["fields"];
    // Fields are an array of objects with name, type and value, so the caller's order survives and
    // can be checked by index.
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0]["name"], "amount");
    EXPECT_EQ(fields[0]["type"], "int");
    EXPECT_EQ(fields[0]["value"], 25);
    EXPECT_EQ(fields[1]["type"], "text");
    EXPECT_EQ(fields[1]["value"], "level:word:extra");
    EXPECT_EQ(fields[2]["type"], "real");
    EXPECT_DOUBLE_EQ(fields[2]["value"].get<double>(), 0.25);
    EXPECT_EQ(lines[1]["time"], "2026-03-04 05:07:07");
    EXPECT_TRUE(lines[1]["fields"].empty());
}

TEST_F(JsonLinesAnalyticsTest, TextThatIsNotUtf8StillMakesAValidLine)
{
    ManualClock clock;
    // In UTF-8 the byte 0xE9 begins a three-byte sequence, so at the end of a text it is
    // incomplete. The JSON library's strict output would throw on it. The test fixes no
    // replacement text, just that the line parses and keeps its event name.
    const std::string sBad = std::string("caf") + char(0xE9);  // Latin-1, not UTF-8
    std::string sLine = JsonLinesAnalytics::FormatLine("level:open", EventFields{{"name", sBad}}, clock);
    // FormatLine returns the record without a line break, so whoever writes it has to add one.
    EXPECT_EQ(sLine.find('\n'), std::string::npos);
    nlohmann::json parsed;
    EXPECT_NO_THROW(parsed = nlohmann::json::parse(sLine));
    EXPECT_EQ(parsed["event"], "level:open");
}

TEST_F(JsonLinesAnalyticsTest, AFolderThatCannotBeWrittenDropsEventsWithoutFailing)
{
    ManualClock clock;
    // The "missing" folder is never created, so the file cannot be opened. The client stays usable
    // and LogEvent drops the event quietly.
    JsonLinesAnalytics client(m_dir / "missing" / "analytics.jsonl", clock);
    EXPECT_FALSE(client.IsOpen());
    EXPECT_NO_THROW(client.LogEvent("level:open", EventFields{}));
}

}  // namespace
}  // namespace ink
