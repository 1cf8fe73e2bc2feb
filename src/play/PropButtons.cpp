/*
 * Slides the side buttons in from their screen edges and out again. Both directions walk the same
 * slot list, and each slot owns one tween handle, so a new slide first kills whatever still moves
 * that button.
 */
#include "play/PropButtons.h"

#include "play/PlayManager.h"

namespace ink {

PropButtons* PropButtons::instance = nullptr;

void PropButtons::Awake() { instance = this; }

void PropButtons::OnDestroy() {
    if (instance == this) instance = nullptr;
}

std::array<PropButtons::Slot, 5> PropButtons::Slots() const {
    // The order ties each button to its entry in m_listTweens, so it must be the same on every
    // call.
    return {Slot{BtHint, 1.f}, Slot{BtShuffle, 1.f}, Slot{BtMagic, -1.f}, Slot{BtExtra, -1.f}, Slot{BtQuiz, -1.f}};
}

void PropButtons::ShowAnim(float fDelay) {
    auto slots = Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        Node* bt = slots[i].Bt;
        m_listTweens[i].Kill();
        if (!bt) continue;
        Vec2 rest = bt->Position;
        bt->Position = rest + Vec2{kSlide * slots[i].Side, 0};
        m_listTweens[i] = Tw::LocalMove(bt, rest, kSlideTime).SetEase(Ease::Linear).SetDelay(fDelay);
    }
}

void PropButtons::Hide(float fDelay) {
    if (PlayManager::instance) PlayManager::instance->HideFlyAd();
    auto slots = Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        Node* bt = slots[i].Bt;
        m_listTweens[i].Kill();
        if (!bt) continue;
        // From wherever the button is when the slide starts, even mid slide-in.
        float fSide = slots[i].Side;
        size_t k = i;
        // The handle first holds the wait, then the slide itself, so a later Kill stops whichever
        // is running.
        m_listTweens[i] = Tw::Sequence(bt).AppendInterval(fDelay).AppendCallback([this, k, bt, fSide] {
            m_listTweens[k] = Tw::LocalMove(bt, bt->Position + Vec2{kSlide * fSide, 0}, kSlideTime).SetEase(Ease::Linear);
        });
    }
}

}  // namespace ink
