#include "play/LinkLineController.h"

#include <algorithm>

#include "platform/Engine.h"
#include "play/Pan.h"
#include "play/PlayManager.h"
#include "play/SelectLetter.h"
#include "play/WordPreview.h"
#include "play/WordRegion.h"
#include "state/AudioManager.h"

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
                WhenMouseDown(p);
                break;
            case PointerEvent::Kind::Move:
                if (bHeld) WhenMouseMove(p);
                break;
            case PointerEvent::Kind::Up:
                bHeld = false;
                WhenMouseUp();
                break;
        }
        // A release may have ended the level's input (a right word): the rest waits.
        if (IsFrozen()) return;
    }
    // A still finger keeps sampling: the wheel may turn under it.
    if (listEvent.empty() && in.PointerHeld()) CheckRayAttack(in.WorldPosition());
    if (m_listLinePosition.size() >= 2 && Pan::instance) Pan::instance->LinkLine(m_listLinePosition);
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
    if (Pan::instance) Pan::instance->CancleLink();
}

}  // namespace ink
