#include "platform/WindowState.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <utility>

namespace ink {

std::optional<WindowState> WindowState::Load(const std::filesystem::path& file) {
    // Only a plain file: a pipe in its place would hold the start at the open.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file);
    if (!in) return std::nullopt;
    try {
        const nlohmann::json j = nlohmann::json::parse(in);
        // Whole numbers in range only: the library's conversion of 1e300 or of a 64-bit
        // number to int is undefined or wraps, which could land the window anywhere.
        auto whole = [&j](const char* sKey, int nLow, int nHigh) {
            const nlohmann::json& v = j.at(sKey);
            if (!v.is_number_integer()) throw std::invalid_argument(std::string(sKey) + " is not a whole number");
            if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(nHigh)) throw std::out_of_range(sKey);
            const int64_t n = v.get<int64_t>();
            if (n < nLow || n > nHigh) throw std::out_of_range(sKey);
            return static_cast<int>(n);
        };
        WindowState s;
        s.W = whole("w", kMinWindowW, kMaxWindowSide);
        s.H = whole("h", kMinWindowH, kMaxWindowSide);
        if (j.contains("x") && j.contains("y")) {
            s.X = whole("x", -kMaxWindowPlace, kMaxWindowPlace);
            s.Y = whole("y", -kMaxWindowPlace, kMaxWindowPlace);
        }
        s.FullScreen = j.value("fullscreen", false);
        return s;
    } catch (const std::exception& e) {
        spdlog::warn("window: {} cannot be read ({}); the window opens at its default size", file.string(), e.what());
        return std::nullopt;
    }
}

bool WindowState::Save(const std::filesystem::path& file) const {
    nlohmann::json j{{"w", W}, {"h", H}, {"fullscreen", FullScreen}};
    if (X && Y) j["x"] = *X, j["y"] = *Y;
    const std::filesystem::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump() << "\n";
        if (!out.flush()) {
            spdlog::warn("window: cannot write {}", tmp.string());
            return false;
        }
    }
    // The block above has closed the stream by now; some platforms refuse to rename an open file.
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) spdlog::warn("window: cannot write {}: {}", file.string(), ec.message());
    return !ec;
}

WindowStateKeeper::WindowStateKeeper(std::filesystem::path file, std::optional<WindowState> stored, double fQuietSeconds)
    : m_file(std::move(file)), m_written(std::move(stored)), m_fQuiet(fQuietSeconds) {}

void WindowStateKeeper::Update(const WindowState& now, double fNow) {
    if (now == m_written) {
        m_pending.reset();  // moved and back again: nothing to write
        return;
    }
    if (now != m_pending) {
        m_pending = now;
        m_fChangedAt = fNow;
    }
    if (fNow - m_fChangedAt >= m_fQuiet) Flush();
}

void WindowStateKeeper::Flush() {
    if (!m_pending) return;
    m_pending->Save(m_file);
    m_written = m_pending;
    m_pending.reset();
}

WindowRect PlaceWindow(const WindowState& want, const WindowRect& usable) {
    WindowRect r;
    const int maxW = std::max(kMinWindowW, usable.W), maxH = std::max(kMinWindowH, usable.H);
    // Too large for the display: shrunk as a whole, so a portrait window stays portrait.
    const double fit = std::min({1.0, double(maxW) / std::max(1, want.W), double(maxH) / std::max(1, want.H)});
    r.W = std::clamp(static_cast<int>(want.W * fit), kMinWindowW, maxW);
    r.H = std::clamp(static_cast<int>(want.H * fit), kMinWindowH, maxH);
    // In 64 bits: a place near the int limit must not wrap round onto the display.
    const bool bOnDisplay = want.X && want.Y && *want.X >= usable.X && *want.Y >= usable.Y &&
                            int64_t{*want.X} + r.W <= int64_t{usable.X} + usable.W &&
                            int64_t{*want.Y} + r.H <= int64_t{usable.Y} + usable.H;
    if (bOnDisplay) {
        r.X = *want.X;
        r.Y = *want.Y;
    } else {
        r.X = usable.X + (usable.W - r.W) / 2;
        r.Y = usable.Y + (usable.H - r.H) / 2;
    }
    return r;
}

}  // namespace ink
