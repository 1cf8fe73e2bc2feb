#pragma once
// The quiz's top bar: the pause button, the score, the best score of the quiz kind and
// the hearts left.
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Node.h"

namespace ink {

class QuizHead : public Behaviour {
public:
    static QuizHead* instance;

    Node* TextScore = nullptr;
    Node* TextBest = nullptr;
    std::vector<Node*> PowerArray;  // hearts, left to right
    Node* ImgPause = nullptr;       // the glyph of the pause button
    std::string PauseSpr = "II";    // while playing
    std::string StartSpr = "\u25B6";  // while paused

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SetCurrentScore(int nScore);
    void SetCurrentPower(int nPower);
    void SetBtPause(bool bPause);
    void OnClickBtPause();
};

}  // namespace ink
