/*
 * Plays out the choice of one sweet as a chain of timed steps. A wrong pick cuts the rope at once;
 * a right one first goes through MoveMonster, which walks the monster under the sweet unless it
 * already stands there, and then cuts. CutRope holds the timetable for blades, fall, result and
 * the monster's way home, and a right pick ends in NextQuestion. The monster belongs to
 * ChooseContainer and is shared by the sweets, so its pose and time scale must be put back before
 * the next question.
 */
#include "quiz/BtSugar.h"

#include <cmath>

#include "platform/Engine.h"
#include "quiz/ChooseContainer.h"
#include "quiz/QuizController.h"
#include "quiz/QuizSentence.h"
#include "quiz/QuizText.h"

namespace ink {

namespace {
TweenHandle TrackSugar(TweenHandle t) { return QuizController::instance ? QuizController::instance->Track(t) : t; }

void NextQuestion() {
    if (QuizSentence::instance) QuizSentence::instance->m_bFirst = false;
    if (QuizController::instance) QuizController::instance->NextLevel();
}
}  // namespace

void BtSugar::SetEnable(bool bEnable) {
    if (Bt && Bt->Button) Bt->Button->Interactable = bEnable;
}

// Undoes what a cut leaves behind: blades shown and shifted, rope and sweet hidden, the sweet
// dropped. The slot can then be used again for another question.
void BtSugar::InitSugar(const std::string& sWord) {
    m_sWord = sWord;
    SetEnable(true);
    for (Node* c : {ClipperLeft, ClipperRight}) {
        if (!c) continue;
        c->SetActive(false);
        c->Position = {0, 0};
    }
    if (ImgRope) ImgRope->SetActive(true);
    if (ImgSugar) {
        ImgSugar->Position = kSugarRest;
        ImgSugar->SetActive(true);
    }
    if (ImgCheck) ImgCheck->SetActive(false);
    if (TextWord) {
        TextWord->SetText(sWord);
        QuizText::Fit(TextWord, TextWord->Size.x, TextWord->Size.y, 30.f, 18.f);
    }
}

void BtSugar::OnClickBtSugar() {
    QuizController* ctl = QuizController::instance;
    ChooseContainer* choose = ChooseContainer::instance;
    if (!ctl || ctl->m_bHasResult || !choose) return;
    // The whole row is locked, not just this sweet, because the walk and the fall take time in
    // which another sweet could be tapped.
    choose->SetAllSugarBtEnable(false);
    const bool bRight = Id == 0;
    if (ImgCheck) {
        (bRight ? RightSpr : WrongSpr).ApplyTo(ImgCheck);
        ImgCheck->SetActive(true);
    }
    if (!bRight) {
        CutRope(false);
        if (choose->MonsterAnim) choose->MonsterAnim->SetAsFirstSibling();
        ctl->WhenWrong();
    } else {
        // MoveMonster looks at sibling positions, so it runs before the monster is moved to the
        // end of its parent's children.
        MoveMonster();
        if (choose->MonsterAnim) choose->MonsterAnim->SetAsLastSibling();
        ctl->WhenRight();
    }
}

// nIndex counts from 1 among the active nodes of the parent's first three children, and stays 0
// when this node is not one of them. With the first child inactive, the second gets nIndex 1 and
// nCount is at most 2.
void BtSugar::GetSelfPos(int& nCount, int& nIndex) const {
    nCount = 0;
    nIndex = 0;
    Node* parent = GetNode()->Parent();
    if (!parent) return;
    const auto& children = parent->Children();
    for (size_t i = 0; i < children.size() && i < 3; ++i) {
        if (!children[i]->ActiveSelf()) continue;
        ++nCount;
        if (children[i].get() == GetNode()) nIndex = nCount;
    }
}

void BtSugar::MoveMonster() {
    ChooseContainer* choose = ChooseContainer::instance;
    Node* monster = choose ? choose->MonsterAnim : nullptr;
    int nCount = 0, nIndex = 0;
    GetSelfPos(nCount, nIndex);
    if (!monster || (nCount == 3 && nIndex == 1)) {
        // The first of three hangs right over the monster: it only opens its mouth.
        CutRope(false);
        return;
    }
    choose->MonsterMove();
    const float fSugarX = (ImgSugar ? ImgSugar : GetNode())->WorldPosition().x;
    const float fFrom = monster->WorldPosition().x;
    // Distance over speed keeps the walking pace the same for near and far sweets: 2 units at
    // speed 4 take 0.5 s.
    const float fTime = std::abs(fSugarX - fFrom) / m_fSpeed;
    Vec2 to{fSugarX, monster->WorldPosition().y};
    TrackSugar(Tw::Move(monster, to, fTime).SetEase(Ease::Linear).OnComplete([this, monster] {
        // Freezes the walk on arrival. MonsterOpen sets the time scale back to 1 before the mouth
        // opens.
        if (monster->Skeleton) monster->Skeleton->TimeScale = 0.f;
        CutRope(true);
    }));
}

// Times count from the call, with T as the fall time. For a fall of 2 units at speed 4, T is 0.5:
// the rope goes at 0.3 s, the sweet vanishes at 0.8 s, the monster turns home at 1.7 s and the
// next question comes at 2.2 s. Without a walk the next question comes at 1.7 s.
void BtSugar::CutRope(bool bMove) {
    QuizController* ctl = QuizController::instance;
    ChooseContainer* choose = ChooseContainer::instance;
    if (!ctl || !choose) return;
    const bool bRight = Id == 0;
    Node* target = bRight ? choose->MonsterRightPos : choose->MonsterWrongPos;
    const Vec2 from = ImgSugar ? ImgSugar->WorldPosition() : GetNode()->WorldPosition();
    // A target level with or above the sweet gives a fall of 0 rather than a negative time.
    const float fFall = target ? std::max(0.f, from.y - target->WorldPosition().y) : 0.f;
    const float T = fFall / m_fSpeed;

    for (Node* c : {ClipperLeft, ClipperRight})
        if (c) c->SetActive(true);
    ctl->After(*this, 0.2f, [this, bRight] {
        for (Node* c : {ClipperLeft, ClipperRight})
            if (c) TrackSugar(Tw::LocalMoveX(c, -10.f, 0.2f).SetEase(Ease::Linear));
        // The blades close as they cut.
        if (ClipperLeft) TrackSugar(Tw::RotateTo(ClipperLeft, 0.f, 0.2f));
        if (ClipperRight) TrackSugar(Tw::RotateTo(ClipperRight, 0.f, 0.2f));
        if (bRight && ChooseContainer::instance) ChooseContainer::instance->MonsterOpen();
    });
    ctl->After(*this, 0.3f, [this, from, fFall, T] {
        if (ImgRope) ImgRope->SetActive(false);
        if (ImgSugar) TrackSugar(Tw::Move(ImgSugar, Vec2{from.x, from.y - fFall}, T).SetEase(Ease::Linear));
    });
    ctl->After(*this, 0.6f, [this] {
        for (Node* c : {ClipperLeft, ClipperRight})
            if (c) c->SetActive(false);
    });
    // The sweet is hidden as it lands, 0.3 s for the cut plus the fall. A wrong pick ends here
    // with QuizSentence; a right one goes on below.
    ctl->After(*this, 0.3f + T, [this, bRight] {
        if (ImgSugar) ImgSugar->SetActive(false);
        if (bRight) return;
        QuizSentence* s = QuizSentence::instance;
        if (!s) return;
        if (s->m_bFirst) s->FirstWrong();
        else s->HeartBroken(true);
    });
    if (!bRight) return;
    if (!bMove) {
        ctl->After(*this, 1.2f + T, [] { NextQuestion(); });
        return;
    }
    ctl->After(*this, 1.2f + T, [T] {
        ChooseContainer* choose = ChooseContainer::instance;
        Node* monster = choose ? choose->MonsterAnim : nullptr;
        if (!monster) return;
        // Mirrored for the way back; the last step sets the scale to 1 again. The walk home lasts
        // T, the fall time, whatever the distance, so that the step at 1.2 + 2T finds the monster
        // home.
        monster->Scale.x = -1.f;
        choose->MonsterMove();
        if (monster->Skeleton) monster->Skeleton->TimeScale = 1.f;
        TrackSugar(Tw::LocalMoveX(monster, kMonsterHomeX, T).SetEase(Ease::Linear));
    });
    ctl->After(*this, 1.2f + 2 * T, [] {
        ChooseContainer* choose = ChooseContainer::instance;
        if (choose && choose->MonsterAnim) {
            choose->MonsterAnim->Scale.x = 1.f;
            choose->MonsterStand();
        }
        NextQuestion();
    });
}

}  // namespace ink
