#pragma once
// Registers the game's sounds without holding up the first frame: effects at once, the
// music pieces as their threads finish. Lives on a persistent node and goes when done.
#include <future>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Synth.h"

class IAudioPlayer;

namespace ink {

class Engine;

class SoundBankLoader : public Behaviour {
public:
    explicit SoundBankLoader(IAudioPlayer& player) : m_player(player) {}
    /// Registers the effects now and starts the music; returns the loader's node.
    static Node* Start(Engine& engine, IAudioPlayer& player);
    void Update(float dt) override;
    void OnDestroy() override;
    bool Done() const { return m_listPending.empty(); }

private:
    IAudioPlayer& m_player;
    std::vector<std::future<Sound>> m_listPending;
};

}  // namespace ink
