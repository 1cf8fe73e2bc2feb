/*
 * Runs a looping scale pulse on its node; Enable starts it on its first call only, so a restart
 * after Stop then needs Scale.
 */
#include "frontend/BtPlay.h"

#include "platform/Node.h"

namespace ink {

void BtPlay::Enable() {
    if (m_bEnabled) return;
    m_bEnabled = true;
    Scale();
}

void BtPlay::Scale() {
    Node* n = GetNode();
    // Killing the old sequence keeps two pulses from running at once.
    seq.Kill();
    seq = Tw::Sequence(n);
    seq.AppendInterval(kWait);
    for (int i = 0; i < kBeats; ++i) {
        seq.Append(Tw::ScaleTo(n, kPeak, kHalf).SetEase(Ease::Linear));
        seq.Append(Tw::ScaleTo(n, 1.f, kHalf).SetEase(Ease::Linear));
    }
    seq.SetLoops(-1);
}

void BtPlay::Stop() { seq.Kill(); }

}  // namespace ink
