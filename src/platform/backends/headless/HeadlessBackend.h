#pragma once
// No window: the engine's draw list is the frame, and tests read it. Screenshots are
// still possible through a software renderer when a renderer factory is installed.
#include <functional>

#include "platform/Backend.h"

namespace ink {

class HeadlessBackend : public IBackend {
public:
    bool PollEvents(Engine&) override { return true; }
    void Present(const DrawList&) override { ++m_nFrames; }
    bool SaveScreenshot(const DrawList& list, const std::string& sPath) override;
    bool IsHeadless() const override { return true; }
    uint64_t PresentedFrames() const { return m_nFrames; }

    /// Renders a draw list into a PNG without a window; set by the SDL module when linked.
    static std::function<bool(const DrawList&, const std::string&)> s_offscreenWriter;

private:
    uint64_t m_nFrames = 0;
};

}  // namespace ink
