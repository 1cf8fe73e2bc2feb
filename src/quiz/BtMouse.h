#pragma once
// One mole of the mole game: it pops out of its hole with an answer on its sign, and
// the player hits the mole of the right answer.
#include <string>

#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/Tween.h"
#include "quiz/QuizPicture.h"

namespace ink {

class BtMouse : public Behaviour {
public:
    static constexpr float kUpDown = 0.2f;
    static constexpr float kRightDown = 1.6f;  // from a right hit to every mole going down
    static constexpr float kRightNext = 1.8f;  // and to the next question
    static constexpr float kWrongHeart = 0.8f;  // from a wrong hit to the broken heart
    static constexpr Vec2 kMidHole{160.f, 0.f};

    int Id = 0;  // the answer this mole stands for
    QuizPicture NormalSpr, RightSpr, WrongSpr;
    QuizPicture RightCheck, WrongCheck;
    Node* ImgHole = nullptr;
    Node* ImgMouse = nullptr;  // the body; its picture changes with the hit
    Node* Bt = nullptr;
    Node* TextWord = nullptr;
    Node* ImgCheck = nullptr;
    Node* Mouse = nullptr;   // the character (its skeleton); pops up by its height scale
    Node* m_canvas = nullptr;  // its sort order lifts a hit mole over the others
    std::string m_sWord;

    void InitMouse(const std::string& sWord);
    void SetMouseMide(bool bMide);
    void MouseUp();
    void MouseDown();
    void OnClickBtMouse();
    void HitEnd();
    void SetEnable(bool bEnable);

private:
    TweenHandle m_tweenUp;
};

}  // namespace ink
