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

/// Keeps the stored state up to date while the game runs, so a game killed later still
/// opens as the player left it. A drag or a resize by hand sends a stream of changes: the
/// state is written once it has stayed the same for a quiet moment.
class WindowStateKeeper {
public:
    /// stored: what file holds now (nullopt: nothing readable).
    WindowStateKeeper(std::filesystem::path file, std::optional<WindowState> stored, double fQuietSeconds = 0.5);
    /// The window's state at fNow (seconds on a clock that never goes back).
    void Update(const WindowState& now, double fNow);
    /// Writes a change still waiting for its quiet moment (at exit).
    void Flush();
    bool Pending() const { return m_pending.has_value(); }

private:
    std::filesystem::path m_file;
    std::optional<WindowState> m_written;  // written last, or tried: a failing disk is not retried every frame
    std::optional<WindowState> m_pending;
    double m_fChangedAt = 0;
    double m_fQuiet;
};

inline constexpr int kMinWindowW = 180, kMinWindowH = 320;
// What a stored state may hold: larger sides or places further out are damage.
inline constexpr int kMaxWindowSide = 100000, kMaxWindowPlace = 1000000;

/// The window's rectangle on a display whose usable area is usable: the size shrunk to
/// fit it as a whole (keeping its shape and the minimum size), the place kept when the whole window stays on the display,
/// else centred on it.
WindowRect PlaceWindow(const WindowState& want, const WindowRect& usable);

}  // namespace ink
