#include "ui/SaveErrorNotice.h"

#include "platform/Engine.h"
#include "state/DataManager.h"
#include "ui/Widgets.h"
#include "ui/ReadingText.h"

namespace ink {

SaveErrorNotice* SaveErrorNotice::instance = nullptr;

void SaveErrorNotice::Awake() { instance = this; }

void SaveErrorNotice::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool SaveErrorNotice::IsShown() const { return m_pStrip && m_pStrip->ActiveInHierarchy(); }

void SaveErrorNotice::Update(float) {
    const std::string sText = DataManager::instance ? DataManager::instance->SaveErrorText() : std::string();
    if (!m_pStrip || !TextMessage) return;
    if (sText.empty()) {
        m_pStrip->SetActive(false);
        return;
    }
    if (TextMessage->Text && TextMessage->Text->Content != sText) TextMessage->Text->Content = sText;
    m_pStrip->SetActive(true);
}

SaveErrorNotice* SaveErrorNotice::Create(Engine& engine) {
    if (instance) return instance;
    Node* root = engine.CreateNode("SaveErrorNotice");
    root->Persistent = true;
    // Above dialogs and adverts: the one thing the player must not miss.
    root->OverrideSorting = true;
    root->SortingOrder = 1000;
    auto* notice = root->AddBehaviour<SaveErrorNotice>();
    Node* strip = Ui::Panel(root, "Strip", {0, 560}, {680, 120}, Palette::Warning, 24.f);
    Node* text = Ui::Label(strip, "TextMessage", "", {0, 0}, 28, Palette::OnDark, FontId::Bold);
    ReadingText::Attach(text, {620, 110});
    notice->m_pStrip = strip;
    notice->TextMessage = text;
    strip->SetActive(false);
    return notice;
}

}  // namespace ink
