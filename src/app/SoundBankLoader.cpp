#include "app/SoundBankLoader.h"

#include <chrono>

#include "platform/Audio.h"
#include "platform/Engine.h"

namespace ink {

Node* SoundBankLoader::Start(Engine& engine, IAudioPlayer& player) {
    for (Sound& s : Synth::BuildEffects()) player.RegisterSound(s.Name, std::move(s.Samples), s.SampleRate);
    Node* n = engine.CreateNode("SoundBankLoader");
    n->Persistent = true;
    auto* loader = n->AddBehaviour<SoundBankLoader>(player);
    loader->m_listPending = Synth::StartMusic();
    return n;
}

void SoundBankLoader::Update(float) {
    // Registration happens here, on the main thread, as each piece is ready.
    std::erase_if(m_listPending, [this](std::future<Sound>& f) {
        if (f.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        Sound s = f.get();
        m_player.RegisterSound(s.Name, std::move(s.Samples), s.SampleRate);
        return true;
    });
    if (m_listPending.empty()) GetNode()->Destroy();
}

void SoundBankLoader::OnDestroy() {
    // The player outlives this node; waiting here keeps no thread running past the process's sounds.
    for (auto& f : m_listPending)
        if (f.valid()) f.wait();
}

}  // namespace ink
