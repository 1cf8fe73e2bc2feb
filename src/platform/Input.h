#pragma once
// The primary pointer (mouse or first touch), sampled once per frame.
#include "platform/Math.h"

namespace ink {

struct PointerEvent {
    enum class Kind { Down, Move, Up } Type = Kind::Move;
    Vec2 Canvas;  // canvas units, origin at the centre, y up
};

class Input {
public:
    bool PointerDown() const { return m_bDown; }  // pressed this frame
    bool PointerHeld() const { return m_bHeld; }
    bool PointerUp() const { return m_bUp; }      // released this frame
    Vec2 CanvasPosition() const { return m_pos; }
    Vec2 WorldPosition() const { return m_pos / kCanvasPerWorld; }

private:
    friend class Engine;
    bool m_bDown = false, m_bHeld = false, m_bUp = false;
    Vec2 m_pos;
};

}  // namespace ink
