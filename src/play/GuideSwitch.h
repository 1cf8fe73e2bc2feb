#pragma once
// The tutorial for choosing another blank: the sentence is lifted above the shade and a
// hand taps the second blank; once the player has chosen one, the chosen blank and the
// wheel's new letters pulse under a second tip.
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Tween.h"

namespace ink {

class Node;
class SentenceWord;

class GuideSwitch : public Behaviour {
public:
    static GuideSwitch* instance;

    Node* ImgBg = nullptr;
    Node* FirstTip = nullptr;
    Node* SecondTip = nullptr;
    Node* ImgFinger = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void Show();
    /// The player chose sentenceWord while the first tip was up.
    void ShowSecondTip(SentenceWord* sentenceWord);
    void OnClickBtClose();

    bool IsSecondTipShown() const { return m_bSecond; }
    /// What Enter presses with nothing focused: the blank to choose, then the tip's button.
    Node* KeyTarget() const;

private:
    SentenceWord* TargetBlank() const;
    void ReturnRegion();

    TweenHandle m_seqFinger;
    Node* m_regionParent = nullptr;
    int m_nRegionIndex = 0;
    std::vector<TweenHandle> m_seqList;
    std::vector<Node*> m_listCopy;
    bool m_bFirst = false;
    bool m_bSecond = false;
};

}  // namespace ink
