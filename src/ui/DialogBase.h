#pragma once
// Base of the pop-up dialogs: a dimmed backdrop (PanelImage, a group) and a box
// (BackImage) that pops in. Hiding is always immediate: deactivate the dialog's node.
#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/Tween.h"

namespace ink {

class DialogBase : public Behaviour {
public:
    Node* PanelImage = nullptr;  // carries the group facet: the backdrop and all on it
    Node* BackImage = nullptr;   // the box

    /// Shows the dialog with the entrance animation; restarts it when already shown.
    void ShowPanelEvent();
    /// Hides at once (no exit animation).
    virtual void Hide();
    bool IsShown() const;
    /// Escape (or the back button) while this is the topmost dialog: presses its close,
    /// return or decline button when one is ready; a dialog with none of them stays.
    virtual void OnEscape();

protected:
    /// While shown and on top, the focus ring stays inside and Escape calls OnEscape.
    void TakeKeys();
    /// Builds the standard frame under this behaviour's node: a full-screen shade as
    /// PanelImage and a white box of the given size as BackImage. Returns the box.
    Node* BuildFrame(Vec2 boxSize, Vec2 boxPos = {0, 0});

private:
    TweenHandle m_seqShow;
    TweenHandle m_tweenFade;
};

}  // namespace ink
