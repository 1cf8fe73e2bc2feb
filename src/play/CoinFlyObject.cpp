/*
 * Animates a group of coins along bent paths from one point to another and reports each landing.
 * BuildCoinFly creates the nodes and fills Golds, which must be done before InitFlyGoldShow runs.
 * Each flight stops the previous tweens, gathers the coins at the start and gives each one its own
 * path and duration. Landings share one counter, and the last coin's tween also ends the flight.
 */
#include "play/CoinFlyObject.h"

#include <string>

#include "platform/Engine.h"
#include "state/AudioManager.h"

namespace ink {

namespace {
// Each coin's bend point as fractions of the flight: (x of D, y of D). The negative x
// fractions throw a few coins the other way, so a level flight still fans out.
constexpr std::array<Vec2, CoinFlyObject::kCoins> kBend{
    Vec2{0.4f, 0.4f},   Vec2{0.3f, 0.3f},    Vec2{-0.25f, 0.3f}, Vec2{0.15f, 0.15f}, Vec2{-0.15f, 0.25f},
    Vec2{0.45f, 0.45f}, Vec2{0.2f, 0.2f},    Vec2{-0.15f, 0.25f}, Vec2{0.25f, 0.25f}, Vec2{-0.05f, 0.4f}};
// The last entry must stay the largest, because the end event hangs on the last coin. With fTime
// 1, the first coin lands at 1.4 s and the last at 1.8 s.
constexpr std::array<float, CoinFlyObject::kCoins> kLag{0.4f, 0.45f, 0.5f, 0.55f, 0.6f, 0.6f, 0.65f, 0.7f, 0.75f, 0.8f};
}  // namespace

// The fractions apply per axis: coin 2 with start (0, 0) and d (100, 200) bends at (-25, 60).
Vec2 CoinFlyObject::Waypoint(int k, Vec2 start, Vec2 d) { return start + kBend[k] * d; }

float CoinFlyObject::Lag(int k) { return kLag[k]; }

void CoinFlyObject::InitFlyGoldShow(Vec2 startPos, Vec2 endPos, float fTime, std::function<void()> endEvent,
                                    std::function<void(int)> onLand) {
    Node* self = GetNode();
    // Stopped before the counter is cleared, so landings of an interrupted flight do not count
    // towards the new one.
    for (auto& t : m_listTweens) t.Kill();
    m_nLanded = 0;
    for (Node* g : Golds) {
        g->Position = {0, 0};
        g->SetActive(true);
    }
    // The coins sit at their parent's origin, so moving the parent puts them all on the start
    // point at once.
    self->SetWorldPosition(startPos);
    Vec2 d = endPos - startPos;
    for (int k = 0; k < kCoins; ++k) {
        Node* g = Golds[k];
        auto tw = Tw::Path(g, {Waypoint(k, startPos, d), endPos}, fTime + kLag[k]).SetEase(Ease::InCubic);
        if (k == kCoins - 1) {
            // On the last landing onLand gets the full count before endEvent runs, and the sound
            // follows both. The callbacks are captured by value because they run long after this
            // call has returned.
            tw.OnComplete([this, endEvent, onLand] {
                ++m_nLanded;
                if (onLand) onLand(m_nLanded);
                if (endEvent) endEvent();
                if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::LevelReward);
            });
        } else {
            tw.OnComplete([this, onLand] {
                ++m_nLanded;
                if (onLand) onLand(m_nLanded);
            });
        }
        m_listTweens[k] = tw;
    }
}

CoinFlyObject* BuildCoinFly(Node* parent, Vec2 localPos) {
    Node* root = Engine::Get().CreateNode("CoinFly", parent);
    root->Position = localPos;
    // Coins pass over every panel on their way up.
    root->OverrideSorting = true;
    root->SortingOrder = 60;
    auto* fly = root->AddBehaviour<CoinFlyObject>();
    for (int k = 0; k < CoinFlyObject::kCoins; ++k) {
        Node* g = root->AddChild("Gold" + std::to_string(k));
        g->Size = {54, 54};
        g->SetImage("coin");
        g->SetActive(false);
        fly->Golds[k] = g;
    }
    root->SetActive(false);
    return fly;
}

}  // namespace ink
