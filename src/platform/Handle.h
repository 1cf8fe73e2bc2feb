#pragma once
// Generational handles: index plus generation; a zero handle is null, and a handle whose
// target is gone no longer resolves.
#include <cstdint>

namespace ink {

class Node;
class Engine;

struct NodeRef {
    uint32_t Index = 0;
    uint32_t Generation = 0;  // 0 is never a live generation

    Node* Get() const;  // nullptr when null or destroyed
    bool IsAlive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsAlive(); }
    Node* operator->() const { return Get(); }
    bool operator==(const NodeRef&) const = default;
};

}  // namespace ink
