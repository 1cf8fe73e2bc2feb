#include "ui/LoadingDialog.h"

#include <cmath>

#include "platform/Engine.h"
#include "ui/Widgets.h"

namespace ink {

void LoadingDialog::Show() {
    // While it waits, the keys reach nothing beneath it.
    Ui::KeyScope(GetNode(), {});
    GetNode()->SetActive(true);
}

void LoadingDialog::Hide() { GetNode()->SetActive(false); }

void LoadingDialog::Update(float dt) {
    if (!ImgLoad) return;
    // Clockwise is negative: node rotation counts counter-clockwise.
    ImgLoad->Rotation = std::fmod(ImgLoad->Rotation - kDegreesPerSecond * dt, 360.f);
}

LoadingDialog* BuildLoadingDialog(Node* parent) {
    Node* root = Engine::Get().CreateNode("LoadingDialog", parent);
    Ui::Shade(root, "Shade");
    Node* disc = Ui::Panel(root, "Box", {0, 0}, {180, 180}, Palette::Night, 44);
    disc->RaycastTarget = true;
    Node* img = disc->AddChild("ImgLoad");
    img->Size = {110, 110};
    img->SetImage("ring:14", Palette::Gold);
    // A bright notch on the ring shows that it turns.
    Node* notch = img->AddChild("Notch");
    notch->Position = {0, 48};
    notch->Size = {22, 22};
    notch->SetImage("circle", Palette::OnDark);
    auto* dialog = root->AddBehaviour<LoadingDialog>();
    dialog->ImgLoad = img;
    root->SetActive(false);
    return dialog;
}

}  // namespace ink
