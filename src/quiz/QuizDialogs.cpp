/*
 * Assembles the pause, fail and end-of-run panels out of shared pieces: a frame with shade and
 * shadow, a title band and a button with its press effect. Each builder creates a root node, adds
 * the dialog behaviour to it, stores in the dialog the nodes it needs later, and connects the
 * buttons to the dialog's click methods. The root is switched off last, so a panel stays out of
 * sight until its dialog shows it.
 */
#include "quiz/QuizDialogs.h"

#include "content/TextIds.h"
#include "play/CoinFlyObject.h"
#include "platform/Engine.h"
#include "quiz/QuizAccountDialog.h"
#include "quiz/QuizFailDialog.h"
#include "quiz/QuizPauseDialog.h"
#include "state/FitLanguageItem.h"
#include "ui/ButtonEffect.h"
#include "ui/ReadingText.h"
#include "ui/Widgets.h"

namespace ink {

namespace {
// Returns the box, to which callers attach the panel's contents; positions given there are
// relative to the box, not to the root. The shade is added first, then the shadow, then the box,
// so that each lies over the one before.
Node* Frame(Node* root, Vec2 size, Vec2 pos = {0, 0}) {
    root->Group.emplace();
    Ui::Shade(root, "Shade");
    Node* shadow = root->AddChild("ImgShadow");
    shadow->Position = pos + Vec2{0, -12};
    // The shadow is 20 wider than the box on each side. Moved down by 12, it shows 32 below the
    // box but only 8 above it.
    shadow->Size = size + Vec2{40, 40};
    shadow->SetImage("shadow:22");
    Node* box = Ui::Panel(root, "BackImage", pos, size, Palette::Card, 36);
    // The box takes touches itself, so a tap between its buttons does not fall through to what
    // lies behind.
    box->RaycastTarget = true;
    return box;
}

// For a band flush with the top of the box, y is half the box height less 60, half of the band's
// own height: 520 / 2 - 60 = 200 for the pause panel, 900 / 2 - 60 = 390 for the end of the run.
Node* TitleBand(Node* box, float y, float w, const char* sText, Color tint, int nTextId = 0) {
    Node* band = Ui::Panel(box, "TitleBand", {0, y}, {w, 120}, tint, 36);
    Node* t = Ui::Label(band, "TextTitle", sText, {0, 0}, 48, Palette::OnDark);
    // With the default id 0 the title keeps sText as it is; otherwise the label also gets a
    // FitLanguageItem with that text id.
    if (nTextId) t->AddBehaviour<FitLanguageItem>(nTextId);
    return t;
}

Node* Btn(Node* box, const char* sName, Vec2 pos, Vec2 size, Color tint, const std::string& sLabel,
          std::function<void()> fn, float fFont = 40.f) {
    Node* bt = Ui::Button(box, sName, pos, size, tint, sLabel, std::move(fn), fFont);
    ButtonEffect::Attach(bt);
    return bt;
}
}  // namespace

// The dialog keeps no handles to these nodes, as its buttons only call back into it.
QuizPauseDialog* BuildQuizPauseDialog(Node* parent) {
    Node* root = Engine::Get().CreateNode("m_dialogPause", parent);
    auto* dlg = root->AddBehaviour<QuizPauseDialog>();
    Node* box = Frame(root, {560, 520});
    TitleBand(box, 200, 560, "Paused", Palette::Primary, TextId::QuizPaused);
    Node* explain = Ui::Label(box, "TextExplain", Ui::Localized(TextId::QuizClockWaits, "The clock waits for you."), {0, 80},
                              32, Palette::InkSoft, FontId::Regular);
    ReadingText::Attach(explain, {500, 110});
    Btn(box, "BtResume", {0, -30}, {400, 110}, Palette::Success,
        "\u25B6  " + Ui::Localized(TextId::QuizResume, "Resume"), [dlg] { dlg->OnClickBtResume(); });
    Btn(
        box, "BtReturn", {0, -165}, {400, 110}, Palette::Neutral, Ui::Localized(TextId::QuizLeave, "Leave the quiz"),
        [dlg] { dlg->OnClickBtReturn(); }, 36);
    root->SetActive(false);
    return dlg;
}

// The texts, the heart and its count are stored in the dialog along with both buttons, because it
// animates and enables them after the panel is built.
QuizFailDialog* BuildQuizFailDialog(Node* parent) {
    Node* root = Engine::Get().CreateNode("m_dialogFail", parent);
    auto* dlg = root->AddBehaviour<QuizFailDialog>();
    Node* box = Frame(root, {600, 800});
    dlg->GameOver = Ui::Label(box, "GameOver", "Game over", {0, 300}, 64, Palette::Danger);
    dlg->GameOver->AddBehaviour<FitLanguageItem>(TextId::GameOver);
    Node* heart = box->AddChild("ImgHeart");
    heart->Position = {-40, 110};
    heart->Size = {230, 210};
    heart->SetImage("heart", Color::Hex(0xEF4444));
    Node* shine = heart->AddChild("ImgShine");
    shine->Position = {-50, 40};
    shine->Size = {50, 30};
    shine->SetImage("circle", Color::White().WithAlpha(0.5f));
    dlg->ImgHeart = heart;
    Node* num = Ui::Panel(box, "ImgNum", {110, 40}, {110, 90}, Palette::Night, 40);
    // The 3 is fixed text here, as is the "three" in the line below it. Both have to follow
    // QuizController::kPower if that number changes.
    Ui::Label(num, "Text", "\u00D73", {0, 2}, 52, Palette::GoldText);
    dlg->ImgNum = num;
    dlg->Continue =
        Ui::Label(box, "Continue", Ui::Localized(TextId::QuizContinueHearts, "Continue with three new hearts?"),
                  {0, -60}, 32, Palette::Ink, FontId::Regular);
    ReadingText::Attach(dlg->Continue, {520, 110});
    dlg->BtWatch = Ui::Button(
        box, "BtWatch", {0, -180}, {440, 120}, Palette::Video,
        "\u25B6  " + Ui::Localized(TextId::VideoWatch, "Watch a video"), [dlg] { dlg->OnClickBtWatch(); }, 40.f);
    ButtonEffect::Attach(dlg->BtWatch);
    // Built by hand instead of with Btn, so that it has no panel behind it and looks quieter than
    // the video button. The node's 320 by 90 size is the touch area, larger than the words.
    Node* no = box->AddChild("BtNo");
    no->Position = {0, -310};
    no->Size = {320, 90};
    no->Button.emplace();
    no->Button->OnClick = [dlg] { dlg->OnClickBtNo(); };
    dlg->NoThanks =
        Ui::Label(no, "NoThanks", Ui::Localized(TextId::VideoDecline, "No, thanks"), {0, 0}, 34, Palette::InkSoft);
    dlg->BtNo = no;
    ButtonEffect::Attach(no);
    root->SetActive(false);
    return dlg;
}

QuizAccountDialog* BuildQuizAccountDialog(Node* parent) {
    Node* root = Engine::Get().CreateNode("m_dialogAccount", parent);
    auto* dlg = root->AddBehaviour<QuizAccountDialog>();
    Node* box = Frame(root, {620, 900}, {0, -20});
    TitleBand(box, 390, 620, "Quiz over", Palette::Primary, TextId::QuizOver);

    // The player's coins, where the flight lands.
    Node* gold = Ui::Panel(root, "GoldCount", {0, 530}, {250, 76}, Palette::Night, 38);
    Node* goldIcon = gold->AddChild("ImgGold");
    goldIcon->Position = {-86, 0};
    goldIcon->Size = {56, 56};
    goldIcon->SetImage("coin");
    dlg->TextGold = Ui::Label(gold, "TextGold", "0", {24, 0}, 38, Palette::GoldText);
    // Uses the same {-86, 0} as ImgGold, so the coins meet the icon; move the two together.
    dlg->CoinFly = BuildCoinFly(gold, {-86, 0});

    Node* scoreCap = Ui::Label(box, "Multi_Score", "Score", {0, 275}, 30, Palette::InkSoft, FontId::Regular);
    scoreCap->AddBehaviour<FitLanguageItem>(TextId::Score);
    dlg->TextScore = Ui::Label(box, "TextScore", "0", {0, 200}, 96, Palette::Ink);
    Node* bestRow = Ui::Panel(box, "BestRow", {0, 95}, {420, 70}, Palette::Paper, 35);
    Node* star = bestRow->AddChild("ImgBest");
    star->Position = {-170, 0};
    star->Size = {46, 46};
    star->SetImage("star", Palette::Gold);
    Node* bestCap = Ui::Label(bestRow, "Multi_Best", "Best score", {-30, 0}, 28, Palette::InkSoft, FontId::Regular);
    bestCap->AddBehaviour<FitLanguageItem>(TextId::BestScore);
    dlg->TextBest = Ui::Label(bestRow, "TextBest", "0", {140, 0}, 36, Palette::Ink);
    Node* coinRow = Ui::Panel(box, "CoinRow", {0, 5}, {300, 80}, Palette::Night, 40);
    Node* coin = coinRow->AddChild("ImgCoin");
    coin->Position = {-90, 0};
    coin->Size = {60, 60};
    coin->SetImage("coin");
    dlg->ImgCoin = coin;
    dlg->TextCoin = Ui::Label(coinRow, "TextCoin", "0", {24, 0}, 44, Palette::GoldText);

    dlg->BtVideo = Btn(
        box, "BtVideo", {0, -110}, {460, 110}, Palette::Video,
        "\u25B6  " + Ui::Localized(TextId::QuizDoubleCoins, "Double the coins"), [dlg] { dlg->OnClickBtVideo(); }, 36);
    // Again and Home share a row: centred at -118 and 118 and 220 wide, they leave a gap of 16
    // between them. A wider button needs new centres as well.
    dlg->BtRestart = Btn(
        box, "BtRestart", {-118, -240}, {220, 104}, Palette::Success, Ui::Localized(TextId::QuizAgain, "Again"),
        [dlg] { dlg->OnClickBtRestart(); }, 36);
    dlg->BtClose = Btn(
        box, "BtClose", {118, -240}, {220, 104}, Palette::Neutral, Ui::Localized(TextId::Home, "Home"),
        [dlg] { dlg->OnClickBtClose(); }, 36);
    dlg->BtShare = Btn(
        box, "BtShare", {-40, -360}, {300, 92}, Palette::Primary, Ui::Localized(TextId::Share, "Share"),
        [dlg] { dlg->OnClickBtShare(); }, 32);
    // Its 92 matches the height of BtShare, so the two line up as one row.
    dlg->BtSharePicture = Ui::IconButton(box, "BtSharePicture", {174, -360}, 92, Palette::Video, "\u25A3",
                                         [dlg] { dlg->OnClickBtSharePicture(); });
    ButtonEffect::Attach(dlg->BtSharePicture, false);
    root->SetActive(false);
    return dlg;
}

}  // namespace ink
