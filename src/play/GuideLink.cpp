#include "play/GuideLink.h"

#include "platform/Node.h"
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
constexpr float kFingerUp = 1.2f;
}  // namespace

void GuideLink::Awake() { instance = this; }

void GuideLink::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GuideLink::Show() {
    GetNode()->SetActive(true);
    if (PlayManager::instance && PlayManager::instance->BelowShadow) PlayManager::instance->BelowShadow->SetActive(true);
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
    Invoke(kFirstWordDelay, [this] { GuideNextWord(0.f); });
}

void GuideLink::GuideNextWord(float fTime) {
    StopFinger();
    DataManager* data = DataManager::instance;
    WordRegion* region = WordRegion::instance;
    const int k = m_nWordIndex++;
    if (k == -1) {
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
        GetNode()->SetActive(false);
        return;
    }
    if (TextWord && TextWord->Text) TextWord->Text->Content = blank->GetUpperWord();
    m_timerFinger = Invoke(fTime, [this] { MoveFinger(); });
}

void GuideLink::MoveFinger() {
    m_seqFinger.Kill();
    if (!ImgFinger || !Pan::instance) return;
    const auto& letters = Pan::instance->GetShownLetters();
    if (letters.empty()) return;
    Node* finger = ImgFinger;
    ImgFinger->SetActive(false);
    m_seqFinger = Tw::Sequence(GetNode());
    m_seqFinger.AppendInterval(kFingerWait);
    m_seqFinger.AppendCallback([this, finger] {
        // Places are read when the trace begins, so a shuffle or a spin is followed.
        const auto& shown = Pan::instance ? Pan::instance->GetShownLetters() : std::vector<SelectLetter*>{};
        if (shown.empty()) return;
        finger->SetWorldPosition(shown.front()->GetNode()->WorldPosition());
        finger->Scale = {kFingerUp, kFingerUp};
        finger->SetActive(true);
    });
    m_seqFinger.Append(Tw::ScaleTo(finger, 1.f, kFingerPress).SetEase(Ease::Linear));
    for (size_t i = 1; i < letters.size(); ++i)
        m_seqFinger.Append(Tw::Move(finger, letters[i]->GetNode()->WorldPosition(), kFingerStep).SetEase(Ease::Linear));
    m_seqFinger.Append(Tw::ScaleTo(finger, kFingerUp, kFingerPress).SetEase(Ease::Linear));
    m_seqFinger.AppendCallback([finger] { finger->SetActive(false); });
    m_seqFinger.OnComplete([this] { MoveFinger(); });
}

void GuideLink::StopFinger() {
    CancelInvoke(m_timerFinger);
    m_timerFinger = {};
    m_seqFinger.Kill();
    if (ImgFinger) ImgFinger->SetActive(false);
}

}  // namespace ink
