#include "play/LinkLineController.h"

#include <algorithm>

#include "content/TextIds.h"
#include "content/Utf8.h"
#include "platform/Engine.h"
#include "play/Pan.h"
#include "play/PlayManager.h"
#include "play/SelectLetter.h"
#include "play/WordPreview.h"
#include "play/WordRegion.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"
#include "ui/Widgets.h"

namespace ink {

LinkLineController* LinkLineController::instance = nullptr;

void LinkLineController::Awake() {
    instance = this;
    m_listLinkedLetter.reserve(16);
    m_listLinePosition.reserve(17);
}

void LinkLineController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LinkLineController::Update(float) { ShootRay(); }

bool LinkLineController::IsFrozen() const {
    return !m_bCanLink || (PlayManager::instance && PlayManager::instance->IsDialogShowing());
}

bool LinkLineController::TapMode() const { return DataManager::instance && DataManager::instance->IsTapToLink(); }

void LinkLineController::ShootRay() {
    const Input& in = Engine::Get().GetInput();
    // Frozen input sees nothing, not even a release: the link waits for the next press.
    if (IsFrozen()) return;
    // Every event of the frame in order: a quick tap or a fast flick can press, move and
    // release between two frames, and each step must still reach the link.
    const auto& listEvent = in.FrameEvents();
    // Held before the frame's events: a frame that starts with a release was held, one
    // with no press or release is held as the pointer is now.
    bool bHeld = in.PointerHeld();
    for (const PointerEvent& e : listEvent) {
        if (e.Type == PointerEvent::Kind::Move) continue;
        bHeld = e.Type == PointerEvent::Kind::Up;
        break;
    }
    for (const PointerEvent& e : listEvent) {
        const Vec2 p = e.Canvas / kCanvasPerWorld;
        switch (e.Type) {
            case PointerEvent::Kind::Down:
                bHeld = true;
                BeginPress(e.Canvas);
                if (m_bPressIgnored || m_bPressPending) break;
                {
                    const int nBefore = GetLinkedLetterCount();
                    WhenMouseDown(p);
                    if (TapMode() && GetLinkedLetterCount() > nBefore) m_pPressLinked = m_listLinkedLetter.back();
                }
                break;
            case PointerEvent::Kind::Move:
                if (!bHeld || m_bPressIgnored) break;
                if (Vec2::Distance(e.Canvas, m_vPressAt) >= kTapSlop) m_bPressDrag = true;
                if (m_bPressPending) {
                    // Still within a tap's reach: nothing to sample yet.
                    if (!m_bPressDrag) break;
                    m_bPressPending = false;
                    WhenMouseDown(m_vPressAt / kCanvasPerWorld);
                }
                WhenMouseMove(p);
                break;
            case PointerEvent::Kind::Up:
                bHeld = false;
                EndPress(e.Canvas);
                break;
        }
        // A release may have ended the level's input (a right word): the rest waits.
        if (IsFrozen()) return;
    }
    if (listEvent.empty() && in.PointerHeld() && !m_bPressIgnored) {
        const bool bLong = Engine::Get().Time() - m_dPressTime >= kTapTime;
        if (bLong) m_bPressDrag = true;
        if (m_bPressPending && bLong) {
            // Held in place past a tap: a drag that starts here.
            m_bPressPending = false;
            WhenMouseDown(m_vPressAt / kCanvasPerWorld);
        }
        // A still finger keeps sampling: the wheel may turn under it.
        if (!m_bPressPending) CheckRayAttack(in.WorldPosition());
    }
    // A tapped or typed link has no finger on it: its line follows its letters, which a
    // shuffle may move.
    if (m_bStepLink && !in.PointerHeld() && m_listLinePosition.size() == m_listLinkedLetter.size())
        for (size_t k = 0; k < m_listLinkedLetter.size(); ++k)
            m_listLinePosition[k] = m_listLinkedLetter[k]->GetNode()->WorldPosition();
    if (m_listLinePosition.size() >= 2 && Pan::instance) Pan::instance->LinkLine(m_listLinePosition);
    UpdateSubmitButton();
}

void LinkLineController::BeginPress(Vec2 canvas) {
    m_vPressAt = canvas;
    m_dPressTime = Engine::Get().Time();
    m_bPressDrag = false;
    m_bPressPending = false;
    m_pPressLinked = nullptr;
    // The submit button takes its own press; the link does not see it.
    m_bPressIgnored = BtSubmit && BtSubmit->ActiveInHierarchy() && BtSubmit->ContainsCanvasPoint(canvas);
    if (m_bPressIgnored || !TapMode()) return;
    // A press on a free letter links it at once, as a drag does; any other press waits
    // to see whether it is a tap (take back, submit, clear) or the start of a drag.
    HitResult hit = Engine::Get().PointQuery(canvas / kCanvasPerWorld);
    SelectLetter* letter = hit && hit.Tag == SelectLetter::kTag ? hit.Hit->GetBehaviour<SelectLetter>() : nullptr;
    m_bPressPending = !letter || letter->IsLetterLinked();
}

void LinkLineController::EndPress(Vec2 canvas) {
    if (m_bPressIgnored) {
        m_bPressIgnored = false;
        return;
    }
    const bool bTap = TapMode() && !m_bPressDrag && Vec2::Distance(canvas, m_vPressAt) < kTapSlop &&
                      Engine::Get().Time() - m_dPressTime < kTapTime;
    m_bPressPending = false;
    if (!bTap) {
        WhenMouseUp();
        return;
    }
    if (m_pPressLinked) {
        // The tap added its letter: it stays, with no free end after it.
        if (m_listLinePosition.size() > m_listLinkedLetter.size()) m_listLinePosition.pop_back();
        m_bStepLink = true;
        m_pPressLinked = nullptr;
        return;
    }
    HitResult hit = Engine::Get().PointQuery(m_vPressAt / kCanvasPerWorld);
    SelectLetter* letter = hit && hit.Tag == SelectLetter::kTag ? hit.Hit->GetBehaviour<SelectLetter>() : nullptr;
    if (letter) {
        // Only the last letter can be taken back; tapping an earlier one does nothing.
        if (!m_listLinkedLetter.empty() && letter == m_listLinkedLetter.back()) TakeBackLast();
        return;
    }
    Node* preview = WordPreview::instance ? WordPreview::instance->GetNode() : nullptr;
    if (preview && !m_listLinkedLetter.empty() && preview->ContainsCanvasPoint(m_vPressAt)) {
        Submit();
        return;
    }
    ClearLink();
}

bool LinkLineController::LinkTypedLetter(const std::string& sLetter) {
    if (IsFrozen() || !Pan::instance) return false;
    const std::string sUpper = ToUpperLetters(sLetter);
    for (SelectLetter* letter : Pan::instance->GetShownLetters()) {
        if (letter->IsLetterLinked() || letter->GetLetterValue() != sUpper) continue;
        LinkLetter(letter);
        return true;
    }
    if (WordPreview::instance) {
        WordPreview::instance->ShakeRefused(GetLinkedWord().empty() ? sUpper : "");
        WordPreview::instance->ShowNote(Ui::Localized(TextId::NotOnWheel, "Not on the wheel"));
    }
    return false;
}

void LinkLineController::LinkLetter(SelectLetter* letter) {
    if (!letter || letter->IsLetterLinked()) return;
    // A free end left by an earlier press goes: the line ends on the last letter.
    if (m_listLinePosition.size() > m_listLinkedLetter.size()) m_listLinePosition.pop_back();
    letter->SetLetterLinked(true);
    m_listLinePosition.push_back(letter->GetNode()->WorldPosition());
    m_listLinkedLetter.push_back(letter);
    m_bStepLink = true;
    ShowWordPreview();
    UpdateSubmitButton();
}

bool LinkLineController::TakeBackLast() {
    if (IsFrozen() || m_listLinkedLetter.empty()) return false;
    const size_t k = m_listLinkedLetter.size();
    m_listLinkedLetter.back()->SetLetterLinked(false);
    m_listLinkedLetter.pop_back();
    if (m_listLinePosition.size() >= k) m_listLinePosition.erase(m_listLinePosition.begin() + (k - 1));
    if (m_listLinkedLetter.empty()) {
        ClearLink();
        return true;
    }
    ShowWordPreview();
    // Redrawn from what is left: segments past the last point are hidden, even below two.
    if (Pan::instance) Pan::instance->LinkLine(m_listLinePosition);
    UpdateSubmitButton();
    return true;
}

void LinkLineController::Submit() {
    if (IsFrozen()) return;
    WhenMouseUp();
}

void LinkLineController::ClearLink() {
    if (m_listLinkedLetter.empty() && m_listLinePosition.empty()) return;
    m_listLinkedLetter.clear();
    m_listLinePosition.clear();
    m_bStepLink = false;
    if (Pan::instance) Pan::instance->CancleLink();
    if (WordPreview::instance) WordPreview::instance->HideWord(false, false);
    UpdateSubmitButton();
}

void LinkLineController::UpdateSubmitButton() {
    if (!BtSubmit) return;
    const bool bShow = m_bStepLink && !m_listLinkedLetter.empty() && !m_bPressDrag && !IsFrozen();
    if (bShow != BtSubmit->ActiveSelf()) BtSubmit->SetActive(bShow);
    if (!bShow || !WordPreview::instance) return;
    // Just right of the preview, whose width follows the word.
    const float fHalf = WordPreview::instance->GetNode()->Size.x / 2;
    BtSubmit->Position = {fHalf + 16 + BtSubmit->Size.x / 2, 0};
}

void LinkLineController::CheckRayAttack(Vec2 p) {
    Engine& e = Engine::Get();
    UpdateLinePosition(p);

    HitResult hit = e.PointQuery(p);
    if (!hit || hit.Tag != SelectLetter::kTag) return;
    auto* letter = hit.Hit->GetBehaviour<SelectLetter>();
    if (!letter) return;
    if (letter->IsLetterLinked()) {
        CancleALetter(letter);
        return;
    }
    letter->SetLetterLinked(true);
    UpdateLinePosition(hit.Hit->WorldPosition());
    m_listLinkedLetter.push_back(letter);
    ShowWordPreview();
}

void LinkLineController::UpdateLinePosition(Vec2 wordPos) {
    if (m_listLinePosition.size() == m_listLinkedLetter.size())
        m_listLinePosition.push_back(wordPos);
    else
        m_listLinePosition.back() = wordPos;
}

void LinkLineController::CancleALetter(SelectLetter* letter) {
    size_t k = m_listLinkedLetter.size();
    if (k <= 1 || m_listLinkedLetter[k - 2] != letter) return;
    m_listLinkedLetter.back()->SetLetterLinked(false);
    m_listLinkedLetter.pop_back();
    // Point k-1 is the taken-back letter's centre; the free end after it stays last.
    if (m_listLinePosition.size() >= k) m_listLinePosition.erase(m_listLinePosition.begin() + (k - 1));
    ShowWordPreview();
}

std::string LinkLineController::GetLinkedWord() const {
    std::string s;
    for (SelectLetter* letter : m_listLinkedLetter) s += letter->GetLetterValue();
    return s;
}

void LinkLineController::ShowWordPreview() {
    if (WordPreview::instance) WordPreview::instance->ShowWord(GetLinkedWord());
    if (AudioManager::instance) AudioManager::instance->PlayLetterEffect(GetLinkedLetterCount());
}

void LinkLineController::WhenMouseUp() {
    std::string sWord = GetLinkedWord();
    if (WordRegion::instance)
        WordRegion::instance->CheckWord(sWord);
    else if (WordPreview::instance)
        WordPreview::instance->HideWord(false, false);
    m_listLinkedLetter.clear();
    m_listLinePosition.clear();
    m_bStepLink = false;
    if (Pan::instance) Pan::instance->CancleLink();
    UpdateSubmitButton();
}

}  // namespace ink
