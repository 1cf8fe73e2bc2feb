/*
 * Assembles the node that carries the managers across scene changes, handing each one the shared
 * services it works with, and returns the existing node on later calls.
 */
#include "state/PersistentObjects.h"

#include "platform/Engine.h"
#include "state/Accessibility.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"

namespace ink {

Node* CreatePersistentObjects(Engine& engine, const GameServices& services)
{
    // The services passed in are ignored here: the managers stay with those of the first call.
    if (DataManager::instance) return DataManager::instance->GetNode();
    Node* pNode = engine.CreateNode(kPersistentNodeName);
    pNode->Persistent = true;
    // Order matters: LanguageManager wakes into DataManager.InitGameInfo.
    pNode->AddBehaviour<DataManager>(services.Content, services.Preferences, services.Clock, services.Rng);
    pNode->AddBehaviour<LanguageManager>(services.Content, services.Preferences);
    pNode->AddBehaviour<AudioManager>(services.Audio, services.Preferences, services.Rng);
    pNode->AddBehaviour<Accessibility>(services.Preferences, services.Speech);
    return pNode;
}

}  // namespace ink
