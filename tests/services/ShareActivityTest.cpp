// Picture shares through the app's share activity: one pending result action at a time,
// answered once through the bridge; the desktop's activity keeps only whole PNG pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "GameTestApp.h"
#include "platform/clients/ShareActivity.h"
#include "services/SdkBridge.h"
#include "services/SdkManager.h"

namespace ink::test {
namespace {

namespace fs = std::filesystem;

// The eight bytes of the PNG signature followed by plain text, which is enough for the activity to
// take it as a picture. The file checks below compare sizes with it.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "not really pixels, but a PNG's start";

class ShareActivity : public ::testing::Test {
protected:
    GameTestApp app;
    fs::path Shares() const { return app.DataDir() / LocalShareActivity::kFolder; }
    void SetUp() override {
        // The clock and the preferences are handed over as pointers into this test's app, so the
        // environment has to be set again for each test. Both folders are the app's data folder.
        SdkManager::instance().SetEnvironment({app.DataDir(), app.DataDir(), &app.clock(), &app.prefs(), true});
        SdkBridge::Create(app.engine());
    }
    std::vector<fs::path> Files() const {
        std::vector<fs::path> list;
        // A directory_iterator throws on a folder that does not exist, so a folder not made yet
        // counts as holding no files.
        if (fs::is_directory(Shares()))
            for (const auto& f : fs::directory_iterator(Shares())) list.push_back(f.path());
        return list;
    }
};

TEST_F(ShareActivity, AnswersOnTheNextFrameThroughTheBridgeAndKeepsEachPicture) {
    std::vector<int> listResults;
    SdkManager::instance().FBShareImageBinary(kPng, [&](int n) { listResults.push_back(n); });
    EXPECT_TRUE(listResults.empty()) << "the activity answers later, as a native one does";
    app.Frame();
    EXPECT_EQ(listResults, std::vector<int>{1});
    // A second share in the same second gets its own file; the first stays whole.
    SdkManager::instance().FBShareImageBinary(kPng, [&](int n) { listResults.push_back(n); });
    app.Frame();
    // Comparing the whole list, not just its last value, also shows that the first share's action
    // was not called a second time.
    EXPECT_EQ(listResults, (std::vector<int>{1, 1}));
    const auto listFiles = Files();
    ASSERT_EQ(listFiles.size(), 2u);
    for (const fs::path& f : listFiles) {
        EXPECT_EQ(f.extension(), ".png") << f;
        EXPECT_EQ(fs::file_size(f), kPng.size());
    }
}

TEST_F(ShareActivity, ANewShareReplacesThePendingActionAndALateAnswerIsOnlyLogged) {
    int nFirst = 0, nSecond = 0;
    SdkManager::instance().FBShareImageBinary(kPng, [&](int) { ++nFirst; });
    // No frame runs between the two shares, so both answers are still to come when the second
    // action takes the first one's place.
    SdkManager::instance().FBShareImageBinary(kPng, [&](int) { ++nSecond; });
    app.Frames(2);  // two answers arrive: the first calls the pending action, the second finds none
    EXPECT_EQ(nFirst, 0);
    EXPECT_EQ(nSecond, 1);
    // A further answer, handed to the facade by hand: the pending action was used up by the one
    // before, so the count stays at 1.
    SdkManager::instance().OnFBShareCallback("1");
    EXPECT_EQ(nSecond, 1);
}

// What the activity is given decides its answer; nothing half written stays behind.
TEST_F(ShareActivity, AnythingButAWholePngAnswersNotShared) {
    struct Row {
        const char* Name;
        std::string Bytes;
        bool BlockFolder;
        int Result;
    };
    // The bare signature is answered with 0 although its eight bytes are right: something has to
    // follow them.
    const Row listRows[] = {
        {"a png", kPng, false, 1},
        {"empty", "", false, 0},
        {"not a png", "GIF89a and more bytes", false, 0},
        {"only the signature", kPng.substr(0, 8), false, 0},
        {"no folder to write to", kPng, true, 0},
    };
    for (const Row& r : listRows) {
        SCOPED_TRACE(r.Name);
        std::error_code ec;
        // Each row starts without the folder, so Files() counts only what this row's share wrote.
        fs::remove_all(Shares(), ec);
        if (r.BlockFolder) std::ofstream(Shares()) << "a file where the folder goes";
        // -1 is neither answer, so an action that is never called fails the check instead of
        // passing as "not shared".
        int nResult = -1;
        SdkManager::instance().FBShareImageBinary(r.Bytes, [&](int n) { nResult = n; });
        app.Frame();
        EXPECT_EQ(nResult, r.Result);
        if (!r.BlockFolder) {
            EXPECT_EQ(Files().size(), r.Result == 1 ? 1u : 0u);
        }
        // This takes away the plain file of a blocked row. A folder holding a picture is not empty
        // and stays, with the error left in ec, until the next row's remove_all.
        fs::remove(Shares(), ec);
    }
}

TEST_F(ShareActivity, AStoredPictureIsSharedByItsPath) {
    const fs::path file = app.DataDir() / "picture.png";
    // The temporary stream closes at the end of this statement, so the picture is complete on disk
    // before it is shared.
    std::ofstream(file, std::ios::binary) << kPng;
    int nResult = -1;
    SdkManager::instance().FBShareImage(file.string(), [&](int n) { nResult = n; });
    app.Frame();
    EXPECT_EQ(nResult, 1);
    SdkManager::instance().FBShareImage((app.DataDir() / "missing.png").string(), [&](int n) { nResult = n; });
    app.Frame();
    // The value was still 1 from the first share, so 0 can only come from the second answer.
    EXPECT_EQ(nResult, 0);
    // The one file is the copy made by the first share; picture.png itself lies outside the
    // counted folder.
    EXPECT_EQ(Files().size(), 1u);
}

}  // namespace
}  // namespace ink::test
