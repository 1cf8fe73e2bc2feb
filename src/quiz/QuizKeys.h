#pragma once
// The quiz from the keyboard: 1 to 4 answer with the choices in the order they stand on
// screen (top to bottom, then left to right), whichever form the question takes;
// Escape pauses. It is the scene's key scope, so the pause and outcome dialogs take
// the keys while they are open.
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Input.h"

namespace ink {

class Node;

class QuizKeys : public Behaviour {
public:
    void Awake() override;
    bool OnKey(const KeyEvent& e);
    /// The choices that take an answer now, in screen order.
    std::vector<Node*> Choices() const;
    /// Whether a stands before b on screen: rows from the top, then left to right.
    static bool ScreenBefore(const Node* a, const Node* b);
};

}  // namespace ink
