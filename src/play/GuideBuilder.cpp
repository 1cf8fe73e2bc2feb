#include "play/GuideBuilder.h"

#include "content/TextIds.h"
#include "platform/Engine.h"
#include "services/SdkManager.h"
#include "platform/Os.h"
#include "play/GuideExtra.h"
#include "play/GuideLink.h"
#include "play/GuideLook.h"
#include "play/GuideProps.h"
#include "play/GuideRate.h"
#include "play/GuideSwitch.h"
#include "state/LanguageManager.h"
#include "ui/Palette.h"
#include "ui/Widgets.h"

namespace ink {

namespace {

std::string GuideText(int nId) { return LanguageManager::instance ? LanguageManager::instance->GetTextById(nId) : std::string(); }

// Overlays cover the canvas; only the ones that dim with their own shade block presses.
Node* OverlayRoot(Node* parent, const std::string& sName) {
    Node* root = Engine::Get().CreateNode(sName, parent);
    root->Size = {kCanvasWidth, kCanvasHeight};
    root->SetActive(false);
    return root;
}

// A tip for the link lesson: the instruction and, below it, the word to spell.
Node* WordTip(Node* parent, const std::string& sName, int nText) {
    Node* tip = GuideLook::Bubble(parent, sName, {0, 540}, {670, 180}, GuideText(nText), 28);
    tip->Child("TextTips")->Position = {0, 42};
    Ui::Label(tip, "TextWord", "", {0, -48}, 56, Palette::Ink);
    return tip;
}

}  // namespace

// The package identifier is read at run time, so an app built under another identifier leads to
// its own page.
std::string DefaultStoreUrl() { return "https://play.google.com/store/apps/details?id=" + Os::PackageIdentifier(); }

GuideLink* BuildGuideLink(Node* parent) {
    // No shade and no hit area of its own: the player links under this overlay.
    Node* root = OverlayRoot(parent, "GuideLink");
    Node* first = WordTip(root, "FirstTips", TextId::GuideLinkDrag);
    Node* second = WordTip(root, "SecondTips", TextId::GuideLinkNext);
    Node* finger = GuideLook::Finger(root);
    auto* guide = root->AddBehaviour<GuideLink>();
    guide->FirstTips = first;
    guide->SecondTips = second;
    guide->ImgFinger = finger;
    // The player links under this lesson: typing, Backspace, Enter and Escape stay the
    // level's, while the ring has nothing to reach (the head bar is hidden, the rest is
    // under the board's shade).
    root->KeyScope.emplace();
    root->KeyScope->WantsText = true;
    root->KeyScope->OnKey = [ref = root->Ref()](const KeyEvent& e) {
        for (Node* p = ref.Get() ? ref.Get()->Parent() : nullptr; p; p = p->Parent())
            if (p->KeyScope && p->KeyScope->OnKey) {
                auto onKey = p->KeyScope->OnKey;
                return onKey(e);
            }
        return false;
    };
    first->SetActive(false);
    second->SetActive(false);
    finger->SetActive(false);
    return guide;
}

GuideProps* BuildGuideProps(Node* parent) {
    Node* root = OverlayRoot(parent, "GuideProps");
    Node* bg = Ui::Shade(root, "ImgBg");
    Node* tips = Engine::Get().CreateNode("Tips", root);
    // Placed beside their buttons when they open.
    Node* hintShuffle = GuideLook::Bubble(tips, "HintAndShuffle", {0, 0}, {440, 330}, GuideText(TextId::GuideHintShuffle), 32);
    Node* magic = GuideLook::Bubble(tips, "Magic", {0, 0}, {440, 330}, GuideText(TextId::GuideMagic), 32);
    for (Node* tip : {hintShuffle, magic}) {
        tip->Child("TextTips")->Position = {0, 50};
        GuideLook::AddTail(tip);
    }
    auto* guide = root->AddBehaviour<GuideProps>();
    Ui::Button(tips, "BtClose", {0, -95}, {240, 88}, Palette::Primary, GuideText(TextId::Ok), [guide] { guide->OnClickBtClose(); });
    GuideLook::LessonKeys(root, [tips] { return tips->Child("BtClose"); });
    guide->ImgBg = bg;
    guide->Tips = tips;
    guide->HintAndShuffle = hintShuffle;
    guide->Magic = magic;
    return guide;
}

GuideSwitch* BuildGuideSwitch(Node* parent) {
    Node* root = OverlayRoot(parent, "GuideSwitch");
    Node* bg = Engine::Get().CreateNode("ImgBg", root);
    bg->Size = {kCanvasWidth * 1.5f, kCanvasHeight * 1.5f};
    bg->SetImage("", Color::Black().WithAlpha(0.f));
    Node* first = GuideLook::Bubble(root, "FirstTip", {0, -12}, {660, 110}, GuideText(TextId::GuideSwitchTap), 32);
    Node* second = GuideLook::Bubble(root, "SecondTip", {0, 515}, {660, 210}, GuideText(TextId::GuideSwitchWheel), 32);
    second->Child("TextTips")->Position = {0, 45};
    auto* guide = root->AddBehaviour<GuideSwitch>();
    Ui::Button(second, "BtClose", {0, -52}, {220, 88}, Palette::Primary, GuideText(TextId::Ok), [guide] { guide->OnClickBtClose(); });
    Node* finger = GuideLook::Finger(root);
    GuideLook::LessonKeys(root, [guide] { return guide->KeyTarget(); });
    guide->ImgBg = bg;
    guide->FirstTip = first;
    guide->SecondTip = second;
    guide->ImgFinger = finger;
    second->SetActive(false);
    finger->SetActive(false);
    return guide;
}

GuideExtra* BuildGuideExtra(Node* parent) {
    Node* root = OverlayRoot(parent, "GuideExtra");
    // It opens as the first extra word's letters fly to the button: over them.
    root->OverrideSorting = true;
    root->SortingOrder = 21;
    Ui::Shade(root, "ImgBg");
    // Placed beside the extra-word button when it opens.
    Node* tips = GuideLook::Bubble(root, "Tips", {0, 0}, {440, 380}, GuideText(TextId::GuideExtra), 32);
    tips->Child("TextTips")->Position = {0, 14};
    Ui::Label(tips, "TextTitle", GuideText(TextId::ExtraWords), {0, 140}, 40, Palette::Ink);
    GuideLook::AddTail(tips);
    auto* guide = root->AddBehaviour<GuideExtra>();
    Ui::Button(tips, "BtClose", {0, -120}, {240, 88}, Palette::Primary, GuideText(TextId::Ok), [guide] { guide->OnClickBtClose(); });
    GuideLook::LessonKeys(root, [tips] { return tips->Child("BtClose"); });
    guide->Tips = tips;
    tips->SetActive(false);  // until it knows where the button is
    root->SetActive(true);
    return guide;
}

GuideRate* BuildGuideRate(Node* parent) {
    Node* root = OverlayRoot(parent, "GuideRate");
    Ui::Shade(root, "ImgBg");
    Node* box = GuideLook::Bubble(root, "BackImage", {0, 80}, {600, 520}, GuideText(TextId::GuideRate), 34);
    box->RaycastTarget = true;
    box->Child("TextTips")->Position = {0, 110};
    Ui::Label(box, "TextTitle", GuideText(TextId::RateUs), {0, 205}, 48, Palette::Ink);
    auto* guide = root->AddBehaviour<GuideRate>();
    for (int i = 0; i < 5; ++i) {
        const int count = i + 1;
        Node* star = Engine::Get().CreateNode("Star" + std::to_string(count), box);
        star->Position = {(i - 2) * 104.f, -20};
        star->Size = {Ui::kMinTouch, Ui::kMinTouch};
        star->Button.emplace();
        star->Button->OnClick = [guide, count] { guide->OnStarButtonClick(count); };
        guide->StarImages[i] = star;
    }
    Ui::Button(box, "BtRate", {0, -170}, {320, 96}, Palette::Primary, GuideText(TextId::RateUs), [guide] { guide->OnRateButtonClick(); });
    Ui::IconButton(box, "BtClose", {245, 205}, 88, Palette::Neutral, "\xE2\x9C\x95", [guide] { guide->OnCloseButtonClick(); });
    GuideLook::LessonKeys(root, [box] { return box->Child("BtRate"); });
    guide->StoreUrl = DefaultStoreUrl();
    guide->SupportEmail = SdkManager::instance().SupportEmail();
    // Activated last so the stars it lights on opening are already in place.
    root->SetActive(true);
    return guide;
}

}  // namespace ink
