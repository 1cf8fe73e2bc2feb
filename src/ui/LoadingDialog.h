#pragma once
// The waiting spinner shown while the cloud record loads. Not a pop-up: it appears and
// disappears at once and turns only while it is shown.
#include "platform/Behaviour.h"
#include "platform/Node.h"

namespace ink {

class LoadingDialog : public Behaviour {
public:
    static constexpr float kDegreesPerSecond = 150.f;

    Node* ImgLoad = nullptr;  // the spinner picture

    void Show();
    void Hide();
    void Update(float dt) override;
};

/// Builds the hidden spinner (a shade with a turning ring) under parent.
LoadingDialog* BuildLoadingDialog(Node* parent);

}  // namespace ink
