// The rating request: stars, the store page or the feedback mail through the OS layer.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "GameTestApp.h"
#include "RecordingOpener.h"
#include "play/GuideBuilder.h"
#include "play/GuideRate.h"
#include "play/PlayManager.h"
#include "play/PlayScene.h"

using namespace ink;
using ink::test::GameTestApp;
using ink::test::RecordingOpener;
namespace fs = std::filesystem;

namespace {

// Holds one run of the Play scene with its own data folder and a recorder for opened links. Opener
// is built from App.DataDir(), so App has to stay declared before it. The constructor writes the
// config resource first and then starts the SDK manager on that folder.
struct RateScene {
    GameTestApp App;
    RecordingOpener Opener{App.DataDir()};

    RateScene() {
        App.engine().RegisterScene(kPlaySceneName, [](Engine& e) { BuildPlayScene(e); });
        // The support address is a deployment setting.
        const fs::path dir = App.DataDir() / "assets";
        fs::create_directories(dir);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before InitSdk runs.
        std::ofstream(dir / SdkManager::kConfigResource) << R"({"SupportEmail": ")" << kSupportEmail << R"("})";
        SdkManager::instance().SetEnvironment({App.DataDir(), dir, &App.clock(), &App.prefs(), true});
        SdkManager::instance().InitSdk();
    }
    static constexpr const char* kSupportEmail = "help@inkling.example";
    // May be called twice on one fixture: the scene is loaded anew while the player data stays,
    // which is how the tests ask whether the request returns. The 1.2 s carry the scene past the
    // delay before the request opens.
    void Start() {
        App.data().SetCurrentLevel(App.data().RateGuideLevel);
        App.engine().LoadScene(kPlaySceneName);
        App.Frame();
        App.Advance(1.2f);
    }
    GuideRate* Rate() const { return GuideRate::instance; }
    // A missing instance counts as not shown, so this can be asked at any point.
    bool Shown() const { return GuideRate::instance && GuideRate::instance->GetNode()->ActiveInHierarchy(); }
    // Looks the node up below the request and taps its canvas position, so the tap goes through
    // pointer input. A failed ASSERT leaves only this helper, and the test goes on after it.
    void Tap(const std::string& sName) {
        ASSERT_TRUE(Rate());
        Node* n = Rate()->GetNode()->Find(sName);
        ASSERT_TRUE(n && n->ActiveInHierarchy()) << sName;
        App.Tap(n->CanvasPosition());
    }
    int LitStars() const {
        int n = 0;
        // The comparison adds 1 for a star whose tint equals StarLight's and 0 for another one.
        for (Node* star : Rate()->StarImages) n += star->Image->Tint == Rate()->StarLight.Tint;
        return n;
    }
};

}  // namespace

TEST(GuideRateTest, HappyRatingsGoToTheStorePageAndAreNeverAskedAgain) {
    struct Case {
        const char* tap;  // nullptr: rate with the five stars it opens with
        int stars;
    };
    // Four and five stars are the happy ratings. The null case taps no star, so it covers the
    // opening value of five.
    for (const Case& c : {Case{nullptr, 5}, Case{"Star4", 4}, Case{"Star5", 5}}) {
        SCOPED_TRACE(c.stars);
        RateScene s;
        s.Start();
        ASSERT_TRUE(s.Shown());
        EXPECT_EQ(s.LitStars(), 5);
        if (c.tap) s.Tap(c.tap);
        EXPECT_EQ(s.Rate()->StarCount(), c.stars);
        EXPECT_EQ(s.LitStars(), c.stars);
        s.Tap("BtRate");
        EXPECT_EQ(s.Opener.Take(), DefaultStoreUrl());
        EXPECT_FALSE(s.Shown());
        EXPECT_TRUE(s.App.data().IsGuideFinished(7));

        // The same fixture starts again, so flag 7 set by the rating is still in the player data.
        s.Start();
        EXPECT_FALSE(s.Shown()) << "never asked again";
    }
}

// One to three stars lead to the mail instead of the store. The request stays up, flag 7 stays
// unset and the play scene still counts a dialog as showing.
TEST(GuideRateTest, LowRatingsOpenTheFeedbackMailAndKeepTheRequestOpen) {
    for (int stars = 1; stars <= 3; ++stars) {
        SCOPED_TRACE(stars);
        RateScene s;
        s.Start();
        s.Tap("Star" + std::to_string(stars));
        EXPECT_EQ(s.LitStars(), stars);
        s.Tap("BtRate");
        const std::string opened = s.Opener.Take();
        // rfind with position 0 gives 0 only when the address begins with this text, so it works
        // as a prefix test.
        EXPECT_EQ(opened.rfind(std::string("mailto:") + RateScene::kSupportEmail + "?subject=PLAYER_FEEDBACK&body=", 0), 0u) << opened;
        // The colon and the two spaces after "Version" arrive escaped, and the version goes
        // through the same escaping before it is compared.
        EXPECT_NE(opened.find("Version%3A%20%20" + GuideRate::EscapeComponent(Os::AppVersion())), std::string::npos);
        EXPECT_TRUE(s.Shown());
        EXPECT_FALSE(s.App.data().IsGuideFinished(7));
        EXPECT_TRUE(PlayManager::instance->IsDialogShowing());
    }
}

TEST(GuideRateTest, ClosingResetsTheStarsAndTheRequestComesBackOnTheNextStart) {
    RateScene s;
    s.Start();
    s.Tap("Star2");
    EXPECT_EQ(s.LitStars(), 2);
    s.Tap("BtClose");
    EXPECT_FALSE(s.Shown());
    EXPECT_FALSE(PlayManager::instance->IsDialogShowing());
    // The instance is still there after closing, because the request is hidden and not destroyed,
    // so its reset stars can be read.
    EXPECT_EQ(s.Rate()->StarCount(), 5);
    EXPECT_EQ(s.LitStars(), 5);
    EXPECT_TRUE(s.Opener.NothingOpened());
    EXPECT_FALSE(s.App.data().IsGuideFinished(7));

    s.Start();
    EXPECT_TRUE(s.Shown());
    EXPECT_EQ(s.LitStars(), 5);
}

TEST(GuideRateTest, FeedbackMailCarriesTheFactsAndNothingInThemAddsFields) {
    struct Case {
        const char* device;
        const char* encodedTail;
    };
    // The part of the mail that is the same in each case. %0A is a line feed and %2A an asterisk;
    // the device name is the last thing in the body, so each case only adds its tail.
    const std::string head =
        "mailto:help@inkling.example?subject=PLAYER_FEEDBACK&body=%0A%0A%0A%2A%2A%2A%2A%2A%2A%2A%0APlease%20don%27t%20"
        "delete%20the%20important%20info%20below%21%0AVersion%3A%20%200.1.0.0%0APlatform%3A%20Linux%0APackageName%3A%20"
        "org.inkling.game%0A%0ASent%20from%20my%20";
    // Characters with a meaning in an address must come out escaped: "&cc=" becomes "%26cc%3D" and
    // stays part of the body text. The accented letter is two UTF-8 bytes, C3 and A9, and each is
    // escaped by itself.
    const std::vector<Case> cases{
        {"desk", "desk"},
        {"Anna's laptop", "Anna%27s%20laptop"},
        {"box&cc=spy@example.org#x", "box%26cc%3Dspy%40example.org%23x"},
        {"caf\xC3\xA9", "caf%C3%A9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const std::string mail =
            GuideRate::BuildFeedbackMail("help@inkling.example", "0.1.0.0", "Linux", "org.inkling.game", c.device);
        EXPECT_EQ(mail, head + c.encodedTail);
        EXPECT_EQ(mail.find('&'), mail.find("&body=")) << "one field separator only";
        EXPECT_TRUE(Os::IsOpenableUrl(mail));
    }
}
