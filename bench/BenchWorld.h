#pragma once
// The player's state over a temporary data folder, made as the start scene makes it, for
// benchmarks of whole scenes: shipped content, durable prefs, a manual clock, a seeded
// random source, a silent player with every game sound, and a headless engine.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "content/ContentLoader.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Synth.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "state/PersistentObjects.h"

namespace ink::bench {

struct BenchWorld {
    std::filesystem::path Dir;
    GameContent Content;
    std::unique_ptr<Prefs> PrefsDb;
    ManualClock Clock{DateTime{2026, 1, 1, 12, 0, 0}};
    Random Rng;
    SilentAudio Audio;
    std::unique_ptr<Engine> Eng;

    /// pSpeech: reading aloud, when the benchmark measures it.
    explicit BenchWorld(uint64_t nSeed = 7, ISpeech* pSpeech = nullptr) : Rng(nSeed) {
        Dir = std::filesystem::temp_directory_path() / ("inkling-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(Dir);
        Content = LoadGameContent(DefaultAssetsDir()).TakeContent();
        PrefsDb = std::make_unique<Prefs>(Dir / "prefs.db");
        Synth::RegisterBank(Audio);
        Eng = std::make_unique<Engine>(std::make_unique<HeadlessBackend>());
        CreatePersistentObjects(*Eng, GameServices{Content, *PrefsDb, Clock, Rng, Audio, pSpeech});
    }
    ~BenchWorld() {
        // The engine first: its teardown still writes through the prefs and the player.
        Eng.reset();
        PrefsDb.reset();
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
};

}  // namespace ink::bench
