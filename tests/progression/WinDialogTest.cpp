// The level-complete dialog from its opening to the buttons: the typed quotation, the
// knowledge count, the level box with its reward, the theme check and sharing.
#include <gtest/gtest.h>

#include "WinTestApp.h"
#include "content/TextIds.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/clients/ShareActivity.h"
#include "services/SdkBridge.h"
#include "services/SdkManager.h"
#include "ui/TipsDialog.h"
#include "ui/Widgets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "content/Level.h"
#include "state/Accessibility.h"
#include "state/LanguageManager.h"

namespace ink::test {
namespace {

namespace fs = std::filesystem;

TEST(WinDialogText, Utf16CountsAndPrefixesNeverSplitACharacter) {
    struct Case {
        std::string Text;
        int Units;
        int Prefix;
        std::string Expected;
    };
    const std::vector<Case> cases = {
        {"Haste", 5, 3, "Has"},
        {"caf\xC3\xA9!", 5, 4, "caf\xC3\xA9"},             // é is one unit in two bytes
        {"\xE2\x80\x94 x", 3, 1, "\xE2\x80\x94"},           // an em dash: one unit in three bytes
        {"\xF0\x9F\x98\x80" "a", 3, 1, ""},                 // half of a surrogate pair is not shown
        {"\xF0\x9F\x98\x80" "a", 3, 2, "\xF0\x9F\x98\x80"},
        {"ab", 2, 9, "ab"},
        {"", 0, 3, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WinDialog::Utf16Length(c.Text), c.Units) << c.Text;
        EXPECT_EQ(WinDialog::Utf16Prefix(c.Text, c.Prefix), c.Expected) << c.Text << " / " << c.Prefix;
    }
}

TEST(WinDialogText, PauseAndStepFollowTheEarnedPoints) {
    struct Case {
        int Add, Step;
        float Pause;
    };
    // s = add / step; pause = trunc(s * 0.1 / 0.3) * 0.1, or 0.1 when that is 0.
    const std::vector<Case> cases = {{1, 1, 0.1f}, {2, 1, 0.1f}, {5, 1, 0.1f}, {6, 1, 0.2f},
                                     {8, 1, 0.2f}, {9, 1, 0.3f}, {45, 5, 0.3f}, {100, 11, 0.3f}, {120, 13, 0.3f}};
    for (const Case& c : cases) {
        EXPECT_EQ(WinDialog::CountStep(c.Add), c.Step) << c.Add;
        EXPECT_FLOAT_EQ(WinDialog::TurnPagePause(c.Add, c.Step), c.Pause) << c.Add;
    }
}

TEST(WinDialogOpen, TypesTheCompletedQuotationFromTwoSecondsThenShowsItems) {
    WinApp app;
    app.WinLevel(1);
    const RecordedEvent* open = app.analytics().Last("settlement:open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Fields.Find("level")->Int(), 1);
    EXPECT_EQ(app.Sounds(AudioEffect::FireWork), 1);
    EXPECT_EQ(app.TextOf("TextTitle"), "WISDOM1");
    EXPECT_EQ(app.Win().Sentence(), "Haste makes waste.");

    app.Advance(1.95f);
    EXPECT_EQ(app.TextOf("TextSentence"), "");
    app.Advance(0.05f);
    EXPECT_EQ(app.TextOf("TextSentence"), "H");
    app.Advance(0.2f);  // four more steps of 0.05 s
    EXPECT_EQ(app.TextOf("TextSentence"), "Haste");
    EXPECT_EQ(app.Sounds(AudioEffect::Win), 0);

    // 18 characters: the last at 2 + 17 * 0.05 = 2.85 s, the items 0.55 s later.
    app.Advance(0.67f);  // 2.88 s
    EXPECT_EQ(app.TextOf("TextSentence"), "Haste makes waste.");
    EXPECT_TRUE(app.Shown("TextAuthor"));
    EXPECT_EQ(app.TextOf("TextAuthor"), "\u2014 Benjamin Franklin");
    app.Advance(0.5f);  // 3.38 s
    EXPECT_EQ(app.Sounds(AudioEffect::Win), 0);
    app.Advance(0.05f);  // 3.43 s
    EXPECT_EQ(app.Sounds(AudioEffect::Win), 1);
}

TEST(WinDialogOpen, ATapOnTheCardShowsTheRestOfTheQuotationAtOnce) {
    for (float fTapAt : {0.5f, 2.2f}) {  // before the first character and part-way through
        SCOPED_TRACE(fTapAt);
        WinApp app;
        app.WinLevel(1);
        app.Advance(fTapAt);
        ASSERT_NE(app.TextOf("TextSentence"), "Haste makes waste.");
        ASSERT_TRUE(app.Click("SentenceCard"));
        EXPECT_EQ(app.TextOf("TextSentence"), "Haste makes waste.");
        EXPECT_TRUE(app.Shown("TextAuthor"));
        // The items follow 0.55 s after the last character, as after a typed one.
        app.Advance(0.5f);
        EXPECT_EQ(app.Sounds(AudioEffect::Win), 0);
        app.Advance(0.1f);
        EXPECT_EQ(app.Sounds(AudioEffect::Win), 1);
        // Once it is all shown, a tap changes nothing and the card leaves the focus order.
        EXPECT_FALSE(app.Clickable("SentenceCard"));
    }
}

TEST(WinDialogCount, CountsUpInTicksOfATenthAndFillsTheBoxHalfASecondLater) {
    struct Case {
        int Level, Extra;
        int Add, Step, Ticks;
    };
    const std::vector<Case> cases = {
        {1, 1, 6, 1, 6},    // "waste" and one extra word: one by one, six ticks
        {1, 0, 5, 1, 5},
        {4, 36, 45, 5, 9},  // "money", "time" and 36 extra words: five a tick, nine ticks
        {3, 0, 9, 1, 9},    // "time" and "found"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.Level) + " extra " + std::to_string(c.Extra));
        WinApp app;
        const int nBefore = app.data().KnowledgeCount();
        app.WinLevel(c.Level, false, c.Extra);
        const int nTarget = nBefore + c.Add;
        // Type, then the items and the background's 0.5 s fade.
        while (app.Sounds(AudioEffect::Win) == 0) app.Frame();
        EXPECT_EQ(app.TextOf("TextGrade"), std::to_string(nTarget - c.Add));
        EXPECT_EQ(app.Win().AddStep(), c.Step);
        app.Advance(0.5f);
        EXPECT_TRUE(app.Win().IsTurningPage());
        app.Advance(0.1f * c.Ticks - 0.05f);
        EXPECT_EQ(app.Sounds(AudioEffect::AddKnowledge), c.Ticks - 1);
        EXPECT_NE(app.TextOf("TextGrade"), std::to_string(nTarget));
        app.Advance(0.1f);
        EXPECT_EQ(app.Sounds(AudioEffect::AddKnowledge), c.Ticks);
        EXPECT_EQ(app.TextOf("TextGrade"), std::to_string(nTarget));
        EXPECT_FALSE(app.Win().IsTurningPage());
        app.Advance(1.f);
        EXPECT_EQ(app.Sounds(AudioEffect::AddKnowledge), c.Ticks) << "the count stops at the target";
        EXPECT_EQ(app.Sounds(AudioEffect::Loading), 1);
    }
}

TEST(WinDialogCount, UnderReducedMotionTheTotalShowsAtOnceAndTheBoxStillFillsOnTime) {
    // Seconds after the count's first tick: the total on the card, and the box's fill.
    struct Clocks {
        float Total = -1, Box = -1, BoxFilled = -1;
    };
    Clocks authored;
    for (bool bReduced : {false, true}) {
        SCOPED_TRACE(bReduced ? "reduced" : "as authored");
        WinApp app;
        Accessibility::instance->SetReducedMotion(bReduced);
        const int nTarget = app.data().KnowledgeCount() + 45;
        app.WinLevel(4, false, 36);  // nine ticks of five
        for (int i = 0; i < 12 * 60 && app.Sounds(AudioEffect::AddKnowledge) == 0; ++i) app.Frame();
        ASSERT_EQ(app.Sounds(AudioEffect::AddKnowledge), 1);
        Clocks c;
        std::set<std::string> listShown;
        const float fBoxEnd = app.Win().ImgLoadingFill->Image->Fill + 0.1f;
        for (int f = 0; f < 3 * 60; ++f) {
            const float t = f * TestApp::kFrame;
            listShown.insert(app.TextOf("TextGrade"));
            if (c.Total < 0 && app.TextOf("TextGrade") == std::to_string(nTarget)) c.Total = t;
            if (c.Box < 0 && app.Sounds(AudioEffect::Loading) > 0) c.Box = t;
            if (c.BoxFilled < 0 && app.Win().ImgLoadingFill->Image->Fill >= fBoxEnd - 1e-4f) c.BoxFilled = t;
            app.Frame();
        }
        ASSERT_GE(c.Total, 0.f);
        ASSERT_GE(c.Box, 0.f);
        ASSERT_GE(c.BoxFilled, 0.f);
        if (!bReduced) {
            EXPECT_EQ(listShown.size(), 9u) << "the first tick and eight more";
            authored = c;
            continue;
        }
        EXPECT_EQ(listShown.size(), 1u) << "the total at the first tick";
        EXPECT_EQ(c.Total, 0.f);
        EXPECT_NEAR(c.Box, authored.Box, 2 * TestApp::kFrame) << "the box waits for the count's time";
        EXPECT_NEAR(c.BoxFilled, authored.BoxFilled, 2 * TestApp::kFrame);
        EXPECT_EQ(app.Sounds(AudioEffect::AddKnowledge), 1) << "one tick for one change";
    }
}

TEST(WinDialogCount, TheBookTurnsPagesOnlyWhileTheCountRuns) {
    WinApp app;
    app.WinLevel(4, false, 36);  // nine ticks: the count runs 0.9 s, longer than a page
    Node* book = app.Find("Book");
    ASSERT_TRUE(book && book->Skeleton);
    while (app.Sounds(AudioEffect::Win) == 0) app.Frame();
    const float fFrozen = book->Skeleton->Tracks[0].Time;
    app.Advance(0.4f);  // the background still fades in; the book waits
    EXPECT_FLOAT_EQ(book->Skeleton->Tracks[0].Time, fFrozen);
    app.Advance(0.8f);  // the count runs: a first page has turned and the next one is queued
    EXPECT_FALSE(book->Skeleton->Tracks[0].Done);
    app.Advance(2.f);  // the count ended: the last page lies still
    EXPECT_TRUE(book->Skeleton->Tracks[0].Done);
}

TEST(WinDialogBox, ShowsTheBoxBeforeAndAfterThisWin) {
    struct Case {
        int BoxBefore;
        std::string Start, End;
        bool Reward;
    };
    const std::vector<Case> cases = {
        {3, "3/10", "4/10", false}, {19, "9/10", "10/10", true}, {20, "0/10", "1/10", false}, {9, "9/10", "10/10", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("box before " + std::to_string(c.BoxBefore));
        WinApp app;
        app.data().SetLevelBox(c.BoxBefore);
        app.WinLevel(1);
        while (app.Sounds(AudioEffect::Win) == 0) app.Frame();
        EXPECT_EQ(app.TextOf("TextPercent"), c.Start);
        Node* fill = app.Find("ImgLoadingFill");
        const int nStart = std::stoi(c.Start);
        EXPECT_FLOAT_EQ(fill->Image->Fill, nStart / 10.f);
        app.Settle();
        EXPECT_EQ(app.TextOf("TextPercent"), c.End);
        EXPECT_FLOAT_EQ(fill->Image->Fill, std::stoi(c.End) / 10.f);
        EXPECT_EQ(app.Offer().IsShown(), c.Reward);
        if (c.Reward) {
            EXPECT_EQ(app.Offer().Type(), VideoType::Level);
            EXPECT_EQ(app.Offer().Count(), 50);
            EXPECT_TRUE(app.Offer().IsDouble());
        }
    }
}

// The tenth first win pays the box with the win itself (a game stopped while the dialog
// is open keeps it), the offer never pays it again, the video adds 50 more,
// and the next level follows the reward dialog at once, without the flight.
TEST(WinDialogBox, BoxRewardPaysExactlyWhatTheOfferSays) {
    struct Case {
        const char* Name;
        FakeAds::Video Outcome;
        bool Watch;
        int Credited;      // after the whole offer
        int Shown;         // on the reward dialog; 0: no reward dialog
    };
    const std::vector<Case> cases = {
        {"declined", FakeAds::Video::Refuse, false, 50, 50},
        {"watched", FakeAds::Video::Complete, true, 100, 100},
        {"video reported twice", FakeAds::Video::CompleteTwice, true, 100, 100},
        {"no video ready", FakeAds::Video::Refuse, true, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WinApp app;
        app.Ads.VideoOutcome = c.Outcome;
        app.data().SetLevelBox(9);
        const int nCoins = app.Coins();
        app.WinLevel(1);
        EXPECT_EQ(app.Coins(), nCoins + 50) << "the box is paid in the win's commit";
        app.Settle();
        ASSERT_TRUE(app.Offer().IsShown());
        EXPECT_EQ(app.Coins(), nCoins + 50) << "the offer does not pay the box a second time";
        ASSERT_TRUE(app.Click(c.Watch ? "BtWatch" : "BtNo"));
        EXPECT_EQ(app.Coins(), nCoins + c.Credited);
        if (c.Shown == 0) {
            EXPECT_TRUE(app.Offer().IsShown()) << "a video that did not start leaves the offer open";
            EXPECT_FALSE(app.Reward().IsShown());
            EXPECT_EQ(app.Ads.VideoRequests, std::vector<std::string>{"levelbox"});
            continue;
        }
        EXPECT_FALSE(app.Offer().IsShown());
        ASSERT_TRUE(app.Reward().IsShown());
        EXPECT_EQ(app.TextOf("TextReward"), std::to_string(c.Shown));
        EXPECT_EQ(app.TextOf("TextGold"), std::to_string(nCoins + c.Credited - c.Shown));
        app.Advance(1.f);
        ASSERT_TRUE(app.Click("BtClose"));
        app.Advance(1.9f);  // the coins fly for 1.8 s; then the next level loads
        EXPECT_EQ(app.Coins(), nCoins + c.Credited);
        EXPECT_EQ(app.data().CurrentBoard->Level, 2);
        EXPECT_EQ(app.engine().ActiveScene(), "Play");
        EXPECT_EQ(app.analytics().Count("settlement:click:next"), 0u) << "no flight after the box reward";
        EXPECT_TRUE(app.Ads.InterstitialRequests.empty()) << "no interstitial after the box reward";
    }
}

TEST(WinDialogTheme, LastLevelOfAThemeHandsOverOneSecondAfterTheCheck) {
    WinApp app;
    app.WithThemeFinish = true;
    app.WinLevel(2);  // the last level of theme 1; level 3 opens theme 2
    // Typing "Little strokes fell great oaks." (31 units) ends at 3.5 s, items at 4.05 s,
    // the count (4 letters, 4 ticks, pause 0.1 s) starts at 4.55 s: the check at 5.15 s.
    app.Advance(5.1f);
    EXPECT_EQ(app.ThemeFinishShown, 0);
    app.Advance(0.1f);
    EXPECT_FALSE(app.Clickable("BtNext"));
    EXPECT_FALSE(app.Clickable("BtShare"));
    app.Advance(0.9f);
    EXPECT_EQ(app.ThemeFinishShown, 0);
    app.Advance(0.2f);
    EXPECT_EQ(app.ThemeFinishShown, 1);
    app.Settle();
    EXPECT_EQ(app.ThemeFinishShown, 1);
    EXPECT_EQ(app.engine().ActiveScene(), "Play") << "the ceremony takes over; nothing loads by itself";
    EXPECT_EQ(app.data().CurrentBoard->Level, 2);
}

TEST(WinDialogTheme, WithinAThemeAndOnReplaysThereIsNoHandOver) {
    struct Case {
        int Level;
        bool Passed;
    };
    for (const Case& c : {Case{1, false}, Case{2, true}, Case{4, true}}) {
        SCOPED_TRACE(c.Level);
        WinApp app;
        app.WithThemeFinish = true;
        app.WinLevel(c.Level, c.Passed);
        app.Settle();
        EXPECT_EQ(app.ThemeFinishShown, 0);
        EXPECT_TRUE(app.Clickable("BtNext"));
        EXPECT_TRUE(app.Clickable("BtShare"));
    }
}

TEST(WinDialogReplay, HidesTheCountAndOffersNothing) {
    WinApp app;
    app.data().SetLevelBox(9);
    const int nKnowledge = app.data().KnowledgeCount();
    app.WinLevel(1, true);
    while (app.Sounds(AudioEffect::Win) == 0) app.Frame();
    EXPECT_FALSE(app.Shown("Container"));
    app.Settle();
    EXPECT_EQ(app.Sounds(AudioEffect::AddKnowledge), 0);
    EXPECT_EQ(app.Sounds(AudioEffect::Loading), 0);
    EXPECT_FALSE(app.Offer().IsShown());
    EXPECT_EQ(app.data().KnowledgeCount(), nKnowledge);
    EXPECT_TRUE(app.Clickable("BtNext"));
    EXPECT_TRUE(app.Clickable("BtShare"));
}

TEST(WinDialogButtons, ShareAndNextAppearOnTheirOwnSchedule) {
    WinApp app;
    app.WinLevel(1);  // items 3.4 s, count from 3.9 s (5 ticks), box fill at 4.9 s, done 5.15 s
    app.Advance(5.1f);
    Node* share = app.Find("BtShare");
    Node* next = app.Find("BtNext");
    EXPECT_FLOAT_EQ(share->Scale.x, 0.f);
    EXPECT_FALSE(app.Clickable("BtShare"));
    app.Advance(0.3f);
    EXPECT_GT(share->Scale.x, 0.f);
    EXPECT_LT(share->Scale.x, 1.f);
    EXPECT_FALSE(app.Clickable("BtShare"));
    app.Advance(0.3f);  // 5.7 s
    EXPECT_TRUE(app.Clickable("BtShare"));
    EXPECT_FLOAT_EQ(next->Scale.x, 0.f);
    EXPECT_FALSE(app.Clickable("BtNext"));
    app.Advance(1.7f);  // 7.4 s
    EXPECT_FALSE(app.Clickable("BtNext"));
    app.Advance(0.1f);  // 7.5 s
    EXPECT_TRUE(app.Clickable("BtNext"));
    EXPECT_FLOAT_EQ(next->Scale.x, 1.f);
    EXPECT_TRUE(app.Find("NextParticle")->Particles->Playing);
}

TEST(WinDialogButtons, ButtonsThatGrowInDipFromTheirFullSizeWhenPressed) {
    // Both grow in from 0; the press must dip from 1, not from the 0 they first showed at.
    WinApp app;
    app.WinLevel(1);
    app.Advance(7.6f);
    for (const char* name : {"BtShare", "BtNext"}) {
        SCOPED_TRACE(name);
        Node* bt = app.Find(name);
        ASSERT_TRUE(app.Clickable(name));
        app.Press(bt->CanvasPosition());
        app.Advance(0.2f);
        EXPECT_NEAR(bt->Scale.x, 0.9f, 1e-3f);
        app.Release(bt->CanvasPosition() + Vec2{0, 400});  // away from it: no click
        app.Advance(0.2f);
        EXPECT_NEAR(bt->Scale.x, 1.f, 1e-3f);
    }
}

TEST(WinDialogShare, SharesTheLinkAndLocksTheButtonOnlyWhenShared) {
    struct Case {
        const char* Name;
        std::string Link;
        int Result;  // -1: the share dialog never answers
        bool Clickable;
    };
    const std::vector<Case> cases = {{"no link", "", -1, true},
                                     {"shared", "https://inkling.example/101", 1, false},
                                     {"cancelled", "https://inkling.example/101", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WinApp app;
        std::vector<std::string> listPages;
        app.ShareLinkOf = [&](const std::string& sPage) {
            listPages.push_back(sPage);
            return c.Link;
        };
        app.WinLevel(1);
        app.Settle();
        const int nClicks = app.Sounds(AudioEffect::Click);
        ASSERT_TRUE(app.Click("BtShare"));
        EXPECT_EQ(app.analytics().Count("settlement:click:share"), 1u);
        EXPECT_EQ(app.Sounds(AudioEffect::Click), nClicks + 1);
        EXPECT_EQ(listPages, std::vector<std::string>{"101"});
        ASSERT_EQ(app.ShareCalls.size(), c.Link.empty() ? 0u : 1u);
        if (c.Result >= 0) app.ShareCalls[0](c.Result);
        EXPECT_EQ(app.Clickable("BtShare"), c.Clickable);
        // The player is told how it went; a share that never started tells nothing.
        ASSERT_NE(TipsDialog::instance, nullptr);
        EXPECT_EQ(TipsDialog::instance->IsShown(), c.Result >= 0);
        if (c.Result >= 0) {
            EXPECT_EQ(TipsDialog::instance->TextTips->Text->Content,
                      c.Result == 1 ? app.language().GetTextById(TextId::Shared) : Ui::Localized(TextId::ShareFailed, "Not shared"));
        }
    }
}

// The picture share: the screen as drawn, as a PNG of the screen's size in the data
// folder's shares, and the activity's answer told to the player.
TEST(WinDialogShare, APictureShareKeepsThePngOfTheScreenOrSaysItFailed) {
    InstallOffscreenRenderer(720, 1280);
    for (bool bWritable : {true, false}) {
        SCOPED_TRACE(bWritable);
        WinApp app;
        SdkManager::instance().SetEnvironment({app.DataDir(), app.DataDir(), &app.clock(), &app.prefs(), true});
        SdkBridge::Create(app.engine());
        const fs::path shares = app.DataDir() / LocalShareActivity::kFolder;
        if (!bWritable) std::ofstream(shares) << "a file where the folder goes";
        app.WinLevel(1);
        app.Settle();
        ASSERT_TRUE(app.Click("BtSharePicture"));
        EXPECT_EQ(app.analytics().Count("settlement:click:share_picture"), 1u);
        app.Frames(2);  // the activity answers through the bridge
        ASSERT_TRUE(TipsDialog::instance->IsShown());
        EXPECT_EQ(TipsDialog::instance->TextTips->Text->Content,
                  bWritable ? app.language().GetTextById(TextId::Shared) : Ui::Localized(TextId::ShareFailed, "Not shared"));
        if (!bWritable) {
            EXPECT_TRUE(fs::is_regular_file(shares));
            continue;
        }
        std::vector<fs::path> listFiles;
        for (const auto& f : fs::directory_iterator(shares)) listFiles.push_back(f.path());
        ASSERT_EQ(listFiles.size(), 1u);
        EXPECT_EQ(listFiles[0].extension(), ".png");
        std::ifstream in(listFiles[0], std::ios::binary);
        std::string sHead(24, '\0');
        in.read(sHead.data(), 24);
        ASSERT_TRUE(LocalShareActivity::IsPng(sHead));
        auto be32 = [&](int at) {
            return (uint32_t(uint8_t(sHead[at])) << 24) | (uint32_t(uint8_t(sHead[at + 1])) << 16) |
                   (uint32_t(uint8_t(sHead[at + 2])) << 8) | uint32_t(uint8_t(sHead[at + 3]));
        };
        EXPECT_EQ(be32(16), 720u);   // IHDR width
        EXPECT_EQ(be32(20), 1280u);  // and height
        EXPECT_FALSE(fs::exists(app.DataDir() / "capture.png.part")) << "the capture leaves nothing behind";
    }
}

}  // namespace
}  // namespace ink::test

namespace ink::test {
namespace {

// The longest quotations of each shipped language, typed out in full, stay above the
// author's line of the card.
TEST(WinDialogFit, TheLongestQuotationsOfEveryLanguageClearTheAuthor) {
    WinApp app(INKLING_ASSETS_DIR);
    for (CountryType type : {CountryType::English, CountryType::Spain, CountryType::French}) {
        app.language().SwitchCountry(type);
        std::vector<const LevelItem*> listLevel;
        for (const LevelItem& item : app.data().LevelAsset->levelArray) listLevel.push_back(&item);
        auto length = [](const LevelItem* p) { return CompleteSentence(p->sentence, p->wordlist).size(); };
        std::sort(listLevel.begin(), listLevel.end(), [&](auto* a, auto* b) { return length(a) > length(b); });
        for (size_t k = 0; k < 3; ++k) {
            const int nLevel = listLevel[k]->level;
            SCOPED_TRACE(std::string(CountryTypeName(type)) + " level " + std::to_string(nLevel));
            app.WinLevel(nLevel);
            app.Advance(10.f);
            Node* sentence = app.Find("TextSentence");
            Node* author = app.Find("TextAuthor");
            ASSERT_TRUE(sentence && author);
            ASSERT_EQ(sentence->Text->Content, app.Win().Sentence());
            const float fBottom = sentence->Position.y - sentence->PreferredTextSize().y / 2.f;
            const float fAuthorTop = author->Position.y + author->PreferredTextSize().y / 2.f;
            EXPECT_GT(fBottom, fAuthorTop);
        }
    }
}

}  // namespace
}  // namespace ink::test
