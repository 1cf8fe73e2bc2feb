#pragma once
// Reads a panel's text aloud each time it appears (a lesson's bubble, a dialog's box),
// after whatever is being said; hiding the panel stops it.
#include <string>
#include <vector>

#include "platform/Behaviour.h"

namespace ink {

class ReadOnShow : public Behaviour {
public:
    /// Children whose text is read, in order; an empty one is left out.
    std::vector<std::string> Parts = {"TextTips"};
    /// Instead of Parts: every shown text under the node that is not on a button, from the
    /// top down and left to right (a dialog's title and message).
    bool AllTexts = false;

    void Update(float dt) override;
    void OnDisable() override { m_bRead = false; }

    /// The text read: each part's text, joined.
    std::string Spoken() const;

private:
    bool m_bRead = false;  // since it last appeared
};

}  // namespace ink
