#pragma once
// Text a player reads in a dialog (a message, an explanation): drawn at the player's
// text size and shrunk, never below its authored size, until it fits the room it has in
// its panel. Fitted again when its words or the text size change.
#include <string>

#include "platform/Behaviour.h"
#include "platform/Math.h"

namespace ink {

class Node;

class ReadingText : public Behaviour {
public:
    /// label: a text node wrapping at room.x (its authored font size is the 100 % size);
    /// room: the width and height centred on the node that the text may take.
    static ReadingText* Attach(Node* label, Vec2 room);

    void Update(float dt) override;
    /// Sets the font size for the words and the text size now.
    void Fit();
    Vec2 Room() const { return m_room; }

private:
    float m_fBase = 0.f;
    Vec2 m_room;
    std::string m_sFitted;
    int m_nTextSizeChanges = -1;
};

}  // namespace ink
