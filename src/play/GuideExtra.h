#pragma once
// The extra-word tutorial, opened by the first extra word ever found. Opening it enables
// extra words for good.
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Tween.h"

namespace ink {

class Node;

class GuideExtra : public Behaviour {
public:
    static GuideExtra* instance;

    Node* Tips = nullptr;  // the bubble with its button

    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    void OnClickBtClose();

private:
    NodeRef m_extraButton;
    Node* m_pHighlight = nullptr;
    TweenHandle m_seqPulse;
};

}  // namespace ink
