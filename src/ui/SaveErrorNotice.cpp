/*
 * Polls the data manager for a save failure and shows a strip naming its cause for as long as the
 * failure lasts. Create builds the node, strip and label once, and Update does the rest, so no
 * other code has to report a failure or a recovery here. Hiding switches off the strip alone and
 * leaves the notice's own node active.
 */
#include "ui/SaveErrorNotice.h"

#include "content/TextIds.h"
#include "platform/Engine.h"
#include "state/DataManager.h"
#include "ui/Widgets.h"
#include "ui/ReadingText.h"

namespace ink {

SaveErrorNotice* SaveErrorNotice::instance = nullptr;

void SaveErrorNotice::Awake() { instance = this; }

void SaveErrorNotice::OnDestroy() {
    // A newer notice may have taken the pointer in its Awake, and then it must stay.
    if (instance == this) instance = nullptr;
}

bool SaveErrorNotice::IsShown() const { return m_pStrip && m_pStrip->ActiveInHierarchy(); }

namespace {

// The whole sentence for a cause, in the language in play.
std::string Telling(DataManager::SaveFault fault) {
    using Fault = DataManager::SaveFault;
    switch (fault) {
    case Fault::DiskFull: return Ui::Localized(TextId::SaveFailedDiskFull, "Progress can't be saved: the disk is full.");
    case Fault::ReadOnly:
        return Ui::Localized(TextId::SaveFailedReadOnly, "Progress can't be saved: the data folder is read-only.");
    case Fault::CannotOpen:
        return Ui::Localized(TextId::SaveFailedCannotOpen, "Progress can't be saved: the data folder cannot be opened.");
    case Fault::CannotWrite: break;
    }
    // CannotWrite ends here, and so would a value with no case above.
    return Ui::Localized(TextId::SaveFailedCannotWrite, "Progress can't be saved: the data folder cannot be written.");
}

}  // namespace

void SaveErrorNotice::Update(float) {
    // Create attaches the behaviour before it fills in these two.
    if (!m_pStrip || !TextMessage) return;
    const std::optional<DataManager::SaveFault> fault =
        DataManager::instance ? DataManager::instance->SaveFailure() : std::nullopt;
    if (!fault) {
        m_pStrip->SetActive(false);
        return;
    }
    // Looked up every frame: the language may change while the strip is up.
    const std::string sText = Telling(*fault);
    // Written on a difference alone; ReadingText then sees new words and fits them again.
    if (TextMessage->Text && TextMessage->Text->Content != sText) TextMessage->Text->Content = sText;
    m_pStrip->SetActive(true);
}

SaveErrorNotice* SaveErrorNotice::Create(Engine& engine) {
    // A second call gives back the first notice and builds nothing.
    if (instance) return instance;
    Node* root = engine.CreateNode("SaveErrorNotice");
    root->Persistent = true;
    // Above dialogs and adverts: the one thing the player must not miss.
    root->OverrideSorting = true;
    root->SortingOrder = 1000;
    auto* notice = root->AddBehaviour<SaveErrorNotice>();
    Node* strip = Ui::Panel(root, "Strip", {0, 560}, {680, 120}, Palette::Warning, 24.f);
    Node* text = Ui::Label(strip, "TextMessage", "", {0, 0}, 28, Palette::OnDark, FontId::Bold);
    // Leaves 30 units free at the left and right of the strip and 5 above and below.
    ReadingText::Attach(text, {620, 110});
    notice->m_pStrip = strip;
    notice->TextMessage = text;
    strip->SetActive(false);
    return notice;
}

}  // namespace ink
