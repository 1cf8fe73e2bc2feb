// The home screen: what its first frame shows from the stored state, the intro and
// the pulse, what its animated frames cost to draw, and the play button's hand-over to
// the level at the furthest level.
#include <SDL.h>
#include <gtest/gtest.h>

#include "Sanitizers.h"
#include "platform/TweenSystem.h"
#include "platform/backends/sdl/DrawListRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "FrontTestApp.h"
#include "frontend/BtPlay.h"
#include "play/GameHead.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"

namespace ink::test {
namespace {

// Each test gets its own FrontTestApp, so nothing stored by one test reaches the next. Within a
// test the stored state and the event log survive each new entry of the scene.
class HomeScene : public ::testing::Test {
protected:
    FrontTestApp app;
    // Looks the manager up on each call, so it follows a reload of the scene. Node pointers taken
    // from it belong to that one visit and have to be fetched again after the next EnterHome.
    LoadingManager& Home() { return *LoadingManager::instance; }
    void EnterHome() {
        app.Enter(kHomeSceneName);
        // A failed ASSERT in a helper only returns from the helper, so the calling test would
        // still run on after it.
        ASSERT_NE(LoadingManager::instance, nullptr);
    }
};

TEST_F(HomeScene, FirstFrameShowsTheStoredState) {
    // Stored before the entry, because the counter is checked after a single frame.
    app.data().SetKnowledgeCount(137);
    EnterHome();
    app.Frame();
    EXPECT_EQ(Home().TextKnowledgeCount->Text->Content, "137");
    EXPECT_EQ(app.analytics().Count("login:open"), 1);
    EXPECT_FALSE(Home().ComingSoon->ActiveSelf());
    EXPECT_FALSE(Home().BtHelp->ActiveSelf());
    EXPECT_EQ(app.audio().CurrentMusic(), app.audioManager().LoadedClip());
    // Without this check the comparison above would also pass with two empty names, that is, with
    // no music at all.
    EXPECT_FALSE(app.audio().CurrentMusic().empty());

    // Every entry repeats the first frame, with its event.
    EnterHome();
    app.Frame();
    EXPECT_EQ(app.analytics().Count("login:open"), 2);
}

TEST_F(HomeScene, TheEndOfTheContentShowsComingSoonOnEveryEntry) {
    app.data().ThemeFinished = true;
    // The second pass proves that showing the message does not use up the flag, which is set only
    // once.
    for (int i = 0; i < 2; ++i) {
        EnterHome();
        app.Advance(1.5f);
        EXPECT_TRUE(Home().ComingSoon->ActiveInHierarchy());
        EXPECT_TRUE(app.IsDrawn(Home().ComingSoon->Child("TextComingSoon")));
    }
}

TEST_F(HomeScene, IntroGrowsEachElementOnScheduleThenStartsThePulseAndTheOffers) {
    EnterHome();
    Node* listNodes[] = {Home().LogoGroup(), Home().KnowledgeCounter(), Home().PlayButton(), Home().QuizButton()};
    for (Node* n : listNodes) ASSERT_NE(n, nullptr);
    // (time since the first frame, expected scales of logo, knowledge, play, quiz)
    struct Row {
        float At;
        float Scale[4];
    };
    // The values fit a linear growth of 0.4 s per element, starting at 0.2, 0.3, 0.4 and 0.5 s. At
    // 0.7 s the play button has run 0.3 of its 0.4 s, which gives 0.75, and the quiz button is
    // full size at 0.9 s.
    const Row listRows[] = {
        {0.1f, {0, 0, 0, 0}},
        {0.4f, {0.5f, 0.25f, 0, 0}},
        {0.7f, {1, 1, 0.75f, 0.5f}},
        {0.95f, {1, 1, 1, 1}},
    };
    float fNow = 0;
    for (const Row& row : listRows) {
        // The rows hold absolute times but Advance takes a step, so the time already run is
        // subtracted: 0.1, then 0.3, 0.3 and 0.25 s.
        app.Advance(row.At - fNow);
        fNow = row.At;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(listNodes[i]->Scale.x, row.Scale[i], 0.05f) << "element " << i << " at " << row.At;
        // The pulse and the offers wait for the intro's end, never before 0.9 s.
        EXPECT_EQ(Home().IntroDone(), row.At > 0.9f) << row.At;
        EXPECT_EQ(Home().PlayPulse()->IsEnabled(), row.At > 0.9f) << row.At;
    }
}

TEST_F(HomeScene, HeadBarSlidesInAfterSixTenths) {
    EnterHome();
    GameHead* head = GameHead::instance;
    ASSERT_NE(head, nullptr);
    app.Frame();
    // Read while the bar is still pushed out by kSlide, so adding kSlide gives the place where it
    // should come to rest. Taken after the slide had begun, the sum would be too large.
    const float fRest = head->LeftGroup->Position.x + GameHead::kSlide;
    app.Advance(0.55f);
    EXPECT_NEAR(head->LeftGroup->Position.x, fRest - GameHead::kSlide, 1.f);
    app.Advance(0.45f);
    EXPECT_NEAR(head->LeftGroup->Position.x, fRest, 1.f);
}

TEST_F(HomeScene, PlayButtonPulsesAfterAWaitThreeBeatsAtATime) {
    EnterHome();
    // The pulse starts when the intro ends, so the times below count from here.
    app.Advance(0.9f);
    Node* bt = Home().PlayButton();
    ASSERT_TRUE(Home().IntroDone());
    app.Advance(0.9f);
    EXPECT_NEAR(bt->Scale.x, 1.f, 0.005f);  // still waiting
    // The samples fit a round of 4 s: a wait of 1 s, then three beats of 1 s that peak halfway.
    // The first peak is at 1 + 0.5 = 1.5 s and the same point of the next round at 5.5 s.
    app.Advance(0.6f);                         // 1.5 s into the pulse: at the top of a beat
    EXPECT_NEAR(bt->Scale.x, BtPlay::kPeak, 0.005f);
    app.Advance(3.f);                          // 4.5 s: the next round's wait
    EXPECT_NEAR(bt->Scale.x, 1.f, 0.005f);
    app.Advance(1.f);                          // 5.5 s: the top of its first beat
    EXPECT_NEAR(bt->Scale.x, BtPlay::kPeak, 0.005f);
}

TEST_F(HomeScene, LeftAloneThePulseEndsItsRoundAndTheScreenStopsDrawingUntilThePlayerIsBack) {
    app.engine().AmbientRestAfter = 5.f;
    EnterHome();
    Node* bt = Home().PlayButton();
    // 5 s idle falls inside the pulse's second round (a 1 s wait and three 1 s beats
    // after the intro), which plays out to its end at scale 1.
    app.Advance(8.5f);
    EXPECT_TRUE(app.engine().AmbientResting());
    EXPECT_GT(bt->Scale.x, 1.01f) << "resting, yet still in its last beat";
    app.Advance(1.f);
    ASSERT_TRUE(app.engine().AmbientResting());
    EXPECT_NEAR(bt->Scale.x, 1.f, 1e-4f);
    const uint64_t nDrawn = app.engine().PresentedFrames();
    app.Advance(30.f);
    EXPECT_EQ(app.engine().PresentedFrames(), nDrawn) << "the idle home screen draws nothing";
    EXPECT_NEAR(bt->Scale.x, 1.f, 1e-4f);
    // A touch anywhere outside the buttons wakes it: the next round's beats.
    app.Tap({-300, 0});
    app.Advance(1.5f);
    EXPECT_FALSE(app.engine().AmbientResting());
    EXPECT_NEAR(bt->Scale.x, BtPlay::kPeak, 0.005f);
    EXPECT_GT(app.engine().PresentedFrames(), nDrawn + 30);
}

TEST_F(HomeScene, WithARestEaseThePulseSettlesAtOnceInsteadOfPlayingOutItsRound) {
    constexpr float kEase = 0.3f;
    app.engine().Tweens().RestEase = kEase;
    EnterHome();
    Node* bt = Home().PlayButton();
    for (int f = 0; f < 600 && bt->Scale.x < 1.02f; ++f) app.Advance(1 / 60.f);
    // The rest comes mid-beat; within the ease the button is back at 1.
    ASSERT_GE(bt->Scale.x, 1.02f) << "caught mid-beat, so the check can fail";
    app.engine().AmbientRestAfter = 1e-3f;
    app.Advance(1 / 60.f);
    ASSERT_TRUE(app.engine().AmbientResting());
    EXPECT_GT(bt->Scale.x, 1.005f) << "it glides, it does not jump";
    app.Advance(kEase);
    EXPECT_NEAR(bt->Scale.x, 1.f, 1e-4f);
    const uint64_t nDrawn = app.engine().PresentedFrames();
    app.Advance(10.f);
    EXPECT_EQ(app.engine().PresentedFrames(), nDrawn) << "the idle home screen draws nothing";
    app.engine().AmbientRestAfter = 5.f;
    app.Tap({-300, 0});
    app.Advance(1.5f);
    EXPECT_NEAR(bt->Scale.x, BtPlay::kPeak, 0.005f) << "woken, the next round's beats";
}

TEST_F(HomeScene, WhileItsSparklesDriftAndItsButtonPulsesAFrameRedrawsLittleMoreThanWhatMoves) {
    // The frames drawn as GL draws them (batches of geometry under a clip, into a texture
    // that keeps the picture), beside the same frames drawn whole. A few drifting sparkles
    // and one pulsing button must cost a small part of a whole frame's pixels, in a few
    // passes, and still leave the picture a whole frame gives. Without GL here, a software
    // renderer takes GL's path for the counts; it samples geometry differently where a
    // clip cuts it, so only GL's pixels are compared.
    const bool bTryGl = !kAddressSanitizer;  // the GL driver keeps allocations that LeakSanitizer reports
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    constexpr int kW = 450, kH = 800;  // the window's size
    SDL_Window* window = nullptr;
    SDL_Renderer* r = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_RendererInfo info{};
    if (bTryGl) {
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "opengl", SDL_HINT_OVERRIDE);
        window = SDL_CreateWindow("gl", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
        r = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
    const bool bGl = r && SDL_GetRendererInfo(r, &info) == 0 && std::string(info.name) == "opengl";
    if (!bGl) {
        if (r) SDL_DestroyRenderer(r);
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        r = SDL_CreateSoftwareRenderer(surface);
    }
    ASSERT_NE(r, nullptr) << SDL_GetError();
    struct Output {
        SDL_Renderer* R;
        SDL_Texture* Texture;  // as the window keeps its frame
        std::optional<DrawListRenderer> Drawer;
        explicit Output(SDL_Renderer* r)
            : R(r), Texture(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH)), Drawer(std::in_place, r) {
            SDL_SetTextureBlendMode(Texture, SDL_BLENDMODE_NONE);
            Drawer->BatchGeometry = true;
            Drawer->KeepsFrame = true;
        }
        ~Output() {
            Drawer.reset();
            SDL_DestroyTexture(Texture);
        }
        DrawListRenderer& Into() {
            SDL_SetRenderTarget(R, Texture);
            return *Drawer;
        }
        std::vector<uint32_t> Pixels() {
            std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
            SDL_SetRenderTarget(R, Texture);
            SDL_RenderReadPixels(R, nullptr, SDL_PIXELFORMAT_RGB888, px.data(), kW * 4);
            return px;
        }
    };
    {
        Output kept(r), whole(r);
        app.engine().Tweens().DecorationRate = 30;  // as a live run steps its decoration
        EnterHome();
        app.Advance(2.f);  // past the intro, into the pulse's first beats
        TextSystem* pText = &app.engine().Text();
        kept.Into().RenderChanges(app.engine().GetDrawList(), pText, true);
        long nKept = 0, nWhole = 0;
        double fWorst = 0;  // the largest part of a whole frame one frame drew
        int nFrames = 0, nPasses = 0;
        bool bStretched = false;
        for (uint64_t nLast = app.engine().PresentedFrames(), f = 0; f < 4 * 60; ++f) {
            app.Frame();
            if (app.engine().PresentedFrames() == nLast) continue;
            nLast = app.engine().PresentedFrames();
            const DrawList& list = app.engine().GetDrawList();
            // As the window does: a frame that stretched a picture in the middle of a
            // resize is followed by a whole one.
            kept.Into().RenderChanges(list, pText, bStretched);
            bStretched = kept.Drawer->LastStats().PicturesStretched > 0;
            whole.Into().Render(list, pText);
            const long nFrameKept = kept.Drawer->LastStats().PixelsCovered, nFrameWhole = whole.Drawer->LastStats().PixelsCovered;
            nKept += nFrameKept, nWhole += nFrameWhole;
            fWorst = std::max(fWorst, double(nFrameKept) / double(nFrameWhole));
            nPasses += static_cast<int>(kept.Drawer->LastDamage().size());
            ++nFrames;
        }
        ASSERT_GT(nFrames, 100) << "the sparkles and the pulse move about 30 times a second";
        EXPECT_LT(nKept * 4, nWhole) << "pixels drawn, against whole frames";
        EXPECT_LT(fWorst, 1 / 3.) << "the most one frame drew, against its whole frame";
        EXPECT_LT(nPasses, nFrames * 12) << "clipped passes";
        if (bGl) {
            // A whole frame from the same drawer, whose rasters are the kept frame's.
            const std::vector<uint32_t> shown = kept.Pixels();
            kept.Into().Render(app.engine().GetDrawList(), pText);
            const std::vector<uint32_t> redrawn = kept.Pixels();
            size_t nDiffer = 0;
            for (size_t i = 0; i < shown.size(); ++i) nDiffer += (shown[i] & 0xFFFFFF) != (redrawn[i] & 0xFFFFFF);
            EXPECT_EQ(nDiffer, 0u) << "pixels unlike a whole redraw";
        }
        SDL_SetRenderTarget(r, nullptr);
    }
    SDL_DestroyRenderer(r);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(HomeScene, PlayResumesAtTheFurthestLevel) {
    // Going to level 3 raises the furthest level, and going back to 1 does not lower it. The two
    // values now differ, so the test can tell which one the play button uses.
    app.data().SetCurrentLevel(3);
    app.data().SetCurrentLevel(1);  // replaying level 1, as from the level browser
    ASSERT_EQ(app.data().HighestLevel(), 3);
    EnterHome();
    app.Advance(1.2f);
    ASSERT_TRUE(app.Click("BtPlay"));
    EXPECT_EQ(app.analytics().Count("login:click:play"), 1);
    EXPECT_EQ(app.data().CurrentLevel(), 3);
    EXPECT_FALSE(Home().PlayButton()->Button->Interactable);
    EXPECT_FALSE(Home().QuizButton()->Button->Interactable);
    // The pulse drives the same scale as the outro, so it has to be dead before the button can
    // shrink undisturbed.
    EXPECT_FALSE(Home().PlayPulse()->seq.IsAlive());
    // The outro takes 0.7 s; the level loads when it ends.
    app.Advance(0.6f);
    EXPECT_EQ(app.Scene(), kHomeSceneName);
    EXPECT_NEAR(Home().LogoGroup()->Scale.x, 0.25f, 0.08f);
    app.Advance(0.2f);
    EXPECT_EQ(app.Scene(), kPlaySceneName);
    EXPECT_EQ(app.data().CurrentLevel(), 3);
}

TEST_F(HomeScene, OutroShrinksEachElementOnScheduleAndSlidesTheHeadBarOut) {
    EnterHome();
    app.Advance(1.2f);
    GameHead* head = GameHead::instance;
    ASSERT_NE(head, nullptr);
    // By 1.2 s the bar has finished sliding in, so this is its resting place and the offsets below
    // are measured from it.
    const float fRest = head->LeftGroup->Position.x;
    // The reverse of the intro's order: the element that grew last shrinks first.
    Node* listNodes[] = {Home().QuizButton(), Home().PlayButton(), Home().KnowledgeCounter(), Home().LogoGroup()};
    ASSERT_TRUE(app.Click("BtPlay"));  // two frames: press, release
    // The bar's buttons stop reacting at once.
    for (Node* bt : {head->BtSetting, head->BtThemeShop, head->BtCollect})
        EXPECT_FALSE(bt->Button->Interactable) << bt->Name;
    // (time since the release, expected scales of quiz, play, knowledge, logo, bar offset)
    struct Row {
        float At;
        float Scale[4];
        float Bar;
    };
    // The scales fit a linear shrink of 0.4 s per element, starting at 0, 0.1, 0.2 and 0.3 s: at
    // 0.55 s the logo has run 0.25 s, which leaves 0.375. The bar fits a start at 0.4 s and 100
    // units per 0.1 s, so 150 by 0.55 s.
    const Row listRows[] = {
        {0.3f, {0.25f, 0.5f, 0.75f, 1}, 0},
        {0.55f, {0, 0, 0.13f, 0.38f}, -150},
        {0.65f, {0, 0, 0, 0.13f}, -250},
    };
    float fNow = 0;
    for (const Row& row : listRows) {
        app.Advance(row.At - fNow);
        fNow = row.At;
        // Stops the test if the level has already loaded, since the saved nodes belong to the home
        // scene.
        ASSERT_EQ(app.Scene(), kHomeSceneName) << row.At;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(listNodes[i]->Scale.x, row.Scale[i], 0.06f) << "element " << i << " at " << row.At;
        EXPECT_NEAR(head->LeftGroup->Position.x - fRest, row.Bar, 12.f) << row.At;
    }
    app.Advance(0.1f);
    EXPECT_EQ(app.Scene(), kPlaySceneName);
}

TEST_F(HomeScene, TheLanguageDecidesTheLogoAndTheQuizIcon) {
    LanguageManager& lm = app.language();
    const Country* pOriginal = lm.GetCountryData();
    ASSERT_NE(pOriginal, nullptr);
    struct Row {
        std::optional<std::string> Logo;
        bool OpenQuiz, QuizEnable;
        const char* Picture;  // what the logo shows
        bool Icon, Reacts;
    };
    // The unlock is only ever switched on here, so the rows with a locked quiz have to come before
    // those with an open one.
    const Row listRows[] = {
        {"logo:fr", true, false, "logo:fr", false, false},
        {"logo:es", false, false, "logo:es", false, false},
        {std::nullopt, true, false, "logo:en", false, false},  // the scene's own logo stays
        {"logo:fr", true, true, "logo:fr", true, true},
        // No quiz in this language: the icon goes, the unlocked button still reacts.
        {"logo:es", false, true, "logo:es", false, true},
    };
    for (const Row& r : listRows) {
        SCOPED_TRACE(testing::Message() << r.Logo.value_or("-") << r.OpenQuiz << r.QuizEnable);
        Country country = *pOriginal;
        country.LOGOImage = r.Logo;
        country.IsOpenQuiz = r.OpenQuiz;
        // CountryData points at this pass's local copy. It has to be set before the scene is
        // entered and put back before the copy goes out of scope at the end of the pass.
        lm.CountryData = &country;
        if (r.QuizEnable) app.data().SetQuizEnable();
        ASSERT_EQ(app.data().IsQuizEnable(), r.QuizEnable);
        EnterHome();
        app.Advance(1.f);
        EXPECT_EQ(Home().Multi_Logo->Image->Picture, r.Picture);
        EXPECT_EQ(Home().ImgQuiz->ActiveSelf(), r.Icon);
        Node* bt = Home().QuizButton();
        // Press and release are separate so that the scale can be read while the button is held:
        // 0.9 if it reacts, 1 if not.
        app.Press(bt->CanvasPosition());
        app.Advance(0.2f);
        EXPECT_NEAR(bt->Scale.x, r.Reacts ? 0.9f : 1.f, 0.01f);
        app.Release(bt->CanvasPosition());
        app.Advance(0.2f);
        EXPECT_NEAR(bt->Scale.x, 1.f, 0.01f);
        lm.CountryData = pOriginal;
    }
}

TEST_F(HomeScene, ASecondPressInTheOutroDoesNothing) {
    EnterHome();
    app.Advance(1.2f);
    ASSERT_TRUE(app.Click("BtPlay"));
    app.Frame();
    // The results of these clicks are left unchecked; what counts is that no second play event is
    // logged and the level still loads.
    app.Click("BtPlay");
    app.Click("BtQuiz");
    EXPECT_EQ(app.analytics().Count("login:click:play"), 1);
    app.Advance(0.8f);
    EXPECT_EQ(app.Scene(), kPlaySceneName);
}

TEST_F(HomeScene, QuizEntryFollowsTheUnlock) {
    // Locked comes first, because the unlock stays stored for the next pass.
    for (bool bQuiz : {false, true}) {
        SCOPED_TRACE(bQuiz);
        if (bQuiz) app.data().SetQuizEnable();
        EnterHome();
        app.Advance(1.f);
        EXPECT_EQ(Home().ImgQuiz->ActiveSelf(), bQuiz);  // the fixture's language has a quiz
        EXPECT_EQ(Home().QuizButton()->Button->Interactable, bQuiz);
    }
}

TEST_F(HomeScene, CornerMarksAndTheSocialCoinFollowTheStoredFlags) {
    struct Row {
        bool Collect, CollectCorner, QuizCorner, SocialPaid;
    };
    // Every row sets all four flags, so none depends on the row before. The first has a corner
    // mark on a hidden collect button.
    const Row listRows[] = {
        {false, true, false, false},
        {true, true, true, false},
        {true, false, false, true},
    };
    for (const Row& r : listRows) {
        SCOPED_TRACE(testing::Message() << r.Collect << r.CollectCorner << r.QuizCorner << r.SocialPaid);
        app.data().SetCollectEnable(r.Collect);
        app.data().SetCollectCorner(r.CollectCorner);
        app.data().SetQuizCornerEnable(r.QuizCorner);
        app.data().SetFacebookGoldReceived(r.SocialPaid);
        EnterHome();
        app.Advance(1.f);
        EXPECT_EQ(Home().BtCollect->ActiveSelf(), r.Collect);
        // ActiveSelf reads the mark's own switch, not its parent's, so the first row expects true
        // although the button around it is hidden.
        EXPECT_EQ(Home().BtCollect->Children().front()->ActiveSelf(), r.CollectCorner);
        EXPECT_EQ(Home().QuizCorner->ActiveSelf(), r.QuizCorner);
        EXPECT_TRUE(Home().BtFacebook->ActiveSelf());  // not logged in
        EXPECT_EQ(Home().FacebookCoin->ActiveSelf(), !r.SocialPaid);
    }
}

TEST_F(HomeScene, ThemeParticlesOnlyForAThemeInTheList) {
    app.data().SetCurrentLevel(3);  // theme 2
    struct Row {
        size_t ListSize;
        int Expected;
    };
    // Theme 2 needs a list of at least two entries, so sizes 2 and 1 test both sides of that
    // limit, and 0 tests the empty list.
    for (const Row& r : {Row{8, 1}, Row{2, 1}, Row{1, 0}, Row{0, 0}}) {
        SCOPED_TRACE(r.ListSize);
        // Loading the scene and running its first frame are separate steps here, which leaves a
        // gap for changing the list before the particles are made.
        app.engine().LoadScene(kHomeSceneName);
        ASSERT_NE(LoadingManager::instance, nullptr);
        Home().BgParticleList.resize(r.ListSize);  // before the first frame, as the editor would leave it
        app.Frame();
        int n = 0;
        for (const auto& c : Home().ImgBg->Children()) n += c->Name == "BgParticle";
        EXPECT_EQ(n, r.Expected);
        // The background picture follows the theme alone, so it is expected even when the list is
        // too short for particles.
        EXPECT_EQ(Home().ImgBg->Image->Picture, "bg:2");
    }
}

}  // namespace
}  // namespace ink::test
