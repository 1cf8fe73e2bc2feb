#pragma once
// The object that lives through every scene change and carries the player's state:
// DataManager, LanguageManager and AudioManager, on one node. The start scene makes
// it once; tests make it the same way.
class IAudioPlayer;
class IClock;
class ISpeech;
class Prefs;
class Random;
struct GameContent;

namespace ink {

class Engine;
class Node;

// What the persistent object works with; all of it must outlive the engine's nodes.
struct GameServices {
    const GameContent& Content;
    Prefs& Preferences;
    IClock& Clock;
    Random& Rng;
    IAudioPlayer& Audio;  // its sounds registered (Synth::RegisterBank) by the caller
    ISpeech* Speech = nullptr;  // reading aloud; none: nothing is read
};

inline constexpr const char* kPersistentNodeName = "DataManager";

// Creates the persistent node when no DataManager exists yet and returns it; returns
// the existing node otherwise. Waking it sets English, selects that content and
// reads the saved boards and unlocked themes.
Node* CreatePersistentObjects(Engine& engine, const GameServices& services);

}  // namespace ink
