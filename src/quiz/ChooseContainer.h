#pragma once
// The answers of the current question: shuffled once per question, then shown on the
// Grammar buttons, on the moles or on the sweets. Slot i always holds answer i (answer
// 0 is the right one); only where the slot is shown changes.
#include <string>
#include <vector>

#include "content/ContentTypes.h"
#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "quiz/QuizPicture.h"

namespace ink {

class BtMouse;
class BtSugar;

class ChooseContainer : public Behaviour {
public:
    static ChooseContainer* instance;

    static constexpr Vec2 kMonsterStart{-200.f, -200.f};

    // Shared and Grammar.
    Node* GrammarPart = nullptr;
    std::vector<Node*> BtArray;  // each with a child "Text"
    QuizPicture WrongSpr, RightSpr, NormalSpr;
    QuizType m_typeQuiz = QuizType::None;
    const std::vector<std::string>* answerList = nullptr;  // the item's own list
    std::vector<int> indexList;
    Node* MentalityPart = nullptr;
    float GrammarTop = -20.f;   // the first button's place with four answers
    float GrammarStep = 128.f;  // from one button to the next

    // Mentality.
    Node* MouseMode = nullptr;
    Node* MonsterMode = nullptr;
    std::vector<BtMouse*> MouseBtArray;
    std::vector<BtSugar*> SugarBtArray;
    Node* MonsterAnim = nullptr;
    Node* MonsterRightPos = nullptr;
    Node* MonsterWrongPos = nullptr;
    int m_nMonsterTrack = 0;

    void Awake() override;
    void OnDestroy() override;

    void Init();
    void InitGrammar();
    void OnClickBtChoose(int nIndex);
    void ClickGrammarBt(int nIndex);
    void SetAllGrammarBtEnable(bool bEnable);

    void InitMentality();
    void InitMouseMode();
    void InitMonsterMode();
    void AllMouseDown();
    void SetAllMouseBtEnable(bool bEnable);
    void SetAllSugarBtEnable(bool bEnable);
    Node* MonsterMove();
    void MonsterOpen();
    void MonsterStand();

    /// Draws the display order: every position swapped with a uniformly drawn one,
    /// itself included (so not every order is equally likely).
    static std::vector<int> ShuffledIndexList(int n, const std::function<int(int nBound)>& draw);
    /// The answers in the order their buttons stand on screen (the order of the keys 1-4).
    std::vector<std::string> AnswersOnScreen() const;
    /// Puts the first n slots at the sibling positions of indexList.
    static void PlaceSlots(const std::vector<Node*>& listSlots, const std::vector<int>& listIndex);

private:
    void SetMonsterAnimation(const char* sName, bool bLoop);
};

}  // namespace ink
