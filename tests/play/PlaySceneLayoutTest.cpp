// From the banner level on, the house banner covers the bottom 110 units of the canvas.
// Everything the player must touch or read in a level sits above it, whatever the
// length of the word on the wheel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlaySceneTestApp.h"
#include "SentenceSceneTestApp.h"
#include "platform/clients/HouseAdClient.h"
#include "play/PlayLayout.h"
#include "play/WordPreview.h"
#include "services/SdkManager.h"
#include "services/SdkTestSupport.h"

namespace ink::test {
namespace {

// The canvas box a node is drawn in; text without a size counts its line height.
struct Box {
    // Canvas units with y pointing up, so Top is the larger value.
    float Bottom, Top;
};
// The pivot divides the scaled height around the node's position. A node 100 high at y = 200 spans
// 150 to 250 with a pivot of 0.5, and 100 to 200 with a pivot of 1. Rotation is not considered, so
// the box fits upright nodes.
Box CanvasBox(const Node* n) {
    Vec2 s = n->CanvasMatrix().ScaleFactors();
    float h = n->Size.y;
    if (h <= 0 && n->Text) h = n->Text->FontSize;
    float y = n->CanvasPosition().y;
    return {y - h * s.y * n->Pivot.y, y + h * s.y * (1 - n->Pivot.y)};
}

// Backdrops as large as the canvas reach under the banner by nature, so CollectCovered leaves them
// out. Their children are still examined.
bool IsFullScreen(const Node* n) { return n->Size.x >= kCanvasWidth && n->Size.y >= kCanvasHeight; }

// Every drawn button, hit area or line of text of the scene that lies, even in part, under
// the banner's top edge.
void CollectCovered(const Node* n, std::vector<std::string>& listOut) {
    // Nothing below an inactive node is drawn, so the whole branch can be skipped.
    if (!n->ActiveInHierarchy()) return;
    bool bTouch = n->Button.has_value() || n->HitBox.has_value();
    // Text scaled to almost nothing, as before it pops in, cannot be read and does not count.
    bool bRead = n->Text && !n->Text->Content.empty() && n->CanvasMatrix().ScaleFactors().y > 0.01f;
    // Half a unit of slack absorbs rounding: a bottom edge 0.4 below the banner's top passes, one
    // 0.6 below is reported.
    if ((bTouch || bRead) && !IsFullScreen(n) && CanvasBox(n).Bottom < PlayLayout::BannerTop - 0.5f)
        listOut.push_back(n->Name);
    for (const auto& c : n->Children()) CollectCovered(c.get(), listOut);
}

// Brings up the ad service before any level opens: the config file is written first, the
// environment then names its folder, and InitSdk comes last.
class BannerLayout : public SentenceScene {
public:
    BannerLayout() {
        const auto dir = DataDir() / "assets";
        WriteSdkConfig(dir, {{"KEY_AdService", "house"}});
        SdkManager::instance().SetEnvironment({DataDir(), dir, &clock(), &prefs(), false});
        SdkManager::instance().InitSdk();
        // Unlocks the props and the extra button, because a hidden button is skipped by the checks
        // and would pass without being measured.
        for (PropType t : {PropType::Hint, PropType::Magic, PropType::Shuffle}) data().SetPropShow(t);
        data().SetExtraShow();
    }
    /// A level past the banner level that also has the quiz entry, with one blank of
    /// sWord and the banner on screen.
    void OpenPastTheBanner(const std::string& sWord) {
        // Eight levels after the quiz level is the first one that shows the quiz entry, for
        // example 20 + 8 = 28.
        const int nLevel = data().QuizGuideLevel + 8;
        // A failed ASSERT leaves just this helper; the calling test goes on with its next line.
        ASSERT_GT(nLevel, data().BannerLevel);
        Open(Board(nLevel, "Say **0** twice.", {sWord}));
        ASSERT_TRUE(engine().FindNode("QuizBg")->ActiveInHierarchy());
        auto* ads = dynamic_cast<HouseAdClient*>(SdkManager::instance().AdClient());
        ASSERT_NE(ads, nullptr);
        // Waits out the client's own loading time, with half a second to spare.
        Advance(ads->GetOptions().LoadSeconds + 0.5f);
        Node* banner = engine().FindNode(HouseAdClient::kBannerName);
        ASSERT_TRUE(banner && IsDrawn(banner)) << "the banner is on screen";
        // Ties the layout constant to the banner really drawn, so the tests can measure against
        // BannerTop alone.
        ASSERT_FLOAT_EQ(CanvasBox(banner).Top, PlayLayout::BannerTop);
    }
};

TEST(PlaySceneLayout, EveryWheelLetterSitsAboveTheBannerAndTakesAPressAtItsLowestEdge) {
    // One word for each length from three to eight letters, since the wheel's layout depends on
    // how many tiles it holds.
    for (const char* sWord : {"CAT", "STAR", "HEART", "TEMPER", "BALANCE", "KEYBOARD"}) {
        SCOPED_TRACE(sWord);
        BannerLayout app;
        app.OpenPastTheBanner(sWord);
        const auto& shown = Pan::instance->GetShownLetters();
        // A repeated letter, like the E in TEMPER, needs a tile of its own. The words are plain
        // ASCII, so bytes and letters match in number.
        ASSERT_EQ(shown.size(), std::string(sWord).size());

        Box preview = CanvasBox(WordPreview::instance->GetNode());
        Box card = CanvasBox(app.Region().GetNode()->Child("Card"));
        // Together with the tile checks below this fixes the order from bottom to top: banner,
        // tiles, preview, sentence card.
        EXPECT_LE(preview.Top, card.Bottom) << "the preview stays clear of the sentence card";
        for (SelectLetter* l : shown) {
            Node* n = l->GetNode();
            Box tile = CanvasBox(n);
            float fAcross = tile.Top - tile.Bottom;
            EXPECT_GE(fAcross, 88.f) << "a thumb still fits";
            EXPECT_GE(tile.Bottom, PlayLayout::BannerTop) << n->Name;
            EXPECT_LE(tile.Top, preview.Bottom) << n->Name << " stays below the preview";
        }
        // The lowest tile links when pressed near its bottom edge.
        SelectLetter* low = shown.front();
        for (SelectLetter* l : shown)
            if (l->GetNode()->CanvasPosition().y < low->GetNode()->CanvasPosition().y) low = l;
        Vec2 p = low->GetNode()->CanvasPosition();
        // Six units inside the bottom edge, close to the banner, where a press area smaller than
        // the drawn tile would miss.
        app.Press({p.x, CanvasBox(low->GetNode()).Bottom + 6});
        EXPECT_TRUE(low->IsLetterLinked());
        // Drops the one-letter link before the scene is searched.
        app.Release();

        std::vector<std::string> listCovered;
        CollectCovered(app.engine().FindNode("PlayScene"), listCovered);
        EXPECT_TRUE(listCovered.empty()) << "under the banner: " << ::testing::PrintToString(listCovered);
    }
}

TEST(PlaySceneLayout, PriceTagsHangBelowTheirButtonsAndClearOfTheOthers) {
    BannerLayout app;
    app.OpenPastTheBanner("STAR");
    const char* listButton[] = {"BtHint", "BtMagic", "BtShuffle", "BtExtra", "BtQuiz"};
    for (const char* sProp : {"BtHint", "BtMagic"}) {
        SCOPED_TRACE(sProp);
        Node* bt = app.engine().FindNode(sProp);
        // Both tags are measured whether or not they are showing, so the one that is hidden now is
        // covered too.
        for (const char* sTag : {"CostBg", "FreeBg"}) {
            Node* tag = bt->Find(sTag);
            ASSERT_NE(tag, nullptr);
            const Box own = CanvasBox(bt), box = CanvasBox(tag);
            // At most its rim: the button's face and glyph stay whole.
            EXPECT_LE(box.Top, own.Bottom + 8.f) << sTag << " covers the button";
            EXPECT_GE(box.Bottom, PlayLayout::BannerTop) << sTag;
            for (const char* sOther : listButton) {
                Node* other = app.engine().FindNode(sOther);
                if (other == bt || !other->ActiveInHierarchy()) continue;
                const Box b = CanvasBox(other);
                const float dx = std::abs(other->CanvasPosition().x - tag->CanvasPosition().x);
                // Two centred boxes share a column when their centres are closer than half the sum
                // of their widths: for widths of 100 and 60, closer than 80.
                const bool bSameColumn = dx < (other->Size.x + tag->Size.x) / 2;
                // Boxes that merely touch pass. A tag from 100 to 140 and a button from 130 to 200
                // share 130 to 140 and fail.
                EXPECT_FALSE(bSameColumn && box.Bottom < b.Top && box.Top > b.Bottom) << sTag << " over " << sOther;
            }
        }
    }
}

TEST(PlaySceneLayout, LessonsOfLevelsPastTheBannerKeepTheirTipsAndButtonsAboveIt) {
    struct Case {
        const char* Lesson;
        int Guide;
        // The level is looked up in the loaded settings, so a lesson moved to another level is
        // still tested where it opens.
        int (*Level)(const DataManager&);
    } cases[] = {
        {"switch", 4, [](const DataManager& d) { return d.SwitchGuideLevel; }},
        {"rate", 7, [](const DataManager& d) { return d.RateGuideLevel; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Lesson);
        PlaySceneApp app(false);
        for (int n = 1; n <= 11; ++n)
            if (n != c.Guide) app.data().SetGuideFinished(n);
        const int nLevel = c.Level(app.data());
        // Below the banner level there would be nothing to keep clear of, and the check would
        // prove nothing.
        ASSERT_GE(nLevel, app.data().BannerLevel);
        app.StartLevel(nLevel);
        app.Advance(1.f);
        ASSERT_TRUE(app.Manager().IsDialogShowing()) << "the lesson is open";
        std::vector<std::string> listCovered;
        CollectCovered(app.engine().FindNode("PlayScene"), listCovered);
        EXPECT_TRUE(listCovered.empty()) << "under the banner: " << ::testing::PrintToString(listCovered);
    }
}

}  // namespace
}  // namespace ink::test
