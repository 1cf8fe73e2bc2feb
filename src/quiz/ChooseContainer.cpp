/*
 * Lays out the answers of the current question and takes the player's choice in three forms:
 * grammar buttons, moles and sweets. Init reads the question from DataManager, shuffles the
 * display positions and sets up the part that fits the quiz type. Slot i keeps answer i, and
 * answer 0 is the right one; the shuffle changes only where a slot stands among its siblings.
 * Grammar taps are judged here, while BtMouse and BtSugar judge their own and call back through
 * the shared instance to lock the row or move the monster.
 */
#include "quiz/ChooseContainer.h"

#include <algorithm>
#include <functional>

#include "platform/Engine.h"
#include "platform/Random.h"
#include "quiz/BtMouse.h"
#include "quiz/BtSugar.h"
#include "quiz/QuizController.h"
#include "quiz/QuizKeys.h"
#include "quiz/QuizText.h"
#include "state/DataManager.h"
#include "ui/Palette.h"

namespace ink {

ChooseContainer* ChooseContainer::instance = nullptr;

void ChooseContainer::Awake() { instance = this; }

void ChooseContainer::OnDestroy() {
    // Clears the pointer only if it is still this object's, so a container that woke later stays
    // registered.
    if (instance == this) instance = nullptr;
}

// draw(n) must return a value from 0 to n - 1. As entries are only swapped, the result holds each
// index once whatever is drawn. For n = 3 and draws 2, 0, 1 the list goes 2 1 0, then 1 2 0, then
// 1 0 2. Zero or a negative n gives an empty list.
std::vector<int> ChooseContainer::ShuffledIndexList(int n, const std::function<int(int)>& draw) {
    std::vector<int> list(static_cast<size_t>(std::max(0, n)));
    for (int i = 0; i < n; ++i) list[i] = i;
    for (int p = 0; p < n; ++p) std::swap(list[p], list[draw(n)]);
    return list;
}

void ChooseContainer::PlaceSlots(const std::vector<Node*>& listSlots, const std::vector<int>& listIndex) {
    // Placing by increasing position keeps every slot where it was put: moving slot i to
    // indexList[i] one after the other would push earlier ones out of place.
    const size_t n = std::min(listSlots.size(), listIndex.size());
    // Sorts slot numbers by their target position. With listIndex 2, 0, 1 the order is slot 1,
    // slot 2, slot 0, which go to positions 0, 1 and 2.
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return listIndex[a] < listIndex[b]; });
    for (size_t i : order)
        if (listSlots[i]) listSlots[i]->SetSiblingIndex(listIndex[i]);
}

void ChooseContainer::Init() {
    DataManager& dm = *DataManager::instance;
    m_typeQuiz = dm.CurrentQuizType;
    // Points into the current quiz item instead of copying, so the item must outlive its use here.
    // Init has to run again when the question changes.
    answerList = dm.CurrentQuizItem ? &dm.CurrentQuizItem->answer : nullptr;
    const int n = answerList ? static_cast<int>(answerList->size()) : 0;
    Random& rng = dm.Rng();
    // Drawn before the parts are set up, since each of them places its slots by indexList.
    indexList = ShuffledIndexList(n, [&rng](int nBound) { return rng.Range(0, nBound); });
    if (GrammarPart) GrammarPart->SetActive(m_typeQuiz == QuizType::Grammar);
    if (MentalityPart) MentalityPart->SetActive(m_typeQuiz == QuizType::Mentality);
    if (m_typeQuiz == QuizType::Mentality) InitMentality();
    else if (m_typeQuiz == QuizType::Grammar) InitGrammar();
}

void ChooseContainer::InitGrammar() {
    const int n = answerList ? static_cast<int>(answerList->size()) : 0;
    PlaceSlots(std::vector<Node*>(BtArray.begin(), BtArray.begin() + std::min<size_t>(BtArray.size(), n)), indexList);
    for (int i = 0; i < static_cast<int>(BtArray.size()); ++i) {
        Node* bt = BtArray[i];
        if (!bt) continue;
        // Buttons are reused, so the lock, picture and mark that ClickGrammarBt left on them are
        // taken off first.
        if (bt->Button) bt->Button->Interactable = true;
        NormalSpr.ApplyTo(bt);
        if (Node* mark = bt->Child("ImgCheck")) mark->SetActive(false);
        if (i < n) {
            bt->SetActive(true);
            if (Node* text = bt->Child("Text")) {
                text->SetText((*answerList)[i]);
                QuizText::Fit(text, bt->Size.x - 60.f, bt->Size.y - 16.f, 44.f, 24.f);
            }
        } else {
            bt->SetActive(false);
        }
    }
    // Runs after the loop because it counts active children, and the loop decides which buttons
    // are active. With four buttons and three answers the column starts half a GrammarStep below
    // GrammarTop; with four answers it starts at GrammarTop.
    if (GrammarPart) {
        // A column in display order, centred on the room four buttons take.
        const float fTop = GrammarTop - GrammarStep * 0.5f * static_cast<float>(std::max(0, static_cast<int>(BtArray.size()) - n));
        int k = 0;
        for (const auto& c : GrammarPart->Children()) {
            if (!c->ActiveSelf()) continue;
            c->Position = {0, fTop - GrammarStep * k};
            ++k;
        }
    }
}

// nIndex is the answer's index, not the place on screen, so 0 is right however the buttons were
// shuffled.
void ChooseContainer::OnClickBtChoose(int nIndex) {
    QuizController* ctl = QuizController::instance;
    // One answer per question, however fast the taps come.
    if (!ctl || ctl->m_bHasResult) return;
    if (m_typeQuiz == QuizType::Grammar) ClickGrammarBt(nIndex);
    if (nIndex != 0) {
        ctl->WhenWrong();
    } else {
        ctl->WhenRight();
        // The second's wait leaves the mark visible before the next question. The controller is
        // looked up again when the time is up, as it may be gone by then.
        ctl->After(*this, 1.f, [] {
            if (QuizController::instance) QuizController::instance->NextLevel();
        });
    }
}

// Pairs each answer with its visible button and sorts the pairs by screen position, which gives
// the order the player sees rather than the order of the data. Answers whose button is missing or
// inactive are left out.
std::vector<std::string> ChooseContainer::AnswersOnScreen() const {
    const int n = answerList ? static_cast<int>(answerList->size()) : 0;
    std::vector<std::pair<const Node*, const std::string*>> list;
    for (int i = 0; i < n; ++i) {
        const Node* bt = nullptr;
        if (m_typeQuiz == QuizType::Grammar) bt = i < static_cast<int>(BtArray.size()) ? BtArray[i] : nullptr;
        else if (MouseMode && MouseMode->ActiveSelf()) bt = i < static_cast<int>(MouseBtArray.size()) ? MouseBtArray[i]->Bt : nullptr;
        else bt = i < static_cast<int>(SugarBtArray.size()) ? SugarBtArray[i]->Bt : nullptr;
        if (bt && bt->ActiveInHierarchy()) list.emplace_back(bt, &(*answerList)[i]);
    }
    // The stable sort keeps buttons that compare equal in answer order.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return QuizKeys::ScreenBefore(a.first, b.first); });
    std::vector<std::string> out;
    for (const auto& [bt, s] : list) out.push_back(*s);
    return out;
}

void ChooseContainer::ClickGrammarBt(int nIndex) {
    // Locks the buttons before the range check, so even an index without a button ends the choice.
    SetAllGrammarBtEnable(false);
    if (nIndex < 0 || nIndex >= static_cast<int>(BtArray.size())) return;
    Node* bt = BtArray[nIndex];
    (nIndex == 0 ? RightSpr : WrongSpr).ApplyTo(bt);
    if (Node* mark = bt ? bt->Child("ImgCheck") : nullptr) {
        mark->SetActive(true);
        if (Node* icon = mark->Child("TextMark"); icon && icon->Text) {
            icon->Text->Content = nIndex == 0 ? "\u2713" : "\u2717";
            icon->Text->Tint = nIndex == 0 ? Palette::Success : Palette::Danger;
        }
    }
}

void ChooseContainer::SetAllGrammarBtEnable(bool bEnable) {
    for (Node* bt : BtArray)
        if (bt && bt->Button) bt->Button->Interactable = bEnable;
}

void ChooseContainer::InitMentality() {
    // Mode 0 is the mole game and any other value the monster game. AnswersOnScreen later tells
    // the two apart by whether MouseMode is active.
    const bool bMouse = DataManager::instance->MentalityMode() == 0;
    if (MouseMode) MouseMode->SetActive(bMouse);
    if (MonsterMode) MonsterMode->SetActive(!bMouse);
    if (Node* ground = MentalityPart ? MentalityPart->Child("MonsterGround") : nullptr) ground->SetActive(!bMouse);
    if (bMouse) InitMouseMode();
    else InitMonsterMode();
}

void ChooseContainer::InitMouseMode() {
    const int n = answerList ? static_cast<int>(answerList->size()) : 0;
    std::vector<Node*> listSlots;
    for (int i = 0; i < static_cast<int>(MouseBtArray.size()) && i < n; ++i) listSlots.push_back(MouseBtArray[i]->GetNode());
    PlaceSlots(listSlots, indexList);
    for (int i = 0; i < static_cast<int>(MouseBtArray.size()); ++i) {
        BtMouse* mole = MouseBtArray[i];
        if (i >= n) {
            // Slots are expected to outnumber the answers by one at most.
            mole->GetNode()->SetActive(false);
            break;
        }
        mole->GetNode()->SetActive(true);
        mole->InitMouse((*answerList)[i]);
        // Of three moles, the one at position 2 is alone in the second row. The grid puts it at x
        // -160, and the shift of its hole by 160 centres it.
        mole->SetMouseMide(n == 3 && indexList[i] == 2);
        // Flattened to zero height first, so that MouseUp has something to grow from; otherwise a
        // mole left standing would not be seen to rise.
        if (mole->Mouse) mole->Mouse->Scale = {1.f, 0.f};
        mole->MouseUp();
    }
    if (MouseMode) {
        // Two holes to a row, in display order.
        int k = 0;
        for (const auto& c : MouseMode->Children()) {
            if (!c->ActiveSelf() || !c->GetBehaviour<BtMouse>()) continue;
            // Positions 0 to 3 give (-160, 0), (160, 0), (-160, -250) and (160, -250).
            c->Position = {k % 2 == 0 ? -160.f : 160.f, k < 2 ? 0.f : -250.f};
            ++k;
        }
    }
}

void ChooseContainer::InitMonsterMode() {
    const int n = answerList ? static_cast<int>(answerList->size()) : 0;
    std::vector<Node*> listSlots;
    for (int i = 0; i < static_cast<int>(SugarBtArray.size()) && i < n; ++i) listSlots.push_back(SugarBtArray[i]->GetNode());
    PlaceSlots(listSlots, indexList);
    for (int i = 0; i < static_cast<int>(SugarBtArray.size()); ++i) {
        BtSugar* sugar = SugarBtArray[i];
        if (i < n) {
            sugar->GetNode()->SetActive(true);
            sugar->InitSugar((*answerList)[i]);
        } else {
            sugar->GetNode()->SetActive(false);
        }
    }
    if (MonsterMode) {
        // Sweets hang 200 apart in display order, the first over the monster's start.
        int k = 0;
        for (const auto& c : MonsterMode->Children()) {
            if (!c->GetBehaviour<BtSugar>()) continue;
            // An inactive sweet gets a place too but does not advance k, so the next one takes the
            // same x and the visible row has no gap. The first visible sweet hangs at the
            // monster's start, the case that MoveMonster handles without a walk.
            c->Position = {kMonsterStart.x + 200.f * k, c->Position.y};
            if (c->ActiveSelf()) ++k;
        }
    }
    if (MonsterAnim) {
        // The monster may still be away from its start, mirrored or frozen from the previous
        // question. The time scale must be 1 again or the idle animation would stand still.
        MonsterAnim->Position = kMonsterStart;
        MonsterAnim->Scale = {1, 1};
        if (MonsterAnim->Skeleton) MonsterAnim->Skeleton->TimeScale = 1.f;
        SetMonsterAnimation("daiji", true);
    }
}

// Moles in an inactive part or slot are passed over, so only those on show get a tween.
void ChooseContainer::AllMouseDown() {
    for (BtMouse* m : MouseBtArray)
        if (m && m->GetNode()->ActiveInHierarchy()) m->MouseDown();
}

void ChooseContainer::SetAllMouseBtEnable(bool bEnable) {
    for (BtMouse* m : MouseBtArray)
        if (m) m->SetEnable(bEnable);
}

void ChooseContainer::SetAllSugarBtEnable(bool bEnable) {
    for (BtSugar* s : SugarBtArray)
        if (s) s->SetEnable(bEnable);
}

// The track number rises with each call that finds a skeleton and is not reset here. CharacterRig
// poses the character from the highest track, which is the one just set, as the others were
// cleared.
void ChooseContainer::SetMonsterAnimation(const char* sName, bool bLoop) {
    if (!MonsterAnim || !MonsterAnim->Skeleton) return;
    auto& sk = *MonsterAnim->Skeleton;
    // Each new animation goes on the next track; the older tracks are over by then and
    // are dropped so a long run does not pile them up.
    sk.Tracks.clear();
    sk.SetAnimation(m_nMonsterTrack, sName, bLoop);
    ++m_nMonsterTrack;
}

// Returns the monster for the caller's use, which is null when the scene has none.
Node* ChooseContainer::MonsterMove() {
    SetMonsterAnimation("xingzou", true);
    return MonsterAnim;
}

void ChooseContainer::MonsterOpen() {
    // MoveMonster stops the skeleton on arrival; without this the mouth would not open.
    if (MonsterAnim && MonsterAnim->Skeleton) MonsterAnim->Skeleton->TimeScale = 1.f;
    SetMonsterAnimation("zhangzui", false);
}

void ChooseContainer::MonsterStand() { SetMonsterAnimation("daiji", true); }

}  // namespace ink
