/*
 * Gives SdkManager its turn in each frame: the bridge's Update drains the main-thread queue, and a
 * share result that reaches the bridge is passed straight on. Both behaviours publish themselves
 * in a static pointer on Awake and withdraw it on OnDestroy.
 */
#include "services/SdkBridge.h"

#include "platform/Engine.h"
#include "services/SdkManager.h"

namespace ink {

SdkBridge* SdkBridge::instance = nullptr;
DebugConsole* DebugConsole::instance = nullptr;
int DebugConsole::DebugLogLevel = 0;

SdkBridge* SdkBridge::Create(Engine& engine)
{
    if (instance) return instance;
    Node* pNode = engine.CreateNode(kNodeName);
    pNode->Persistent = true;
    return pNode->AddBehaviour<SdkBridge>();
}

void SdkBridge::Awake()
{
    IsDebug = false;
    instance = this;
    if (!GetNode()->GetBehaviour<DebugConsole>()) GetNode()->AddBehaviour<DebugConsole>();
}

void SdkBridge::Update(float /*dt*/)
{
    SdkManager::instance().RunMainThreadQueue();
}

void SdkBridge::OnDestroy()
{
    // A later Awake may have taken the pointer over; then it is left alone.
    if (instance == this) instance = nullptr;
}

void SdkBridge::OnFBShareCallback(const std::string& sMessage)
{
    SdkManager::instance().OnFBShareCallback(sMessage);
}

void DebugConsole::Awake()
{
    instance = this;
    DebugLogLevel = 1;
}

void DebugConsole::OnDestroy()
{
    if (instance == this) instance = nullptr;
}

}  // namespace ink
