#pragma once
// The side buttons of the level (the three props, the extra-word button and the quiz
// entry) slide in together when the level starts and out when it is won. Hint and
// Shuffle use the right edge of the screen, the others the left.
#include <array>

#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/Tween.h"

namespace ink {

class PropButtons : public Behaviour {
public:
    static PropButtons* instance;
    static constexpr float kSlide = 130.f;
    static constexpr float kSlideTime = 0.3f;

    Node* BtHint = nullptr;
    Node* BtMagic = nullptr;
    Node* BtShuffle = nullptr;
    Node* BtExtra = nullptr;
    Node* BtQuiz = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void Init(float fShowTime) { ShowAnim(fShowTime); }
    /// Each button rests where it is now; it is pushed off its edge and returns at fDelay.
    void ShowAnim(float fDelay);
    /// Hides the flying video button at once; at fDelay every button slides off its edge.
    void Hide(float fDelay);

private:
    struct Slot {
        Node* Bt;
        float Side;  // +1 leaves to the right, -1 to the left
    };
    std::array<Slot, 5> Slots() const;
    std::array<TweenHandle, 5> m_listTweens{};
};

}  // namespace ink
