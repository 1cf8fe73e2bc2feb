#pragma once
// A TestApp with everything the game's state needs: preferences in the temporary data
// folder, content (the shipped set unless told otherwise), a manual clock, a seeded
// random source, a silent audio player with the game's sound names, a recording
// analytics client, and the persistent DataManager/LanguageManager/AudioManager node
// made by the same CreatePersistentObjects as the start scene.
//
//   GameTestApp app;                                 // shipped content, seed 1
//   app.data().SetCurrentLevel(3);
//   app.Restart();                                   // a new run over the same preferences
//   app.analytics().Last("asset:add:2001");
//
//   GameTestApp small({.AssetsDir = INKLING_FIXTURES_DIR "/content/base"});
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "TestApp.h"
#include "content/ContentLoader.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Os.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Speech.h"
#include "platform/Synth.h"
#include "platform/clients/AnalyticsClient.h"
#include "services/SdkManager.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"
#include "state/PersistentObjects.h"

namespace ink::test {

class GameTestApp : public TestApp {
public:
    struct Options {
        std::filesystem::path AssetsDir = INKLING_ASSETS_DIR;
        std::shared_ptr<const GameContent> Content;  // this content instead of AssetsDir's
        uint64_t Seed = 1;
        DateTime Start = DateTime{2026, 1, 1, 12, 0, 0};
        bool Online = true;
        bool CreatePersistent = true;  // false: make it later with CreatePersistent()
    };

    GameTestApp() : GameTestApp(Options{}) {}
    explicit GameTestApp(Options options)
        : m_options(std::move(options)), m_clock(m_options.Start), m_random(m_options.Seed)
    {
        m_pContent = m_options.Content ? m_options.Content : SharedContent(m_options.AssetsDir);
        RegisterSoundNames(m_audio);
        m_pAnalytics = std::make_shared<RecordingAnalytics>();
        SdkManager::instance().Reset();
        // As the game logged them, with their types; the analytics clients get texts.
        SdkManager::instance().AddEventObserver(m_pAnalytics);
        Os::SetReachabilityOverride(m_options.Online);
        m_pPrefs = std::make_unique<Prefs>(PrefsFile());
        if (m_options.CreatePersistent) CreatePersistent();
    }

    ~GameTestApp()
    {
        // The nodes' behaviours reach the preferences and the player: end them first.
        DestroyPersistent();
        SdkManager::instance().Reset();
        Os::SetReachabilityOverride(std::nullopt);
    }

    Node* CreatePersistent()
    {
        m_pPersistent = CreatePersistentObjects(engine(), Services())->Ref();
        return m_pPersistent.Get();
    }

    // A new run of the game over the same preferences file: the persistent node is
    // destroyed, the file reopened and the node made again.
    void Restart()
    {
        DestroyPersistent();
        m_pPrefs.reset();
        m_pPrefs = std::make_unique<Prefs>(PrefsFile());
        CreatePersistent();
    }

    // A new run over a preferences file another process left behind (with its log):
    // the file and its log are copied over this app's own, then read as at a start.
    void AdoptPrefsFile(const std::filesystem::path& from)
    {
        DestroyPersistent();
        m_pPrefs.reset();
        namespace fs = std::filesystem;
        for (const char* sSuffix : {"", "-wal"}) {
            const fs::path src = from.string() + sSuffix, dst = PrefsFile().string() + sSuffix;
            std::error_code ec;
            fs::remove(dst, ec);
            if (fs::exists(src)) fs::copy_file(src, dst, ec);
        }
        std::error_code ec;
        std::filesystem::remove(PrefsFile().string() + "-shm", ec);
        m_pPrefs = std::make_unique<Prefs>(PrefsFile());
        CreatePersistent();
    }

    GameServices Services() { return GameServices{*m_pContent, *m_pPrefs, m_clock, m_random, m_audio, &m_speech}; }
    const GameContent& content() const { return *m_pContent; }
    Prefs& prefs() { return *m_pPrefs; }
    std::filesystem::path PrefsFile() const { return DataDir() / "prefs.db"; }
    ManualClock& clock() { return m_clock; }
    Random& random() { return m_random; }
    SilentAudio& audio() { return m_audio; }
    RecordingSpeech& speech() { return m_speech; }
    RecordingAnalytics& analytics() { return *m_pAnalytics; }
    Node* persistentNode() const { return m_pPersistent.Get(); }

    DataManager& data() { return *Require(DataManager::instance); }
    LanguageManager& language() { return *Require(LanguageManager::instance); }
    AudioManager& audioManager() { return *Require(AudioManager::instance); }

private:
    template <class T>
    static T* Require(T* p)
    {
        if (!p) throw std::logic_error("GameTestApp: the persistent object does not exist");
        return p;
    }

    void DestroyPersistent()
    {
        if (Node* pNode = m_pPersistent.Get()) pNode->Destroy();
        m_pPersistent = {};
    }

    // Content is immutable once loaded; every test of a process shares one copy per folder.
    static std::shared_ptr<const GameContent> SharedContent(const std::filesystem::path& assetsDir)
    {
        static std::mutex s_mutex;
        static std::map<std::filesystem::path, std::shared_ptr<const GameContent>> s_map;
        std::lock_guard lock(s_mutex);
        auto& p = s_map[assetsDir];
        if (!p) {
            ContentLoadResult result = LoadGameContent(assetsDir);
            if (!result.Ok()) throw std::runtime_error("GameTestApp: " + result.Error());
            p = std::make_shared<const GameContent>(result.TakeContent());
        }
        return p;
    }

    // The silent player only keeps lengths, so each sound is registered with its real
    // length at a tiny sample rate instead of its samples.
    static void RegisterSoundNames(SilentAudio& audio)
    {
        static const std::vector<std::pair<std::string, double>> s_listLength = [] {
            std::vector<std::pair<std::string, double>> list;
            for (const Sound& sound : Synth::BuildBank()) list.emplace_back(sound.Name, sound.Seconds());
            return list;
        }();
        constexpr int kRate = 100;
        for (const auto& [sName, fSeconds] : s_listLength)
            audio.RegisterSound(sName, std::vector<int16_t>(static_cast<size_t>(std::ceil(fSeconds * kRate)) + 1), kRate);
    }

    Options m_options;
    std::shared_ptr<const GameContent> m_pContent;
    std::unique_ptr<Prefs> m_pPrefs;
    ManualClock m_clock;
    Random m_random;
    SilentAudio m_audio;
    RecordingSpeech m_speech;
    std::shared_ptr<RecordingAnalytics> m_pAnalytics;
    NodeRef m_pPersistent;
};

}  // namespace ink::test
