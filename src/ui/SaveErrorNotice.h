#pragma once
// A strip over every scene that tells the player their progress is not being saved
// ("Progress can't be saved: ..." with its cause, in the language in play), shown while
// saving fails and gone once a write works again. It lives on a persistent node, so a
// scene change does not hide it.
#include "platform/Behaviour.h"

namespace ink {

class Engine;
class Node;

class SaveErrorNotice : public Behaviour {
public:
    static SaveErrorNotice* instance;

    Node* TextMessage = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    bool IsShown() const;

    /// Makes the persistent notice (hidden); once per process.
    static SaveErrorNotice* Create(Engine& engine);

private:
    Node* m_pStrip = nullptr;
};

}  // namespace ink
