#pragma once
// "No connection" notice with a retry. Retry closes it and, when the device is still
// offline, opens it again; once online it hands over to whoever waits for the network
// (the start scene's loading) or simply stays closed. Where the wait can be skipped
// (WhenOffline set), a second button plays on without the network.
#include <functional>

#include "ui/DialogBase.h"

namespace ink {

class NetworkDialog;
/// Builds the hidden dialog (title, message, retry button) under parent.
NetworkDialog* BuildNetworkDialog(Node* parent);

class NetworkDialog : public DialogBase {
public:
    /// Runs after a retry that found the device online; empty in scenes that do not wait.
    std::function<void()> WhenOnline;
    /// Runs when the player chooses to play offline; the button shows only when set.
    std::function<void()> WhenOffline;
    Node* BtRetry = nullptr;
    Node* BtOffline = nullptr;

    void ShowPanelEvent();
    void OnClickBtRetry();
    void OnClickBtOffline();

private:
    friend NetworkDialog* BuildNetworkDialog(Node* parent);
};

}  // namespace ink
