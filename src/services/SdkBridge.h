#pragma once
// The facade's foothold in the scene: one persistent node named "SdkBridge" that
// survives every scene change, runs the client completions queued for the main thread
// and receives the native callbacks addressed to that name.
#include <string>

#include "platform/Behaviour.h"

namespace ink {

class Engine;

class SdkBridge : public Behaviour {
public:
    static constexpr const char* kNodeName = "SdkBridge";
    static SdkBridge* instance;

    bool IsDebug = false;

    // Makes the bridge's node when none exists; returns the bridge.
    static SdkBridge* Create(Engine& engine);

    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // From the app's activity: the outcome of a picture share.
    void OnFBShareCallback(const std::string& sMessage);
};

// The in-game debug console: records itself and sets the debug log level. It draws and
// collects nothing.
class DebugConsole : public Behaviour {
public:
    static constexpr const char* kTypeName = "Quelto.Console";
    static DebugConsole* instance;
    static int DebugLogLevel;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace ink
