/*
 * Screenshots go through whatever writer is installed in the static hook; without one, saving logs
 * a warning and returns false.
 */
#include "platform/backends/headless/HeadlessBackend.h"

#include <spdlog/spdlog.h>

namespace ink {

std::function<bool(const DrawList&, const std::string&)> HeadlessBackend::s_offscreenWriter;

bool HeadlessBackend::SaveScreenshot(const DrawList& list, const std::string& sPath) {
    if (!s_offscreenWriter) {
        spdlog::warn("headless screenshot: no offscreen renderer");
        return false;
    }
    return s_offscreenWriter(list, sPath);
}

}  // namespace ink
