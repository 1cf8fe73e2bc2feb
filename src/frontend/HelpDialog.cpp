/*
 * Runs a dialog that jumps to a typed level or wipes the local preferences, and builds its
 * widgets. A jump goes from the field through ParseLevel, which only checks the text, to
 * UnlockUpTo, which marks the earlier levels and their features as played, and then loads the play
 * scene. An error stays in TextMessage until the number is edited or the dialog is shown again.
 * Both actions work on the shared DataManager and do nothing without it.
 */
#include "frontend/HelpDialog.h"

#include <spdlog/spdlog.h>

#include <charconv>

#include "frontend/HomeScene.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/TextEdit.h"
#include "platform/TextField.h"
#include "play/PlayScene.h"
#include "state/DataManager.h"
#include "ui/ButtonEffect.h"
#include "ui/Widgets.h"

namespace ink {

void HelpDialog::Show() {
    if (TextLevel && TextLevel->TextField) TextEdit::SetValue(*TextLevel->TextField, "");
    ShowMessage("");
    ShowPanelEvent();
    // Ready to type as soon as the box has popped in.
    m_bFocusPending = true;
}

void HelpDialog::Update(float) {
    // Focus waits until the field is active in the scene tree; the flag is cleared first, so focus
    // is set once per Show.
    if (m_bFocusPending && TextLevel && TextLevel->ActiveInHierarchy()) {
        m_bFocusPending = false;
        Engine::Get().SetFocus(TextLevel);
    }
}

void HelpDialog::OnClickBtClose() {
    // Cleared so that a dialog closed before its field became active does not take the focus
    // later. Focus held by another node is left alone.
    m_bFocusPending = false;
    if (Engine::Get().Focused() == TextLevel) Engine::Get().SetFocus(nullptr);
    Hide();
}

void HelpDialog::ShowMessage(const std::string& sText) {
    if (!TextMessage) return;
    TextMessage->SetText(sText);
    TextMessage->SetActive(!sText.empty());
}

void HelpDialog::ClearAllData() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    // Only this install's preferences go: the cloud record is another store, and the
    // backups of damaged files are files of their own.
    dm->Preferences().DeleteAll();
    // ThemeFinished is a member of the manager, which outlives the wipe, so it is reset by hand
    // before the home scene loads.
    dm->ThemeFinished = false;
    dm->InitGameInfo();
    spdlog::info("debug: every local preference deleted");
    Engine::Get().LoadScene(kHomeSceneName);
}

bool HelpDialog::ParseLevel(const DataManager& dm, const std::string& sText, int& nLevel, std::string& sError) {
    const int nLast = dm.LevelAsset ? static_cast<int>(dm.LevelAsset->levelArray.size()) : 0;
    if (sText.empty()) {
        sError = "Type a level number";
        return false;
    }
    int n = 0;
    const char* end = sText.data() + sText.size();
    auto [ptr, ec] = std::from_chars(sText.data(), end, n);
    // std::from_chars accepts a minus sign, so the digit test is what makes "-5" not a level
    // number.
    const bool bDigits = sText.find_first_not_of("0123456789") == std::string::npos;
    // Overflow is let through here: 99999999999 is all digits, so it is reported below as a level
    // that does not exist, just as 0 is.
    if (!bDigits || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        sError = "\"" + sText + "\" is not a level number";
        return false;
    }
    if (ec == std::errc::result_out_of_range || n <= 0 || !dm.GetLevelData(n)) {
        sError = "No level " + sText + ": levels go from 1 to " + std::to_string(nLast);
        return false;
    }
    nLevel = n;
    return true;
}

// Returns false if the level is missing, before anything changes, or if the commit fails. The
// level's chapter serves as its theme id and its section as its place in that theme.
bool HelpDialog::UnlockUpTo(DataManager& dm, int n) {
    const LevelItem* item = dm.GetLevelData(n);
    if (!item) return false;
    const int nTheme = item->chapter, nSection = item->section;
    // One commit: a jump is stored whole, and 160 levels cost one disk sync.
    Prefs::Transaction change(dm.Preferences());
    dm.SetCurrentLevel(n);
    auto finish = [&dm](std::initializer_list<int> list) {
        for (int g : list) dm.SetGuideFinished(g);
    };
    // A tutorial of a level before n has been through; the wins that reach a level
    // (the quiz and daily levels) set their flags on arrival.
    if (dm.LinkGuideLevel < n) finish({1, 2});
    if (dm.HintAndShuffleGuideLevel < n) {
        finish({3});
        dm.SetPropShow(PropType::Hint);
        dm.SetPropShow(PropType::Shuffle);
    }
    if (dm.SwitchGuideLevel < n) finish({4});
    if (dm.MagicGuideLevel < n) {
        finish({5});
        dm.SetPropShow(PropType::Magic);
    }
    if (dm.ExtraGuideLevel < n) {
        finish({6});
        dm.SetExtraShow();
    }
    if (dm.RateGuideLevel < n) finish({7});
    // Reaching the quiz level opens the quiz, but its guide flag needs a level beyond it: with
    // QuizGuideLevel 20, a jump to 20 leaves flag 8 alone and a jump to 21 sets it.
    if (dm.QuizGuideLevel <= n) {
        dm.SetQuizEnable();
        dm.SetQuizModeEnable(QuizType::Grammar);
    }
    if (dm.QuizGuideLevel < n) finish({8});
    if (dm.DialyLevel <= n) finish({10});
    if (nTheme >= 2) dm.SetThemeEnable();
    // The mentality challenge opens on reaching theme 3, and is offered in its first level.
    if (nTheme >= 3) dm.SetQuizModeEnable(QuizType::Mentality);
    // Section 1 of theme 3 is left out, so a jump to the level that offers the challenge does not
    // set flag 11.
    if (nTheme >= 4 || (nTheme == 3 && nSection >= 2)) finish({11});
    if (n >= 2) dm.SetCollectEnable(true);

    // Stops before n, so this loop neither marks the target as passed nor deletes its saved board,
    // while boards of the levels before it go.
    for (int k = 1; k < n; ++k) {
        dm.SetLevelPassed(k);
        if (dm.HasSavedBoard(k)) dm.DeleteFromLevelDic(k);
    }
    for (int t = 1; t < nTheme; ++t) {
        dm.SetThemeFinishedLevel(t, dm.GetThemeLevelCount(t));
        dm.AddUnlockTheme(t);
    }
    // n's own theme is opened but only partly finished: for section 5 the finished level is raised
    // to 4, and a higher stored value is kept.
    dm.AddUnlockTheme(nTheme);
    // The highest section won in n's own theme is the one before n.
    if (dm.GetThemeFinishedLevel(nTheme) < nSection - 1) dm.SetThemeFinishedLevel(nTheme, nSection - 1);
    return change.Commit();
}

void HelpDialog::JumpToLevel() {
    DataManager* dm = DataManager::instance;
    if (!dm || !TextLevel || !TextLevel->TextField) return;
    int n = 0;
    std::string sError;
    if (!ParseLevel(*dm, TextLevel->TextField->Value, n, sError)) {
        ShowMessage(sError);
        return;
    }
    // ParseLevel has already found the level, so false here means that the commit failed; the play
    // scene is loaded all the same.
    if (!UnlockUpTo(*dm, n)) spdlog::warn("debug: the jump to level {} is not on disk yet", n);
    Engine::Get().SetFocus(nullptr);
    Engine::Get().LoadScene(kPlaySceneName);
}

// The callbacks hold dlg as a raw pointer, so the dialog must live as long as the widgets under
// its root. The tree is left inactive until Show opens it.
HelpDialog* BuildHelpDialog(Node* parent) {
    Node* root = Engine::Get().CreateNode("m_dialogHelp", parent);
    root->OverrideSorting = true;
    root->SortingOrder = 80;  // with the other dialogs
    auto* dlg = root->AddBehaviour<HelpDialog>();
    Node* box = dlg->BuildFrame({600, 700}, {0, 40});
    box->SetImage("gradv-rbox:36:FFFFFF:EEF2FF");

    Node* ribbon = Ui::Panel(box, "TitleBg", {0, 320}, {420, 96}, Palette::Neutral, 48);
    Ui::Label(ribbon, "TextTitle", "Test panel", {0, 2}, 46, Palette::OnDark);
    Node* close = Ui::IconButton(box, "BtClose", {256, 320}, 88, Palette::Danger, "\u2715", [dlg] { dlg->OnClickBtClose(); });
    ButtonEffect::Attach(close);

    Ui::Label(box, "TextLevelCaption", "Jump to level", {0, 200}, 36, Palette::Ink);
    Node* frame = Ui::Panel(box, "LevelFrame", {-80, 110}, {300, 104}, Palette::Night.WithAlpha(0.12f), 24);
    Node* rim = frame->AddChild("Rim");
    rim->Size = frame->Size;
    rim->SetImage("rbox:24:3", Palette::Primary);
    dlg->TextLevel = TextField::Create(box, "TextLevel", {-80, 110}, {300, 104}, 52);
    auto& field = *dlg->TextLevel->TextField;
    field.MaxLength = HelpDialog::kMaxDigits;
    // Filters typing only; ParseLevel checks for digits on its own because it takes any string.
    field.Accepts = [](char32_t c) { return c >= U'0' && c <= U'9'; };
    field.OnSubmit = [dlg](const std::string&) { dlg->JumpToLevel(); };
    field.OnChange = [dlg](const std::string&) { dlg->ShowMessage(""); };
    dlg->TextLevel->GetBehaviour<TextField>()->Placeholder = "1 - 9999";
    Node* go = Ui::Button(box, "BtJump", {170, 110}, {170, 104}, Palette::Success, "Go", [dlg] { dlg->JumpToLevel(); });
    ButtonEffect::Attach(go);
    dlg->TextMessage = Ui::Label(box, "TextMessage", "", {0, 20}, 30, Palette::Danger, FontId::Regular);
    dlg->TextMessage->Text->WrapWidth = 540;
    dlg->TextMessage->SetActive(false);
    Ui::Label(box, "TextJumpNote", "Every level before it counts as played", {0, -70}, 26, Palette::InkSoft,
              FontId::Regular);

    Node* clear = Ui::Button(box, "BtClearAllData", {0, -200}, {420, 100}, Palette::Danger, "Clear all data",
                             [dlg] { dlg->ClearAllData(); });
    ButtonEffect::Attach(clear);
    Ui::Label(box, "TextClearNote", "Local data only; the cloud record stays", {0, -280}, 26, Palette::InkSoft,
              FontId::Regular);
    root->SetActive(false);
    return dlg;
}

}  // namespace ink
