#pragma once
// Headless engine with fixed 1/60 s frames and a temporary data folder, for scene tests.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/Engine.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace ink::test {

class TestApp {
public:
    static constexpr float kFrame = 1.f / 60.f;

    TestApp() : m_engine(std::make_unique<HeadlessBackend>()) {
        std::random_device rd;
        m_dataDir = std::filesystem::temp_directory_path() / ("inkling-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_dataDir);
    }
    ~TestApp() {
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
    }

    Engine& engine() { return m_engine; }
    const std::filesystem::path& DataDir() const { return m_dataDir; }

    void Frame() { m_engine.Tick(kFrame); }
    /// Runs whole frames until at least fSeconds of engine time have passed.
    void Advance(float fSeconds) {
        int n = static_cast<int>(std::ceil(fSeconds / kFrame - 1e-4));
        for (int i = 0; i < n; ++i) Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // Pointer input in canvas units, through the same queue as the mouse.
    void Press(Vec2 p) { m_engine.PushPointer({PointerEvent::Kind::Down, p}); Frame(); }
    void MoveTo(Vec2 p) { m_engine.PushPointer({PointerEvent::Kind::Move, p}); Frame(); }
    void Release(Vec2 p) { m_engine.PushPointer({PointerEvent::Kind::Up, p}); Frame(); }
    void Release() { Release(m_engine.GetInput().CanvasPosition()); }
    void Tap(Vec2 p) { Press(p); Release(p); }
    /// Presses at a node's centre and releases there: a click as a player makes it.
    bool Click(const std::string& sName) {
        Node* n = m_engine.FindNode(sName);
        if (!n || !n->ActiveInHierarchy()) return false;
        Tap(n->CanvasPosition());
        return true;
    }
    /// Drags through points, a few frames per segment.
    void Drag(std::initializer_list<Vec2> pts, int nFramesPerSegment = 4) {
        auto it = pts.begin();
        Vec2 prev = *it;
        Press(prev);
        for (++it; it != pts.end(); ++it) {
            for (int k = 1; k <= nFramesPerSegment; ++k) MoveTo(Vec2::Lerp(prev, *it, float(k) / nFramesPerSegment));
            prev = *it;
        }
        Release(prev);
    }

    /// Whether any visible text run shows exactly this text.
    bool ShowsText(const std::string& s) const {
        for (auto& d : m_engine.GetDrawList().Items)
            if (d.Type == DrawItem::Kind::Text && d.Text->Content == s) return true;
        return false;
    }
    bool IsDrawn(const Node* n) const {
        for (auto& d : m_engine.GetDrawList().Items)
            if (d.Source == n) return true;
        return false;
    }

private:
    Engine m_engine;
    std::filesystem::path m_dataDir;
};

}  // namespace ink::test
