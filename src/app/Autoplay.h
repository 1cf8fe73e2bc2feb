#pragma once
// The --autoplay bot: plays like a thumb would. On the home screen it presses Play; in a
// level it reads the wheel's letters and their places, and drags across them in the
// chosen blank's word order through the engine's pointer queue; it closes tutorials and
// presses on through dialogs. After N won levels it hands over (the app quits).
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Input.h"
#include "platform/Math.h"

namespace ink {

class Engine;
class Node;
class WordRegion;

class Autoplay : public Behaviour {
public:
    // Buttons that move a screen on, in the order the bot prefers them.
    static const std::vector<std::string>& ProceedButtons();

    explicit Autoplay(int nLevels) : m_nLevels(nLevels) {}

    void Update(float dt) override;

    /// Runs once, after the N-th won level; the app quits by default.
    std::function<void()> WhenDone;
    int LevelsWon() const { return m_nWon; }
    bool IsDone() const { return m_bDone; }
    /// Seconds of game time between two actions, so screens can react as to a player.
    float Pause = 0.15f;

    /// Canvas points of the wheel's shown letters that spell sWord, one distinct letter
    /// per character; empty when the wheel cannot spell it.
    static std::vector<Vec2> WordPath(const std::string& sWord);
    /// The word of the chosen blank when the level takes a link now; empty otherwise.
    static std::string WordToLink();
    /// The first proceed button that is shown and takes clicks, or nullptr.
    static Node* FindProceedButton(const Engine& engine);

    /// A blank other than the chosen one that takes a tap now, or nullptr.
    static Node* OtherBlank(const Engine& engine);

    /// Game seconds without a won level or a pressed dialog after which the bot gives up.
    static constexpr float kStuckSeconds = 60.f;
    /// 0, or 1 once the bot gave up because the game did not move on.
    static int ExitCode() { return s_nExitCode; }

    /// Makes the bot's persistent node; it survives scene loads.
    static Autoplay* Create(Engine& engine, int nLevels);

private:
    void Act(Engine& engine);
    void QueueTap(Vec2 at);
    void CountWin();

    std::deque<PointerEvent> m_queue;
    int m_nLevels = 0;
    int m_nWon = 0;
    bool m_bDone = false;
    float m_fIdle = 0;
    float m_fStuck = 0;  // game seconds since a level was won or a dialog pressed
    static inline int s_nExitCode = 0;
    NodeRef m_lastWin;  // the won level's sentence region; a new level's may reuse its address
};

}  // namespace ink
