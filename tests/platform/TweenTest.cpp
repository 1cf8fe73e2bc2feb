// Tween timing: exact durations at any frame rate, leftover carried across steps.
#include <gtest/gtest.h>

#include <cmath>

#include "TestApp.h"
#include "platform/Ease.h"
#include "platform/Tween.h"

using namespace ink;
using ink::test::TestApp;

namespace {
// Steps the engine with dt until pred holds; returns the engine time at that moment.
template <class F>
double TimeUntil(TestApp& app, float dt, F pred, int nMax = 10000) {
    // The predicate is checked before each tick, so no further tick runs once it holds. After nMax
    // ticks the loop gives up and still returns the time, so the caller's check on that time has
    // to catch a pred that never came true.
    for (int i = 0; i < nMax && !pred(); ++i) app.engine().Tick(dt);
    return app.engine().Time();
}
}  // namespace

TEST(Tweens, TakeExactlyTheirDurationAtAnyFrameRate) {
    for (float fps : {24.f, 30.f, 60.f, 144.f, 240.f}) {
        SCOPED_TRACE(fps);
        TestApp app;
        Node* n = app.engine().CreateNode("N");
        double t0 = app.engine().Time();
        bool done = false;
        Tw::LocalMove(n, {300, 0}, 0.3f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
        double t1 = TimeUntil(app, 1.f / fps, [&] { return done; });
        float dt = 1.f / fps;
        // Done on the first frame at or after 0.3 s, never a frame late.
        EXPECT_GE(t1 - t0, 0.3 - 1e-5);
        // At 30 fps the tween ends on frame 9, at 0.3 s. A tenth frame would give 0.33333, just
        // over the bound of 0.33332, so even one late frame fails. The 1e-5 absorbs rounding in
        // the summed frame times.
        EXPECT_LT(t1 - t0, 0.3 + dt - 1e-5);
        EXPECT_FLOAT_EQ(n->Position.x, 300.f);
    }
}

TEST(Tweens, HalfwayValueFollowsTheEase) {
    struct Case {
        Ease ease;
        float expected;  // at t = 0.5
    };
    // Over a distance of 100 the values at half time are 1 - 0.5^2 = 0.75 for OutQuad, 0.5^3 =
    // 0.125 for InCubic and 1 - 0.5^4 = 0.9375 for OutQuart. InOutCubic is symmetric, so it
    // crosses 50 like Linear.
    for (Case c : {Case{Ease::Linear, 50.f}, Case{Ease::OutQuad, 75.f}, Case{Ease::InCubic, 12.5f},
                   Case{Ease::InOutCubic, 50.f}, Case{Ease::OutQuart, 93.75f}}) {
        TestApp app;
        Node* n = app.engine().CreateNode("N");
        Tw::LocalMoveX(n, 100, 1.f).SetEase(c.ease);
        app.Advance(0.5f);
        EXPECT_NEAR(n->Position.x, c.expected, 0.01f) << static_cast<int>(c.ease);
    }
}

TEST(Tweens, DefaultEaseIsOutQuad) {
    TestApp app;
    Node* n = app.engine().CreateNode("N");
    Tw::LocalMoveX(n, 100, 1.f);
    app.Advance(0.5f);
    // A linear default would read 50 here.
    EXPECT_NEAR(n->Position.x, 75.f, 0.01f);
}

TEST(Sequences, LeftoverTimeCarriesAcrossSteps) {
    // Frames of 1/7 s never land on step boundaries; the sequence must still not drift.
    TestApp app;
    Node* n = app.engine().CreateNode("N");
    bool done = false;
    TweenHandle s = Tw::Sequence(n);
    s.Append(Tw::LocalMoveX(n, 100, 0.3f).SetEase(Ease::Linear))
        .Append(Tw::LocalMoveX(n, 0, 0.3f).SetEase(Ease::Linear))
        .Append(Tw::LocalMoveX(n, 100, 0.3f).SetEase(Ease::Linear))
        .OnComplete([&] { done = true; });
    app.engine().Tick(1.f / 7);  // 1/7: inside step 1
    app.engine().Tick(1.f / 7);  // 2/7 = 0.2857
    app.engine().Tick(1.f / 7);  // 3/7 = 0.4286: 0.1286 into step 2
    // Step 2 is 0.1286 / 0.3 = 43 % done on its way from 100 to 0, so x is about 57.1. Were the
    // leftover dropped at the boundary, x would still be 100.
    EXPECT_NEAR(n->Position.x, 100 - 100 * (3.f / 7 - 0.3f) / 0.3f, 0.05f);
    double t = TimeUntil(app, 1.f / 7, [&] { return done; });
    // 0.9 s is 6.3 frames, so the seventh tick ends the sequence. Starting each step afresh on a
    // frame would take three ticks a step, nine in all.
    EXPECT_NEAR(t, 7.0 / 7.0, 1e-5) << "0.9 s of steps ends on the first frame past 0.9 s";
    EXPECT_FLOAT_EQ(n->Position.x, 100.f);
}

TEST(Sequences, InsertIntervalAndCallbacksKeepTheirTimes) {
    TestApp app;
    Node* n = app.engine().CreateNode("N");
    std::vector<std::pair<int, uint64_t>> hits;
    uint64_t f0 = app.engine().FrameCount();
    // The inner lambda copies id because it runs long after mark has returned. The other captures
    // are references to locals of the test, which outlive the sequence's run.
    auto mark = [&](int id) { return [&, id] { hits.emplace_back(id, app.engine().FrameCount() - f0); }; };
    TweenHandle s = Tw::Sequence(n);
    // Appended items follow one another: scale to 0.5 s, interval to 1 s, then callback 1.
    // Inserted items sit at a time counted from the sequence's start, so callback 0 fires first
    // although it is added later.
    s.Append(Tw::ScaleTo(n, 2.f, 0.5f))
        .AppendInterval(0.5f)
        .AppendCallback(mark(1))
        .InsertCallback(0.25f, mark(0))
        .Insert(0.f, Tw::Fade(n, 0.f, 0.25f));
    app.Advance(2.f);
    ASSERT_EQ(hits.size(), 2u);
    // Advance runs 60 frames a second, so 0.25 s is frame 15 and 1 s is frame 60.
    EXPECT_EQ(hits[0], std::make_pair(0, uint64_t(15)));
    EXPECT_EQ(hits[1], std::make_pair(1, uint64_t(60)));
}

TEST(Sequences, LoopForeverRestartsUntilKilled) {
    TestApp app;
    Node* n = app.engine().CreateNode("N");
    int loops = 0;
    TweenHandle s = Tw::Sequence(n);
    s.Append(Tw::ScaleTo(n, 1.2f, 0.25f).SetEase(Ease::Linear))
        .Append(Tw::ScaleTo(n, 1.f, 0.25f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++loops; })
        .SetLoops(-1);
    app.Frames(120);  // exactly 2 s: four whole loops
    EXPECT_EQ(loops, 4);
    EXPECT_TRUE(s.IsAlive());
    app.Frames(6);  // 0.1 s into the fifth loop
    // 0.1 s is 40 % of the first step: 1 + 0.2 * 0.4 = 1.08.
    EXPECT_NEAR(n->Scale.x, 1.08f, 1e-3);
    s.Kill();
    EXPECT_FALSE(s.IsAlive());
    app.Advance(1.f);
    EXPECT_EQ(loops, 4);
}

TEST(Tweens, PauseResumeAndTimeScaleZeroFreeze) {
    TestApp app;
    Node* n = app.engine().CreateNode("N");
    struct Stub : Behaviour {};
    // The empty behaviour is there only to give the test an Invoke timer beside the tween.
    auto* b = n->AddBehaviour<Stub>();
    int calls = 0;
    TweenHandle t = Tw::LocalMoveX(n, 100, 1.f).SetEase(Ease::Linear);
    app.Advance(0.25f);
    t.Pause();
    app.Advance(1.f);
    EXPECT_NEAR(n->Position.x, 25.f, 0.01f);
    t.Resume();
    b->Invoke(0.25f, [&] { ++calls; });
    app.engine().SetTimeScale(0);
    app.Advance(5.f);
    EXPECT_NEAR(n->Position.x, 25.f, 0.01f);
    EXPECT_EQ(calls, 0);
    app.engine().SetTimeScale(1);
    // The frozen 5 s counted for neither: the 0.25 s delay runs out only now, and the tween goes
    // on from 25 to 50.
    app.Advance(0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(n->Position.x, 50.f, 0.01f);
}

TEST(Tweens, KillWithCompleteJumpsToEnd) {
    TestApp app;
    Node* n = app.engine().CreateNode("N");
    bool done = false;
    TweenHandle t = Tw::LocalMove(n, {40, 80}, 1.f).OnComplete([&] { done = true; });
    app.Advance(0.1f);
    t.Kill(true);
    // No tick runs after Kill(true), so the callback must have been called inside it.
    EXPECT_TRUE(done);
    EXPECT_EQ(n->Position, Vec2(40, 80));
}

TEST(Tweens, YoyoLoopsReturn) {
    TestApp app;
    Node* n = app.engine().CreateNode("N");
    Tw::LocalMoveX(n, 100, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    app.Advance(0.75f);
    // A loop starting over from 0 would also be at 50 here. The final value of 0, where the second
    // loop has run back, tells the two apart.
    EXPECT_NEAR(n->Position.x, 50.f, 0.5f);
    app.Advance(0.5f);
    EXPECT_NEAR(n->Position.x, 0.f, 0.01f);
}

TEST(Tweens, PathPassesThroughWaypointsAtConstantSpeed) {
    TestApp app;
    Node* n = app.engine().CreateNode("N");
    // The path starts at the node's own place, so it is 200 long and reaches the corner at half
    // time. No ease is set, yet the speed is constant: under OutQuad the node would already be at
    // y = 50 by then.
    Tw::LocalPath(n, {{100, 0}, {100, 100}}, 1.f);
    app.Advance(0.5f);
    EXPECT_NEAR(n->Position.x, 100.f, 0.5f);
    EXPECT_NEAR(n->Position.y, 0.f, 0.5f);
    app.Advance(0.25f);
    EXPECT_NEAR(n->Position.y, 50.f, 0.5f);
    app.Advance(0.5f);
    EXPECT_EQ(n->Position, Vec2(100, 100));
}

TEST(Tweens, WorldMoveAndFillAndFade) {
    TestApp app;
    Node* parent = app.engine().CreateNode("P");
    parent->Position = {100, 100};
    parent->Scale = {2, 2};
    Node* n = parent->AddChild("C");
    n->SetImage("circle");
    n->Group.emplace();
    n->Image->Fill = 0;
    Tw::Move(n, {0, 0}, 0.2f);  // world origin
    Tw::Fill(n, 1.f, 0.2f);
    Tw::Fade(n, 0.f, 0.2f);
    app.Advance(0.3f);
    EXPECT_NEAR(n->CanvasPosition().x, 0.f, 1e-3);
    // The parent maps x to 100 + 2 * x, so world 0 needs a local x of -50.
    EXPECT_NEAR(n->Position.x, -50.f, 1e-3);
    EXPECT_FLOAT_EQ(n->Image->Fill, 1.f);
    EXPECT_FLOAT_EQ(n->Group->Alpha, 0.f);
    EXPECT_FALSE(app.IsDrawn(n));
}
