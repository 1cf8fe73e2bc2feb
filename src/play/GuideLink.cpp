#include "play/GuideLink.h"

#include <optional>
#include <vector>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/TweenSystem.h"
#include "play/GameHead.h"
#include "play/Pan.h"
#include "play/PlayManager.h"
#include "play/SelectLetter.h"
#include "play/SentenceWord.h"
#include "play/WordRegion.h"
#include "state/DataManager.h"

namespace ink {

GuideLink* GuideLink::instance = nullptr;

namespace {
constexpr float kFirstWordDelay = 1.f;
constexpr float kFingerWait = 0.5f;
constexpr float kFingerPress = 0.5f;  // grow and shrink at the ends of a trace
constexpr float kFingerStep = 0.7f;   // from one letter to the next
constexpr float kLinkFingerUp = 1.2f;
}  // namespace

void GuideLink::Awake() { instance = this; }

void GuideLink::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GuideLink::Show() {
    GetNode()->SetActive(true);
    LiftBoard();
    if (GameHead::instance) GameHead::instance->GetNode()->SetActive(false);
    if (WordRegion* region = WordRegion::instance) {
        if (region->TextTitle) region->TextTitle->SetAlpha(0.f);
        region->SetAllBlankWordUnclick();
    }
    DataManager* data = DataManager::instance;
    m_nWordIndex = data && data->IsGuideFinished(1) ? 0 : -1;
    StopFinger();
    if (FirstTips) FirstTips->SetActive(false);
    if (SecondTips) SecondTips->SetActive(false);
    m_timerOpen = Invoke(kFirstWordDelay, [this] { GuideNextWord(0.f); });
}

void GuideLink::GuideNextWord(float fTime) {
    // The word check calls in after every right word; a finished lesson stays finished.
    if (!GetNode()->ActiveInHierarchy()) return;
    CancelInvoke(m_timerOpen);
    m_timerOpen = {};
    StopFinger();
    DataManager* data = DataManager::instance;
    WordRegion* region = WordRegion::instance;
    const int k = m_nWordIndex++;
    if (k == -1) {
        // A first word linked before the lesson named it moves straight on to the next.
        SentenceWord* first = region ? region->GetBlankWord(0) : nullptr;
        if (first && first->IsDone()) {
            GuideNextWord(fTime);
            return;
        }
        if (FirstTips) FirstTips->SetActive(true);
        if (SecondTips) SecondTips->SetActive(false);
        TextWord = FirstTips ? FirstTips->Find("TextWord") : nullptr;
    } else if (k == 0) {
        if (FirstTips) FirstTips->SetActive(false);
        if (SecondTips) SecondTips->SetActive(true);
        TextWord = SecondTips ? SecondTips->Find("TextWord") : nullptr;
        if (data) data->SetGuideFinished(1);
        // Resuming after the first word on a board that does not hold it: fill it for the
        // player and record it under its own word, so the saved board stays true.
        SentenceWord* first = region ? region->GetBlankWord(0) : nullptr;
        if (first && !first->IsDone()) {
            first->ResumeFinished();
            region->ChooseNextWord(first->GetUpperWord());
        }
    } else if (data) {
        data->SetGuideFinished(2);
    }

    SentenceWord* blank = region ? region->GetBlankWord(m_nWordIndex) : nullptr;
    if (!blank) {
        // Every blank has been named: the linking lesson is complete, even on a level
        // with a single blank, so replaying this level never fills its blank by itself.
        if (data && k >= 0) data->SetGuideFinished(2);
        EndLesson();
        return;
    }
    if (TextWord && TextWord->Text) TextWord->Text->Content = blank->GetUpperWord();
    m_timerFinger = Invoke(fTime, [this] { MoveFinger(); });
}

void GuideLink::MoveFinger() {
    m_seqFinger.Kill();
    m_bFingerSettling = false;
    if (!ImgFinger || !Pan::instance) return;
    const size_t n = Pan::instance->GetShownLetters().size();
    if (n == 0) return;
    Node* finger = ImgFinger;
    ImgFinger->SetActive(false);
    // Letter places are read as the hand moves, so it keeps to them while the wheel
    // grows in, spins or is shuffled.
    auto letterAt = [](size_t i) -> std::optional<Vec2> {
        const auto& shown = Pan::instance ? Pan::instance->GetShownLetters() : std::vector<SelectLetter*>{};
        if (i >= shown.size()) return std::nullopt;
        return shown[i]->GetNode()->WorldPosition();
    };
    if (Engine::Get().AmbientResting()) {
        // Between two traces, so the hand is never stopped halfway across the wheel.
        if (auto first = letterAt(0)) {
            finger->SetWorldPosition(*first);
            finger->Scale = {1.f, 1.f};
            finger->SetActive(true);
            m_bFingerParked = true;
        }
        return;
    }
    m_seqFinger = Tw::Sequence(GetNode());
    m_seqFinger.AppendInterval(kFingerWait);
    if (Engine::Get().ReducedMotion()) {
        // The hand rests on the word's first letter instead of tracing it; Update keeps it
        // there when the wheel turns or is shuffled.
        m_seqFinger.AppendCallback([finger, letterAt] {
            auto first = letterAt(0);
            if (!first) return;
            finger->SetWorldPosition(*first);
            finger->Scale = {1.f, 1.f};
            finger->SetActive(true);
        });
        return;
    }
    m_seqFinger.AppendCallback([finger, letterAt] {
        auto first = letterAt(0);
        if (!first) return;
        finger->SetWorldPosition(*first);
        finger->Scale = {kLinkFingerUp, kLinkFingerUp};
        finger->SetActive(true);
    });
    m_seqFinger.Append(Tw::ScaleTo(finger, 1.f, kFingerPress).SetEase(Ease::Linear));
    for (size_t i = 1; i < n; ++i) {
        m_seqFinger.Append(Tw::Float(finger, 0.f, 1.f, kFingerStep, [finger, letterAt, i](float t) {
            auto from = letterAt(i - 1), to = letterAt(i);
            if (from && to) finger->SetWorldPosition(Vec2::Lerp(*from, *to, t));
        }).SetEase(Ease::Linear));
    }
    m_seqFinger.Append(Tw::ScaleTo(finger, kLinkFingerUp, kFingerPress).SetEase(Ease::Linear));
    m_seqFinger.AppendCallback([finger] { finger->SetActive(false); });
    m_seqFinger.OnComplete([this] { MoveFinger(); });
}

void GuideLink::SettleFinger() {
    m_seqFinger.Kill();
    m_bFingerSettling = true;
    Node* finger = ImgFinger;
    const auto& shown = Pan::instance->GetShownLetters();
    if (!finger->ActiveSelf() || shown.empty()) {
        MoveFinger();  // between two traces: it rests at once
        return;
    }
    const float fSeconds = Engine::Get().Tweens().RestEase;
    m_seqFinger = Tw::Sequence(GetNode());
    m_seqFinger.Append(Tw::Move(finger, shown[0]->GetNode()->WorldPosition(), fSeconds));
    m_seqFinger.Join(Tw::ScaleTo(finger, 1.f, fSeconds));
    // Rests where the first letter is then (the wheel may have turned meanwhile).
    m_seqFinger.OnComplete([this] { MoveFinger(); });
}

void GuideLink::Update(float) {
    if (!m_bFingerParked && !m_bFingerSettling && m_seqFinger.IsAlive() && ImgFinger && Pan::instance &&
        Engine::Get().AmbientResting() && Engine::Get().Tweens().RestEase > 0) {
        SettleFinger();
        return;
    }
    if (m_bFingerParked && !Engine::Get().AmbientResting()) {
        m_bFingerParked = false;
        MoveFinger();
        return;
    }
    if (!ImgFinger || !ImgFinger->ActiveInHierarchy() || m_seqFinger.IsAlive() || !Pan::instance) return;
    const auto& shown = Pan::instance->GetShownLetters();
    if (!shown.empty()) ImgFinger->SetWorldPosition(shown[0]->GetNode()->WorldPosition());
}

void GuideLink::LiftBoard() {
    Node* shade = PlayManager::instance ? PlayManager::instance->BelowShadow : nullptr;
    if (!shade) return;
    shade->SetActive(true);
    // The lesson is about the sentence, the preview and the wheel: the shade goes just
    // below the sentence region, so only what lies behind the board is dimmed.
    Node* region = WordRegion::instance ? WordRegion::instance->GetNode() : nullptr;
    if (!region || !region->Parent() || m_shadeParent.Get()) return;
    if (shade->Parent() == region->Parent() && shade->GetSiblingIndex() < region->GetSiblingIndex()) return;
    m_shadeParent = shade->Parent()->Ref();
    m_nShadeIndex = shade->GetSiblingIndex();
    shade->SetParent(region->Parent(), true);
    const int nShade = shade->GetSiblingIndex(), nRegion = region->GetSiblingIndex();
    shade->SetSiblingIndex(nShade < nRegion ? nRegion - 1 : nRegion);
}

void GuideLink::EndLesson() {
    StopFinger();
    if (Node* shade = PlayManager::instance ? PlayManager::instance->BelowShadow : nullptr) {
        shade->SetActive(false);
        if (Node* parent = m_shadeParent.Get()) {
            shade->SetParent(parent, true);
            shade->SetSiblingIndex(m_nShadeIndex);
        }
    }
    m_shadeParent = {};
    GetNode()->SetActive(false);
}

void GuideLink::StopFinger() {
    CancelInvoke(m_timerFinger);
    m_timerFinger = {};
    m_seqFinger.Kill();
    m_bFingerParked = false;
    m_bFingerSettling = false;
    if (ImgFinger) ImgFinger->SetActive(false);
}

}  // namespace ink
