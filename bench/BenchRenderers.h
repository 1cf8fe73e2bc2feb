#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// The renderers a window benchmark measures, each beside a floor on the same renderer: the
// list in sEnvName ("software,opengl"), else SDL_RENDER_DRIVER, else both in an X session.
inline std::vector<std::string> RenderersToMeasure(const char* sEnvName)
{
    const char* sList = std::getenv(sEnvName)            ? std::getenv(sEnvName)
                        : std::getenv("SDL_RENDER_DRIVER") ? std::getenv("SDL_RENDER_DRIVER")
                        : std::getenv("DISPLAY")           ? "software,opengl"
                                                           : "software";
    std::vector<std::string> out;
    std::stringstream in(sList);
    for (std::string r; std::getline(in, r, ',');)
        if (!r.empty()) out.push_back(r);
    return out;
}
