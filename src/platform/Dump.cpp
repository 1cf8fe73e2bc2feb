/*
 * Writes a node and its active descendants as nested JSON, in canvas coordinates. DumpTree calls
 * itself for each child.
 */
#include "platform/Dump.h"

#include "platform/Node.h"

namespace ink {

static bool Interactable(const Node& n) {
    if (!n.Button || !n.Button->Interactable) return false;
    // One group switched off anywhere above disables the button, the same rule that pointer input
    // applies.
    for (const Node* p = &n; p; p = p->Parent())
        if (p->Group && !p->Group->Interactable) return false;
    return true;
}

nlohmann::json DumpTree(const Node& n) {
    nlohmann::json j;
    j["name"] = n.Name;
    if (!n.Tag.empty()) j["tag"] = n.Tag;
    Vec2 p = n.CanvasPosition();
    Vec2 s = n.CanvasMatrix().ScaleFactors();
    j["x"] = p.x;
    j["y"] = p.y;
    // The size is scaled to canvas units but not rotated: width 100 under a scale of 2 gives 200.
    j["w"] = n.Size.x * s.x;
    j["h"] = n.Size.y * s.y;
    j["active"] = n.ActiveInHierarchy();
    if (n.Text) j["text"] = n.Text->Content;
    if (n.Image) j["color"] = n.Image->Tint.ToHex();
    if (n.Button) j["interactable"] = Interactable(n);
    nlohmann::json kids = nlohmann::json::array();
    // Inactive children are left out, but the node passed in is written even when it is inactive
    // itself.
    for (auto& c : n.Children())
        if (!c->IsDestroyed() && c->ActiveInHierarchy()) kids.push_back(DumpTree(*c));
    if (!kids.empty()) j["children"] = std::move(kids);
    return j;
}

}  // namespace ink
