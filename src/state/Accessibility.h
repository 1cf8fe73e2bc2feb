#pragma once
// The ways of playing a player can choose: text size, high contrast, reduced motion,
// an untimed quiz, reading aloud, and pausing while the window has no focus. Each is a
// local preference of its own (never mirrored to the cloud record, never logged), read
// at every start and applied to the engine as soon as it changes. All off by default;
// reduced motion follows the desktop's setting until the player chooses.
// Lives on the persistent object beside DataManager.
#include <functional>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Handle.h"

class ISpeech;
class Prefs;

namespace ink {

class Accessibility : public Behaviour {
public:
    static Accessibility* instance;

    // Stored keys.
    static constexpr const char* kKeyTextSize = "A11yTextSize";
    static constexpr const char* kKeyHighContrast = "A11yHighContrast";
    static constexpr const char* kKeyReducedMotion = "A11yReducedMotion";  // -1: follow the desktop
    static constexpr const char* kKeyUntimedQuiz = "A11yUntimedQuiz";
    static constexpr const char* kKeyReadAloud = "A11yReadAloud";
    static constexpr const char* kKeyPauseOnFocusLoss = "WindowPauseOnFocusLoss";

    static constexpr int kTextSizes[] = {100, 125, 150};

    /// pSpeech may be null (nothing is read aloud).
    Accessibility(Prefs& prefs, ISpeech* pSpeech);
    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;

    /// 100, 125 or 150 (a stored value that is none of them reads as 100).
    int TextSize() const;
    void SetTextSize(int nPercent);
    float TextScale() const { return static_cast<float>(TextSize()) / 100.f; }
    /// Counts text size changes: text laid out at one count is laid out again at the next.
    static int TextSizeChanges() { return s_nTextSizeChanges; }
    bool HighContrast() const;
    void SetHighContrast(bool b);
    bool ReducedMotion() const;
    void SetReducedMotion(bool b);
    bool UntimedQuiz() const;
    void SetUntimedQuiz(bool b);
    bool ReadAloud() const;
    void SetReadAloud(bool b);
    bool PauseOnFocusLoss() const;
    void SetPauseOnFocusLoss(bool b);

    /// Hands high contrast, reduced motion and the focus pause to the engine.
    void Apply();

    /// Reads sText aloud in the language in play when the player asked for it and sound
    /// is on. It stops when pOwner goes or is hidden (leaving its scene or dialog), when
    /// sound is switched off, or when something else is said.
    /// AfterCurrent waits for what is being said to end instead (one such text waits at
    /// a time; it is dropped when its owner goes first).
    enum class Queue { CutOff, AfterCurrent };
    void Say(const std::string& sText, const Node* pOwner, Queue queue = Queue::CutOff);
    /// While pPanel is shown the voice holds where it is (a pause panel); it also holds
    /// while game time stands still (the window away with the focus pause on, or the game
    /// covered). Released, it goes on where it stopped.
    void HoldWhileShown(const Node* pPanel);
    bool VoiceHeld() const { return m_bHeld; }
    /// The voice of the language in play: "en", "es" or "fr".
    static std::string VoiceLanguage();
    /// What a blank is read as: "blank, five letters" in the language in play.
    static std::string BlankPhrase(int nLetters, const std::string& sLanguage);

    /// Whether the desktop asks for less animation (GTK's gtk-enable-animations); SDL 2
    /// exposes no such setting. Replaceable in tests.
    static std::function<bool()> DesktopReducedMotion;
    static bool ReadDesktopReducedMotion();

private:
    bool Flag(const char* sKey) const;
    void SetFlag(const char* sKey, bool b);
    void StopSpeaking();
    Prefs& m_prefs;
    ISpeech* m_pSpeech;
    bool m_bSpeaking = false;  // something was said and not stopped since
    NodeRef m_owner;           // what it was said for
    std::string m_sWaiting;    // to say once the current text ends
    NodeRef m_waitingOwner;
    NodeRef m_holder;          // a pause panel holding the voice while shown
    bool m_bHeld = false;
    static inline int s_nTextSizeChanges = 0;
};

}  // namespace ink
