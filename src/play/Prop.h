#pragma once
// One prop button at the side of the level: its icon, a badge with the number owned or,
// with none owned, a badge with the price in coins. Clicking uses the prop.
#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/Tween.h"
#include "state/Economy.h"

namespace ink {

class Prop : public Behaviour {
public:
    static constexpr float kRemindStep = 0.4f;
    static constexpr float kRemindEdge = 0.2f;

    Node* Img = nullptr;  // the icon; the reminder moves it
    PropType Type = PropType::Hint;
    Node* CostBg = nullptr;
    Node* CountBg = nullptr;
    Node* FreeBg = nullptr;  // never shown
    Node* TextCost = nullptr;
    Node* TextCount = nullptr;

    void Start() override;

    void InitPrice();
    /// Shows the owned count, or the price when none is owned; Shuffle shows no badge.
    void RefreshCount();
    void OnClickBtProp();
    /// Wobbles (Hint) or throbs (Magic) the icon for 2.8 s, restarting any running reminder.
    void RemindProp();
    bool IsReminding() const { return m_seqRemind.IsAlive(); }

private:
    TweenHandle m_seqRemind;
};

}  // namespace ink
