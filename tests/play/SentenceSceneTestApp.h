#pragma once
// The real "Play" scene over a board of our choosing: the board is stored as a saved
// level, so the scene's own start (CreateBoard, wheel, sentence) resumes it. Words are
// linked by dragging across the wheel's letters with the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameTestApp.h"
#include "content/Utf8.h"
#include "content/WordBoard.h"
#include "play/LinkLineController.h"
#include "play/Pan.h"
#include "play/PlayManager.h"
#include "play/PlayScene.h"
#include "play/SelectLetter.h"
#include "play/SentenceWord.h"
#include "play/WordRegion.h"

namespace ink::test {

class SentenceScene : public GameTestApp {
public:
    /// listOpenGuide: tutorials left unfinished; every other one is done so none covers the board.
    explicit SentenceScene(std::vector<int> listOpenGuide = {}) {
        for (int n = 1; n <= 11; ++n)
            if (std::find(listOpenGuide.begin(), listOpenGuide.end(), n) == listOpenGuide.end()) data().SetGuideFinished(n);
        engine().RegisterScene("Play", [](Engine& e) { BuildPlayScene(e); });
    }

    static WordBoard Board(int nLevel, std::string sSentence, std::vector<std::string> listWord) {
        WordBoard b;
        b.Level = nLevel;
        b.Chapter = 1;
        b.Section = 2;
        b.Name = "Dawn";
        b.Sentence = std::move(sSentence);
        b.AllWords = std::move(listWord);
        b.HintList.assign(b.AllWords.size(), 0);
        return b;
    }

    /// Stores the board as the saved level, makes it current and starts the scene.
    void Open(const WordBoard& b) {
        SavedLevelMap m;
        m[std::to_string(b.Level)] = b;
        prefs().SetString(data().SavedLevelKey(), SaveBoardsToJson(m));
        data().FillSavedLevelDic();
        data().SetCurrentLevel(b.Level);
        engine().LoadScene("Play");
        Frame();
        Advance(1.5f);  // sentence and wheel have grown in
    }

    WordRegion& Region() { return *WordRegion::instance; }
    SentenceWord* Blank(int i) { return Region().GetBlankWord(i); }

    /// Drags across the wheel's letters that spell sWord.
    void Link(const std::string& sWord) {
        std::vector<Vec2> listPos;
        std::vector<SelectLetter*> listUsed;
        for (const std::string& c : SplitUtf8Chars(sWord)) {
            SelectLetter* found = nullptr;
            for (SelectLetter* l : Pan::instance->GetShownLetters()) {
                if (l->GetLetterValue() != c) continue;
                if (std::find(listUsed.begin(), listUsed.end(), l) != listUsed.end()) continue;
                found = l;
                break;
            }
            ASSERT_NE(found, nullptr) << "the wheel has no free letter " << c << " for " << sWord;
            listUsed.push_back(found);
            listPos.push_back(found->GetNode()->CanvasPosition());
        }
        Press(listPos[0]);
        for (size_t i = 1; i < listPos.size(); ++i) {
            MoveTo(Vec2::Lerp(listPos[i - 1], listPos[i], 0.5f));
            MoveTo(listPos[i]);
        }
        Release(listPos.back());
    }

    /// Runs frames until the engine's time has reached t (within half a frame).
    void RunUntil(double t) {
        while (engine().Time() < t - kFrame / 2) Frame();
    }

    /// The stored board of a level, read back from the preferences.
    WordBoard Stored(int nLevel) {
        auto r = ParseBoardsFromJson(prefs().GetString(data().SavedLevelKey()));
        EXPECT_TRUE(r.Ok);
        auto it = r.Boards.find(std::to_string(nLevel));
        return it == r.Boards.end() ? WordBoard{} : it->second;
    }

    std::vector<std::string> Effects() {
        std::vector<std::string> out;
        for (const auto& p : audio().Played())
            if (p.Kind == AudioKind::Effect) out.push_back(p.Name);
        return out;
    }
    bool Played(AudioEffect e) {
        std::string clip = audioManager().EffectClip(e);
        for (const auto& s : Effects())
            if (s == clip) return true;
        return false;
    }
};

}  // namespace ink::test
