#pragma once
// The link input: reads the pointer every frame, links the wheel letters it passes
// over, takes back the last one when the finger returns to the one before it, and
// hands the spelled word to the sentence region on release. Letters can also be linked
// one at a time, by taps (when the player turned tapping on) or by typing: the same
// link, line, preview and word check, with no finger to follow.
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace ink {

class Node;
class SelectLetter;

class LinkLineController : public Behaviour {
public:
    static LinkLineController* instance;

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

    /// The per-frame step.
    void ShootRay();
    /// One pointer sample (world point) while the pointer is held: moves the free end,
    /// links or takes back.
    void CheckRayAttack(Vec2 p);
    void WhenMouseDown(Vec2 p) { CheckRayAttack(p); }
    void WhenMouseMove(Vec2 p) { CheckRayAttack(p); }
    /// Builds the word, submits it, clears the link.
    void WhenMouseUp();
    /// Appends wordPos when there are as many points as letters, else moves the last point there.
    void UpdateLinePosition(Vec2 wordPos);
    /// Takes back the last linked letter if letter is the one linked before it.
    void CancleALetter(SelectLetter* letter);
    /// Shows the current word in the preview and plays the letter sound.
    void ShowWordPreview();

    int GetLinkedLetterCount() const { return static_cast<int>(m_listLinkedLetter.size()); }
    void SetLinkStatus(bool bLink) { m_bCanLink = bLink; }
    bool CanLink() const { return m_bCanLink; }
    const std::vector<SelectLetter*>& GetLinkedLetters() const { return m_listLinkedLetter; }
    /// World points of the line: linked letters' centres, then the free end while held.
    const std::vector<Vec2>& GetLinePositions() const { return m_listLinePosition; }
    /// The linked letters' values in link order.
    std::string GetLinkedWord() const;

    // A press that moves less than this and lets go sooner is a tap, anything else a drag.
    static constexpr float kTapSlop = 28.f;   // canvas units
    static constexpr float kTapTime = 0.35f;  // seconds

    /// Links the first free shown letter with this value (any case); false when the wheel
    /// has none, and the preview shakes instead.
    bool LinkTypedLetter(const std::string& sLetter);
    /// Links one letter as a tap or key does: its centre joins the line, no free end.
    void LinkLetter(SelectLetter* letter);
    /// Takes back the last linked letter, whatever the count; false when none.
    bool TakeBackLast();
    /// Sends the linked word through the release's check.
    void Submit();
    /// Unlinks everything without a check.
    void ClearLink();
    /// Whether the link and its preview react now (no spin, no dialog, no lesson).
    bool TakesInput() const { return !IsFrozen(); }

    Node* BtSubmit = nullptr;  // shown beside the preview while a tapped or typed link waits

private:
    bool IsFrozen() const;
    bool TapMode() const;
    void BeginPress(Vec2 canvas);
    void EndPress(Vec2 canvas);
    void UpdateSubmitButton();

    bool m_bCanLink = true;
    std::vector<SelectLetter*> m_listLinkedLetter;
    std::vector<Vec2> m_listLinePosition;

    // The press being read in tap mode: where and when it began and what it did.
    bool m_bStepLink = false;        // the link holds letters added by taps or keys
    bool m_bPressIgnored = false;    // the press went to the submit button
    bool m_bPressPending = false;    // tap mode: not sampled yet, may still be a tap
    bool m_bPressDrag = false;       // moved or held past a tap
    SelectLetter* m_pPressLinked = nullptr;  // the letter this press linked at once
    Vec2 m_vPressAt;
    double m_dPressTime = 0;
};

}  // namespace ink
