#pragma once
// Buttons that sit on a drag surface (cards on a carousel, level buttons on a page,
// rows of a list): a press on the button still drags the surface, and a press that
// turned into a drag is not a click, as a thumb expects.
#include "platform/Node.h"

namespace ink::Ui {

/// How far a press may wander (canvas units) and still count as a tap.
inline constexpr float kTapSlop = 14.f;

/// Gives button the surface's drag handlers (looked up at each event, so the surface's
/// own may change) and wraps its click so it is dropped after a drag. Call after the
/// button's click handler is set.
void RelayDrag(Node* button, Node* surface);

}  // namespace ink::Ui
