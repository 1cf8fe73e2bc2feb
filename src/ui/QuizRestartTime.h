#pragma once
// The quiz cool-down: three minutes after a run ends, no new run starts. This object
// is the clock on the home screen's quiz button; the check itself serves every scene.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Node.h"

namespace ink {

class QuizRestartTime : public Behaviour {
public:
    static QuizRestartTime* instance;
    static constexpr int64_t kThreeMinutes = 180;  // seconds

    Node* TextTime = nullptr;  // its parent is the clock badge
    int64_t ThreeMinutes = kThreeMinutes;

    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;
    void CountTime();

    /// True when a run may start; otherwise opens the live scene's waiting dialog.
    static bool CanQuizEnable();
    /// Seconds since the last run ended, or none when no cool-down is stored. A stored
    /// end later than now (the clock was set back) is moved to now, so the wait is never
    /// longer than three minutes.
    static std::optional<int64_t> Elapsed();
    /// "m:ss" of the time left after fElapsed seconds.
    static std::string ClockText(int64_t nElapsed, int64_t nLength = kThreeMinutes);
};

}  // namespace ink
