#pragma once
// The link input: reads the pointer every frame, links the wheel letters it passes
// over, takes back the last one when the finger returns to the one before it, and
// hands the spelled word to the sentence region on release.
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace ink {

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

private:
    bool IsFrozen() const;

    bool m_bCanLink = true;
    std::vector<SelectLetter*> m_listLinkedLetter;
    std::vector<Vec2> m_listLinePosition;
};

}  // namespace ink
