#pragma once
// The home screen's play button invites a press: once enabled (at the end of the
// intro) it pulses until it is pressed or the screen ends.
#include "platform/Behaviour.h"
#include "platform/Tween.h"

namespace ink {

class BtPlay : public Behaviour {
public:
    static constexpr float kWait = 1.f;
    static constexpr float kPeak = 1.04f;
    static constexpr float kHalf = 0.5f;
    static constexpr int kBeats = 3;

    TweenHandle seq;

    /// The first enabling starts the pulse, as the component's first frame would.
    void Enable();
    bool IsEnabled() const { return m_bEnabled; }
    /// Wait 1 s, then three beats of 1.04 and back, 0.5 s each way; forever.
    void Scale();
    /// Stops the pulse where it is.
    void Stop();

private:
    bool m_bEnabled = false;
};

}  // namespace ink
