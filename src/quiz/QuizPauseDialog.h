#pragma once
// The pause panel: holds the whole run still (the time bar, every step and character
// under way) until the player resumes, or leaves without anything recorded.
#include "platform/Behaviour.h"

namespace ink {

class QuizPauseDialog : public Behaviour {
public:
    void Show();
    void OnClickBtResume();
    void OnClickBtReturn();
    bool IsShown() const;
};

}  // namespace ink
