#pragma once
// The panel when the hearts are gone: "Game over", and three new hearts for a video,
// or no thanks and on to the end of the run.
#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/Tween.h"

namespace ink {

class QuizFailDialog : public Behaviour {
public:
    static constexpr float kEnableAt = 1.7f;

    Node* GameOver = nullptr;
    Node* Continue = nullptr;
    Node* NoThanks = nullptr;
    Node* ImgHeart = nullptr;
    Node* ImgNum = nullptr;
    Node* BtWatch = nullptr;
    Node* BtNo = nullptr;
    TweenHandle m_seqShow;
    TweenHandle m_seqHeart;

    void Show();
    void HeartBeat();
    void TextClear(Node* text);
    void OnClickBtWatch();
    void OnClickBtNo();
    void Hide();
    bool IsShown() const;

private:
    void SetButtonsEnable(bool bEnable);
    void TextEnter(TweenHandle& seq, float fAt, Node* text);
    Vec2 m_posGameOver, m_posContinue, m_posNoThanks;
    bool m_bHasRest = false;
};

}  // namespace ink
