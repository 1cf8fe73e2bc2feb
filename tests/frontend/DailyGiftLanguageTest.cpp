// The daily gift dialog in each language of the shipped content: every word a player
// reads on it, at each step from the choice to the doubled gift, is a text of the
// language in play, also when the language changes while the dialog is up.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "FrontTestApp.h"
#include "ScreenWords.h"
#include "content/TextIds.h"
#include "frontend/LoginPanel.h"
#include "platform/clients/HouseAdClient.h"
#include "services/SdkTestSupport.h"
#include "state/LanguageManager.h"

namespace ink::test {
namespace {

// These tests put the gift dialog through its steps on the home scene and judge what the engine
// really drew. A fixture app loads the shipped assets, enters home and waits for the dialog, then
// two helpers scan the draw list and return the offending labels. An empty list is therefore a
// pass, and a failure prints the labels at fault. The panel is reached through its static
// instance, so a test visits home before it touches any label. Lookups by text id complement the
// scans, which cannot tell one text of a language from another.
GameTestApp::Options ShippedContent() {
    GameTestApp::Options o = BaseContent();
    o.AssetsDir = INKLING_ASSETS_DIR;
    return o;
}

// Marks guides 1 to 11 finished in its constructor, before any scene is entered. Each test makes
// its own app, so a gift picked in one language or case does not carry over to the next.
class GiftInLanguage : public FrontTestApp {
public:
    GiftInLanguage() : FrontTestApp(ShippedContent()) {
        for (int n = 1; n <= 11; ++n) data().SetGuideFinished(n);  // tutorials stay out of the way
    }

    LoginPanel* Panel() { return LoginPanel::instance; }
    // True only at the choosing step. The null check comes first because the instance may not
    // exist before home is entered.
    bool Offered() { return Panel() && Panel()->IsShown() && Panel()->ChoosePart->ActiveSelf(); }
    void VisitHome() {
        Enter(kHomeSceneName);
        // The home intro ends between 0.7 and 0.95 s after entry and the offers wait for it, so
        // the first second carries the screen past that point.
        Advance(1.f);
        Advance(0.7f);  // the panel has popped in
    }

    // Every text of a language in the tables.
    std::set<std::string> TextsOf(CountryType type) {
        // Texts of every id go into one set, so a label showing the wrong text of the right
        // language still counts as its own. The tests add checks by id for that reason.
        std::set<std::string> set;
        for (const GameText& t : language().TextAsset->TextList)
            for (const MultilingualText& m : t.MultilingualTextList)
                if (m.Type == type) set.insert(m.Content);
        return set;
    }
    // The panel's drawn labels that hold a word and are no text of the language: each
    // as "node: text".
    std::vector<std::string> Foreign(CountryType type) {
        const std::set<std::string> setOwn = TextsOf(type);
        std::vector<std::string> list;
        // The list holds what was drawn, so labels of hidden parts are not examined. A caller must
        // open a part and run a frame before this says anything about it.
        for (const DrawItem& d : engine().GetDrawList().Items) {
            if (d.Type != DrawItem::Kind::Text || !Under(d.Source, Panel()->GetNode())) continue;
            const std::string& s = d.Text->Content;
            // The whole string must match a table entry; a sentence put together from several
            // texts would be reported.
            if (HasWord(s) && !setOwn.count(s)) list.push_back(d.Source->Name + ": " + s);
        }
        return list;
    }
    // The panel's drawn one-line labels that reach past the box they sit on, or under
    // the close button: each as "node: text".
    std::vector<std::string> Overflowing() {
        const Node* close = Panel()->CloseButton;
        // Positions are taken as centres: a button at x 250 that is 60 wide has its left edge at
        // 220.
        const float fCloseLeft = close->CanvasPosition().x - close->Size.x / 2;
        std::vector<std::string> list;
        for (const DrawItem& d : engine().GetDrawList().Items) {
            const Node* n = d.Source;
            if (d.Type != DrawItem::Kind::Text || !Under(n, Panel()->GetNode()) || n->Text->WrapWidth > 0) continue;
            const float fHalf = n->PreferredTextWidth() / 2;
            // Climbs to the nearest ancestor that has an image and a width. With no such ancestor
            // the label has no box to leave and bPast stays false.
            const Node* box = n->Parent();
            while (box && !(box->Image && box->Size.x > 0)) box = box->Parent();
            // For example, a box at x 0 and 200 wide spans -100 to 100; a 190 wide text centred at
            // x 10 reaches 105 and is listed.
            const bool bPast = box &&
                               (n->CanvasPosition().x - fHalf < box->CanvasPosition().x - box->Size.x / 2 ||
                                n->CanvasPosition().x + fHalf > box->CanvasPosition().x + box->Size.x / 2);
            // Only x is compared, so the check is limited to labels that share the title's parent.
            // Elsewhere in the panel a label could pass the button's left edge at another height.
            const bool bUnderClose = close->ActiveInHierarchy() && n != close->Child("Icon") &&
                                     n->Parent() == Panel()->TitleText->Parent() &&
                                     n->CanvasPosition().x + fHalf > fCloseLeft;
            if (bPast || bUnderClose) list.push_back(n->Name + ": " + n->Text->Content);
        }
        return list;
    }
    std::string Shown(const Node* label) { return label->Text->Content; }
    std::string Text(int nId) { return language().GetTextById(nId); }

    HouseAdClient* StartHouseAds() {
        const auto dir = DataDir() / "assets";
        // The config must be written and the environment set before InitSdk runs. The result is
        // null when the ad client is of another type, and callers assert on that.
        WriteSdkConfig(dir, {{"KEY_AdService", "house"}});
        SdkManager::instance().SetEnvironment({DataDir(), dir, &clock(), &prefs(), false});
        SdkManager::instance().InitSdk();
        auto* client = dynamic_cast<HouseAdClient*>(SdkManager::instance().AdClient());
        // Lets the load time run out, with a small margin, before a test asks for a video.
        if (client) Advance(client->GetOptions().LoadSeconds + 0.1f);
        return client;
    }
};

TEST(DailyGiftLanguage, EveryStepShowsOnlyTextsOfTheLanguageInPlay) {
    for (CountryType type : {CountryType::English, CountryType::Spain, CountryType::French}) {
        SCOPED_TRACE(CountryTypeName(type));
        GiftInLanguage app;
        HouseAdClient* ads = app.StartHouseAds();
        ASSERT_NE(ads, nullptr);
        app.language().SwitchCountry(type);
        app.VisitHome();
        ASSERT_EQ(app.language().GetCurrentCountryType(), type);
        ASSERT_TRUE(app.Offered());
        const std::vector<std::string> listNone;

        EXPECT_EQ(app.Foreign(type), listNone) << "choosing";
        EXPECT_EQ(app.Overflowing(), listNone) << "choosing";
        // The scan above proves only the language; these lines pin which text each label carries.
        EXPECT_EQ(app.Shown(app.Panel()->TitleText), app.Text(TextId::DailyGiftTitle));
        EXPECT_EQ(app.Shown(app.Panel()->ChooseTipsText), app.Text(TextId::DailyGiftPick));
        EXPECT_TRUE(app.ShowsText(app.Text(TextId::DailyGiftTomorrow)));

        app.Tap(app.Panel()->GiftsTrans[0]->CanvasPosition());
        app.Advance(LoginPanel::kBoxFly + 0.1f);
        ASSERT_TRUE(app.Panel()->VideoPart->ActiveInHierarchy());
        EXPECT_EQ(app.Foreign(type), listNone) << "the opened box offers the video";
        EXPECT_EQ(app.Overflowing(), listNone) << "the opened box offers the video";
        EXPECT_EQ(app.Shown(app.Panel()->RewardTipsText), app.Text(TextId::DailyGiftDoubleTip));
        EXPECT_EQ(app.Shown(app.Panel()->VideoButtonText), app.Text(TextId::VideoDoubleWatch));
        EXPECT_EQ(app.Shown(app.Panel()->NOVideoButtonText), app.Text(TextId::DailyGiftCollect));

        ASSERT_TRUE(app.Click("VideoButton"));
        // The video's full length passes before its close button is clicked.
        app.Advance(ads->GetOptions().VideoSeconds + 0.1f);
        ASSERT_TRUE(app.Click(HouseAdClient::kVideoCloseName));
        app.Frames(2);
        ASSERT_TRUE(app.Panel()->OKPart->ActiveInHierarchy());
        EXPECT_EQ(app.Foreign(type), listNone) << "doubled";
        EXPECT_EQ(app.Overflowing(), listNone) << "doubled";
        EXPECT_EQ(app.Shown(app.Panel()->OKButtonText), app.Text(TextId::Ok));
    }
}

TEST(DailyGiftLanguage, EachLanguageHasItsOwnWordsForTheDialog) {
    // A text copied from English would pass the check above; the dialog's words differ.
    GiftInLanguage app;
    for (int nId : {TextId::DailyGiftTitle, TextId::DailyGiftPick, TextId::DailyGiftTomorrow, TextId::DailyGiftDoubleTip,
                    TextId::DailyGiftCollect, TextId::VideoDoubleWatch}) {
        SCOPED_TRACE(nId);
        std::set<std::string> setSeen;
        for (CountryType type : {CountryType::English, CountryType::Spain, CountryType::French}) {
            // Sets the language directly, as this test needs only table lookups and no scene.
            app.language().ChoosenCountry = type;
            const std::string s = app.Text(nId);
            EXPECT_FALSE(s.empty());
            // insert reports false for a text already seen, so French repeating Spanish fails just
            // as either repeating English does.
            EXPECT_TRUE(setSeen.insert(s).second) << CountryTypeName(type) << " repeats " << s;
        }
    }
}

TEST(DailyGiftLanguage, ASwitchWhileTheDialogIsUpReachesItsLabels) {
    struct Case {
        const char* Name;
        bool Picked;  // switched after the pick, with the reward on show
    };
    for (const Case c : {Case{"choosing", false}, Case{"reward shown", true}}) {
        SCOPED_TRACE(c.Name);
        GiftInLanguage app;
        app.language().SwitchCountry(CountryType::Spain);
        app.VisitHome();
        ASSERT_TRUE(app.Offered());
        if (c.Picked) {
            app.Tap(app.Panel()->GiftsTrans[1]->CanvasPosition());
            app.Advance(LoginPanel::kBoxFly + 0.1f);
        }
        // The tables change under the open dialog (the scene is not rebuilt).
        app.language().ChoosenCountry = CountryType::French;
        // One frame lets the labels take the new language and renews the draw list that the scan
        // reads.
        app.Frame();
        EXPECT_EQ(app.Foreign(CountryType::French), std::vector<std::string>{});
        EXPECT_EQ(app.Shown(app.Panel()->TitleText), app.Text(TextId::DailyGiftTitle));
        if (!c.Picked) {
            // The parts still hidden show French when they open.
            app.Tap(app.Panel()->GiftsTrans[1]->CanvasPosition());
            app.Advance(LoginPanel::kBoxFly + 0.1f);
            ASSERT_TRUE(app.Panel()->VideoPart->ActiveInHierarchy());
            EXPECT_EQ(app.Foreign(CountryType::French), std::vector<std::string>{});
        }
        // Both cases have a box opened by now. These read the label nodes themselves, not the draw
        // list.
        EXPECT_EQ(app.Shown(app.Panel()->RewardTipsText), app.Text(TextId::DailyGiftDoubleTip));
        EXPECT_EQ(app.Shown(app.Panel()->NOVideoButtonText), app.Text(TextId::DailyGiftCollect));
    }
}

TEST(DailyGiftLanguage, TheSwitchFromTheSettingsOffersTheGiftAgainInTheNewLanguage) {
    GiftInLanguage app;
    app.VisitHome();
    ASSERT_TRUE(app.Offered());
    // A literal on purpose: a table lookup would agree with whatever the content says. Rewording
    // the shipped text means changing it here too.
    EXPECT_EQ(app.Shown(app.Panel()->ChooseTipsText), "Pick a gift box!");
    app.language().SwitchCountry(CountryType::French);  // reloads the home screen
    app.VisitHome();
    ASSERT_TRUE(app.Offered()) << "nothing was picked, so the gift is still the player's";
    EXPECT_EQ(app.Foreign(CountryType::French), std::vector<std::string>{});
    EXPECT_EQ(app.Shown(app.Panel()->ChooseTipsText), "Choisissez un cadeau\u00A0!");
}

}  // namespace
}  // namespace ink::test
