#pragma once
// "No connection" notice with a retry. Retry closes it and, when the device is still
// offline, opens it again; once online it hands over to whoever waits for the network
// (the start scene's loading) or simply stays closed.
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

    void OnClickBtRetry();

private:
    friend NetworkDialog* BuildNetworkDialog(Node* parent);
};

}  // namespace ink
