#pragma once
// A wheel, link input and preview built by their real builders over a board of chosen
// words, with the player's state and a recording audio player behind them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestApp.h"
#include "content/ContentLoader.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Synth.h"
#include "play/LinkLineController.h"
#include "play/Pan.h"
#include "play/SelectLetter.h"
#include "play/WheelBuilder.h"
#include "play/WordPreview.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"

namespace ink::test {

// The shipped content, loaded once: the wheel is tested with the layout rows players get.
inline const GameContent& ShippedContent() {
    static const GameContent s_content = [] {
        ContentLoadResult r = LoadGameContent(DefaultAssetsDir());
        EXPECT_TRUE(r.Ok()) << r.Error();
        return r.Ok() ? r.TakeContent() : GameContent{};
    }();
    return s_content;
}

class WheelTestApp {
    // Declared first so that they outlive the engine, whose behaviours hold them.
    std::unique_ptr<Prefs> m_pPrefs;
    ManualClock m_clock;
    Random m_random;
    SilentAudio m_audio;
    TestApp m_app;

public:
    explicit WheelTestApp(std::vector<std::string> listWord, uint64_t nSeed = 7) : m_random(nSeed) {
        m_pPrefs = std::make_unique<Prefs>(m_app.DataDir() / "prefs.db");
        Synth::RegisterBank(m_audio);
        Node* keep = engine().CreateNode("PersistentObject");
        Data = keep->AddBehaviour<DataManager>(ShippedContent(), *m_pPrefs, m_clock, m_random);
        Sound = keep->AddBehaviour<AudioManager>(m_audio, *m_pPrefs, m_random);

        Board = std::make_shared<WordBoard>();
        Board->Level = 1;
        Board->AllWords = std::move(listWord);
        Board->HintList.assign(Board->AllWords.size(), 0);
        Data->CurrentBoard = Board;

        Scene = engine().CreateNode("Play");
        Wheel = BuildWheel(Scene);
        Link = BuildLinkInput(Scene);
        Preview = BuildPreview(Scene);
    }

    Engine& engine() { return m_app.engine(); }
    TestApp& app() { return m_app; }
    SilentAudio& Audio() { return m_audio; }
    Random& Rng() { return m_random; }

    /// Makes the pools, grows the wheel in at once and lays out sWord.
    void Start(const std::string& sWord) {
        Wheel->Init(0.f);
        m_app.Advance(0.6f);
        Lay(sWord);
    }
    /// Lays out a word as the sentence region does when a blank is chosen.
    void Lay(const std::string& sWord, bool bRotate = false) {
        Board->PanLetters.clear();
        Wheel->UpdateLetters(sWord, bRotate);
        m_app.Frame();
    }

    SelectLetter* Shown(size_t i) const { return Wheel->GetShownLetters().at(i); }
    /// Canvas centre of the i-th letter of the word.
    Vec2 At(size_t i) const { return Shown(i)->GetNode()->CanvasPosition(); }
    /// Canvas centre of the first shown letter with this value.
    Vec2 At(const std::string& sLetter) const {
        for (SelectLetter* l : Wheel->GetShownLetters())
            if (l->GetLetterValue() == sLetter) return l->GetNode()->CanvasPosition();
        ADD_FAILURE() << "no letter " << sLetter;
        return {};
    }
    /// Effects played since the last call, by clip name.
    std::vector<std::string> TakeEffects() {
        std::vector<std::string> out;
        for (auto& p : m_audio.Played())
            if (p.Kind == AudioKind::Effect) out.push_back(p.Name);
        m_audio.ClearPlayed();
        return out;
    }
    std::vector<Node*> ActiveLines() const {
        std::vector<Node*> out;
        for (Node* n : Wheel->GetLines())
            if (n->ActiveInHierarchy()) out.push_back(n);
        return out;
    }

    DataManager* Data = nullptr;
    AudioManager* Sound = nullptr;
    std::shared_ptr<WordBoard> Board;
    Node* Scene = nullptr;
    Pan* Wheel = nullptr;
    LinkLineController* Link = nullptr;
    WordPreview* Preview = nullptr;

};

}  // namespace ink::test
