#pragma once
// One letter tile of the wheel. The tile's node carries the hit box tagged
// "SelectLetter" that the link input looks for under the pointer.
#include <string>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "ui/Palette.h"

namespace ink {

class Node;

class SelectLetter : public Behaviour {
public:
    static constexpr const char* kTag = "SelectLetter";

    Color NormalColor = Palette::Paper;
    Node* ImgBg = nullptr;           // the round background
    Node* TextLetter = nullptr;      // the letter shown
    Node* SelectParticle = nullptr;  // burst played when the letter gets linked

    /// Stores and shows the letter; the tile counts as unlinked (colours stay as they are).
    void InitLetter(const std::string& sLetter);
    const std::string& GetLetterValue() const { return m_sLetter; }
    bool IsLetterLinked() const { return m_bLinked; }
    /// Linked: the wheel's colour for the next link position, white text, a burst.
    /// Unlinked: the normal colour and dark text.
    void SetLetterLinked(bool bLinked);
    /// Cancels the parents' rotation so the letter reads upright while the wheel spins.
    void KeepUpright();

    void Update(float dt) override;

private:
    std::string m_sLetter;
    bool m_bLinked = false;
};

}  // namespace ink
