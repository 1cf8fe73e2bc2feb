/*
 * Assembles two reward pop-ups node by node, hands their behaviours pointers to the nodes they
 * will change, and wires the buttons to the click handlers. Shared helpers supply the sorted root
 * and the rays, so both dialogs look alike. Amounts start at 0 and some labels start empty,
 * because each dialog's Show writes them when it opens. The roots are switched off at the end, and
 * the returned behaviour is what callers later use to open the dialog.
 */
#include "frontend/RewardBuilder.h"

#include "content/TextIds.h"
#include "frontend/RewardDialog.h"
#include "frontend/RewardVideoDialog.h"
#include "platform/Engine.h"
#include "play/CoinFlyObject.h"
#include "state/LanguageManager.h"
#include "ui/ButtonEffect.h"
#include "ui/ReadingText.h"
#include "ui/Widgets.h"

namespace ink {

namespace {
constexpr int kRewardLayer = 80;  // above the scene's own panels and the head bar

// The root sorts by its own order, so the dialog reaches the reward layer whatever parent it hangs
// under.
Node* DialogRoot(Node* parent, const char* sName) {
    Node* root = Engine::Get().CreateNode(sName, parent);
    root->OverrideSorting = true;
    root->SortingOrder = kRewardLayer;
    return root;
}

// A reward tile: a round plate with the goods' picture and its amount on a pill below.
Node* Tile(Node* parent, const char* sName, Vec2 pos, Color plate, const char* sPicture, const char* sGlyph) {
    Node* tile = Ui::Panel(parent, sName, pos, {150, 150}, plate, 75);
    tile->SetImage("circle", plate);
    Node* ring = tile->AddChild("Ring");
    ring->Size = tile->Size;
    ring->SetImage("ring:6", Palette::Gold);
    // A picture wins over a glyph, so sGlyph may be null only when sPicture is given. Either way
    // the child is called Icon.
    if (sPicture) {
        Node* pic = tile->AddChild("Icon");
        pic->Size = {104, 104};
        pic->SetImage(sPicture);
    } else {
        Ui::Label(tile, "Icon", sGlyph, {0, 4}, 76, Palette::OnDark, FontId::Regular);
    }
    // RewardDialog::SetTileAmount finds RewardBg and TextReward by name; rename one here alone and
    // the amount stays at 0. The pill is centred 92 below the tile's centre and is 54 high, so it
    // spans -65 to -119 and overlaps the plate's lower edge at -75.
    Node* bg = Ui::Panel(tile, "RewardBg", {0, -92}, {130, 54}, Palette::Night, 27);
    Ui::Label(bg, "TextReward", "0", {0, 0}, 34, Palette::GoldText);
    return tile;
}

// Rays behind the rewards: thin gold bars through one centre, turned as one.
Node* Light(Node* parent, Vec2 pos) {
    Node* light = Engine::Get().CreateNode("ImgLight", parent);
    light->Position = pos;
    light->Size = {460, 460};
    Node* glow = light->AddChild("Glow");
    glow->Size = {300, 300};
    glow->SetImage("circle", Palette::Gold.WithAlpha(0.18f));
    // Six bars at 30 degree steps fill half a turn, and a bar looks the same after 180 degrees, so
    // the whole group repeats every 180 / 6 = 30 degrees. RewardDialog::kLightStep depends on
    // this: change the number of bars and that step has to change too.
    for (int k = 0; k < 6; ++k) {
        Node* ray = light->AddChild("Ray" + std::to_string(k));
        ray->Size = {460, 46};
        ray->Rotation = 30.f * k;
        ray->SetImage("bar", Palette::Gold.WithAlpha(0.28f));
    }
    return light;
}
}  // namespace

RewardDialog* BuildRewardDialog(Node* parent) {
    Node* root = DialogRoot(parent, "RewardDialog");
    auto* dlg = root->AddBehaviour<RewardDialog>();
    Node* box = dlg->BuildFrame({580, 660}, {0, 20});
    box->SetImage("gradv-rbox:36:FFFFFF:FFF8E7");

    Node* ribbon = Ui::Panel(box, "TitleBg", {0, 300}, {420, 96}, Palette::Primary, 48);
    dlg->Multi_Title = Ui::Label(ribbon, "Multi_Title", Ui::Localized(TextId::Reward, "Reward"), {0, 0}, 48, Palette::OnDark);

    // Added before the tiles so that the rays draw behind them, and kept in a field because
    // RewardDialog::Update turns it.
    dlg->ImgLight = Light(box, {0, 70});

    dlg->CoinAndAd = box->AddChild("CoinAndAd");
    Node* pill = Ui::Panel(dlg->CoinAndAd, "GoldBg", {0, 210}, {240, 70}, Palette::Night, 35);
    Node* coin = pill->AddChild("ImgGold");
    coin->Position = {-84, 0};
    coin->Size = {60, 60};
    coin->SetImage("coin");
    // The small coin on the pill marks where the flying coins land; FlyCoin reads its world
    // position at the start of the flight.
    dlg->FlyEnd = coin;
    dlg->TextGold = Ui::Label(pill, "TextGold", "0", {20, 0}, 38, Palette::GoldText);
    dlg->ImgCoin = Tile(dlg->CoinAndAd, "ImgCoin", {0, 70}, Palette::Night, "coin", nullptr);

    dlg->Props = box->AddChild("Props");
    dlg->ImgHint = Tile(dlg->Props, "ImgHint", {-100, -110}, Palette::Warning, nullptr, "?");
    dlg->ImgMagic = Tile(dlg->Props, "ImgMagic", {100, -110}, Palette::Video, nullptr, "\u2726");

    dlg->BtClose = Ui::Button(box, "BtClose", {0, -262}, {300, 96}, Palette::Success, Ui::Localized(TextId::Ok, "OK"),
                              [dlg] { dlg->OnClickBtClose(); });
    dlg->Multi_OK = dlg->BtClose->Child("Text");
    ButtonEffect::Attach(dlg->BtClose);

    // Coins pass over the box on their way to the counter.
    dlg->CoinFly = BuildCoinFly(root, {0, 0});
    dlg->CoinFly->GetNode()->SortingOrder = kRewardLayer + 5;
    // Groups and tiles start switched off, so an opening shows just those that its goods list
    // turns on.
    dlg->HideAllItems();
    root->SetActive(false);
    return dlg;
}

RewardVideoDialog* BuildRewardVideoDialog(Node* parent) {
    Node* root = DialogRoot(parent, "RewardVideoDialog");
    auto* dlg = root->AddBehaviour<RewardVideoDialog>();
    Node* box = dlg->BuildFrame({580, 620}, {0, 0});
    box->SetImage("gradv-rbox:36:FFFFFF:FFF8E7");

    Node* ribbon = Ui::Panel(box, "TitleBg", {0, 280}, {420, 96}, Palette::Video, 48);
    Ui::Label(ribbon, "Multi_Title", Ui::Localized(TextId::Reward, "Reward"), {0, 0}, 48, Palette::OnDark);

    Light(box, {0, 110})->Name = "ImgGlow";
    Node* coin = box->AddChild("ImgCoin");
    coin->Position = {0, 120};
    coin->Size = {150, 150};
    coin->SetImage("coin");
    Node* pill = Ui::Panel(box, "CountBg", {0, 10}, {200, 64}, Palette::Night, 32);
    dlg->TextCount = Ui::Label(pill, "TextCount", "0", {0, 0}, 40, Palette::GoldText);

    // The text area is 76 high around -61, so it spans -23 to -99. The count pill ends at 10 - 32
    // = -22 and the watch button begins at -150 + 50 = -100, which leaves one unit free on each
    // side; moving either neighbour means resizing this area.
    dlg->Multi_Explain = Ui::Label(box, "Multi_Explain", Ui::Localized(TextId::VideoExplain, "Watch a short video to get coins"),
                                   {0, -61}, 30, Palette::InkSoft, FontId::Regular);
    // All the room between the count and the button: two lines in the longer languages.
    ReadingText::Attach(dlg->Multi_Explain, {500, 76});

    // The label is left empty because RewardVideoDialog::Show picks its wording for a plain or a
    // double offer; the same goes for BtNo.
    dlg->BtWatch = Ui::Button(box, "BtWatch", {0, -150}, {400, 100}, Palette::Video, "",
                              [dlg] { dlg->OnClickBtWatch(); });
    dlg->Multi_Watch = dlg->BtWatch->Child("Text");
    Ui::Label(dlg->BtWatch, "Play", "\u25B6", {-160, 0}, 40, Palette::OnDark, FontId::Regular);
    ButtonEffect::Attach(dlg->BtWatch);
    dlg->BtNo = Ui::Button(box, "BtNo", {0, -258}, {320, 88}, Palette::Neutral, "", [dlg] { dlg->OnClickBtNo(); }, 36);
    dlg->Multi_No = dlg->BtNo->Child("Text");
    ButtonEffect::Attach(dlg->BtNo);
    dlg->BtClose = Ui::IconButton(box, "BtClose", {250, 270}, 88, Palette::Danger, "\u2715",
                                  [dlg] { dlg->OnClickBtClose(); });
    ButtonEffect::Attach(dlg->BtClose);

    root->SetActive(false);
    return dlg;
}

}  // namespace ink
