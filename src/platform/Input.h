#pragma once
// The primary pointer (mouse or first touch): its state after this frame's events, and
// the events themselves in order, so a press and its release in one frame are both seen.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace ink {

// Keys the engine acts on; letters arrive as text, never as key codes.
enum class Key { None, Tab, Enter, Space, Escape, Backspace, Delete, Left, Right, Up, Down, Home, End };

// A key press or a piece of typed text (UTF-8, as the input method composed it).
struct KeyEvent {
    enum class Kind { Press, Text } Type = Kind::Press;
    Key Code = Key::None;
    bool Shift = false;
    std::string Text;
};

struct PointerEvent {
    enum class Kind { Down, Move, Up } Type = Kind::Move;
    Vec2 Canvas;  // canvas units, origin at the centre, y up
    // Up only: the release happened where the window could not see it (minimised or
    // hidden mid-press), found out later. The press ends as a release does, but no
    // button is clicked: the pointer was not over it when it let go.
    bool Missed = false;
};

class Input {
public:
    // While a full-screen overlay captures the pointer, scene code sees no presses.
    bool PointerDown() const { return m_bDown && !m_bCaptured; }  // pressed this frame
    bool PointerHeld() const { return m_bHeld && !m_bCaptured; }
    bool PointerUp() const { return m_bUp && !m_bCaptured; }      // released this frame
    bool Captured() const { return m_bCaptured; }
    Vec2 CanvasPosition() const { return m_pos; }
    Vec2 WorldPosition() const { return m_pos / kCanvasPerWorld; }
    // This frame's pointer events in the order they came; none while captured.
    const std::vector<PointerEvent>& FrameEvents() const { return m_bCaptured ? s_listNone : m_listFrame; }

private:
    friend class Engine;
    bool m_bDown = false, m_bHeld = false, m_bUp = false, m_bCaptured = false;
    Vec2 m_pos;
    std::vector<PointerEvent> m_listFrame;
    static inline const std::vector<PointerEvent> s_listNone{};
};

}  // namespace ink
