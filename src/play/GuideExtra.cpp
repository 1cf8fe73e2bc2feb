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
        data->SetGuideFinished(6);
        data->SetExtraShow();
    }
    Extra* extra = PlayManager::instance ? PlayManager::instance->BtExtra : nullptr;
    Node* button = extra ? extra->GetNode() : nullptr;
    if (!button || !button->ActiveInHierarchy()) return;
    // The button being explained, lifted above the shade and ringed.
    m_extraButton = button->Ref();
    m_pHighlight = GuideLook::RingedCopy(button, GetNode(), "HighlightBtExtra", m_seqPulse);
    if (Tips) m_pHighlight->SetSiblingIndex(Tips->GetSiblingIndex());
}

void GuideExtra::Update(float) {
    if (Node* button = m_extraButton.Get(); button && m_pHighlight) GuideLook::PlaceOver(m_pHighlight, button);
}

void GuideExtra::OnClickBtClose() {
    m_seqPulse.Kill();
    GetNode()->SetActive(false);
}

}  // namespace ink
