/*
 * Builds the loading screen as a tree of nodes and wires it to the StartManager on the root. The
 * manager is given the background, the bar's fill, the percentage label and the network dialog,
 * and from its Start on it drives them through those pointers. BuildLogo does not depend on the
 * manager, so another scene can call it as well.
 */
#include "frontend/StartScene.h"

#include "content/TextIds.h"
#include "frontend/StartManager.h"
#include "platform/Engine.h"
#include "platform/Os.h"
#include "state/FitLanguageItem.h"
#include "ui/NetworkDialog.h"
#include "ui/Widgets.h"

namespace ink {

Node* BuildLogo(Node* parent, const char* sName) {
    Node* root = Engine::Get().CreateNode(sName, parent);
    Node* logo = root->AddChild("Multi_Logo");
    logo->Size = {540, 210};
    logo->SetImage("logo:en");
    Node* title = Ui::Label(logo, "TextLogo", "Inkling", {0, 14}, 112, Palette::OnDark);
    title->Text->Outline = Color::Hex(0x173A8A);
    Node* ribbon = root->AddChild("ImgTagline");
    ribbon->Position = {0, -128};
    ribbon->Size = {480, 86};
    ribbon->SetImage("title:en");
    Node* tag = Ui::Label(ribbon, "TextTagline", "Finish the quote", {0, 8}, 32, Palette::OnDark);
    tag->Text->Outline = Color::Hex(0x173A8A);
    tag->AddBehaviour<FitLanguageItem>(TextId::Tagline);
    // Returns the badge, not root; a caller that wants to move badge and tagline together has to
    // move the badge's parent.
    return logo;
}

void BuildStartScene(Engine& e, std::function<Node*()> dataManagerTemplate) {
    Node* root = e.CreateNode("StartScene");
    root->Size = {kCanvasWidth, kCanvasHeight};
    auto* manager = root->AddBehaviour<StartManager>();
    manager->DataManagerTemplate = std::move(dataManagerTemplate);

    Node* bg = e.CreateNode("ImgBg", root);
    bg->Size = {kCanvasWidth * 1.25f, kCanvasHeight * 1.25f};
    bg->SetImage("bg:1");
    manager->ImgBg = bg;

    BuildLogo(root, "Logo");
    // Found by the name passed to BuildLogo just above, so the two strings must stay equal.
    root->Child("Logo")->Position = {0, 250};

    // The bar sits on a dark card low on the screen, where a thumb would rest.
    Node* card = Ui::Panel(root, "LoadingCard", {0, -430}, {580, 170}, Palette::Night.WithAlpha(0.78f), 40);
    Node* label = Ui::Label(card, "TextLoading", "Loading...", {-150, 38}, 34, Palette::OnDark);
    label->AddBehaviour<FitLanguageItem>(TextId::Loading);
    Node* percent = Ui::Label(card, "TextPercent", "0%", {196, 38}, 34, Palette::GoldText);
    Node* track = card->AddChild("ImgTrack");
    track->Position = {0, -30};
    track->Size = {500, 44};
    track->SetImage("bar", Color::Hex(0x0F172A));
    Node* fill = track->AddChild("ImgLoading");
    // Four units smaller than the track on each side, which leaves a dark rim around the gold.
    fill->Size = {492, 36};
    fill->SetImage("bar", Palette::Gold).Fill = 0.f;
    manager->ImgLoading = fill;
    manager->TextPercent = percent;

    Ui::Label(root, "TextVersion", "v" + Os::AppVersion(), {0, -600}, 24, Palette::OnDark.WithAlpha(0.8f), FontId::Regular);

    Node* dialogs = e.CreateNode("DialogNode", root);
    manager->m_dialogNetwork = BuildNetworkDialog(dialogs);
    // Looks the manager up when called instead of capturing it: its OnDestroy clears instance, so
    // a late callback does nothing.
    manager->m_dialogNetwork->WhenOnline = [] {
        if (StartManager::instance) StartManager::instance->Loading();
    };
}

}  // namespace ink
