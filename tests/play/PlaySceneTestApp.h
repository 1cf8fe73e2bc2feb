#pragma once
// The whole "Play" scene through its real builder, played with the pointer: letters are
// read off the wheel and dragged through in word order, buttons are tapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameTestApp.h"
#include "content/Utf8.h"
#include "content/WordBoard.h"
#include "play/GameHead.h"
#include "play/Pan.h"
#include "play/PlayManager.h"
#include "play/PlayScene.h"
#include "play/Prop.h"
#include "play/SelectLetter.h"
#include "play/SentenceWord.h"
#include "play/WordRegion.h"

namespace ink::test {

class PlaySceneApp : public GameTestApp {
public:
    // Level 44: "Those **0** thou hast, and their adoption tried, **1** them unto thy
    // **2** with hoops of steel." with FRIENDS, GRAPPLE, SOUL.
    static constexpr int kThreeBlankLevel = 44;

    explicit PlaySceneApp(bool bFinishGuides = true) {
        if (bFinishGuides) {
            for (int n = 1; n <= 11; ++n) data().SetGuideFinished(n);
            data().ToGetDialyReward();  // and has had today's gift
        }
        engine().RegisterScene(kPlaySceneName, [](Engine& e) { BuildPlayScene(e); });
    }

    /// Starts a level and waits until the wheel and the sentence have grown in.
    void StartLevel(int nLevel) {
        data().SetCurrentLevel(nLevel);
        LoadPlay();
    }
    void LoadPlay() {
        engine().LoadScene(kPlaySceneName);
        Frame();
        Advance(1.5f);
    }

    WordRegion& Region() { return *WordRegion::instance; }
    PlayManager& Manager() { return *PlayManager::instance; }
    SentenceWord* Chosen() { return Region().CurrentChoosenWord; }

    /// Canvas positions of free wheel letters spelling sWord, in word order; empty when
    /// the wheel cannot spell it.
    std::vector<Vec2> LetterPath(const std::string& sWord) {
        std::vector<Vec2> listPos;
        std::vector<SelectLetter*> listUsed;
        for (const std::string& c : SplitUtf8Chars(sWord)) {
            SelectLetter* found = nullptr;
            for (SelectLetter* l : Pan::instance->GetShownLetters()) {
                if (l->GetLetterValue() != c || std::count(listUsed.begin(), listUsed.end(), l)) continue;
                found = l;
                break;
            }
            if (!found) return {};
            listUsed.push_back(found);
            listPos.push_back(found->GetNode()->CanvasPosition());
        }
        return listPos;
    }

    /// Drags across the wheel's letters of sWord, passing halfway between letters.
    void Link(const std::string& sWord) {
        std::vector<Vec2> listPos = LetterPath(sWord);
        ASSERT_FALSE(listPos.empty()) << "the wheel cannot spell " << sWord;
        Press(listPos[0]);
        for (size_t i = 1; i < listPos.size(); ++i) {
            MoveTo(Vec2::Lerp(listPos[i - 1], listPos[i], 0.5f));
            MoveTo(listPos[i]);
        }
        Release(listPos.back());
    }

    /// Links the chosen blank's word and waits for the next blank to be laid out.
    void LinkChosen() {
        ASSERT_NE(Chosen(), nullptr);
        Link(Chosen()->GetUpperWord());
        Advance(1.6f);
    }

    /// The board of a level as it is stored in the preferences now.
    WordBoard SavedBoard(int nLevel) {
        auto parsed = ParseBoardsFromJson(prefs().GetString(data().SavedLevelKey()));
        EXPECT_TRUE(parsed.Ok) << parsed.Error;
        auto it = parsed.Boards.find(std::to_string(nLevel));
        return it == parsed.Boards.end() ? WordBoard{} : it->second;
    }
    bool HasSavedBoard(int nLevel) {
        auto parsed = ParseBoardsFromJson(prefs().GetString(data().SavedLevelKey()));
        return parsed.Boards.count(std::to_string(nLevel)) != 0;
    }

    Node* Find(const std::string& sName) { return engine().FindNode(sName); }
    bool Shown(const std::string& sName) {
        Node* n = Find(sName);
        return n && n->ActiveInHierarchy();
    }

    int64_t IntField(const RecordedEvent* e, const std::string& sField) {
        if (!e) return -1;
        const EventValue* v = e->Fields.Find(sField);
        return v && v->IsInt() ? v->Int() : -1;
    }
    std::string TextField(const RecordedEvent* e, const std::string& sField) {
        if (!e) return "<no event>";
        const EventValue* v = e->Fields.Find(sField);
        return v && v->IsText() ? v->Text() : "<no text field>";
    }
    /// Names of the events logged since index nFrom.
    std::vector<std::string> EventNamesSince(size_t nFrom) {
        std::vector<std::string> list;
        const auto& ev = analytics().Events();
        for (size_t i = nFrom; i < ev.size(); ++i) list.push_back(ev[i].Name);
        return list;
    }
};

}  // namespace ink::test
