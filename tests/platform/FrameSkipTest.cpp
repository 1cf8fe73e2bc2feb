// A frame whose draw list equals the one on screen is not drawn again; anything a player
// could see change (a move, a text or picture edited in place, a fade, a tween, a looping
// effect) and anything that spoils the window's picture (expose, resize) draws again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/Engine.h"
#include "platform/Tween.h"
#include "platform/TweenSystem.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/SdlBackend.h"

using namespace ink;

namespace {

constexpr float kFrame = 1 / 60.f;

struct Screen {
    Engine App{std::make_unique<HeadlessBackend>()};
    Node* Card = nullptr;
    Node* Label = nullptr;
    Screen() {
        Card = App.CreateNode("Card");
        Card->Size = {200, 120};
        Card->SetImage("rbox:20", Color::Hex(0x3366CC));
        Label = App.CreateNode("Label", Card);
        Label->SetText("Wisdom").Tint = Color::White();
    }
    uint64_t Presented(int nFrames) {
        for (int i = 0; i < nFrames; ++i) App.Tick(kFrame);
        return App.PresentedFrames();
    }
};

}  // namespace

TEST(FrameSkip, AStillScreenIsDrawnOnceAndEveryVisibleChangeDrawsOnce) {
    struct Case {
        const char* what;
        std::function<void(Screen&)> change;
    };
    const Case cases[] = {
        {"move", [](Screen& s) { s.Card->Position.x += 1; }},
        {"scale", [](Screen& s) { s.Card->Scale = {1.01f, 1.01f}; }},
        {"rotate", [](Screen& s) { s.Card->Rotation = 3; }},
        {"text edited in place", [](Screen& s) { s.Label->Text->Content[0] = 'w'; }},
        {"text colour", [](Screen& s) { s.Label->Text->Tint = Color::Black(); }},
        {"font size", [](Screen& s) { s.Label->Text->FontSize += 2; }},
        {"picture renamed in place", [](Screen& s) { s.Card->Image->Picture = "rbox:24"; }},
        {"fade", [](Screen& s) { s.Card->Image->Tint.a = 0.9f; }},
        {"fill", [](Screen& s) { s.Card->Image->Fill = 0.5f; }},
        {"hidden", [](Screen& s) { s.Label->SetActive(false); }},
        {"new node", [](Screen& s) { s.App.CreateNode("Dot")->SetImage("circle"); }},
    };
    for (const Case& c : cases) {
        Screen s;
        EXPECT_EQ(s.Presented(10), 1u) << c.what << ": an unchanged frame is not drawn again";
        c.change(s);
        EXPECT_EQ(s.Presented(1), 2u) << c.what;
        EXPECT_TRUE(s.App.LastFramePresented()) << c.what;
        EXPECT_EQ(s.Presented(10), 2u) << c.what << ": once drawn, the new picture stays";
        EXPECT_FALSE(s.App.LastFramePresented()) << c.what;
    }
}

TEST(FrameSkip, AnimationsDrawEveryFrameWhileTheyMoveAndStopWithThem) {
    Screen s;
    s.Presented(1);
    Tw::LocalMove(s.Card, {0, 200}, 0.5f);
    uint64_t before = s.Presented(0);
    uint64_t during = s.Presented(30);  // exactly the tween's frames
    EXPECT_EQ(during - before, 30u);
    EXPECT_EQ(s.Presented(30), during + 0u) << "the tween has ended: nothing moves";

    // A looping effect never settles.
    Node* sparks = s.App.CreateNode("Sparks");
    sparks->Particles.emplace().Loop = true;
    sparks->Particles->Play();
    before = s.Presented(0);
    EXPECT_EQ(s.Presented(20), before + 20);
    // Time scale 0 freezes the game, and the screen with it.
    s.App.SetTimeScale(0);
    s.Presented(1);
    before = s.Presented(0);
    EXPECT_EQ(s.Presented(20), before);
}

TEST(FrameSkip, AWindowThatLostItsPictureIsDrawnAgain) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlBackendOptions o;
    o.VSync = false;
    auto backend = std::make_unique<SdlBackend>(o);
    ASSERT_TRUE(backend->IsOpen()) << SDL_GetError();
    SdlBackend* sdl = backend.get();
    EXPECT_GT(sdl->RefreshInterval(), 0.0);
    Engine engine(std::move(backend));
    engine.CreateNode("Card")->SetImage("rbox:20");
    auto presented = [&](int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kFrame);
        return engine.PresentedFrames();
    };
    ASSERT_EQ(presented(5), 1u);

    for (Uint8 event : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
        uint64_t before = presented(0);
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(sdl->Window());
        SDL_PushEvent(&e);
        EXPECT_EQ(presented(5), before + 1) << int(event);
    }
    // A new size is drawn even before its event is seen.
    uint64_t before = presented(0);
    SDL_SetWindowSize(sdl->Window(), 600, 800);
    SDL_FlushEvent(SDL_WINDOWEVENT);
    EXPECT_EQ(sdl->NeedsRedraw(), true);
    EXPECT_EQ(presented(5), before + 1);
}

TEST(FrameSkip, ARepeatingDecorationDrawsAtItsRateWhileAnythingElseDrawsAtOnce) {
    // A pulse and looping sparkles for two seconds, drawn at 20 steps a second or at every
    // frame (one engine at a time). The pulse is one tween that goes to and fro, or a
    // sequence of its two halves that loops (a button's beat is built that way).
    struct Case {
        const char* what;
        std::function<void(Node*)> pulse;
    };
    const Case cases[] = {
        {"yoyo tween", [](Node* n) { Tw::ScaleTo(n, 1.1f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo); }},
        {"looping sequence",
         [](Node* n) {
             Tw::Sequence(n)
                 .Append(Tw::ScaleTo(n, 1.1f, 0.5f).SetEase(Ease::Linear))
                 .Append(Tw::ScaleTo(n, 1.f, 0.5f).SetEase(Ease::Linear))
                 .SetLoops(-1);
         }},
    };
    std::unique_ptr<Screen> slow;
    for (const Case& c : cases) {
        slow.reset();
        auto run = [&c](float fRate, float& fScale) {
            auto s = std::make_unique<Screen>();
            s->App.Tweens().DecorationRate = fRate;
            s->Presented(1);
            c.pulse(s->Card);
            Node* sparks = s->App.CreateNode("Sparks");
            sparks->Particles.emplace().Loop = true;
            sparks->Particles->Play();
            const uint64_t before = s->Presented(0);
            EXPECT_NEAR(static_cast<double>(s->Presented(120) - before), fRate > 0 ? 40.0 : 120.0, 1.0) << c.what << " " << fRate;
            fScale = s->Card->Scale.x;
            return s;
        };
        float fEvery = 0, fSlow = 0;
        run(0, fEvery).reset();
        slow = run(20, fSlow);
        // Its own clock is not held back: it shows what an every-frame run shows, at most one
        // step (and a frame) late.
        const float fPerSecond = 0.1f / 0.5f;
        EXPECT_NE(fSlow, 1.f) << c.what;
        EXPECT_NEAR(fSlow, fEvery, fPerSecond * (0.05f + kFrame) + 1e-4f) << c.what;
    }

    // Something else changing (a tap's answer, a one-off tween) is drawn the frame it happens.
    for (int i = 0; i < 6; ++i) {
        slow->Label->Text->Content += "!";
        const uint64_t before = slow->Presented(0);
        EXPECT_EQ(slow->Presented(1), before + 1) << i;
    }
    Tw::LocalMove(slow->Label, {0, 50}, 0.25f).SetEase(Ease::Linear);
    const uint64_t before = slow->Presented(0);
    EXPECT_EQ(slow->Presented(15), before + 15);
}

namespace {

// A screen whose ambient loops rest after two seconds without input: a pulse that yoyos
// forever, looping sparkles and a looping stand-in skeleton, beside motion that must not
// rest (a pulse with a set number of beats, a number tween running a bar).
struct RestingScreen : Screen {
    static constexpr float kRest = 2.f;
    Node* Sparks = nullptr;
    Node* Mascot = nullptr;
    Node* Beats = nullptr;
    float fBar = 0;
    RestingScreen() {
        App.AmbientRestAfter = kRest;
        App.Tweens().DecorationRate = 30;
        Tw::ScaleTo(Card, 1.1f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
        Sparks = App.CreateNode("Sparks");
        Sparks->Particles.emplace().Loop = true;
        Sparks->Particles->Play();
        Mascot = App.CreateNode("Mascot");
        Mascot->Skeleton.emplace().SetAnimation(0, "idle", true);
        Beats = App.CreateNode("Beats");
        Beats->SetImage("circle");
        Tw::ScaleTo(Beats, 1.2f, 0.5f).SetEase(Ease::Linear).SetLoops(16, LoopType::Yoyo);
        Tw::Float(Beats, 0.f, 1.f, 6.f, [this](float f) { fBar = f; }).SetEase(Ease::Linear).SetLoops(-1);
    }
    float SparkTime() const { return Sparks->Particles->Elapsed; }
    float MascotTime() const { return Mascot->Skeleton->Tracks.at(0).Time; }
};

}  // namespace

TEST(FrameSkip, AmbientLoopsRestAtTheEndOfALoopAfterIdleTimeAndTheScreenIsNotDrawnAgain) {
    RestingScreen s;
    s.Presented(1);
    // Awake: everything moves, at the decoration rate.
    EXPECT_GT(s.Presented(60), 25u);
    EXPECT_FALSE(s.App.AmbientResting());
    s.Presented(70);  // past the idle time, and past the end of the pulse's loop
    EXPECT_TRUE(s.App.AmbientResting());
    // The pulse holds where a loop ends, not halfway.
    const float fScale = s.Card->Scale.x;
    EXPECT_TRUE(std::abs(fScale - 1.f) < 1e-4f || std::abs(fScale - 1.1f) < 1e-4f) << fScale;
    // What repeats a set number of times or runs a number goes on, and is drawn.
    const float fBar = s.fBar, fBeat = s.Beats->Scale.x;
    const uint64_t nAtRest = s.Presented(0);
    EXPECT_GT(s.Presented(30), nAtRest);
    EXPECT_NE(s.fBar, fBar);
    EXPECT_NE(s.Beats->Scale.x, fBeat);
    // Once the beats have ended the bar is all that moves: hide it, and nothing is drawn.
    s.Presented(60 * 4);
    s.Beats->SetActive(false);
    const float fSpark = s.SparkTime(), fMascot = s.MascotTime();
    const uint64_t nStill = s.Presented(1);
    EXPECT_EQ(s.Presented(60 * 30), nStill) << "half a minute idle draws nothing";
    EXPECT_EQ(s.Card->Scale.x, fScale);
    EXPECT_EQ(s.SparkTime(), fSpark);
    EXPECT_EQ(s.MascotTime(), fMascot);
}

TEST(FrameSkip, AnyInputOrANewSceneWakesTheRestingLoopsWhereTheyHeld) {
    struct Case {
        const char* what;
        std::function<void(Engine&)> wake;
    };
    const Case cases[] = {
        {"pointer moved", [](Engine& e) { e.PushPointer({PointerEvent::Kind::Move, {10, 10}}); }},
        {"pressed", [](Engine& e) { e.PushPointer({PointerEvent::Kind::Down, {10, 10}}); }},
        {"key", [](Engine& e) { e.PushKey(Key::Tab); }},
        {"text", [](Engine& e) { e.PushText("a"); }},
        {"window focus back", [](Engine& e) { e.SetWindowFocus(false), e.SetWindowFocus(true); }},
        {"scene", [](Engine& e) { e.LoadScene("Same"); }},
    };
    for (const Case& c : cases) {
        RestingScreen s;
        // The scene keeps the screen's nodes, so only its load wakes the loops.
        for (Node* n : {s.Card, s.Sparks, s.Mascot, s.Beats}) n->Persistent = true;
        s.App.RegisterScene("Same", [](Engine&) {});
        s.Beats->SetActive(false);
        s.Presented(60 * 4);
        ASSERT_TRUE(s.App.AmbientResting()) << c.what;
        const float fScale = s.Card->Scale.x, fSpark = s.SparkTime(), fMascot = s.MascotTime();
        const uint64_t nRest = s.Presented(60);
        EXPECT_EQ(s.Presented(60), nRest) << c.what;
        c.wake(s.App);
        // A quarter of a second awake: drawn at the decoration rate, each loop on from
        // where it held by that quarter second and no more (the rest took no time of theirs).
        EXPECT_NEAR(static_cast<double>(s.Presented(15) - nRest), 8.0, 1.0) << c.what;
        EXPECT_FALSE(s.App.AmbientResting()) << c.what;
        const float fStep = 1 / 30.f;
        EXPECT_NEAR(std::abs(s.Card->Scale.x - fScale), 0.1f * 0.25f / 0.5f, 0.1f * fStep / 0.5f + 1e-4f) << c.what;
        EXPECT_NEAR(s.SparkTime() - fSpark, 0.25f, fStep + 1e-4f) << c.what;
        EXPECT_NEAR(s.MascotTime() - fMascot, 0.25f, fStep + 1e-4f) << c.what;
        // And rests again after the idle time.
        s.Presented(60 * 4);
        EXPECT_TRUE(s.App.AmbientResting()) << c.what;
        const uint64_t nAgain = s.Presented(1);
        EXPECT_EQ(s.Presented(120), nAgain) << c.what;
    }
}

TEST(FrameSkip, ALoopCaughtMidwaySettlesToItsRestPoseWithinTheEaseAndWakesFromThere) {
    // Loops several seconds long, caught by the rest part way into a loop: rather than
    // playing the rest of it, each glides to where its loop ends within RestEase, at the
    // decoration rate, and is then not drawn again.
    struct Pose {
        float Scale, X, Alpha;
        bool operator==(const Pose&) const = default;
    };
    struct Case {
        const char* what;
        std::function<void(Node*)> loop;
        Pose rest;  // where the loop caught at 2 s ends
    };
    const Case cases[] = {
        {"yoyo tween", [](Node* n) { Tw::ScaleTo(n, 1.5f, 4.f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo); }, {1.5f, 0, 1}},
        {"beats after a wait",
         [](Node* n) {
             TweenHandle seq = Tw::Sequence(n);
             seq.AppendInterval(1.f);
             for (int i = 0; i < 4; ++i)
                 seq.Append(Tw::ScaleTo(n, 1.2f, 0.5f).SetEase(Ease::Linear)).Append(Tw::ScaleTo(n, 1.f, 0.5f).SetEase(Ease::Linear));
             seq.SetLoops(-1);
         },
         {1, 0, 1}},
        {"drift and fade",
         [](Node* n) {
             Tw::Sequence(n)
                 .Append(Tw::LocalMove(n, {80, 40}, 3.f).SetEase(Ease::Linear))
                 .Join(Tw::Fade(n, 0.3f, 3.f).SetEase(Ease::Linear))
                 .Append(Tw::LocalMove(n, {0, 0}, 3.f).SetEase(Ease::Linear))
                 .Join(Tw::Fade(n, 1.f, 3.f).SetEase(Ease::Linear))
                 .SetLoops(-1);
         },
         {1, 0, 1}},
    };
    constexpr float kEase = 0.3f;
    for (const Case& c : cases) {
        Screen s;
        s.App.AmbientRestAfter = 2.f;
        s.App.Tweens().DecorationRate = 30;
        s.App.Tweens().RestEase = kEase;
        auto pose = [&s] { return Pose{s.Card->Scale.x, s.Card->Position.x, s.Card->GetAlpha()}; };
        s.Presented(1);
        c.loop(s.Card);
        s.Presented(60 * 2 - 1);
        const Pose midway = pose();
        ASSERT_TRUE(s.App.AmbientResting()) << c.what;
        ASSERT_FALSE(midway == c.rest) << c.what << ": caught part way";
        const uint64_t nAtRest = s.Presented(0);
        // A step in it is on its way: it glides, it does not jump.
        s.Presented(2);
        EXPECT_FALSE(pose() == c.rest) << c.what;
        EXPECT_FALSE(pose() == midway) << c.what;
        s.Presented(static_cast<int>(kEase * 60));
        EXPECT_FLOAT_EQ(pose().Scale, c.rest.Scale) << c.what;
        EXPECT_FLOAT_EQ(pose().X, c.rest.X) << c.what;
        EXPECT_FLOAT_EQ(pose().Alpha, c.rest.Alpha) << c.what;
        const uint64_t nSettled = s.Presented(0);
        EXPECT_LE(nSettled - nAtRest, static_cast<uint64_t>(kEase * 30) + 2) << c.what << ": drawn at the decoration rate";
        EXPECT_EQ(s.Presented(60 * 10), nSettled) << c.what << ": nothing drawn once settled";
        // Woken, it plays on from its loop's end.
        s.App.PushPointer({PointerEvent::Kind::Move, {10, 10}});
        s.Presented(90);
        EXPECT_FALSE(s.App.AmbientResting()) << c.what;
        EXPECT_GT(s.Presented(0), nSettled) << c.what;
    }
}

TEST(FrameSkip, ALoopKilledWhileItSettlesLeavesItsNodeAlone) {
    Screen s;
    s.App.AmbientRestAfter = 1.f;
    s.App.Tweens().RestEase = 0.5f;
    s.Presented(1);
    TweenHandle pulse = Tw::ScaleTo(s.Card, 2.f, 4.f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    s.Presented(60 + 6);
    ASSERT_TRUE(s.App.AmbientResting());
    // Its owner stops it and puts the card where it wants it; the glide must not go on.
    pulse.Kill();
    s.Card->Scale = {0.5f, 0.5f};
    s.Presented(60);
    EXPECT_EQ(s.Card->Scale.x, 0.5f);
}
