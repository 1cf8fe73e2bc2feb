/*
 * Runs an overlay that explains prop buttons. A Show method records the unlock, collects the
 * buttons and hands them to ShowTip, which hides the tip and, after a delay, builds a ringed copy
 * of each button still visible and places the tip beside them. From then on Update keeps the
 * copies on their moving sources until ClearHighlights removes them.
 */
#include "play/GuideProps.h"

#include "content/TextIds.h"
#include "platform/Engine.h"
#include "play/GuideLook.h"
#include "play/PlayManager.h"
#include "play/Prop.h"
#include "state/DataManager.h"
#include "ui/Palette.h"

namespace ink {

GuideProps* GuideProps::instance = nullptr;

namespace {
constexpr float kTipDelay = 1.f;

Node* NodeOf(Node* n) { return n; }
// Turns a missing button into a null node, which ShowTip drops from its list.
Node* NodeOf(Behaviour* b) { return b ? b->GetNode() : nullptr; }
}  // namespace

void GuideProps::Awake() { instance = this; }

void GuideProps::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GuideProps::Update(float) {
    for (auto& [source, copy] : m_listHighlight)
        if (Node* n = source.Get()) {
            GuideLook::PlaceOver(copy, n);
            // Only the look is renewed; the ring beside it has no counterpart in the button.
            GuideLook::RefreshLook(copy->Child("Look"), n);
        }
}

void GuideProps::ShowHintAndShuffle() {
    if (DataManager* data = DataManager::instance) {
        data->SetPropShow(PropType::Hint);
        data->SetPropShow(PropType::Shuffle);
    }
    std::vector<Node*> buttons;
    if (PlayManager* play = PlayManager::instance) buttons = {NodeOf(play->BtShuffle), NodeOf(play->BtHint)};
    ShowTip(HintAndShuffle, buttons);
}

void GuideProps::ShowMagic() {
    if (DataManager* data = DataManager::instance) data->SetPropShow(PropType::Magic);
    std::vector<Node*> buttons;
    if (PlayManager* play = PlayManager::instance) buttons = {NodeOf(play->BtMagic)};
    ShowTip(Magic, buttons);
}

void GuideProps::ShowTip(Node* pTip, const std::vector<Node*>& listButtons) {
    GetNode()->SetActive(true);
    if (ImgBg) ImgBg->SetActive(false);
    if (HintAndShuffle) HintAndShuffle->SetActive(pTip == HintAndShuffle);
    if (Magic) Magic->SetActive(pTip == Magic);
    if (Tips) Tips->SetActive(false);
    // A tip shown again before it was closed would otherwise leave its old rings behind.
    ClearHighlights();
    // Held as refs, not raw pointers, because a button may be gone by the time the delay ends.
    std::vector<NodeRef> refs;
    for (Node* n : listButtons)
        if (n) refs.push_back(n->Ref());
    // The buttons slide in with the rest of the screen; the tip waits for them.
    Invoke(kTipDelay, [this, pTip, refs] {
        if (ImgBg) ImgBg->SetActive(true);
        if (!Tips) return;
        Tips->SetActive(true);
        for (NodeRef ref : refs) {
            Node* button = ref.Get();
            if (!button || !button->ActiveInHierarchy()) continue;
            TweenHandle pulse;
            Node* holder = GuideLook::RingedCopy(button, Tips, "Highlight" + button->Name, pulse);
            // Puts the ringed copy behind the other children of Tips, so it does not cover the
            // tip.
            holder->SetAsFirstSibling();
            m_listHighlight.emplace_back(ref, holder);
            m_listPulse.push_back(pulse);
        }
        PlaceTip(pTip, refs);
    });
}

void GuideProps::PlaceTip(Node* pTip, const std::vector<NodeRef>& listButtons) {
    if (!pTip) return;
    Vec2 sum{0, 0};
    int n = 0;
    for (NodeRef ref : listButtons)
        if (Node* b = ref.Get()) {
            sum += b->CanvasPosition();
            ++n;
        }
    // Aims at the middle of the buttons: two at (300, -200) and (300, -400) give (300, -300). With
    // no button left, a fixed point is used and the tail stays hidden.
    const Vec2 pos = GuideLook::PlaceBeside(pTip, n ? sum / static_cast<float>(n) : Vec2{0, -260}, n > 0);
    const Vec2 size = pTip->Size;
    if (Node* close = Tips ? Tips->Child("BtClose") : nullptr)
        close->SetCanvasPosition(pos + Vec2{0, -size.y / 2 + 66});
}

void GuideProps::OnClickBtClose() {
    ClearHighlights();
    GetNode()->SetActive(false);
}

void GuideProps::ClearHighlights() {
    // The pulses loop without end and drive the rings, so they are killed before those nodes are
    // destroyed.
    for (auto& t : m_listPulse) t.Kill();
    m_listPulse.clear();
    for (auto& [source, copy] : m_listHighlight) copy->Destroy();
    m_listHighlight.clear();
}

}  // namespace ink
