#pragma once
// Reads a control's name and state aloud when the keyboard's focus ring comes to it, and
// again when the player changes it (a switch turned, a choice made): "Music, on".
#include <functional>
#include <string>

#include "platform/Behaviour.h"

namespace ink {

class ReadOnFocus : public Behaviour {
public:
    /// The words for the control as it is now; asked each time they are read.
    std::function<std::string()> Words;

    static ReadOnFocus* Attach(Node* control, std::function<std::string()> fnWords);
    /// Reads the words now, cutting off what is being said (after a change).
    void SayNow();
    /// SayNow on control's reader, when it has one.
    static void SayNowOn(Node* control);

    void Update(float dt) override;
    void OnDisable() override { m_bFocused = false; }

private:
    bool m_bFocused = false;  // the ring was on it last frame
};

}  // namespace ink
