/*
 * Passes a button's drag events on to the surface while measuring whether the press is still a
 * tap. The three drag handlers and the wrapped click share one Press record, which lives as long
 * as a handler holds it.
 */
#include "ui/DragRelay.h"

#include <cmath>
#include <memory>

namespace ink::Ui {

void RelayDrag(Node* button, Node* surface) {
    struct Press {
        Vec2 Start;
        bool Moved = false;
    };
    auto pPress = std::make_shared<Press>();
    NodeRef target = surface->Ref();
    auto& drag = button->Drag.emplace();
    drag.OnBegin = [pPress, target](Vec2 world) {
        pPress->Start = world;
        pPress->Moved = false;
        if (Node* s = target.Get(); s && s->Drag && s->Drag->OnBegin) s->Drag->OnBegin(world);
    };
    drag.OnDrag = [pPress, target](Vec2 world) {
        const Vec2 d = (world - pPress->Start) * kCanvasPerWorld;
        // Moved stays set until the next OnBegin: a press that wanders 20 units and returns to its
        // start is no click, while one that reaches exactly 14 still is.
        if (std::hypot(d.x, d.y) > kTapSlop) pPress->Moved = true;
        if (Node* s = target.Get(); s && s->Drag && s->Drag->OnDrag) s->Drag->OnDrag(world);
    };
    drag.OnEnd = [pPress, target](Vec2 world) {
        const Vec2 d = (world - pPress->Start) * kCanvasPerWorld;
        if (std::hypot(d.x, d.y) > kTapSlop) pPress->Moved = true;
        if (Node* s = target.Get(); s && s->Drag && s->Drag->OnEnd) s->Drag->OnEnd(world);
    };
    if (!button->Button) button->Button.emplace();
    auto click = std::move(button->Button->OnClick);
    button->Button->OnClick = [pPress, click] {
        if (pPress->Moved) return;
        if (click) click();
    };
}

}  // namespace ink::Ui
