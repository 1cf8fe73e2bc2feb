// One suite for every store engine: the JSON tree's get, set, merge and delete, the
// installs, events, and many writers at once.
#include <thread>

#include "CloudTestSupport.h"
#include "cloud/CloudPath.h"

namespace ink::test {
namespace {

using nlohmann::json;

// Drives each engine through the ICloudStore interface alone, with the same expectations for both,
// so that they can stand in for one another. Tests write through the store, then read back whole
// records or collections, which shows lost and stray values alike. Each test opens a fresh scratch
// store, so none depends on what another wrote. Paths are written as text and split by this
// helper, which takes the result without checking it and so must be given valid paths.
cloud::PathParts P(const std::string& s)
{
    return *cloud::SplitPath(s);
}

class CloudStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override
    {
        INK_NEED_STORE(GetParam());
        m_pScratch = std::make_unique<ScratchStore>(GetParam());
        m_pStore = m_pScratch->Open();
        // Stops here if the engine didn't open, since the tests use the pointer unchecked.
        ASSERT_TRUE(m_pStore && m_pStore->IsOpen());
    }
    // A failed read becomes a text that no test expects, which keeps it apart from null, the
    // answer for a path that holds nothing.
    json Get(const std::string& s) { return m_pStore->Get(P(s)).value_or(json("read failed")); }

    std::unique_ptr<ScratchStore> m_pScratch;
    // Declared after the scratch store so that it is released first, before the database or file
    // is removed.
    std::shared_ptr<cloud::ICloudStore> m_pStore;
};

TEST_P(CloudStoreTest, TreeOperationsReadBackAsTheyWereWritten)
{
    // Each step acts on the record uc_users/u1; the check is the whole record after it.
    struct Step {
        const char* sWhat;
        // Returns whether the store accepted the step.
        std::function<bool(cloud::ICloudStore&)> act;
        json record;
    };
    // The steps build on one another, so their order matters. Gold goes from 120 to 7 by merge,
    // becomes {"x":1} when a child is set below it, and then 3 again as a leaf. Board holds text
    // that looks like JSON and must come back as text, not as an object.
    const std::vector<Step> listSteps = {
        {"a new record", [](auto& s) { return s.Set(P("uc_users/u1"), json{{"regTime", 5}, {"token", ""}}); },
         json{{"regTime", 5}, {"token", ""}}},
        {"one child set", [](auto& s) { return s.Set(P("uc_users/u1/Gold"), 120); },
         json{{"regTime", 5}, {"token", ""}, {"Gold", 120}}},
        {"a text child keeps its type", [](auto& s) { return s.Set(P("uc_users/u1/Board"), "{\"a\":1}"); },
         json{{"regTime", 5}, {"token", ""}, {"Gold", 120}, {"Board", "{\"a\":1}"}}},
        {"merge replaces named children, keeps others",
         [](auto& s) { return s.Merge(P("uc_users/u1"), json{{"Gold", 7}, {"lastLoginTime", 9}}); },
         json{{"regTime", 5}, {"token", ""}, {"Gold", 7}, {"Board", "{\"a\":1}"}, {"lastLoginTime", 9}}},
        {"a nested object under a leaf replaces the leaf",
         [](auto& s) { return s.Set(P("uc_users/u1/Gold/x"), 1); },
         json{{"regTime", 5}, {"token", ""}, {"Gold", {{"x", 1}}}, {"Board", "{\"a\":1}"}, {"lastLoginTime", 9}}},
        {"a leaf over an object replaces the object", [](auto& s) { return s.Set(P("uc_users/u1/Gold"), 3); },
         json{{"regTime", 5}, {"token", ""}, {"Gold", 3}, {"Board", "{\"a\":1}"}, {"lastLoginTime", 9}}},
        {"null in a merge deletes that child", [](auto& s) { return s.Merge(P("uc_users/u1"), json{{"Board", nullptr}}); },
         json{{"regTime", 5}, {"token", ""}, {"Gold", 3}, {"lastLoginTime", 9}}},
        {"delete of a child", [](auto& s) { return s.Delete(P("uc_users/u1/token")); },
         json{{"regTime", 5}, {"Gold", 3}, {"lastLoginTime", 9}}},
        {"arrays are kept whole", [](auto& s) { return s.Set(P("uc_users/u1/list"), json::array({1, "b"})); },
         json{{"regTime", 5}, {"Gold", 3}, {"lastLoginTime", 9}, {"list", {1, "b"}}}},
        {"set replaces the whole record", [](auto& s) { return s.Set(P("uc_users/u1"), json{{"only", true}}); },
         json{{"only", true}}},
    };
    for (const Step& step : listSteps) {
        // A step that fails ends the test, because the expected records after it assume that it
        // was applied.
        ASSERT_TRUE(step.act(*m_pStore)) << step.sWhat;
        EXPECT_EQ(Get("uc_users/u1"), step.record) << step.sWhat;
    }
    // A path may also name a single leaf, which reads back as the bare value.
    EXPECT_EQ(Get("uc_users/u1/only"), json(true));
    ASSERT_TRUE(m_pStore->Delete(P("uc_users/u1")));
    EXPECT_TRUE(Get("uc_users/u1").is_null());
}

TEST_P(CloudStoreTest, RecordsWithACommonPrefixStayApart)
{
    // The names are chosen for their sort order: '-' comes just before '/' in ASCII with '.'
    // between, and '0' comes right after '/'. A prefix match that left out the separator, or a
    // range with a wrong end, would take in "ab-c" or "ab0" along with "ab".
    ASSERT_TRUE(m_pStore->Set(P("uc_users/ab"), json{{"k", 1}}));
    ASSERT_TRUE(m_pStore->Set(P("uc_users/ab0"), json{{"k", 2}}));
    ASSERT_TRUE(m_pStore->Set(P("uc_users/ab-c"), json{{"k", 3}}));
    ASSERT_TRUE(m_pStore->Set(P("uc_users/a"), json{{"k", 4}}));
    EXPECT_EQ(Get("uc_users/ab"), json({{"k", 1}}));
    ASSERT_TRUE(m_pStore->Delete(P("uc_users/ab")));
    EXPECT_EQ(Get("uc_users"), json({{"ab0", {{"k", 2}}}, {"ab-c", {{"k", 3}}}, {"a", {{"k", 4}}}}));
}

TEST_P(CloudStoreTest, AWriteThatIsRefusedLeavesNothingBehind)
{
    ASSERT_TRUE(m_pStore->Set(P("uc_users/u1"), json{{"a", 1}}));
    // The second child's key cannot be a path part, so the whole merge is refused.
    EXPECT_FALSE(m_pStore->Merge(P("uc_users/u1"), json{{"b", 2}, {"..", 3}}));
    // Set replaces the whole record, so this also shows that a refusal deep in the new value
    // leaves the old record in place.
    EXPECT_FALSE(m_pStore->Set(P("uc_users/u1"), json{{"c", {{"", 1}}}}));
    EXPECT_EQ(Get("uc_users/u1"), json({{"a", 1}}));
}

TEST_P(CloudStoreTest, InstallsAreFoundByTheirTokenHashOnly)
{
    ASSERT_TRUE(m_pStore->CreateInstall("uidA", "hashA", 100));
    ASSERT_TRUE(m_pStore->CreateInstall("uidB", "hashB", 100));
    // The hash is new, so it is the repeated uid that causes the refusal.
    EXPECT_FALSE(m_pStore->CreateInstall("uidA", "hashC", 100)) << "a uid is made once";
    EXPECT_EQ(m_pStore->FindInstall("hashB"), "uidB");
    EXPECT_EQ(m_pStore->FindInstall("hashX"), std::nullopt);
    ASSERT_TRUE(m_pStore->SetMessagingToken("uidA", "push-1"));
    EXPECT_EQ(m_pStore->MessagingToken("uidA"), "push-1");
    // An install that has set no messaging token gives no value, not an empty text.
    EXPECT_EQ(m_pStore->MessagingToken("uidB"), std::nullopt);
    // One call stores the whole batch, and events may have no parameters. Two of the three are
    // named "login".
    ASSERT_TRUE(m_pStore->AppendEvents("uidA", {{"login", {{"uid", "uidA"}}}, {"level_open", {}}, {"login", {}}}, 1));
    EXPECT_EQ(m_pStore->CountEvents("login"), 2);
}

TEST_P(CloudStoreTest, ManyWritersAtOnceLoseNothing)
{
    constexpr int kWriters = 8, kValues = 40;
    std::vector<std::thread> listThreads;
    // Threads count their failures here, and the test checks the total once they have all been
    // joined.
    std::atomic<int> nFailed{0};
    // The writer number is captured by copy because the loop changes it; the rest is captured by
    // reference, which is sound because the threads are joined before those locals end.
    for (int w = 0; w < kWriters; ++w)
        listThreads.emplace_back([&, w] {
            for (int v = 0; v < kValues; ++v) {
                // Half the writers share one record, so the engines' conflicts are met too.
                const std::string sRecord = w % 2 ? "uc_users/shared" : "uc_users/w" + std::to_string(w);
                // The key holds both the writer and the value, such as k3_17, so no two writes
                // share a path and a missing key means a lost write.
                if (!m_pStore->Set(P(sRecord + "/k" + std::to_string(w) + "_" + std::to_string(v)), v)) ++nFailed;
            }
        });
    for (auto& t : listThreads) t.join();
    EXPECT_EQ(nFailed, 0);
    // Writers 1, 3, 5 and 7 share the record: 8 / 2 * 40 = 160 children.
    EXPECT_EQ(Get("uc_users/shared").size(), static_cast<size_t>(kWriters / 2 * kValues));
    EXPECT_EQ(Get("uc_users/w0/k0_39"), json(39));
}

INSTANTIATE_TEST_SUITE_P(Engines, CloudStoreTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         StoreKindName);

TEST(CloudStoreOpen, ASpecThatNamesNoEngineIsRefused)
{
    // "sqlite:" names an engine but no file, and is refused like the rest. The error text is new
    // for each spec, so a message left from an earlier one can't satisfy the check.
    for (const char* sSpec : {"", "mysql://x", "sqlite:", "file.db"}) {
        std::string sError;
        EXPECT_EQ(cloud::OpenStore(sSpec, &sError), nullptr) << sSpec;
        EXPECT_FALSE(sError.empty()) << sSpec;
    }
}

}  // namespace
}  // namespace ink::test
