#pragma once
// Ten coins fanning out from a point and streaming into the coin counter. The coins
// start together, take slightly different routes and times, and the last one's
// landing ends the flight.
#include <array>
#include <functional>

#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/Tween.h"

namespace ink {

class CoinFlyObject : public Behaviour {
public:
    static constexpr int kCoins = 10;

    std::array<Node*, kCoins> Golds{};

    /// Flies the coins from startPos to endPos (world units); every coin's time is
    /// fTime plus its own lag, the last landing at fTime + 0.8 s. onLand(k) runs as each
    /// coin lands (in landing order), endEvent when the last has landed.
    void InitFlyGoldShow(Vec2 startPos, Vec2 endPos, float fTime, std::function<void()> endEvent = {},
                         std::function<void(int nLanded)> onLand = {});

    /// The bend point and the extra time of coin k, for a flight of delta d.
    static Vec2 Waypoint(int k, Vec2 start, Vec2 d);
    static float Lag(int k);

private:
    std::array<TweenHandle, kCoins> m_listTweens{};
    int m_nLanded = 0;
};

/// Builds the hidden flight object with its ten coins under parent.
CoinFlyObject* BuildCoinFly(Node* parent, Vec2 localPos);

}  // namespace ink
