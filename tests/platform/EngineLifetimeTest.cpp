// Lifetimes: behaviours, delayed calls, tweens and scenes end with their nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestApp.h"
#include "platform/Tween.h"

using namespace ink;
using ink::test::TestApp;

namespace {

struct Recorder : Behaviour {
    std::vector<std::string>* Log;
    explicit Recorder(std::vector<std::string>* log) : Log(log) {}
    void Awake() override { Log->push_back("Awake"); }
    void OnEnable() override { Log->push_back("OnEnable"); }
    void Start() override { Log->push_back("Start"); }
    void Update(float) override {
        if (Log->empty() || Log->back() != "Update") Log->push_back("Update");
    }
    void OnDisable() override { Log->push_back("OnDisable"); }
    void OnDestroy() override { Log->push_back("OnDestroy"); }
};

struct Singleton : Behaviour {
    static Singleton* instance;
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
Singleton* Singleton::instance = nullptr;

}  // namespace

TEST(BehaviourLifecycle, CallsArriveInOrder) {
    std::vector<std::string> log;  // outlives the app: OnDestroy writes to it
    TestApp app;
    Node* n = app.engine().CreateNode("Thing");
    n->AddBehaviour<Recorder>(&log);
    app.Frames(2);
    n->SetActive(false);
    app.Frame();
    n->SetActive(true);
    n->Destroy();
    app.Frame();
    std::vector<std::string> want{"Awake", "OnEnable", "Start", "Update", "OnDisable", "OnEnable", "OnDisable", "OnDestroy"};
    EXPECT_EQ(log, want);
}

TEST(BehaviourLifecycle, InactiveParentDefersEnableAndStart) {
    std::vector<std::string> log;  // outlives the app: OnDestroy writes to it
    TestApp app;
    Node* parent = app.engine().CreateNode("Parent");
    parent->SetActive(false);
    parent->AddChild("Child")->AddBehaviour<Recorder>(&log);
    app.Frames(3);
    EXPECT_EQ(log, std::vector<std::string>{"Awake"});
    parent->SetActive(true);
    app.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update"}));
}

TEST(BehaviourLifecycle, StaticInstanceClearedOnlyByItsOwner) {
    TestApp app;
    Node* a = app.engine().CreateNode("A");
    a->AddBehaviour<Singleton>();
    Node* b = app.engine().CreateNode("B");
    auto* second = b->AddBehaviour<Singleton>();
    EXPECT_EQ(Singleton::instance, second);
    a->Destroy();  // the older one must not clear the newer instance
    EXPECT_EQ(Singleton::instance, second);
    b->Destroy();
    EXPECT_EQ(Singleton::instance, nullptr);
}

TEST(NodeRefs, StaleHandleStaysDeadWhenSlotIsReused) {
    TestApp app;
    Node* a = app.engine().CreateNode("A");
    NodeRef ra = a->Ref();
    a->Destroy();
    app.Frame();
    Node* b = app.engine().CreateNode("B");  // likely reuses the slot
    EXPECT_FALSE(ra.IsAlive());
    EXPECT_EQ(ra.Get(), nullptr);
    EXPECT_TRUE(b->Ref().IsAlive());
    EXPECT_FALSE(NodeRef{}.IsAlive());
}

TEST(DelayedCalls, NeverRunAfterOwnerIsDestroyedOrDeactivated) {
    struct Case {
        const char* name;
        bool destroy;
    };
    for (Case c : {Case{"destroyed", true}, Case{"deactivated", false}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;  // outlives the app: OnDestroy writes to it
        TestApp app;
        Node* n = app.engine().CreateNode("Owner");
        auto* b = n->AddBehaviour<Recorder>(&log);
        int ran = 0;
        b->Invoke(0.5f, [&] { ++ran; });
        app.Advance(0.25f);
        if (c.destroy) n->Destroy();
        else n->SetActive(false);
        app.Advance(1.f);
        if (!c.destroy) n->SetActive(true);
        app.Advance(1.f);
        EXPECT_EQ(ran, 0);
        EXPECT_EQ(app.engine().TimerCount(), 0u);
    }
}

TEST(DelayedCalls, SameFrameCallsRunByDueTimeThenScheduleOrder) {
    std::vector<std::string> log;  // outlives the app: OnDestroy writes to it
    TestApp app;
    auto* b = app.engine().CreateNode("Owner")->AddBehaviour<Recorder>(&log);
    std::vector<int> order;
    // All fall due within one 1/60 s frame.
    b->Invoke(0.105f, [&] { order.push_back(3); });
    b->Invoke(0.101f, [&] { order.push_back(1); });
    b->Invoke(0.103f, [&] { order.push_back(2); });
    b->Invoke(0.103f, [&] { order.push_back(22); });
    app.Advance(0.2f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 22, 3}));
}

TEST(DelayedCalls, RunOnTheFrameTheyFallDue) {
    std::vector<std::string> log;  // outlives the app: OnDestroy writes to it
    TestApp app;
    auto* b = app.engine().CreateNode("Owner")->AddBehaviour<Recorder>(&log);
    uint64_t ranAt = 0;
    b->Invoke(1.f, [&] { ranAt = app.engine().FrameCount(); });
    uint64_t start = app.engine().FrameCount();
    app.Advance(2.f);
    EXPECT_EQ(ranAt - start, 60u);
}

TEST(DelayedCalls, CallbackMayDestroyItsOwnNode) {
    std::vector<std::string> log;  // outlives the app: OnDestroy writes to it
    TestApp app;
    Node* n = app.engine().CreateNode("Owner");
    auto* b = n->AddBehaviour<Recorder>(&log);
    bool second = false;
    b->Invoke(0.1f, [n] { n->Destroy(); });
    b->Invoke(0.1f, [&] { second = true; });  // same frame, after the destroy
    app.Advance(0.5f);
    EXPECT_FALSE(second);
    EXPECT_EQ(app.engine().FindNode("Owner"), nullptr);
}

TEST(Tweens, NeverTouchDestroyedNodes) {
    TestApp app;
    Node* n = app.engine().CreateNode("Mover");
    TweenHandle move = Tw::LocalMove(n, {100, 0}, 1.f);
    TweenHandle seq = Tw::Sequence(n);
    seq.Append(Tw::ScaleTo(n, 2.f, 0.5f)).AppendCallback([] { FAIL() << "sequence ran past its owner"; });
    app.Advance(0.2f);
    n->Destroy();
    EXPECT_FALSE(move.IsAlive());
    EXPECT_FALSE(seq.IsAlive());
    app.Advance(1.f);
    move.Kill();  // killing a dead handle does nothing
    seq.Kill(true);
    EXPECT_EQ(app.engine().TweenCount(), 0u);
}

TEST(Tweens, CompletionCallbackMayDestroyItsNode) {
    TestApp app;
    Node* n = app.engine().CreateNode("Flyer");
    Tw::LocalMove(n, {10, 0}, 0.2f).OnComplete([n] { n->Destroy(); });
    Tw::ScaleTo(n, 3.f, 0.5f);
    app.Advance(1.f);
    EXPECT_EQ(app.engine().FindNode("Flyer"), nullptr);
    EXPECT_EQ(app.engine().TweenCount(), 0u);
}

TEST(Scenes, LoadDestroysNonPersistentNodesAndWhatTheyScheduled) {
    int fired = 0;
    std::vector<std::string> log;  // outlives the app: OnDisable writes to it at teardown
    TestApp app;
    Engine& e = app.engine();
    e.RegisterScene("A", [&](Engine& en) {
        Node* n = en.CreateNode("InA");
        auto* b = n->AddBehaviour<Recorder>(&log);
        b->Invoke(1.f, [&] { ++fired; });
        Tw::LocalMove(n, {50, 50}, 2.f).OnComplete([&] { ++fired; });
    });
    e.RegisterScene("B", [](Engine& en) { en.CreateNode("InB"); });
    Node* keep = e.CreateNode("Keeper");
    keep->Persistent = true;
    e.LoadScene("A");
    app.Advance(0.5f);
    ASSERT_NE(e.FindNode("InA"), nullptr);
    bool seenDuringFrame = false;
    e.FindNode("Keeper")->AddBehaviour<Recorder>(&log)->Invoke(0.f, [&] {
        e.LoadScene("B");
        seenDuringFrame = e.FindNode("InA") != nullptr;  // loads apply at the end of the frame
    });
    app.Advance(3.f);
    EXPECT_TRUE(seenDuringFrame);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(e.FindNode("InA"), nullptr);
    EXPECT_NE(e.FindNode("InB"), nullptr);
    EXPECT_EQ(e.FindNode("Keeper"), keep);
    EXPECT_EQ(e.ActiveScene(), "B");
    EXPECT_EQ(e.TweenCount(), 0u);
    EXPECT_EQ(e.TimerCount(), 0u);
}

TEST(Scenes, ButtonThatLoadsASceneIsSafe) {
    TestApp app;
    Engine& e = app.engine();
    int built = 0;
    e.RegisterScene("Menu", [&](Engine& en) {
        ++built;
        Node* bt = en.CreateNode("BtGo");
        bt->Size = {200, 100};
        bt->Button.emplace();
        bt->Button->OnClick = [&en, bt] {
            en.LoadScene("Menu");
            bt->Destroy();
        };
    });
    e.LoadScene("Menu");
    app.Click("BtGo");
    app.Frame();
    EXPECT_EQ(built, 2);
    EXPECT_NE(e.FindNode("BtGo"), nullptr);
}
