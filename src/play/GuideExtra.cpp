/*
 * Runs the extra-word lesson: Start places the bubble and makes a ringed copy of the extra-word
 * button, Update keeps that copy on the real button, and closing stops the pulse and hides the
 * overlay.
 */
#include "play/GuideExtra.h"

#include "platform/Engine.h"
#include "play/Extra.h"
#include "play/GuideLook.h"
#include "play/PlayManager.h"
#include "state/DataManager.h"

namespace ink {

GuideExtra* GuideExtra::instance = nullptr;

void GuideExtra::Awake() { instance = this; }

void GuideExtra::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GuideExtra::Start() {
    if (DataManager* data = DataManager::instance) {
        // Recorded on opening, so leaving before the close button is pressed still counts.
        data->SetGuideFinished(6);
        data->SetExtraShow();
    }
    if (Tips) Tips->SetActive(true);
    Extra* extra = PlayManager::instance ? PlayManager::instance->BtExtra : nullptr;
    Node* button = extra ? extra->GetNode() : nullptr;
    // With no visible button the bubble goes to a fixed place, and Update does nothing because no
    // highlight was made.
    if (!button || !button->ActiveInHierarchy()) {
        if (Tips) GuideLook::PlaceBeside(Tips, {0, -260}, false);
        return;
    }
    if (Tips) GuideLook::PlaceBeside(Tips, button->CanvasPosition());
    // The button being explained, lifted above the shade and ringed.
    m_extraButton = button->Ref();
    m_pHighlight = GuideLook::RingedCopy(button, GetNode(), "HighlightBtExtra", m_seqPulse);
    // Taking the bubble's index puts the copy just below it.
    if (Tips) m_pHighlight->SetSiblingIndex(Tips->GetSiblingIndex());
}

void GuideExtra::Update(float) {
    Node* button = m_extraButton.Get();
    if (!button || !m_pHighlight) return;
    GuideLook::PlaceOver(m_pHighlight, button);
    GuideLook::RefreshLook(m_pHighlight->Child("Look"), button);
}

void GuideExtra::OnClickBtClose() {
    m_seqPulse.Kill();
    GetNode()->SetActive(false);
}

}  // namespace ink
