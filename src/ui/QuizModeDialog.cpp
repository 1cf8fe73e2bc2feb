/*
 * Shows the two quiz kinds as large buttons and turns one press into a scene change.
 * BuildQuizModeDialog makes the hidden dialog and binds each button to OnClickBtQuiz with its id,
 * while Show sets the lock covers afresh at each opening. A choice passes through DataManager: the
 * kind is stored, a quiz item is created, and then the Quiz scene is loaded. The position of a
 * button in BtArray and its id must both agree with the order and values of QuizType.
 */
#include "ui/QuizModeDialog.h"

#include "content/TextIds.h"
#include "platform/Engine.h"
#include "services/SdkManager.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"
#include "state/FitLanguageItem.h"
#include "ui/ButtonEffect.h"
#include "ui/Widgets.h"

namespace ink {

namespace {
constexpr const char* kQuizScene = "Quiz";
}

void QuizModeDialog::Show() {
    ShowPanelEvent();
    // Rearms the buttons. Once a choice is made, OnClickBtQuiz ignores presses until the dialog is
    // shown again.
    m_bChosen = false;
    DataManager* dm = DataManager::instance;
    // Same order as the pushes into BtArray in BuildQuizModeDialog; swapping one without the other
    // would put a lock on the wrong button.
    const QuizType listTypes[] = {QuizType::Grammar, QuizType::Mentality};
    for (size_t i = 0; i < BtArray.size() && i < 2; ++i) {
        if (!BtArray[i]) continue;
        // Without a DataManager nothing can be confirmed as unlocked, so the cover stays on.
        if (Node* lock = BtArray[i]->Child("Lock")) lock->SetActive(!(dm && dm->IsQuizModeEnable(listTypes[i])));
    }
}

void QuizModeDialog::OnClickBtClose() {
    SdkManager::instance().LogEvent("quiz:close");
    Hide();
}

void QuizModeDialog::OnClickBtQuiz(int nId) {
    DataManager* dm = DataManager::instance;
    // A press with no DataManager returns before m_bChosen is set, so it does not use up the one
    // choice.
    if (!dm || m_bChosen) return;
    m_bChosen = true;
    SdkManager::instance().LogEvent("quiz:open:choice", "ModeType", nId);
    // The kind is stored first because CreateQuizItem takes no argument to tell it which kind was
    // picked.
    dm->CurrentQuizType = static_cast<QuizType>(nId);
    dm->CreateQuizItem();
    if (AudioManager::instance) AudioManager::instance->PlayBackgroundMusic(true);
    // Each Mentality run flips the mode for later use: 0 becomes 1, and any other value becomes 0.
    // CreateQuizItem has already run by then, with the value from before the flip.
    if (dm->CurrentQuizType == QuizType::Mentality) dm->SetMentalityMode(dm->MentalityMode() == 0 ? 1 : 0);
    Engine::Get().LoadScene(kQuizScene);
}

namespace {
// Id 1 gets the Grammar look and any other id the Mentality look. The same id goes on to
// OnClickBtQuiz, where it is cast to QuizType.
Node* BuildKindButton(Node* box, QuizModeDialog* dlg, int nId, Vec2 pos) {
    const bool bGrammar = nId == 1;
    Node* bt = Engine::Get().CreateNode(bGrammar ? "BtGrammar" : "BtMentality", box);
    bt->Position = pos;
    bt->Size = {520, 170};
    bt->SetImage(bGrammar ? "gradv-rbox:40:6366F1:4338CA" : "gradv-rbox:40:A855F7:7E22CE");
    bt->Button.emplace();
    bt->Button->OnClick = [dlg, nId] { dlg->OnClickBtQuiz(nId); };
    Node* rim = bt->AddChild("ImgRim");
    rim->Size = bt->Size;
    rim->SetImage("rbox:40:4", Color::White().WithAlpha(0.5f));
    Node* icon = bt->AddChild("ImgIcon");
    icon->Position = {-185, 0};
    icon->Size = {110, 110};
    icon->SetImage("circle", Palette::Gold);
    Ui::Label(icon, "Glyph", bGrammar ? "Aa" : "?", {0, 2}, bGrammar ? 46 : 62, Palette::Ink);
    Node* name = Ui::Label(bt, "TextName", bGrammar ? "Grammar" : "Mentality", {50, 26}, 46, Palette::OnDark);
    name->AddBehaviour<FitLanguageItem>(bGrammar ? TextId::Grammar : TextId::Mentality);
    Ui::Label(bt, "TextExplain",
              bGrammar ? Ui::Localized(TextId::QuizGrammarExplain, "Pick the right word")
                       : Ui::Localized(TextId::QuizMentalityExplain, "Riddles with moles and a monster"),
              {50, -32}, 24, Palette::OnDark, FontId::Regular);
    // The cover of a kind not yet unlocked: it takes the press so the button never sees it.
    Node* lock = Ui::Panel(bt, "Lock", {0, 0}, bt->Size, Palette::Night.WithAlpha(0.78f), 40);
    lock->RaycastTarget = true;
    Node* shackle = lock->AddChild("ImgShackle");
    shackle->Position = {-170, 22};
    shackle->Size = {44, 52};
    shackle->SetImage("ring:8", Palette::Gold);
    Node* body = lock->AddChild("ImgLockBody");
    body->Position = {-170, -10};
    body->Size = {62, 50};
    body->SetImage("rbox:10", Palette::Gold);
    Ui::Label(lock, "TextLock",
              bGrammar ? Ui::Localized(TextId::QuizGrammarLock, "Unlocks as you play")
                       : Ui::Localized(TextId::QuizMentalityLock, "Unlocks in theme 3"),
              {40, 0}, 32, Palette::OnDark);
    ButtonEffect::Attach(bt);
    return bt;
}
}  // namespace

QuizModeDialog* BuildQuizModeDialog(Node* parent) {
    Node* root = Engine::Get().CreateNode("m_dialogQuizMode", parent);
    auto* dlg = root->AddBehaviour<QuizModeDialog>();
    Node* box = dlg->BuildFrame({620, 640});
    Node* band = Ui::Panel(box, "TitleBand", {0, 260}, {620, 120}, Palette::Primary, 36);
    dlg->Multi_Title = Ui::Label(band, "Multi_Title", "Choose a challenge", {0, 0}, 44, Palette::OnDark);
    dlg->Multi_Title->AddBehaviour<FitLanguageItem>(TextId::QuizModeTitle);
    // The buttons are 170 high, so the centres 70 and -140 leave a gap of 40 between them (-15
    // down to -55).
    dlg->BtArray.push_back(BuildKindButton(box, dlg, 1, {0, 70}));
    dlg->BtArray.push_back(BuildKindButton(box, dlg, 2, {0, -140}));
    Node* close = Ui::IconButton(box, "BtClose", {272, 262}, 88, Palette::Danger, "\u2715", [dlg] { dlg->OnClickBtClose(); });
    ButtonEffect::Attach(close);
    root->SetActive(false);
    return dlg;
}

}  // namespace ink
