#pragma once
// A short message beside a prop button when a press did nothing: no prop and too few
// coins, or a hint for a blank whose letters are all shown. Out of coins, it offers the
// level's coin video while the level offers one (its flying video button is out).
#include <string>

#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/Tween.h"

namespace ink {

class PropNotice : public Behaviour {
public:
    static constexpr float kShowTime = 2.5f;       // a plain message
    static constexpr float kVideoShowTime = 4.f;   // with the video offer, to read and reach it

    Node* Panel = nullptr;
    Node* TextMessage = nullptr;
    Node* BtVideo = nullptr;

    /// Shows sText beside button (above it, kept on the screen), with the video offer
    /// when bVideo; a second refusal replaces the first.
    void Show(const Node* button, const std::string& sText, bool bVideo);
    void Hide();
    bool IsShown() const { return GetNode()->ActiveSelf(); }
    void OnClickBtVideo();

private:
    TweenHandle m_seq;
};

PropNotice* BuildPropNotice(Node* parent);

}  // namespace ink
