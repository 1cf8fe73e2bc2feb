// The tutorial overlays in the real Play scene, driven by pointer input.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "GameTestApp.h"
#include "content/TextIds.h"
#include "platform/TweenSystem.h"
#include "play/Extra.h"
#include "play/GameHead.h"
#include "play/GuideLink.h"
#include "play/GuideProps.h"
#include "play/GuideSwitch.h"
#include "play/Pan.h"
#include "play/PlayManager.h"
#include "play/PlayScene.h"
#include "play/SelectLetter.h"
#include "play/SentenceWord.h"
#include "play/WordRegion.h"
#include "state/Accessibility.h"

using namespace ink;
using ink::test::GameTestApp;

namespace {

// ShownOverlays() walks this array, so its result comes in this order. A lesson whose name is
// absent here would go unnoticed by the test that compares the whole list of shown overlays.
const char* const kOverlays[] = {"GuideLink", "GuideProps", "GuideSwitch", "GuideExtra", "GuideRate"};

// One run of the Play scene over fresh player state.
class GuideScene {
public:
    GameTestApp App;

    // The finished flags go in before a scene exists, so a lesson deciding at the start of a level
    // already finds them. Registering only hands over the builder; the scene is built by
    // LoadScene() in Start(), which may run more than once over the same player state.
    explicit GuideScene(std::vector<int> listFinished = {}) {
        for (int n : listFinished) App.data().SetGuideFinished(n);
        App.engine().RegisterScene(kPlaySceneName, [](Engine& e) { BuildPlayScene(e); });
    }

    /// Loads the level; fBeforeStart runs on the built scene before its first frame.
    void Start(int nLevel, const std::function<void()>& fBeforeStart = {}) {
        // The level is chosen before the load because the registered builder receives only the
        // engine and no level number.
        App.data().SetCurrentLevel(nLevel);
        App.engine().LoadScene(kPlaySceneName);
        if (fBeforeStart) fBeforeStart();
        // One frame lets the new scene take its first step. Lessons without a delay are up after
        // it, which is why tests may ask for Overlay("GuideLink") straight after Start().
        App.Frame();
    }
    /// Place in drawing order (back to front), -1 when not drawn.
    int DrawIndex(const Node* n) {
        // A higher index is nearer the front, so "a is behind b" reads as DrawIndex(a) <
        // DrawIndex(b). The -1 of an undrawn node would satisfy that comparison as its left side,
        // so a caller has to check that side for >= 0 first.
        const auto& order = App.engine().DrawOrder();
        auto it = std::find(order.begin(), order.end(), n);
        return it == order.end() ? -1 : static_cast<int>(it - order.begin());
    }
    DataManager& Data() { return App.data(); }

    // Null means either that no such node exists or that it or a parent is inactive. A pointer
    // fetched while the overlay was up is still used after closing to look at its children, which
    // this lookup would no longer give.
    Node* Overlay(const std::string& sName) {
        Node* n = App.engine().FindNode(sName);
        return n && n->ActiveInHierarchy() ? n : nullptr;
    }
    // Returns the names and not a count, so a test comparing the list also fails when a second,
    // unexpected overlay is up.
    std::vector<std::string> ShownOverlays() {
        std::vector<std::string> out;
        for (const char* name : kOverlays)
            if (Overlay(name)) out.push_back(name);
        return out;
    }
    // A scene without a PlayManager counts as not frozen. Where it matters that the level is still
    // there, the test has to assert PlayManager::instance itself.
    bool Frozen() const { return PlayManager::instance && PlayManager::instance->IsDialogShowing(); }

    /// Drags across the wheel's shown letters in word order: the chosen blank's word.
    void LinkShownWord() {
        // A failed ASSERT in a helper returns from the helper alone: the failure is recorded and
        // the calling test runs on. The same holds for LinkLetters() and TapIn().
        ASSERT_TRUE(Pan::instance);
        std::vector<Vec2> pts;
        for (SelectLetter* l : Pan::instance->GetShownLetters()) pts.push_back(l->GetNode()->CanvasPosition());
        ASSERT_FALSE(pts.empty());
        LinkThrough(pts);
    }
    /// Drags across the first shown letter of each character of sWord.
    void LinkLetters(const std::string& sWord) {
        // For TEA on the letters of TREAD this picks T, E and A and passes over R and D. The used
        // set makes a doubled letter in sWord take a second wheel letter instead of the same one
        // twice. Letters are compared byte by byte, so sWord has to be plain one-byte characters
        // in the wheel's case.
        std::vector<Vec2> pts;
        std::set<SelectLetter*> used;
        for (char c : sWord) {
            for (SelectLetter* l : Pan::instance->GetShownLetters()) {
                if (l->GetLetterValue() == std::string(1, c) && !used.count(l)) {
                    used.insert(l);
                    pts.push_back(l->GetNode()->CanvasPosition());
                    break;
                }
            }
        }
        // A character without a free wheel letter adds no point, so unequal sizes mean the word
        // cannot be dragged on this wheel.
        ASSERT_EQ(pts.size(), sWord.size()) << sWord;
        LinkThrough(pts);
    }
    // Presses on the first point, crosses each leg in four moves at 1/4, 1/2, 3/4 and the full
    // way, and releases on the last point. Five letters make 4 legs and 16 moves. The last move of
    // a leg lands exactly on its letter. The list must hold at least one point, as the first is
    // read unchecked.
    void LinkThrough(const std::vector<Vec2>& pts) {
        App.Press(pts[0]);
        for (size_t i = 1; i < pts.size(); ++i)
            for (int k = 1; k <= 4; ++k) App.MoveTo(Vec2::Lerp(pts[i - 1], pts[i], k / 4.f));
        App.Release(pts.back());
    }
    /// Taps a node found inside a subtree.
    void TapIn(Node* root, const std::string& sName) {
        // The search stays inside root because several lessons have a button of the same name,
        // such as BtClose; a search of the whole scene could find another lesson's.
        ASSERT_TRUE(root);
        Node* n = root->Find(sName);
        ASSERT_TRUE(n && n->ActiveInHierarchy()) << sName;
        App.Tap(n->CanvasPosition());
    }
    SentenceWord* Blank(int i) const { return WordRegion::instance ? WordRegion::instance->GetBlankWord(i) : nullptr; }
};

}  // namespace

// Two looks, 0.5 s and 1.3 s after the start, tell the kinds apart: a lesson without delay is
// there at both, a delayed one only at the second. The flags that retire a lesson in these cases
// are 1 and 2 together for the link lesson, 3 and 5 for the two props lessons, 4 for the switch
// and 7 for the rating. Flag 2 alone does not retire the link lesson.
TEST(GuideTest, EachLessonOpensOnItsLevelAfterItsDelayAndNotOnceFinished) {
    struct Case {
        int level;
        std::vector<int> finished;
        const char* expected;  // nullptr: no lesson at all
        bool delayed;
    };
    // The shipped tutorial levels: link 1, props 2, magic 4, rating 14, switch 24.
    const std::vector<Case> cases{
        {1, {}, "GuideLink", false},          {1, {2}, "GuideLink", false},
        {1, {1, 2}, nullptr, false},          {2, {}, "GuideProps", false},    {2, {3}, nullptr, false},
        {4, {}, "GuideProps", false},         {4, {5}, nullptr, false},        {24, {}, "GuideSwitch", true},
        {24, {4}, nullptr, false},            {14, {}, "GuideRate", true},     {14, {7}, nullptr, false},
        {3, {}, nullptr, false},              {3, {1, 2, 3, 4, 5, 6, 7}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " with " + std::to_string(c.finished.size()) + " flags set");
        // A new scene for each case, so flags set by one lesson cannot leak into the next case.
        GuideScene s(c.finished);
        s.Start(c.level);
        s.App.Advance(0.5f);
        std::vector<std::string> early = s.ShownOverlays();
        s.App.Advance(0.8f);
        std::vector<std::string> late = s.ShownOverlays();
        std::vector<std::string> want = c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{};
        EXPECT_EQ(late, want);
        EXPECT_EQ(early, c.delayed ? std::vector<std::string>{} : want);
    }
}

TEST(GuideTest, LinkLessonHandTracesTheShownLettersInWordOrderAndRepeats) {
    GuideScene s;
    s.Start(1);
    Node* overlay = s.Overlay("GuideLink");
    ASSERT_TRUE(overlay);
    Node* finger = overlay->Find("ImgFinger");
    ASSERT_TRUE(finger);
    EXPECT_FALSE(finger->ActiveInHierarchy());

    s.App.Advance(1.1f);
    EXPECT_TRUE(s.App.ShowsText("WISE"));  // the first tip names the word
    EXPECT_TRUE(s.App.ShowsText(s.App.language().GetTextById(TextId::GuideLinkDrag)));

    // Record which letter the fingertip rests on, frame by frame, over two traces.
    const auto& letters = Pan::instance->GetShownLetters();
    // WISE has four letters. The loop below relies on it, indexing letters 0 to 3 directly.
    ASSERT_EQ(letters.size(), 4u);
    // One inner list per trace, holding the letter indices in the order the fingertip reached
    // them. A new list starts whenever the hand goes from hidden to shown.
    std::vector<std::vector<int>> traces;
    // Eight seconds at 60 frames a second. A trace takes 0.5 + 0.5 + 3 * 0.7 + 0.5 = 3.6 s, so two
    // of them need 7.2 s. A third may begin before the loop ends, hence "at least two" below.
    for (int f = 0; f < 60 * 8; ++f) {
        const bool wasShown = finger->ActiveInHierarchy();
        s.App.Frame();
        if (!finger->ActiveInHierarchy()) continue;
        if (!wasShown) {
            traces.emplace_back();
            EXPECT_NEAR(finger->Scale.x, 1.2f, 0.02f) << "a trace starts with the hand raised";
        }
        // The letters' positions are read afresh in each frame, since the wheel may still be
        // growing. An index is added only when it differs from the last one, so a hand resting on
        // a letter for many frames gives one entry, while a return to an earlier letter would show
        // up as an extra one.
        for (int i = 0; i < 4; ++i) {
            auto& visits = traces.back();
            if (Vec2::Distance(finger->CanvasPosition(), letters[i]->GetNode()->CanvasPosition()) < 2.f &&
                (visits.empty() || visits.back() != i))
                visits.push_back(i);
        }
    }
    // A trace: 0.5 s wait, 0.5 s press, three steps of 0.7 s and a 0.5 s lift; the first
    // starts 1 s after the lesson opens, while the wheel is still growing in.
    ASSERT_GE(traces.size(), 2u);
    EXPECT_EQ(traces[0], (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(traces[1], (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(s.Frozen()) << "the link lesson never freezes the input";
}

// The same measurement runs with the setting off and on. The run with it off is the control: it
// proves that the measure notices a moving hand, without which zero under reduced motion would
// mean little.
TEST(GuideTest, UnderReducedMotionTheHandRestsOnItsTargetInsteadOfMoving) {
    struct Case {
        int level;
        const char* overlay;
        std::function<Vec2()> target;  // world position the fingertip points at
    };
    // The targets are functions because the letters and blanks they point at do not exist until
    // Start() has built the scene. They are called again in each frame, so a target that shifts is
    // followed.
    const std::vector<Case> cases{
        {1, "GuideLink", [] { return Pan::instance->GetShownLetters().front()->GetNode()->WorldPosition(); }},
        {24, "GuideSwitch", [] { return WordRegion::instance->GetBlankWord(1)->GetPosition(); }},
    };
    for (const Case& c : cases)
        for (bool bReduced : {false, true}) {
            SCOPED_TRACE(std::string(c.overlay) + (bReduced ? " reduced" : " as authored"));
            GuideScene s;
            // Set before Start(), so the lesson opens with the setting already in force, and set
            // explicitly in both runs so that the control does not lean on a default.
            Accessibility::instance->SetReducedMotion(bReduced);
            s.Start(c.level);
            s.App.Advance(2.5f);
            Node* overlay = s.Overlay(c.overlay);
            ASSERT_TRUE(overlay);
            Node* finger = overlay->Find("ImgFinger");
            ASSERT_TRUE(finger);
            int nAway = 0;  // frames the hand is hidden, elsewhere or pressing
            // Four seconds are longer than one 3.6 s trace of the link lesson, so a hand that
            // merely paused between movements would still be caught. Reduced motion allows not a
            // single frame away; the authored hand must be away for more than one second of the
            // four.
            for (int f = 0; f < 4 * 60; ++f) {
                s.App.Frame();
                if (!finger->ActiveInHierarchy() || Vec2::Distance(finger->WorldPosition(), c.target()) > 0.02f ||
                    std::abs(finger->Scale.x - 1.f) > 1e-4f)
                    ++nAway;
            }
            if (bReduced) EXPECT_EQ(nAway, 0);
            else EXPECT_GT(nAway, 60) << "the authored hand moves, so the check can fail";
        }
}

TEST(GuideTest, OnAnIdleScreenTheHandEndsItsTraceRestsOnTheFirstLetterAndTracesAgainOnInput) {
    GuideScene s;
    s.App.engine().AmbientRestAfter = 5.f;
    s.Start(1);
    Node* finger = s.Overlay("GuideLink")->Find("ImgFinger");
    ASSERT_TRUE(finger);
    auto first = [] { return Pan::instance->GetShownLetters().front()->GetNode()->WorldPosition(); };
    // At rest means shown, on the first letter and at its normal size. The size matters because a
    // trace begins on that same letter with the hand raised to 1.2.
    auto resting = [&] {
        return finger->ActiveInHierarchy() && Vec2::Distance(finger->WorldPosition(), first()) < 0.02f &&
               std::abs(finger->Scale.x - 1.f) < 1e-4f;
    };
    // Tracing while the player may be watching; a trace under way when the screen rests is
    // finished (a trace is under 4 s), never stopped halfway across the wheel.
    s.App.Advance(4.f);
    int nMoving = 0;
    // Counts the frames in which the hand is not at rest; a hidden hand counts as moving too.
    for (int f = 0; f < 60; ++f) s.App.Frame(), nMoving += resting() ? 0 : 1;
    EXPECT_GT(nMoving, 30) << "awake, the hand traces";
    // This brings the run to about 9 s without input. The screen came to rest at 5 s, and the 4 s
    // since then are enough for a trace that was under way to reach its end.
    s.App.Advance(4.f);
    ASSERT_TRUE(s.App.engine().AmbientResting());
    EXPECT_TRUE(resting());
    // Advance() goes on running frames for 20 s, but the count of presented ones has to stand
    // still: game time passes without anything being drawn.
    const uint64_t nDrawn = s.App.engine().PresentedFrames();
    s.App.Advance(20.f);
    EXPECT_TRUE(resting());
    EXPECT_EQ(s.App.engine().PresentedFrames(), nDrawn) << "a resting lesson draws nothing";
    // The player moves the pointer: the hand traces the word again.
    s.App.MoveTo({0, -500});
    // Checked before another frame runs: the pointer movement itself ends the rest. It is a bare
    // move without a press, so it links no letters.
    EXPECT_FALSE(s.App.engine().AmbientResting());
    nMoving = 0;
    for (int f = 0; f < 3 * 60; ++f) s.App.Frame(), nMoving += resting() ? 0 : 1;
    EXPECT_GT(nMoving, 60);
    EXPECT_GT(s.App.engine().PresentedFrames(), nDrawn + 60);
    EXPECT_FALSE(s.Frozen());
}

TEST(GuideTest, WithARestEaseTheHandCaughtMidTraceGlidesToTheFirstLetterAtOnce) {
    // A live run: the screen rests mid-trace and the hand settles within the ease instead
    // of finishing the word, moving all the way (never a jump), and stays there.
    GuideScene s;
    constexpr float kEase = 0.3f;
    // The previous test leaves this value alone and sees the trace played to its end. Set to 0.3
    // s, it makes the hand give up the trace and glide home within that time.
    s.App.engine().Tweens().RestEase = kEase;
    s.Start(1);
    Node* finger = s.Overlay("GuideLink")->Find("ImgFinger");
    ASSERT_TRUE(finger);
    auto first = [] { return Pan::instance->GetShownLetters().front()->GetNode()->WorldPosition(); };
    auto resting = [&] {
        return finger->ActiveInHierarchy() && Vec2::Distance(finger->WorldPosition(), first()) < 0.02f &&
               std::abs(finger->Scale.x - 1.f) < 1e-4f;
    };
    // Half way across the wheel, the screen comes to rest.
    for (int f = 0; f < 600 && !(finger->ActiveInHierarchy() && Vec2::Distance(finger->WorldPosition(), first()) > 0.5f); ++f)
        s.App.Frame();
    // One millisecond is shorter than a frame, so the very next frame finds the screen idle for
    // long enough. That puts the rest exactly where the hand was caught.
    s.App.engine().AmbientRestAfter = 1e-3f;
    s.App.Frame();
    ASSERT_TRUE(s.App.engine().AmbientResting());
    ASSERT_TRUE(finger->ActiveInHierarchy());
    ASSERT_GT(Vec2::Distance(finger->WorldPosition(), first()), 0.5f) << "caught mid-trace, so the check can fail";
    float fLast = Vec2::Distance(finger->WorldPosition(), first());
    // 0.3 s at 60 frames a second is 18 frames, plus two to spare for the settling.
    for (int f = 0; f < static_cast<int>(kEase * 60) + 2; ++f) {
        s.App.Frame();
        const float fNow = Vec2::Distance(finger->WorldPosition(), first());
        // The distance may only shrink from one frame to the next. The tolerance takes up rounding
        // and the last frames, in which the hand already stands still.
        EXPECT_LE(fNow, fLast + 1e-4f) << "frame " << f << ": on its way to the first letter";
        EXPECT_TRUE(finger->ActiveInHierarchy());
        fLast = fNow;
    }
    EXPECT_TRUE(resting());
    const uint64_t nDrawn = s.App.engine().PresentedFrames();
    s.App.Advance(10.f);
    EXPECT_TRUE(resting());
    EXPECT_EQ(s.App.engine().PresentedFrames(), nDrawn) << "a resting lesson draws nothing";
    // The longer limit has to be back before the pointer moves. With one millisecond still in
    // force the screen would rest again in the following frame and the hand would hardly trace at
    // all.
    s.App.engine().AmbientRestAfter = 5.f;
    s.App.MoveTo({0, -500});
    int nMoving = 0;
    for (int f = 0; f < 3 * 60; ++f) s.App.Frame(), nMoving += resting() ? 0 : 1;
    EXPECT_GT(nMoving, 60) << "woken, it traces again";
}

TEST(GuideTest, LinkLessonNamesEveryBlankInTurnWhileThePlayerLinksUnderIt) {
    GuideScene s;
    // Moves the lesson to a level with three blanks, because level 1, where it normally opens, has
    // a single word and so never shows the second tip. It has to be set before Start().
    s.Data().LinkGuideLevel = 44;  // friends, grapple, soul
    s.Start(44);
    ASSERT_TRUE(s.Overlay("GuideLink"));
    s.App.Advance(1.6f);
    Node* overlay = s.Overlay("GuideLink");
    // Reads the text at the time of the call, so the same helper follows SecondTips as its word
    // changes from GRAPPLE to SOUL.
    auto tipWord = [&](const char* tip) { return overlay->Find(tip)->Find("TextWord")->Text->Content; };
    EXPECT_TRUE(overlay->Find("FirstTips")->ActiveInHierarchy());
    EXPECT_EQ(tipWord("FirstTips"), "FRIENDS");
    EXPECT_TRUE(PlayManager::instance->BelowShadow->ActiveInHierarchy());

    const std::vector<std::string> words{"FRIENDS", "GRAPPLE", "SOUL"};
    for (size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(words[i]);
        ASSERT_FALSE(s.Frozen());
        s.LinkShownWord();
        EXPECT_TRUE(s.Blank(static_cast<int>(i))->IsDone()) << "linking works under the lesson";
        EXPECT_EQ(s.Data().IsGuideFinished(1), true);
        // Flag 1 is set by the first word and flag 2 by the second, so after FRIENDS this is false
        // and after GRAPPLE and SOUL it is true. The lesson still goes on to name the third word
        // although both flags are set by then.
        EXPECT_EQ(s.Data().IsGuideFinished(2), i >= 1);
        if (i + 1 < words.size()) {
            ASSERT_TRUE(s.Overlay("GuideLink"));
            EXPECT_FALSE(overlay->Find("FirstTips")->ActiveInHierarchy());
            EXPECT_TRUE(overlay->Find("SecondTips")->ActiveInHierarchy());
            EXPECT_EQ(tipWord("SecondTips"), words[i + 1]);
            s.App.Advance(2.0f);  // the next blank is chosen and the wheel settles
        } else {
            EXPECT_FALSE(s.Overlay("GuideLink")) << "hidden after the last word";
        }
    }
}

TEST(GuideTest, LinkLessonDimsWhatLiesBehindTheBoardAndPutsTheShadeBackAfterwards) {
    struct Case {
        const char* what;
        bool shadeOnTop;  // a scene that keeps its shade above everything
    };
    for (const Case& c : {Case{"shade under the board", false}, Case{"shade on top of the scene", true}}) {
        SCOPED_TRACE(c.what);
        GuideScene s;
        Node* home = nullptr;
        int homeIndex = -1;
        // The hook runs after the scene is built and before its first frame, in which the lesson
        // opens. Only there can the shade be moved so that the lesson finds it in the new place;
        // home and homeIndex are noted after the move and are what must be restored.
        s.Start(1, [&] {
            Node* shade = PlayManager::instance->BelowShadow;
            if (c.shadeOnTop) shade->SetParent(s.App.engine().FindNode("PlayScene"));
            home = shade->Parent();
            homeIndex = shade->GetSiblingIndex();
        });
        s.App.Advance(1.6f);
        Node* shade = PlayManager::instance->BelowShadow;
        ASSERT_TRUE(shade->ActiveInHierarchy());
        const int nShade = s.DrawIndex(shade);
        // Guards the comparisons below, which a shade that is not drawn at all would pass with its
        // -1.
        ASSERT_GE(nShade, 0);
        EXPECT_LT(nShade, s.DrawIndex(WordRegion::instance->GetNode()));
        EXPECT_LT(nShade, s.DrawIndex(Pan::instance->GetShownLetters().front()->GetNode()));
        EXPECT_LT(nShade, s.DrawIndex(s.Overlay("GuideLink")->Find("FirstTips")->Child("Panel")));
        EXPECT_FALSE(GameHead::instance->GetNode()->ActiveInHierarchy());
        EXPECT_FLOAT_EQ(WordRegion::instance->TextTitle->GetAlpha(), 0.f);

        s.LinkShownWord();  // the level's only word ends the lesson
        EXPECT_FALSE(s.Overlay("GuideLink"));
        EXPECT_FALSE(shade->ActiveSelf());
        EXPECT_EQ(shade->Parent(), home);
        // The parent alone is not enough: back under the right parent but at another index, the
        // shade would be drawn at a different depth among its siblings.
        EXPECT_EQ(shade->GetSiblingIndex(), homeIndex);
    }
}

TEST(GuideTest, LinkLessonResumesAtTheSecondTipAndCompletesTheFirstBlank) {
    struct Case {
        const char* what;
        bool linkFirstThenLeave;  // false: flag 1 is set but the board never held the word
    };
    // Two ways to arrive with flag 1 set and flag 2 clear. In one the player linked RAIN and the
    // saved board holds it; in the other only the flag is there, so the lesson itself has to
    // complete the first blank.
    for (const Case& c : {Case{"left after the first word", true}, Case{"board without the first word", false}}) {
        SCOPED_TRACE(c.what);
        GuideScene s;
        s.Data().LinkGuideLevel = 24;  // rain, fall
        if (c.linkFirstThenLeave) {
            s.Start(24);
            s.App.Advance(1.6f);
            s.LinkShownWord();
            ASSERT_TRUE(s.Data().IsGuideFinished(1));
            s.App.Advance(0.2f);
        } else {
            s.Data().SetGuideFinished(1);
        }
        s.Start(24);  // the level again, over the saved board
        ASSERT_TRUE(s.Overlay("GuideLink"));
        s.App.Advance(1.2f);
        Node* overlay = s.Overlay("GuideLink");
        ASSERT_TRUE(overlay);
        EXPECT_FALSE(overlay->Find("FirstTips")->ActiveInHierarchy());
        EXPECT_TRUE(overlay->Find("SecondTips")->ActiveInHierarchy());
        EXPECT_EQ(overlay->Find("SecondTips")->Find("TextWord")->Text->Content, "FALL");
        EXPECT_TRUE(s.Blank(0)->IsDone());
        // The first word is recorded under its own word, so the board stays true.
        const auto& found = s.Data().CurrentBoard->FoundedWords;
        // Exactly once covers both cases: a RAIN already on the saved board must not be added
        // again, and a missing one must be added.
        EXPECT_EQ(std::count(found.begin(), found.end(), "RAIN"), 1);
        EXPECT_EQ(std::count(found.begin(), found.end(), ""), 0);
        EXPECT_FALSE(s.Data().IsGuideFinished(2));
        s.App.Advance(1.0f);
        EXPECT_EQ(WordRegion::instance->CurrentChoosenWord, s.Blank(1));
    }
}

TEST(GuideTest, SingleBlankLinkLessonEndsForGoodSoAReplayIsPlayedByThePlayer) {
    GuideScene s;
    s.Start(1);
    s.App.Advance(1.6f);
    s.LinkShownWord();
    EXPECT_TRUE(s.Data().IsGuideFinished(1));
    // With one blank there is no second word to set flag 2, so the single link has to set both.
    // With flag 1 alone the lesson would resume on the replay, and resuming completes the first
    // blank, which here is the whole level.
    EXPECT_TRUE(s.Data().IsGuideFinished(2));
    EXPECT_FALSE(s.Overlay("GuideLink"));
    s.App.Advance(6.f);

    s.Start(1);  // replayed from the level browser
    s.App.Advance(3.f);
    EXPECT_FALSE(s.Overlay("GuideLink"));
    ASSERT_TRUE(s.Blank(0));
    EXPECT_FALSE(s.Blank(0)->IsDone()) << "the blank waits for the player";
}

TEST(GuideTest, BlockingLessonsFreezeTheWheelUntilClosedAndTheLinkLessonDoesNot) {
    struct Case {
        int level;
        const char* overlay;
        bool blocks;
    };
    // Level 24 opens the switch lesson here because LinkGuideLevel is left as it is; other tests
    // move the link lesson to this level.
    const std::vector<Case> cases{{1, "GuideLink", false}, {2, "GuideProps", true}, {4, "GuideProps", true},
                                  {24, "GuideSwitch", true}, {14, "GuideRate", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overlay + std::string(" on level ") + std::to_string(c.level));
        GuideScene s;
        s.Start(c.level);
        s.App.Advance(1.6f);
        Node* overlay = s.Overlay(c.overlay);
        ASSERT_TRUE(overlay);
        EXPECT_EQ(s.Frozen(), c.blocks);
        // The same drag is made in both kinds of lesson, so whether the blank gets filled depends
        // only on the lesson holding the input.
        s.LinkShownWord();
        EXPECT_EQ(s.Blank(0)->IsDone(), !c.blocks);
        if (!c.blocks) continue;

        if (std::string(c.overlay) == "GuideSwitch") {
            // This lesson closes from its second tip, after another blank is chosen.
            s.App.Tap(s.Blank(1)->BtChoose->CanvasPosition());
            s.App.Advance(0.5f);
        }
        s.TapIn(overlay, "BtClose");
        EXPECT_FALSE(s.Overlay(c.overlay));
        EXPECT_FALSE(s.Frozen());
        s.App.Advance(0.5f);
        // Read after closing and not assumed to be the first blank: the switch lesson has moved
        // the choice to the second one, and the wheel now holds that word.
        SentenceWord* chosen = WordRegion::instance->CurrentChoosenWord;
        s.LinkShownWord();
        EXPECT_TRUE(chosen->IsDone()) << "linking works again once the lesson is closed";
    }
}

TEST(GuideTest, PropsLessonUnlocksItsButtonsAtOnceAndShowsItsTipASecondLater) {
    struct Case {
        int level;
        const char* tip;
        const char* other;
        std::vector<PropType> unlocked;
        std::vector<std::string> highlighted;
    };
    const std::vector<Case> cases{
        {2, "HintAndShuffle", "Magic", {PropType::Hint, PropType::Shuffle}, {"HighlightBtShuffle", "HighlightBtHint"}},
        {4, "Magic", "HintAndShuffle", {PropType::Magic}, {"HighlightBtMagic"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        GuideScene s;
        s.Start(c.level);
        // Looked at right after Start(), before the tip is visible, and in both directions: level
        // 2 must unlock Hint and Shuffle but not Magic, and level 4, on fresh player state, Magic
        // alone.
        for (PropType p : {PropType::Hint, PropType::Shuffle, PropType::Magic}) {
            bool want = std::find(c.unlocked.begin(), c.unlocked.end(), p) != c.unlocked.end();
            EXPECT_EQ(s.Data().IsPropShow(p), want) << static_cast<int>(p);
        }
        Node* overlay = s.Overlay("GuideProps");
        ASSERT_TRUE(overlay);
        EXPECT_FALSE(overlay->Find("Tips")->ActiveInHierarchy());
        EXPECT_FALSE(overlay->Find("ImgBg")->ActiveInHierarchy());
        // 0.9 s and then 0.2 s more bracket the one-second delay, so a tip that came early would
        // fail as well as one that came late.
        s.App.Advance(0.9f);
        EXPECT_FALSE(overlay->Find("Tips")->ActiveInHierarchy());
        s.App.Advance(0.2f);
        EXPECT_TRUE(overlay->Find("ImgBg")->ActiveInHierarchy());
        EXPECT_TRUE(overlay->Find(c.tip)->ActiveInHierarchy());
        EXPECT_FALSE(overlay->Find(c.other)->ActiveInHierarchy());
        // Each button it talks about is ringed above the shade, over the real button.
        s.App.Advance(1.0f);
        for (const std::string& name : c.highlighted) {
            Node* h = overlay->Find(name);
            ASSERT_TRUE(h) << name;
            // The button's name is the highlight's without its prefix: "HighlightBtHint" leads to
            // "BtHint". Renaming either node breaks this lookup.
            Node* button = s.App.engine().FindNode(name.substr(std::string("Highlight").size()));
            ASSERT_TRUE(button);
            EXPECT_LT(Vec2::Distance(h->CanvasPosition(), button->CanvasPosition()), 1.f) << name;
            EXPECT_TRUE(s.App.IsDrawn(h->Find("Ring")));
        }
        // The rings stay whole on the screen through their pulse.
        for (int k = 0; k < 40; ++k) {
            s.App.Frame();
            for (const std::string& name : c.highlighted) {
                Node* ring = overlay->Find(name)->Find("Ring");
                // Half the ring's width as drawn, taking the scale from the canvas matrix so that
                // the pulse and any scaled parent count. The outer edge is the distance from the
                // centre plus this half; on a canvas 720 units wide it may reach 360.5.
                const float fHalf = ring->Size.x * ring->CanvasMatrix().ScaleFactors().x / 2;
                EXPECT_LE(std::abs(ring->CanvasPosition().x) + fHalf, kCanvasWidth / 2 + 0.5f) << name;
            }
        }
        s.TapIn(overlay, "BtClose");
        EXPECT_FALSE(s.Overlay("GuideProps"));
        EXPECT_FALSE(s.Data().IsGuideFinished(c.level == 2 ? 3 : 5)) << "only the win finishes a props lesson";
    }
}

TEST(GuideTest, SwitchLessonWaitsForAnotherBlankThenLightsItAndItsLetters) {
    GuideScene s;
    s.Start(24);  // rain, fall
    s.App.Advance(1.2f);
    Node* overlay = s.Overlay("GuideSwitch");
    ASSERT_TRUE(overlay);
    Node* region = WordRegion::instance->GetNode();
    Node* home = s.App.engine().FindNode("BgNode");
    EXPECT_EQ(region->Parent(), overlay) << "the sentence is lent above the shade";
    // First among the overlay's children, so the sentence is above the shade yet behind the
    // lesson's own tips and hand.
    EXPECT_EQ(region->GetSiblingIndex(), 0);
    EXPECT_TRUE(PlayManager::instance->BelowShadow->ActiveInHierarchy());

    // The hand taps the second blank.
    Node* finger = overlay->Find("ImgFinger");
    bool pointed = false;
    for (int f = 0; f < 120 && !pointed; ++f) {
        s.App.Frame();
        pointed = finger->ActiveInHierarchy() &&
                  Vec2::Distance(finger->WorldPosition(), s.Blank(1)->GetPosition()) < 0.02f;
    }
    EXPECT_TRUE(pointed);

    // The blank already chosen changes nothing.
    s.App.Tap(s.Blank(0)->BtChoose->CanvasPosition());
    EXPECT_FALSE(s.Data().IsGuideFinished(4));
    EXPECT_TRUE(overlay->Find("FirstTip")->ActiveInHierarchy());
    EXPECT_EQ(region->Parent(), overlay);

    s.App.Tap(s.Blank(1)->BtChoose->CanvasPosition());
    EXPECT_TRUE(s.Data().IsGuideFinished(4));
    EXPECT_EQ(WordRegion::instance->CurrentChoosenWord, s.Blank(1));
    EXPECT_FALSE(overlay->Find("FirstTip")->ActiveInHierarchy());
    EXPECT_TRUE(overlay->Find("SecondTip")->ActiveInHierarchy());
    EXPECT_FALSE(finger->ActiveInHierarchy());
    EXPECT_FALSE(PlayManager::instance->BelowShadow->ActiveInHierarchy());
    EXPECT_EQ(region->Parent(), home) << "the sentence goes back where it was";
    EXPECT_EQ(home->Children()[region->GetSiblingIndex() + 1]->Name, "PreviewRoot") << "and keeps its drawing order";
    // The shared shade is off by now, so the dimming behind the second tip comes from the
    // overlay's own background.
    EXPECT_NEAR(overlay->Find("ImgBg")->Image->Tint.a, 0.8f, 1e-4);

    // One copy of the chosen blank and one of each new letter, pulsing in front.
    std::vector<Node*> copies;
    for (auto& c : overlay->Children())
        if (c->Name == "LetterCopy" || c->Name == "ChoosenCopy") copies.push_back(c.get());
    // FALL needs four letter copies, as its two Ls are separate wheel letters, plus one copy of
    // the blank.
    ASSERT_EQ(copies.size(), 1u + 4u);  // FALL
    for (Node* c : copies) {
        // A copy of a blank still contains a BtChoose node, but without its Button part; a letter
        // copy may have no such node and passes as well.
        EXPECT_FALSE(c->Find("BtChoose") && c->Find("BtChoose")->Button) << "copies take no taps";
        EXPECT_FALSE(c->HitBox);
    }
    float maxScale = 0, minScale = 10;
    Node* letterCopy = copies.back();
    // The pulse is measured relative to the scale the copy starts with, so the wheel's own letter
    // size does not enter into the expected 1.0 to 1.1.
    const float base = letterCopy->Scale.x;
    for (int f = 0; f < 60; ++f) {
        s.App.Frame();
        maxScale = std::max(maxScale, letterCopy->Scale.x / base);
        minScale = std::min(minScale, letterCopy->Scale.x / base);
    }
    EXPECT_NEAR(maxScale, 1.1f, 0.01f);
    EXPECT_NEAR(minScale, 1.0f, 0.01f);
    EXPECT_TRUE(letterCopy->OverrideSorting);
    EXPECT_EQ(letterCopy->SortingOrder, 10);

    // Choosing yet another blank is ordinary play from now on.
    s.TapIn(overlay, "BtClose");
    EXPECT_FALSE(s.Overlay("GuideSwitch"));
    // The overlay is only hidden on closing and its node can still be walked, so copies left
    // behind would be found here.
    for (auto& c : overlay->Children()) EXPECT_NE(c->Name, "LetterCopy") << "the copies go with their pulses";
    s.App.Tap(s.Blank(0)->BtChoose->CanvasPosition());
    EXPECT_EQ(region->Parent(), home);
    EXPECT_FALSE(s.Overlay("GuideSwitch"));
}

TEST(GuideTest, ExtraLessonOpensWithTheFirstExtraWordAndEnablesExtraWords) {
    GuideScene s;
    s.Start(6);  // tread; extra words are taken from this level on
    s.App.Advance(1.6f);
    EXPECT_FALSE(s.Overlay("GuideExtra"));
    ASSERT_FALSE(s.Data().IsExtraShow());
    // TEA can be made from the letters of TREAD without being the answer, which makes it an extra
    // word. Linking it is what opens this lesson.
    s.LinkLetters("TEA");
    s.App.Frame();
    Node* overlay = s.Overlay("GuideExtra");
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(s.Data().IsGuideFinished(6));
    EXPECT_TRUE(s.Data().IsExtraShow());
    EXPECT_TRUE(s.Frozen());
    EXPECT_TRUE(overlay->Find("HighlightBtExtra"));
    // The word's letters fly on under the lesson, not across its title.
    s.App.Frame();
    const auto& items = s.App.engine().GetDrawList().Items;
    // Gives the place of the first drawing item that comes from the node, or -1 when the node drew
    // nothing. Later items are painted over earlier ones, so a smaller place than the title's
    // means under it.
    auto drawnAt = [&](const Node* n) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].Source == n) return static_cast<long>(i);
        return -1L;
    };
    const long nTitle = drawnAt(overlay->Find("TextTitle"));
    ASSERT_GE(nTitle, 0);
    const Extra& extra = *PlayManager::instance->BtExtra;
    ASSERT_FALSE(extra.LetterList.empty());
    for (const Node* letter : extra.LetterList) {
        // Letters that are not active are not on screen and have no place to compare.
        if (!letter->ActiveInHierarchy()) continue;
        EXPECT_LT(drawnAt(letter), nTitle) << letter->Name;
    }

    s.LinkShownWord();
    EXPECT_FALSE(s.Blank(0)->IsDone());
    s.TapIn(overlay, "BtClose");
    EXPECT_FALSE(s.Overlay("GuideExtra"));
    s.LinkShownWord();
    EXPECT_TRUE(s.Blank(0)->IsDone());
}

TEST(GuideTest, SwitchLessonStandsDownWhenNoOtherBlankCanBeChosen) {
    struct Case {
        const char* what;
        int level;
        bool findFirstWordBefore;
    };
    const std::vector<Case> cases{{"a level with one blank", 3, false}, {"the other blank already found", 24, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuideScene s;
        if (c.findFirstWordBefore) {
            // Level 0 keeps the switch lesson away from the first visit, since it would freeze the
            // wheel and RAIN could not be linked. The real level is set before the second Start(),
            // which then runs over a board with one blank left.
            s.Data().SwitchGuideLevel = 0;
            s.Start(c.level);
            s.App.Advance(1.6f);
            s.LinkShownWord();
            s.App.Advance(0.2f);
        }
        s.Data().SwitchGuideLevel = c.level;
        s.Start(c.level);
        // 1.3 s is past the lesson's delay: on an untouched level 24 it is visible by this time,
        // so its absence here is not just a matter of looking too soon.
        s.App.Advance(1.3f);
        EXPECT_FALSE(s.Overlay("GuideSwitch")) << "a lesson waiting for a tap that cannot come would freeze the level";
        EXPECT_FALSE(s.Frozen());
        // Standing down must not count as having been taught; the flag stays clear so that the
        // lesson can still open on another occasion.
        EXPECT_FALSE(s.Data().IsGuideFinished(4));
        EXPECT_EQ(WordRegion::instance->GetNode()->Parent(), s.App.engine().FindNode("BgNode"));
        s.App.Advance(1.0f);
        SentenceWord* chosen = WordRegion::instance->CurrentChoosenWord;
        ASSERT_TRUE(chosen);
        s.LinkShownWord();
        EXPECT_TRUE(chosen->IsDone());
    }
}

TEST(GuideTest, AWordLinkedBeforeTheLinkLessonNamesItMovesStraightToTheNext) {
    GuideScene s;
    s.Data().LinkGuideLevel = 24;  // rain, fall
    s.Start(24);
    s.App.Advance(0.2f);
    WordRegion::instance->CheckWord("RAIN");  // what the link input hands over on release
    ASSERT_TRUE(s.Blank(0)->IsDone());
    // Together with the 0.2 s before, this is well past the moment at which the lesson would have
    // named RAIN, so an opening step that still ran would show its effect here.
    s.App.Advance(2.3f);
    Node* overlay = s.Overlay("GuideLink");
    ASSERT_TRUE(overlay) << "the lesson goes on with the second word";
    EXPECT_FALSE(overlay->Find("FirstTips")->ActiveInHierarchy());
    EXPECT_TRUE(overlay->Find("SecondTips")->ActiveInHierarchy());
    EXPECT_EQ(overlay->Find("SecondTips")->Find("TextWord")->Text->Content, "FALL");
    EXPECT_TRUE(s.Data().IsGuideFinished(1));
    EXPECT_FALSE(s.Data().IsGuideFinished(2)) << "the opening step must not run a second time";
}

// ---- Keys under a lesson ------------------------------------------------------------------

namespace {

// The frame after the key lets the engine act on it, so focus and overlays can be read as soon as
// this returns.
void Press(GuideScene& s, ink::Key k) {
    s.App.engine().PushKey(k, false);
    s.App.Frame();
}
// Walks up through the parents. The root counts as inside itself, and a null node is inside
// nothing.
bool Inside(const Node* n, const Node* root) {
    for (; n; n = n->Parent())
        if (n == root) return true;
    return false;
}
// The names of every control the arrows and Tab reach in turn, each checked to lie in root.
std::set<std::string> RingStops(GuideScene& s, const Node* root) {
    std::set<std::string> names;
    // Twelve presses per key are more than the seven controls of the rating lesson, the largest
    // ring expected here, so a key that walks the ring in turn gets right round it.
    for (ink::Key k : {ink::Key::Right, ink::Key::Down, ink::Key::Tab, ink::Key::Left, ink::Key::Up})
        for (int i = 0; i < 12; ++i) {
            Press(s, k);
            Node* f = s.App.engine().Focused();
            // A press that leaves nothing focused adds no name, so an empty result means that the
            // keys reached no control at all.
            if (!f) continue;
            EXPECT_TRUE(Inside(f, root)) << f->Name << " lies under the lesson";
            // Names and not nodes are collected: the two blanks of level 24 both have a BtChoose
            // and appear as one entry.
            names.insert(f->Name);
        }
    return names;
}

}  // namespace

TEST(GuideTest, ABlockingLessonOwnsTheKeysEnterPressesItsTargetEscapeLeavesItUp) {
    struct Case {
        int level;
        const char* overlay;
        std::function<void(GuideScene&)> open;     // until the lesson is up
        std::set<std::string> ring;                // what the arrows reach
        std::function<bool(GuideScene&)> pressed;  // what Enter with nothing focused did
    };
    // Builds the opening step for lessons that only need time. The duration is captured by value
    // because the step runs later, from the list of cases.
    auto wait = [](float f) { return [f](GuideScene& s) { s.App.Advance(f); }; };
    auto closed = [](const char* sOverlay) { return [sOverlay](GuideScene& s) { return !s.Overlay(sOverlay); }; };
    const std::vector<Case> cases{
        {2, "GuideProps", wait(2.f), {"BtClose"}, closed("GuideProps")},
        {6, "GuideExtra",
         [](GuideScene& s) {
             s.App.Advance(1.6f);
             // A level button holds the ring as the lesson opens over it.
             for (int i = 0; i < 30 && !s.App.engine().Focused(); ++i) Press(s, ink::Key::Right);
             ASSERT_TRUE(s.App.engine().Focused());
             s.LinkLetters("TEA");
             s.App.Advance(0.5f);
         },
         {"BtClose"}, closed("GuideExtra")},
        // The sentence is lent to this lesson: its blanks are what it allows, and Enter
        // chooses the one the hand shows.
        {24, "GuideSwitch", wait(1.6f), {"BtChoose"},
         [](GuideScene& s) { return WordRegion::instance->CurrentChoosenWord == s.Blank(1) && GuideSwitch::instance->IsSecondTipShown(); }},
        {14, "GuideRate",
         [](GuideScene& s) {
             // A blank of the level holds the ring as the lesson opens over it.
             s.App.Advance(0.3f);
             for (int i = 0; i < 30 && !s.App.engine().Focused(); ++i) Press(s, ink::Key::Right);
             ASSERT_TRUE(s.App.engine().Focused());
             s.App.Advance(1.3f);
         },
         {"Star1", "Star2", "Star3", "Star4", "Star5", "BtRate", "BtClose"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overlay);
        GuideScene s;
        s.Start(c.level);
        c.open(s);
        Node* overlay = s.Overlay(c.overlay);
        ASSERT_TRUE(overlay);
        ASSERT_TRUE(s.Frozen());
        Press(s, ink::Key::Escape);
        // In the extra and rating cases a control of the level held the focus when the lesson
        // opened, so this proves that the lesson took it away.
        EXPECT_EQ(s.App.engine().Focused(), nullptr) << "nothing under the lesson keeps the keys";
        EXPECT_TRUE(s.Overlay(c.overlay)) << "a tap on the shade closes nothing, and neither does Escape";
        ASSERT_TRUE(PlayManager::instance) << "and the level stays";
        EXPECT_EQ(RingStops(s, overlay), c.ring);
        // The rating lesson has no expected effect of a bare Enter and ends its checks here.
        if (!c.pressed) continue;
        // RingStops() leaves the focus on whatever it reached last. Without clearing it, Enter
        // would press that control and say nothing about the lesson's own target.
        s.App.engine().SetFocus(nullptr);  // as a tap on the shade leaves it
        Press(s, ink::Key::Enter);
        EXPECT_TRUE(c.pressed(s)) << "Enter with nothing focused presses the lesson's target";
        // Enter has closed the props and extra lessons, so their cases are done; the switch lesson
        // stays up with its second tip.
        if (!s.Overlay(c.overlay)) continue;
        // The switch lesson's second tip: its button is all the ring reaches; Enter closes.
        EXPECT_EQ(RingStops(s, overlay), std::set<std::string>{"BtClose"});
        Press(s, ink::Key::Enter);
        EXPECT_FALSE(s.Overlay(c.overlay));
    }
}

TEST(GuideTest, UnderTheLinkLessonKeysTypeTheWordAndReachNothingUnderTheShade) {
    GuideScene s;
    // Two blanks (rain, fall) and the prop buttons on show: something under the board's
    // shade to reach, and another blank for Tab to take.
    for (PropType p : {PropType::Hint, PropType::Shuffle, PropType::Magic}) s.Data().SetPropShow(p);
    s.Data().LinkGuideLevel = 24;
    s.Start(24);
    s.App.Advance(1.6f);
    Node* overlay = s.Overlay("GuideLink");
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(s.App.engine().TextInputOn()) << "the lesson asks for typing";
    // Besides being empty, this walk tries 60 key presses under the lesson, and the check below
    // finds the first blank still chosen after them.
    EXPECT_TRUE(RingStops(s, overlay).empty()) << "the head bar is hidden and the rest lies under the board's shade";
    SentenceWord* first = s.Blank(0);
    ASSERT_EQ(WordRegion::instance->CurrentChoosenWord, first);
    Press(s, ink::Key::Tab);
    EXPECT_EQ(WordRegion::instance->CurrentChoosenWord, first) << "the lesson names the blanks in turn; Tab is a tap";
    Press(s, ink::Key::Escape);
    EXPECT_TRUE(s.Overlay("GuideLink"));
    ASSERT_TRUE(PlayManager::instance);
    // The whole word arrives as typed text and gets a frame of its own before Enter sends it, all
    // without any control holding the focus.
    s.App.engine().PushText(first->GetUpperWord());
    s.App.Frame();
    Press(s, ink::Key::Enter);
    EXPECT_TRUE(first->IsDone()) << "typed and sent under the lesson";
}
