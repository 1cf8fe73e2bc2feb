#pragma once
// Where the desktop window was and how large, kept in the data folder between runs, and
// how a wanted size lands on a display: never larger than the display's usable area,
// centred unless a remembered place is still on it.
#include <filesystem>
#include <optional>

namespace ink {

struct WindowRect {
    int X = 0, Y = 0, W = 0, H = 0;
    bool operator==(const WindowRect&) const = default;
};

struct WindowState {
    int W = 450, H = 800;      // the window's size in screen coordinates, not full screen
    std::optional<int> X, Y;   // its place; none: centred
    bool FullScreen = false;
    bool operator==(const WindowState&) const = default;

    /// The state stored at file; nullopt when there is none or it cannot be read (a
    /// damaged file is a warning in the log, never an error).
    static std::optional<WindowState> Load(const std::filesystem::path& file);
    /// Writes through a temporary file, so a stop mid-write leaves the old state.
    bool Save(const std::filesystem::path& file) const;
};

inline constexpr int kMinWindowW = 180, kMinWindowH = 320;

/// The window's rectangle on a display whose usable area is usable: the size shrunk to
/// fit it as a whole (keeping its shape and the minimum size), the place kept when the whole window stays on the display,
/// else centred on it.
WindowRect PlaceWindow(const WindowState& want, const WindowRect& usable);

}  // namespace ink
