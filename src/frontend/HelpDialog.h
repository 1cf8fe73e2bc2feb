#pragma once
// The testers' panel of the home screen (shown with --debug): wipe the local data, or
// type a level number and jump there with all the progress before it unlocked, as
// playing up to it would have left it.
#include <string>

#include "ui/DialogBase.h"

namespace ink {

class DataManager;

class HelpDialog : public DialogBase {
public:
    static constexpr int kMaxDigits = 4;

    Node* TextLevel = nullptr;    // the level field (digits only)
    Node* TextMessage = nullptr;  // what went wrong with the last jump

    void Show();
    void OnClickBtClose();
    /// Deletes every local preference and reloads the home screen; the cloud record and
    /// damaged-file backups are left alone.
    void ClearAllData();
    /// Jumps to the level typed in TextLevel; a bad number only says so.
    void JumpToLevel();
    void OnEscape() override { OnClickBtClose(); }
    void Update(float dt) override;
    void ShowMessage(const std::string& sText);
    using DialogBase::BuildFrame;  // the builder lays the frame out

    /// The level a text names, or an error message for the tester.
    static bool ParseLevel(const DataManager& dm, const std::string& sText, int& nLevel, std::string& sError);
    /// Writes, in one commit, the progress a player has on reaching level n by play:
    /// levels before n passed, themes up to n's unlocked and their counts, tutorials and
    /// features of the levels before n. CurrentLevel becomes n.
    static bool UnlockUpTo(DataManager& dm, int nLevel);

private:
    bool m_bFocusPending = false;
};

HelpDialog* BuildHelpDialog(Node* parent);

}  // namespace ink
