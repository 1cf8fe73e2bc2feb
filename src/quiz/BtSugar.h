#pragma once
// One sweet of the monster game: it hangs on a rope with an answer on it; the player
// picks it, scissors cut the rope and it falls, into the monster's mouth when right.
#include <string>

#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "quiz/QuizPicture.h"

namespace ink {

class BtSugar : public Behaviour {
public:
    static constexpr Vec2 kSugarRest{0.f, -130.f};
    static constexpr float kMonsterHomeX = -200.f;

    int Id = 0;  // the answer this sweet stands for
    Node* Bt = nullptr;
    Node* TextWord = nullptr;
    Node* ClipperLeft = nullptr;
    Node* ClipperRight = nullptr;
    Node* ImgRope = nullptr;
    Node* ImgSugar = nullptr;
    Node* ImgCheck = nullptr;
    QuizPicture RightSpr, WrongSpr;
    float m_fSpeed = 4.f;  // world units per second: the monster's walk and a sweet's fall
    std::string m_sWord;

    void InitSugar(const std::string& sWord);
    void OnClickBtSugar();
    void MoveMonster();
    void CutRope(bool bMove);
    void GetSelfPos(int& nCount, int& nIndex) const;
    void SetEnable(bool bEnable);
};

}  // namespace ink
