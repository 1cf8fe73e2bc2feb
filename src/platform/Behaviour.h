#pragma once
// Game logic attached to a node. The engine calls Awake when the behaviour is created,
// OnEnable/OnDisable as its node becomes active or inactive, Start before its first
// Update, Update every frame while active, and OnDestroy when the node goes.
#include <cstdint>
#include <functional>

namespace ink {

class Node;
class Engine;

struct TimerHandle {
    uint64_t Id = 0;
    explicit operator bool() const { return Id != 0; }
};

class Behaviour {
public:
    virtual ~Behaviour() = default;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update(float /*dt*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    Node* GetNode() const { return m_pNode; }
    bool IsActiveAndEnabled() const;

    /// Calls fn once after fSeconds of game time, unless this behaviour's node is
    /// destroyed or deactivated first.
    TimerHandle Invoke(float fSeconds, std::function<void()> fn);
    void CancelInvoke(TimerHandle h);
    void CancelInvokes();

private:
    friend class Engine;
    friend class Node;
    Node* m_pNode = nullptr;
    uint64_t m_nSerial = 0;  // creation order
    bool m_bStarted = false;
    bool m_bEnabledCalled = false;
    bool m_bDestroyed = false;
};

}  // namespace ink
