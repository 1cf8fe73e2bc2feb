#pragma once
// A node of the scene tree. Nodes are named after the fields that refer to them
// ("BtHint", "TextTitle", "LetterContainer"), so dumps and scripts read like the code.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Facets.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace ink {

class Behaviour;
class Engine;

class Node {
public:
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string Name;
    std::string Tag;
    Vec2 Position{0, 0};  // local, canvas units, relative to the parent's origin
    Vec2 Scale{1, 1};
    float Rotation = 0;  // degrees, counter-clockwise
    Vec2 Size{0, 0};
    Vec2 Pivot{0.5f, 0.5f};
    int SortingOrder = 0;
    bool OverrideSorting = false;  // draw this subtree on layer SortingOrder
    bool RaycastTarget = false;     // blocks pointer picks even without a button
    bool Persistent = false;        // survives scene loads (root nodes only)

    std::optional<TextFacet> Text;
    std::optional<ImageFacet> Image;
    std::optional<GroupFacet> Group;
    std::optional<ButtonFacet> Button;
    std::optional<HitBoxFacet> HitBox;
    std::optional<DragFacet> Drag;
    std::optional<ParticleFacet> Particles;
    std::optional<SkeletonFacet> Skeleton;
    std::optional<TextFieldFacet> TextField;
    std::optional<KeyScopeFacet> KeyScope;

    NodeRef Ref() const { return m_ref; }
    Node* Parent() const { return m_pParent; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return m_listChildren; }
    Node* AddChild(std::string sName);
    /// First descendant (depth first) with this name, or nullptr.
    Node* Find(const std::string& sName) const;
    /// Direct child by name, or nullptr.
    Node* Child(const std::string& sName) const;
    void SetParent(Node* pParent, bool bWorldPositionStays = false);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int nIndex);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    void SetActive(bool bActive);
    bool ActiveSelf() const { return m_bActiveSelf; }
    bool ActiveInHierarchy() const { return m_bActiveInHierarchy; }
    bool IsDestroyed() const { return m_bDestroyed; }
    /// Destroys this node and its subtree; safe from within its own callbacks.
    void Destroy();

    Affine2 LocalMatrix() const { return Affine2::Trs(Position, Rotation, Scale); }
    /// Transform from this node's local space to canvas space.
    Affine2 CanvasMatrix() const;
    Vec2 CanvasPosition() const;
    void SetCanvasPosition(Vec2 canvas);
    /// World units are canvas units / 100.
    Vec2 WorldPosition() const { return CanvasPosition() / kCanvasPerWorld; }
    void SetWorldPosition(Vec2 world) { SetCanvasPosition(world * kCanvasPerWorld); }
    float WorldRotation() const;
    void SetWorldRotation(float fDegrees);
    Vec2 WorldToLocal(Vec2 world) const;  // into this node's local space (canvas units)
    Vec2 LocalToWorld(Vec2 local) const;
    /// Whether a canvas point lies in this node's rect (Size and Pivot).
    bool ContainsCanvasPoint(Vec2 canvas) const;
    /// Effective alpha of group facets along the parent chain.
    float GroupAlpha() const;

    template <class T, class... Args>
    T* AddBehaviour(Args&&... args);
    template <class T>
    T* GetBehaviour() const {
        for (auto& b : m_listBehaviours)
            if (auto* p = dynamic_cast<T*>(b.get())) return p;
        return nullptr;
    }
    template <class T>
    T* GetBehaviourInParent() const {
        for (const Node* n = this; n; n = n->m_pParent)
            if (auto* p = n->GetBehaviour<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return m_listBehaviours; }

    /// Preferred width of the text facet, measured with the real font.
    float PreferredTextWidth() const;
    Vec2 PreferredTextSize() const;

    // Convenience setters that create the facet when absent.
    TextFacet& SetText(const std::string& sText);
    ImageFacet& SetImage(const std::string& sPicture, Color tint = Color::White());
    void SetAlpha(float fAlpha);  // image and text tint alpha
    float GetAlpha() const;

private:
    friend class Engine;
    explicit Node(std::string sName) : Name(std::move(sName)) {}
    void AttachBehaviour(std::unique_ptr<Behaviour> b);
    void RefreshActive(bool bParentActive);

    Node* m_pParent = nullptr;
    std::vector<std::unique_ptr<Node>> m_listChildren;
    std::vector<std::unique_ptr<Behaviour>> m_listBehaviours;
    NodeRef m_ref;
    bool m_bActiveSelf = true;
    bool m_bActiveInHierarchy = false;
    bool m_bDestroyed = false;
    int m_nTweens = 0;  // tweens owned or targeted; lets destruction skip the tween scan
};

}  // namespace ink

#include "platform/Behaviour.h"

namespace ink {
template <class T, class... Args>
T* Node::AddBehaviour(Args&&... args) {
    auto up = std::make_unique<T>(std::forward<Args>(args)...);
    T* p = up.get();
    AttachBehaviour(std::move(up));
    return p;
}
}  // namespace ink
