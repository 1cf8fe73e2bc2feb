#pragma once
// The linking tutorial: a hand traces every blank's word across the wheel's letters, one
// blank after another, while the player links under it (it never freezes the input).
// Under reduced motion, and while the screen's ambient loops are at rest (no input for a
// while), the hand rests on the word's first letter; input sets it tracing again.
#include "platform/Behaviour.h"
#include "platform/Handle.h"
#include "platform/Tween.h"

namespace ink {

class Node;

class GuideLink : public Behaviour {
public:
    static GuideLink* instance;

    Node* ImgFinger = nullptr;
    Node* FirstTips = nullptr;   // shown for the first word; child "TextWord"
    Node* SecondTips = nullptr;  // shown for the words after it; child "TextWord"
    Node* TextWord = nullptr;    // the word text of the tip in use

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    /// Dims the scene, hides the head bar and the title, locks the blanks, and names the
    /// first word 1 s later.
    void Show();
    /// Moves on to the next blank; the hand starts tracing it fTime seconds later.
    void GuideNextWord(float fTime);

    int WordIndex() const { return m_nWordIndex; }
    bool IsFingerRunning() const { return m_seqFinger.IsAlive(); }

private:
    void MoveFinger();
    /// The screen came to rest mid-trace: the hand glides to its resting place at once
    /// instead of finishing the word.
    void SettleFinger();
    void StopFinger();
    void LiftBoard();
    void EndLesson();

    TweenHandle m_seqFinger;
    TimerHandle m_timerFinger;
    TimerHandle m_timerOpen;
    int m_nWordIndex = -1;
    bool m_bFingerParked = false;  // resting with the screen, to trace again when it wakes
    bool m_bFingerSettling = false;  // on its way to that place
    NodeRef m_shadeParent;  // where the scene keeps its shade while the lesson borrows it
    int m_nShadeIndex = 0;
};

}  // namespace ink
