#pragma once
// The props tutorials: one overlay with two tips, Hint-and-Shuffle and Magic. Showing a
// tip also unlocks its prop buttons for good; the tip itself comes back every time its
// level is started until that level is won.
#include <utility>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Tween.h"

namespace ink {

class Node;

class GuideProps : public Behaviour {
public:
    static GuideProps* instance;

    Node* ImgBg = nullptr;           // the dimming background of the overlay
    Node* Tips = nullptr;            // the common parent of the two tips
    Node* HintAndShuffle = nullptr;
    Node* Magic = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    void ShowHintAndShuffle();
    void ShowMagic();
    void OnClickBtClose();

private:
    void ShowTip(Node* pTip, const std::vector<Node*>& listButtons);
    void ClearHighlights();
    void PlaceTip(Node* pTip, const std::vector<NodeRef>& listButtons);

    // Each prop button the tip talks about gets a look-alike above the shade that keeps
    // to the real button while it slides in.
    std::vector<std::pair<NodeRef, Node*>> m_listHighlight;
    std::vector<TweenHandle> m_listPulse;
};

}  // namespace ink
