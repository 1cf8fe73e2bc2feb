/*
 * Puts up one panel for four cases: either quiz kind, announced as newly opened or offered as a
 * choice. The builder creates both pictures and both texts once, each pair in the same place, and
 * Show switches on the one of each pair that fits. Yes closes the panel and hands over to the quiz
 * mode dialog, while the close button only closes it.
 */
#include "quiz/ConfirmQuizDialog.h"

#include "content/TextIds.h"
#include "platform/Engine.h"
#include "services/SdkManager.h"
#include "state/DataManager.h"
#include "ui/ButtonEffect.h"
#include "ui/QuizModeDialog.h"
#include "ui/Widgets.h"
#include "ui/ReadingText.h"

namespace ink {

// With bConfirm false this also records the unlock: the quiz corner is switched on and a guide
// number is marked finished, 11 for Mentality and 8 for any other kind. With bConfirm true nothing
// is written to DataManager, so asking again leaves the player's state alone.
void ConfirmQuizDialog::Show(QuizType quizType, bool bConfirm) {
    ShowPanelEvent();
    m_type = quizType;
    const bool bMentality = quizType == QuizType::Mentality;
    if (!bConfirm && DataManager::instance) {
        DataManager::instance->SetQuizCornerEnable(true);
        DataManager::instance->SetGuideFinished(bMentality ? kMentalityGuide : kGrammarGuide);
    }
    if (TextTitle) TextTitle->SetText(bMentality ? "CHALLENGE" : "QUIZ MODE");
    if (FirstQuiz) FirstQuiz->SetActive(!bMentality);
    if (SecondQuiz) SecondQuiz->SetActive(bMentality);
    if (TextConfirm) TextConfirm->SetActive(bConfirm);
    if (TextUnlock) TextUnlock->SetActive(!bConfirm);
}

void ConfirmQuizDialog::OnClickBtYes() {
    SdkManager::instance().LogEvent("level:click:open");
    // Hidden before the mode dialog opens, so the two panels are not up together. Without a
    // ModeDialog, Yes just closes the panel.
    Hide();
    if (ModeDialog) ModeDialog->Show();
}

void ConfirmQuizDialog::OnClickBtClose() {
    SdkManager::instance().LogEvent("level:click:close");
    Hide();
}

namespace {
Node* BuildQuizPicture(Node* box, const char* sName, bool bGrammar) {
    Node* pic = Engine::Get().CreateNode(sName, box);
    pic->Position = {0, 90};
    pic->Size = {240, 240};
    pic->SetImage("circle", bGrammar ? Color::Hex(0xE0E7FF) : Color::Hex(0xF3E8FF));
    Node* disc = pic->AddChild("ImgDisc");
    disc->Size = {190, 190};
    disc->SetImage(bGrammar ? "gradv-rbox:95:6366F1:4338CA" : "gradv-rbox:95:A855F7:7E22CE");
    Ui::Label(pic, "Glyph", bGrammar ? "Aa" : "?", {0, 4}, bGrammar ? 92 : 120, Palette::OnDark);
    Node* star = pic->AddChild("ImgStar");
    star->Position = {84, 84};
    star->Size = {64, 64};
    star->SetImage("star", Palette::Gold);
    return pic;
}
}  // namespace

ConfirmQuizDialog* BuildConfirmQuizDialog(Node* parent, QuizModeDialog* modeDialog) {
    Node* root = Engine::Get().CreateNode("m_dialogConfirmQuiz", parent);
    auto* dlg = root->AddBehaviour<ConfirmQuizDialog>();
    dlg->ModeDialog = modeDialog;
    Node* box = dlg->BuildFrame({600, 720});
    // The band sits flush with the top of the box: 720 / 2 = 360, and 300 plus half of the band's
    // 120 is also 360. A change of the box height has to move it too.
    Node* band = Ui::Panel(box, "TitleBand", {0, 300}, {600, 120}, Palette::Primary, 36);
    dlg->TextTitle =
        Ui::Label(band, "TextTitle", Ui::Localized(TextId::QuizModeBand, "QUIZ MODE"), {0, 0}, 50, Palette::OnDark);
    dlg->FirstQuiz = BuildQuizPicture(box, "FirstQuiz", true);
    dlg->SecondQuiz = BuildQuizPicture(box, "SecondQuiz", false);
    dlg->TextConfirm = Ui::Label(
        box, "TextConfirm", Ui::Localized(TextId::QuizConfirm, "Take a break from the quotes and play a quiz now?"),
        {0, -105}, 32, Palette::Ink, FontId::Regular);
    ReadingText::Attach(dlg->TextConfirm, {500, 140});
    // Stands at the same {0, -105} as TextConfirm, so the two would overlap if Show ever left both
    // active.
    dlg->TextUnlock = Ui::Label(
        box, "TextUnlock",
        Ui::Localized(TextId::QuizUnlocked, "A new quiz is open! Find it on the home screen, or play it now."),
        {0, -105}, 32, Palette::Ink, FontId::Regular);
    ReadingText::Attach(dlg->TextUnlock, {500, 140});
    Node* yes = Ui::Button(box, "BtYes", {0, -250}, {380, 110}, Palette::Success,
                           Ui::Localized(TextId::QuizPlayNow, "Play now"), [dlg] { dlg->OnClickBtYes(); });
    ButtonEffect::Attach(yes);
    Node* close = Ui::IconButton(box, "BtClose", {262, 302}, 88, Palette::Danger, "\u2715", [dlg] { dlg->OnClickBtClose(); });
    ButtonEffect::Attach(close);
    root->SetActive(false);
    return dlg;
}

}  // namespace ink
