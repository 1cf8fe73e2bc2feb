/*
 * Builds a small scene of a title, a row of bobbing shapes, a turning star and a button that
 * counts its taps. BuildDemoScene creates the nodes and starts their tweens once; after that the
 * only code here that runs is the button's click handler, which calls DemoCounter to raise the
 * count, rewrite the label and play a short squeeze.
 */
#include "app/scenes/DemoScene.h"

#include <string>

#include "platform/Engine.h"
#include "platform/Tween.h"

namespace ink {

namespace {
struct DemoCounter : Behaviour {
    Node* TextCount = nullptr;
    int m_nTaps = 0;
    // TextCount must be set before the first click, as it is used without a test. The counter sits
    // on the button's own node, so GetNode() is the button, which shrinks to 0.9 and returns to
    // full size in 0.2 s.
    void OnClickBtTap() {
        ++m_nTaps;
        TextCount->SetText("Taps: " + std::to_string(m_nTaps));
        Node* bt = GetNode();
        Tw::Sequence(bt).Append(Tw::ScaleTo(bt, 0.9f, 0.08f)).Append(Tw::ScaleTo(bt, 1.f, 0.12f));
    }
};
}  // namespace

void BuildDemoScene(Engine& e) {
    Node* bg = e.CreateNode("Background");
    bg->Size = {kCanvasWidth, kCanvasHeight};
    bg->SetImage("bg:1");

    Node* title = e.CreateNode("TextTitle");
    title->Position = {0, 420};
    auto& t = title->SetText("Inkling");
    t.FontSize = 96;
    t.Tint = Color::Hex(0xFFFFFF);
    t.Outline = Color::Hex(0x2B3A67);

    Node* shapes = e.CreateNode("Shapes");
    shapes->Position = {0, 120};
    const char* pics[] = {"rbox:24", "circle", "star", "heart", "coin"};
    Color tints[] = {Color::Hex(0x4FC3F7), Color::Hex(0xFF8A65), Color::Hex(0xFFD54F), Color::Hex(0xEF5350), Color::White()};
    // The bound must match both arrays above, which are read by the same index. The shapes stand
    // 120 apart from x = -240 to 240, and each starts its rise 0.12 s after its left neighbour,
    // the last after 0.48 s.
    for (int i = 0; i < 5; ++i) {
        Node* s = shapes->AddChild(std::string("Shape") + std::to_string(i));
        s->Position = {-240.f + 120.f * i, 0};
        s->Size = {96, 96};
        s->SetImage(pics[i], tints[i]);
        Tw::Sequence(s)
            .Append(Tw::LocalMoveY(s, 40, 0.6f).SetEase(Ease::InOutSine).SetDelay(0.12f * i))
            .Append(Tw::LocalMoveY(s, 0, 0.6f).SetEase(Ease::InOutSine))
            .SetLoops(-1);
    }
    Node* star = e.CreateNode("Spinner");
    star->Position = {0, -140};
    star->Size = {160, 160};
    star->SetImage("star", Color::Hex(0xFFD54F));
    // Linear easing holds the turn at an even 120 degrees a second, and a full 360 ends where it
    // began, so a repeat shows no jump.
    Tw::RotateTo(star, 360, 3.f).SetEase(Ease::Linear).SetLoops(-1);

    Node* bt = e.CreateNode("BtTap");
    bt->Position = {0, -400};
    bt->Size = {360, 120};
    bt->SetImage("rbox:60", Color::Hex(0x2E7D32));
    bt->Button.emplace();
    Node* label = bt->AddChild("TextLabel");
    auto& lt = label->SetText("Tap me");
    lt.FontSize = 48;
    lt.Tint = Color::White();
    Node* count = e.CreateNode("TextCount");
    count->Position = {0, -540};
    count->SetText("Taps: 0").Tint = Color::White();
    auto* counter = bt->AddBehaviour<DemoCounter>();
    counter->TextCount = count;
    bt->Button->OnClick = [counter] { counter->OnClickBtTap(); };
}

}  // namespace ink
