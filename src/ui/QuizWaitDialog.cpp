/*
 * Counts down the quiz cool-down on screen and offers a video to end it early. The time is not
 * kept here: CountTime asks QuizRestartTime::Elapsed each frame, so this clock follows the same
 * stored end as the home screen's badge. A watched video leads through Restart, which changes that
 * stored end, closes the dialog and then runs WhenRestart.
 */
#include "ui/QuizWaitDialog.h"

#include "content/TextIds.h"
#include "platform/Engine.h"
#include "state/DataManager.h"
#include "ui/ButtonEffect.h"
#include "ui/QuizRestartTime.h"
#include "ui/ReadingText.h"
#include "ui/Widgets.h"

namespace ink {

QuizWaitDialog* QuizWaitDialog::instance = nullptr;

void QuizWaitDialog::Awake() { instance = this; }

void QuizWaitDialog::OnDestroy() {
    // Another dialog may have taken the pointer in its own Awake by now; clearing it unchecked
    // would lose that one.
    if (instance == this) instance = nullptr;
}

void QuizWaitDialog::Update(float) { CountTime(); }

void QuizWaitDialog::Show() {
    ShowPanelEvent();
    // Comes after the opening because CountTime does nothing while the dialog is hidden. It
    // replaces the text left from the last showing at once.
    CountTime();
}

void QuizWaitDialog::CountTime() {
    if (!IsShown()) return;
    const auto nElapsed = QuizRestartTime::Elapsed();
    // With 50 seconds gone, 180 - 50 = 130 are left and the clock reads "2:10". At 180, or when no
    // end is stored, the dialog hides itself.
    if (nElapsed && *nElapsed < ThreeMinutes) {
        const std::string s = QuizRestartTime::ClockText(*nElapsed, ThreeMinutes);
        // This runs every frame but the text changes once a second, so the label is set only when
        // it differs.
        if (TextTime && (!TextTime->Text || TextTime->Text->Content != s)) TextTime->SetText(s);
    } else {
        Hide();
    }
}

void QuizWaitDialog::OnClickBtClose() { Hide(); }

void QuizWaitDialog::OnClickBtVideo() {
    if (!DataManager::instance) return;
    // The video's callbacks can arrive after the scene is gone. They check this reference before
    // touching the captured this, which would otherwise dangle.
    NodeRef self = GetNode()->Ref();
    DataManager::instance->ShowRewardVideo(
        VideoType::QuizRestart,
        [this, self] {
            if (self.Get()) Restart();
        },
        [this, self] {
            if (self.Get()) VideoFail();
        });
}

void QuizWaitDialog::Restart() {
    // Done before WhenRestart, so that whatever it starts no longer meets the old end time.
    if (DataManager::instance) DataManager::instance->SetQuizEndTime("");
    Hide();
    if (WhenRestart) WhenRestart();
}

void QuizWaitDialog::VideoFail() {}

QuizWaitDialog* BuildQuizWaitDialog(Node* parent) {
    Node* root = Engine::Get().CreateNode("m_dialogQuizWait", parent);
    auto* dlg = root->AddBehaviour<QuizWaitDialog>();
    Node* box = dlg->BuildFrame({600, 620});
    Node* band = Ui::Panel(box, "TitleBand", {0, 250}, {600, 120}, Palette::Primary, 36);
    Ui::Label(band, "TextTitle", Ui::Localized(TextId::QuizWaitTitle, "Take a breath"), {0, 0}, 46, Palette::OnDark);
    Node* explain = Ui::Label(box, "TextExplain", Ui::Localized(TextId::QuizWaitExplain, "The next quiz opens in"), {0, 130},
                              32, Palette::InkSoft, FontId::Regular);
    ReadingText::Attach(explain, {540, 90});
    Node* clock = Ui::Panel(box, "ClockFace", {0, 20}, {300, 130}, Palette::Night, 40);
    Node* ring = clock->AddChild("ImgRing");
    ring->Size = clock->Size;
    ring->SetImage("rbox:40:4", Palette::Gold);
    // The text is only a start value; CountTime writes the real time when the dialog opens.
    dlg->TextTime = Ui::Label(clock, "TextTime", "3:00", {0, 0}, 72, Palette::GoldText);
    Node* video = Ui::Button(
        box, "BtVideo", {0, -140}, {440, 110}, Palette::Video,
        "\u25B6  " + Ui::Localized(TextId::QuizSkipWait, "Skip the wait"), [dlg] { dlg->OnClickBtVideo(); }, 38);
    ButtonEffect::Attach(video);
    Node* hint = Ui::Label(box, "TextVideoHint", Ui::Localized(TextId::QuizSkipHint, "Watch a short video to play now"),
                           {0, -232}, 26, Palette::InkSoft, FontId::Regular);
    ReadingText::Attach(hint, {540, 74});
    Node* close = Ui::IconButton(box, "BtClose", {262, 252}, 88, Palette::Danger, "\u2715", [dlg] { dlg->OnClickBtClose(); });
    ButtonEffect::Attach(close);
    root->SetActive(false);
    return dlg;
}

}  // namespace ink
