#pragma once
// A backend turns the engine's frames into pixels and the player's hands into pointer events.
#include <string>

namespace ink {

class Engine;
struct DrawList;

class IBackend {
public:
    virtual ~IBackend() = default;
    /// Feeds pointer and key events to the engine (PushPointer, PushKey, PushText); false once the window asked to close.
    virtual bool PollEvents(Engine& engine) = 0;
    virtual void Present(const DrawList& list) = 0;
    /// The output lost what was last presented, or showed it only approximately (exposed,
    /// resized, restored, a picture stretched for want of time): draw the next frame even
    /// when its list is unchanged.
    virtual bool NeedsRedraw() const { return false; }
    /// Renders the list and writes it as PNG.
    virtual bool SaveScreenshot(const DrawList& list, const std::string& sPath) = 0;
    virtual bool IsHeadless() const = 0;
    /// A new scene was built: what only the old one drew may be freed once it has shown.
    virtual void SceneChanged() {}
    /// A text field gained or lost the focus: start or stop text input (input methods,
    /// on-screen keyboards).
    virtual void SetTextInput(bool bOn) { (void)bOn; }
};

}  // namespace ink
