#pragma once
// Typing on the level: letter keys link the wheel's matching free letters, Backspace
// takes one back, Enter submits, Escape clears (and with nothing linked goes back), Tab
// chooses the next open blank (Shift+Tab the one before). It is the scene's key scope,
// so an open dialog takes the keys instead.
#include <deque>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Input.h"

namespace ink {

class LinkKeys : public Behaviour {
public:
    static constexpr size_t kMaxHeld = 24;

    void Awake() override;
    void Update(float dt) override;

    /// One key or piece of typed text; true when the level used it.
    bool OnKey(const KeyEvent& e);
    /// Chooses the next (or previous) open blank after the chosen one, wrapping round.
    bool ChooseNextBlank(bool bBack);
    /// Letters typed while the wheel was turning, waiting for it to stop.
    size_t HeldLetters() const { return m_listHeld.size(); }

private:
    void TypeLetters(const std::string& sText);
    void OnEscape();

    // Typed while the wheel turned to the next blank: linked once it stops, in order.
    std::deque<std::string> m_listHeld;
};

}  // namespace ink
