// Pointer input: buttons, drag surfaces and point queries pick the topmost target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestApp.h"

using namespace ink;
using ink::test::TestApp;

namespace {
Node* MakeButton(Engine& e, const std::string& name, Vec2 pos, std::vector<std::string>& log, Node* parent = nullptr) {
    Node* n = e.CreateNode(name, parent);
    n->Position = pos;
    n->Size = {200, 100};
    n->SetImage("rbox:20");
    n->Button.emplace();
    n->Button->OnDown = [&log, name] { log.push_back(name + ":down"); };
    n->Button->OnUp = [&log, name] { log.push_back(name + ":up"); };
    n->Button->OnClick = [&log, name] { log.push_back(name + ":click"); };
    return n;
}
}  // namespace

TEST(Buttons, ClickNeedsPressAndReleaseOnTheSameButton) {
    std::vector<std::string> log;  // outlives the app: OnDestroy writes to it
    TestApp app;
    MakeButton(app.engine(), "BtA", {0, 0}, log);
    MakeButton(app.engine(), "BtB", {0, 300}, log);
    app.Tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"BtA:down", "BtA:up", "BtA:click"}));
    log.clear();
    app.Press({0, 0});
    app.MoveTo({0, 300});
    app.Release({0, 300});
    EXPECT_EQ(log, (std::vector<std::string>{"BtA:down", "BtA:up"}));
}

TEST(Buttons, TopmostWinsByTreeOrderSiblingOrderAndSortingLayer) {
    TestApp app;
    Engine& e = app.engine();
    std::vector<std::string> log;
    Node* a = MakeButton(e, "BtA", {0, 0}, log);
    Node* b = MakeButton(e, "BtB", {0, 0}, log);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string winner;
    };
    std::vector<Case> cases{
        {"later sibling on top", [] {}, "BtB"},
        {"moved to last sibling", [a] { a->SetAsLastSibling(); }, "BtA"},
        {"sorting layer beats tree order", [b] { b->OverrideSorting = true; b->SortingOrder = 5; }, "BtB"},
        {"a very high layer still sorts on top", [a] { a->OverrideSorting = true; a->SortingOrder = 30000; }, "BtA"},
        {"inactive node is skipped", [a, b] { a->SetActive(false); b->SetActive(false); a->SetActive(true); }, "BtA"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        log.clear();
        app.Tap({0, 0});
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), c.winner + ":click");
    }
}

TEST(Buttons, OverlayBlocksAndNonInteractableGroupSwallows) {
    TestApp app;
    Engine& e = app.engine();
    std::vector<std::string> log;
    MakeButton(e, "BtUnder", {0, 0}, log);
    Node* mask = e.CreateNode("Mask");
    mask->Size = {720, 1280};
    mask->RaycastTarget = true;
    app.Tap({0, 0});
    EXPECT_TRUE(log.empty()) << "a full-screen blocker takes the press";
    mask->Destroy();
    Node* panel = e.CreateNode("Panel");
    panel->Group.emplace();
    panel->Group->Interactable = false;
    MakeButton(e, "BtOver", {0, 0}, log, panel);
    app.Tap({0, 0});
    EXPECT_TRUE(log.empty()) << "a disabled group's button still sits on top";
}

TEST(Buttons, HandlerMayDestroyItsOwnButton) {
    std::vector<std::string> log;  // outlives the app: OnDestroy writes to it
    TestApp app;
    Node* b = MakeButton(app.engine(), "BtSelf", {0, 0}, log);
    b->Button->OnClick = [b] { b->Destroy(); };
    app.Tap({0, 0});
    app.Frame();
    EXPECT_EQ(app.engine().FindNode("BtSelf"), nullptr);
}

TEST(DragSurfaces, ReceiveBeginDragEndInWorldUnits) {
    TestApp app;
    Node* s = app.engine().CreateNode("Surface");
    s->Size = {720, 1280};
    std::vector<Vec2> begins, drags, ends;
    s->Drag = DragFacet{[&](Vec2 w) { begins.push_back(w); }, [&](Vec2 w) { drags.push_back(w); },
                        [&](Vec2 w) { ends.push_back(w); }};
    app.Drag({{0, 0}, {100, 0}, {100, 200}}, 2);
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(drags.size(), 4u);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], Vec2(1, 2));
    EXPECT_FALSE(app.engine().GetInput().PointerHeld());
}

TEST(PointQuery, ReturnsTopmostHitBoxAndItsTag) {
    TestApp app;
    Engine& e = app.engine();
    Node* wheel = e.CreateNode("LetterContainer");
    wheel->Position = {0, -300};
    wheel->Rotation = 90;
    Node* letter = wheel->AddChild("Letter0");
    letter->Tag = "SelectLetter";
    letter->Position = {150, 0};  // rotated 90 degrees: canvas (0, -150)
    letter->HitBox = HitBoxFacet{{100, 100}, {0, 0}};
    Node* cover = e.CreateNode("Cover");
    cover->Tag = "Cover";
    cover->Position = {300, 300};
    cover->HitBox = HitBoxFacet{{50, 50}, {0, 0}};

    HitResult h = e.PointQuery(Vec2{0, -150} / 100.f);
    ASSERT_TRUE(h);
    EXPECT_EQ(h.Hit, letter);
    EXPECT_EQ(h.Tag, "SelectLetter");
    EXPECT_FALSE(e.PointQuery(Vec2{150, -300} / 100.f));
    cover->Position = {0, -150};
    EXPECT_EQ(e.PointQuery(Vec2{0, -150} / 100.f).Tag, "Cover");
    cover->SetActive(false);
    EXPECT_EQ(e.PointQuery(Vec2{0, -150} / 100.f).Tag, "SelectLetter");
    // A wheel grown from scale 0 must not be hit anywhere on its first frame.
    wheel->Scale = {0, 0};
    EXPECT_FALSE(e.PointQuery(Vec2{0, 0}));
    EXPECT_FALSE(e.PointQuery(Vec2{0, -3.f}));
}

TEST(Transforms, WorldAndLocalConversionsInvertEachOther) {
    TestApp app;
    Node* p = app.engine().CreateNode("P");
    p->Position = {120, -40};
    p->Rotation = 30;
    p->Scale = {1.5f, 1.5f};
    Node* c = p->AddChild("C");
    c->SetWorldPosition({1.f, 2.f});
    EXPECT_NEAR(c->WorldPosition().x, 1.f, 1e-4);
    EXPECT_NEAR(c->WorldPosition().y, 2.f, 1e-4);
    Vec2 local = p->WorldToLocal({1.f, 2.f});
    EXPECT_NEAR(local.x, c->Position.x, 1e-3);
    c->SetWorldRotation(0);
    EXPECT_NEAR(c->WorldRotation(), 0.f, 1e-3);
    c->SetParent(nullptr, true);
    EXPECT_NEAR(c->CanvasPosition().x, 100.f, 1e-3);
}

TEST(DrawList, HidesInactiveAndTransparentAndKeepsTreeOrder) {
    TestApp app;
    Engine& e = app.engine();
    Node* a = e.CreateNode("A");
    a->SetImage("circle");
    Node* b = e.CreateNode("B");
    b->SetText("Hello");
    Node* c = e.CreateNode("C");
    c->SetImage("star");
    c->Group.emplace();
    c->Group->Alpha = 0;
    Node* d = a->AddChild("D");
    d->SetImage("heart");
    app.Frame();
    std::vector<const Node*> order;
    for (auto& item : e.GetDrawList().Items) order.push_back(item.Source);
    EXPECT_EQ(order, (std::vector<const Node*>{a, d, b}));
    EXPECT_TRUE(app.ShowsText("Hello"));
    a->SetActive(false);
    app.Frame();
    EXPECT_FALSE(app.IsDrawn(d));
}

TEST(PointerCapture, AnActiveCaptureOwnsThePointerUntilItCloses) {
    TestApp app;
    Engine& e = app.engine();
    std::vector<std::string> log;
    MakeButton(e, "BtScene", {0, 0}, log);
    Node* overlay = e.CreateNode("Overlay");
    overlay->SetActive(false);
    MakeButton(e, "BtClose", {0, 300}, log, overlay);
    e.AddPointerCapture(overlay);
    struct Reader : Behaviour {
        int Presses = 0;
        void Update(float) override { Presses += Engine::Get().GetInput().PointerDown() ? 1 : 0; }
    };
    auto* reader = e.CreateNode("Reader")->AddBehaviour<Reader>();

    overlay->SetActive(true);
    app.Tap({0, 0});  // lands on the scene's button, under the overlay
    app.Tap({0, 300});
    EXPECT_EQ(log, (std::vector<std::string>{"BtClose:down", "BtClose:up", "BtClose:click"}));
    EXPECT_EQ(reader->Presses, 0) << "scene code must not see presses the overlay owns";
    overlay->SetActive(false);
    log.clear();
    app.Tap({0, 0});
    EXPECT_EQ(log.back(), "BtScene:click");
    EXPECT_EQ(reader->Presses, 1);
}
