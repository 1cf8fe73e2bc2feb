/*
 * Turns the player's stored accessibility choices into engine settings and runs the read-aloud
 * voice. The setters write a preference and, except for text size, end in Apply, which pushes the
 * whole set to the current engine again. Say either starts a text or parks it in a single waiting
 * slot; Update then stops, holds or releases speech depending on whether the owning nodes are
 * still shown. Owners are kept as NodeRef and resolved afresh at each use, so no node pointer is
 * held between calls. The speech object may be null, and the settings work without it.
 */
#include "state/Accessibility.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "content/ContentTypes.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Speech.h"
#include "state/AudioManager.h"
#include "state/LanguageManager.h"
#include "ui/Palette.h"

namespace ink {

Accessibility* Accessibility::instance = nullptr;
std::function<bool()> Accessibility::DesktopReducedMotion = &Accessibility::ReadDesktopReducedMotion;

namespace {
// The voice of each language of the content.
const char* VoiceOf(CountryType type) {
    switch (type) {
        case CountryType::Spain: return "es";
        case CountryType::French: return "fr";
        default: return "en";
    }
}
}  // namespace

Accessibility::Accessibility(Prefs& prefs, ISpeech* pSpeech) : m_prefs(prefs), m_pSpeech(pSpeech) {}

void Accessibility::Awake() {
    instance = this;
    Apply();
}

namespace {
// With no AudioManager, sound counts as on.
bool SoundOn() { return !AudioManager::instance || AudioManager::instance->SoundStatus(); }
}  // namespace

void Accessibility::Update(float) {
    if (!m_pSpeech) return;
    // Gives null when there is no engine, the node no longer resolves, or it is inactive in the
    // hierarchy.
    auto shown = [](NodeRef ref) -> const Node* {
        Node* n = Engine::Current() ? Engine::Current()->Resolve(ref) : nullptr;
        return n && n->ActiveInHierarchy() ? n : nullptr;
    };
    // m_bSpeaking stays true after a text ends by itself; only StopSpeaking or the loss of its
    // owner clears it.
    if (!SoundOn() || !ReadAloud()) {
        if (m_bSpeaking || !m_sWaiting.empty()) StopSpeaking();
    } else if (m_bSpeaking && !shown(m_owner)) {
        // Its scene or panel went; a text still waiting for it may belong elsewhere.
        m_bSpeaking = false;
        m_owner = {};
        m_pSpeech->Stop();
    }
    // A pause holds the voice rather than cutting it: the player comes back to the rest
    // of the sentence, and nothing goes on being read over a game that stands still.
    const Engine* e = Engine::Current();
    const bool bHold = (e && (e->PausedForFocus() || e->TimeScale() <= 0.f)) || shown(m_holder);
    // Hold is called only when the state changes, not on each Update.
    if (bHold != m_bHeld) {
        m_bHeld = bHold;
        m_pSpeech->Hold(bHold);
    }
    if (!m_sWaiting.empty() && !shown(m_waitingOwner)) {
        m_sWaiting.clear();
        m_waitingOwner = {};
    }
    m_pSpeech->Poll();
    if (!m_sWaiting.empty() && !m_bHeld && !m_pSpeech->Busy()) {
        // The text and its owner are taken out before the slot is cleared, since Say needs both.
        // Busy was false just above, so Say speaks at once instead of parking the text again.
        const std::string sText = std::move(m_sWaiting);
        const Node* owner = shown(m_waitingOwner);
        m_sWaiting.clear();
        m_waitingOwner = {};
        Say(sText, owner);
    }
}

void Accessibility::StopSpeaking() {
    m_bSpeaking = false;
    m_owner = {};
    m_sWaiting.clear();
    m_waitingOwner = {};
    if (m_pSpeech) m_pSpeech->Stop();
}

// Null lifts the hold; a panel that is hidden or gone lifts it too, at the next Update.
void Accessibility::HoldWhileShown(const Node* pPanel) { m_holder = pPanel ? pPanel->Ref() : NodeRef{}; }

void Accessibility::OnDestroy() {
    if (instance == this) instance = nullptr;
    StopSpeaking();
    // StopSpeaking leaves a hold in place, so it is released here, before m_bHeld forgets it.
    if (m_pSpeech && m_bHeld) m_pSpeech->Hold(false);
    m_bHeld = false;
    // The engine outlives the persistent object in tests: leave it as authored.
    if (Engine* e = Engine::Current()) {
        e->SetTintMap({});
        e->SetPictureMap({});
        e->SetTextPlates(0);
        e->SetReducedMotion(false);
        e->PauseOnFocusLoss = false;
    }
}

// A missing key reads as off, and only a stored 1 is on.
bool Accessibility::Flag(const char* sKey) const { return m_prefs.GetInt(sKey, 0) == 1; }

void Accessibility::SetFlag(const char* sKey, bool b) {
    m_prefs.SetInt(sKey, b ? 1 : 0);
    Apply();
}

// A stored size that is not in kTextSizes reads as 100.
int Accessibility::TextSize() const {
    const int n = m_prefs.GetInt(kKeyTextSize, 100);
    return std::find(std::begin(kTextSizes), std::end(kTextSizes), n) != std::end(kTextSizes) ? n : 100;
}

void Accessibility::SetTextSize(int nPercent) {
    if (std::find(std::begin(kTextSizes), std::end(kTextSizes), nPercent) == std::end(kTextSizes)) return;
    m_prefs.SetInt(kKeyTextSize, nPercent);
    // Counts accepted calls, so setting the same size again also raises it.
    ++s_nTextSizeChanges;
}

bool Accessibility::HighContrast() const { return Flag(kKeyHighContrast); }
void Accessibility::SetHighContrast(bool b) { SetFlag(kKeyHighContrast, b); }

bool Accessibility::ReducedMotion() const {
    // -1 stands for no choice made. A stored 0 or 1 overrides the desktop, so
    // SetReducedMotion(false) keeps motion on even where the desktop asks for less.
    const int n = m_prefs.GetInt(kKeyReducedMotion, -1);
    if (n == 0 || n == 1) return n == 1;
    return DesktopReducedMotion && DesktopReducedMotion();
}
void Accessibility::SetReducedMotion(bool b) { SetFlag(kKeyReducedMotion, b); }

bool Accessibility::UntimedQuiz() const { return Flag(kKeyUntimedQuiz); }
void Accessibility::SetUntimedQuiz(bool b) { SetFlag(kKeyUntimedQuiz, b); }

bool Accessibility::ReadAloud() const { return Flag(kKeyReadAloud); }
void Accessibility::SetReadAloud(bool b) {
    // Silences the voice now instead of at the next Update.
    if (!b) StopSpeaking();
    SetFlag(kKeyReadAloud, b);
}

bool Accessibility::PauseOnFocusLoss() const { return Flag(kKeyPauseOnFocusLoss); }
void Accessibility::SetPauseOnFocusLoss(bool b) { SetFlag(kKeyPauseOnFocusLoss, b); }

// Without an engine nothing is pushed, but the preferences remain for a later Apply. With high
// contrast off, the empty map, empty swap and 0 undo what an earlier call set.
void Accessibility::Apply() {
    Engine* e = Engine::Current();
    if (!e) return;
    std::vector<std::pair<Color, Color>> listMap;
    if (HighContrast())
        for (const auto& p : Palette::HighContrast) listMap.emplace_back(p.From, p.To);
    e->SetTintMap(listMap);
    e->SetPictureMap(HighContrast() ? Engine::PictureSwap(&Palette::HighContrastPicture) : Engine::PictureSwap());
    e->SetTextPlates(HighContrast() ? 7.f : 0.f);
    e->SetReducedMotion(ReducedMotion());
    e->PauseOnFocusLoss = PauseOnFocusLoss();
}

void Accessibility::Say(const std::string& sText, const Node* pOwner, Queue queue) {
    if (!m_pSpeech || sText.empty() || !ReadAloud() || !SoundOn() || !pOwner) return;
    // One text can wait: a later AfterCurrent replaces it. If the voice is idle, the text is
    // spoken straight away.
    if (queue == Queue::AfterCurrent && m_pSpeech->Busy()) {
        m_sWaiting = sText;
        m_waitingOwner = pOwner->Ref();
        return;
    }
    m_bSpeaking = true;
    m_owner = pOwner->Ref();
    m_pSpeech->Speak(sText, VoiceLanguage());
}

std::string Accessibility::VoiceLanguage() {
    return VoiceOf(LanguageManager::instance ? LanguageManager::instance->GetCurrentCountryType() : CountryType::English);
}

// For example, 1 with "es" gives "hueco, una letra", and 16 with "en" gives "blank, 16 letters",
// because the word lists end at fifteen. Negative counts read as zero, and other languages get
// English.
std::string Accessibility::BlankPhrase(int nLetters, const std::string& sLanguage) {
    static const char* const kEn[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                                      "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen"};
    static const char* const kEs[] = {"cero", "una", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve",
                                      "diez", "once", "doce", "trece", "catorce", "quince"};
    static const char* const kFr[] = {"zéro", "une", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf",
                                      "dix", "onze", "douze", "treize", "quatorze", "quinze"};
    const int n = std::max(0, nLetters);
    auto word = [n](const char* const* list) { return n < 16 ? std::string(list[n]) : std::to_string(n); };
    if (sLanguage == "es") return "hueco, " + word(kEs) + (n == 1 ? " letra" : " letras");
    if (sLanguage == "fr") return "blanc, " + word(kFr) + (n == 1 ? " lettre" : " lettres");
    return "blank, " + word(kEn) + (n == 1 ? " letter" : " letters");
}

bool Accessibility::ReadDesktopReducedMotion() {
    namespace fs = std::filesystem;
    fs::path dir;
    // An empty variable counts as unset. With neither set, the answer is false, as it is when the
    // file cannot be read.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) dir = x;
    else if (const char* h = std::getenv("HOME"); h && *h) dir = fs::path(h) / ".config";
    else return false;
    std::ifstream in(dir / "gtk-3.0" / "settings.ini");
    std::string line;
    while (std::getline(in, line)) {
        // Blanks are stripped first, so "gtk-enable-animations = 0" matches the prefix and leaves
        // "0".
        std::erase_if(line, [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
        if (line.rfind("gtk-enable-animations=", 0) != 0) continue;
        const std::string v = line.substr(sizeof("gtk-enable-animations=") - 1);
        // Animations off means reduced motion on. The first matching line decides.
        return v == "0" || v == "false" || v == "FALSE" || v == "False";
    }
    return false;
}

}  // namespace ink
