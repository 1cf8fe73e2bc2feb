/*
 * Speaks text through espeak-ng, which is opened at run time, and offers a second implementation
 * that only records what it was asked to say. Speak calls Start, which opens the library through
 * Espeak() and initialises the synthesiser once; later calls change the voice if needed, cancel
 * the current speech and queue the new text. A flag shared by the whole process lets one
 * EspeakSpeech at a time hold the synthesiser. A failed Start is remembered, so that object stays
 * silent from then on.
 */
#include "platform/Speech.h"

#include <SDL.h>
#include <espeak-ng/speak_lib.h>
#include <spdlog/spdlog.h>

namespace {
// espeak-ng keeps one synthesiser per process.
bool s_bLibraryInUse = false;

// The library is loaded when the first word is read aloud, not linked: a player who never
// turns reading on never loads it or its sound output.
struct EspeakApi {
    int (*Initialize)(espeak_AUDIO_OUTPUT, int, const char*, int);
    espeak_ERROR (*SetVoiceByName)(const char*);
    espeak_ERROR (*SetVoiceByProperties)(espeak_VOICE*);
    espeak_ERROR (*Synth)(const void*, size_t, unsigned int, espeak_POSITION_TYPE, unsigned int, unsigned int,
                          unsigned int*, void*);
    espeak_ERROR (*Cancel)();
    espeak_ERROR (*Terminate)();
};

// F is deduced from the struct field, so the cast takes its type from the declaration in
// EspeakApi; that declaration must match the library's own signature, as nothing checks it.
template <typename F>
bool Bind(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(SDL_LoadFunction(lib, name));
    return fn != nullptr;
}

// Null when the library or one of its functions is missing; it stays loaded once found.
const EspeakApi* Espeak() {
    // The lambda runs once and its result is kept, null included, so a library installed while the
    // program runs is not picked up until the next start.
    static const EspeakApi* s_pApi = []() -> const EspeakApi* {
        void* lib = nullptr;
        for (const char* name : {"libespeak-ng.so.1", "libespeak-ng.so", "libespeak-ng.dll", "libespeak-ng.dylib"})
            if ((lib = SDL_LoadObject(name)) != nullptr) break;
        if (!lib) return nullptr;
        static EspeakApi api;
        const bool ok = Bind(lib, "espeak_Initialize", api.Initialize) && Bind(lib, "espeak_SetVoiceByName", api.SetVoiceByName) &&
                        Bind(lib, "espeak_SetVoiceByProperties", api.SetVoiceByProperties) &&
                        Bind(lib, "espeak_Synth", api.Synth) && Bind(lib, "espeak_Cancel", api.Cancel) &&
                        Bind(lib, "espeak_Terminate", api.Terminate);
        return ok ? &api : nullptr;
    }();
    return s_pApi;
}
}  // namespace

EspeakSpeech::EspeakSpeech(std::string sDataPath) : m_sDataPath(std::move(sDataPath)) {}

EspeakSpeech::~EspeakSpeech() {
    // An object that was refused the synthesiser must not terminate it, because another instance
    // may be speaking through it.
    if (!m_bStarted) return;
    Espeak()->Cancel();
    Espeak()->Terminate();
    s_bLibraryInUse = false;
}

bool EspeakSpeech::Start() {
    if (m_bStarted) return true;
    if (m_bFailed) return false;
    if (s_bLibraryInUse) {
        spdlog::warn("speech: the synthesiser is already in use; reading aloud is off");
        m_bFailed = true;
        return false;
    }
    const EspeakApi* api = Espeak();
    if (!api) {
        spdlog::warn("speech: espeak-ng's library is not installed ({}); reading aloud is off", SDL_GetError());
        m_bFailed = true;
        return false;
    }
    const int nRate = api->Initialize(AUDIO_OUTPUT_PLAYBACK, 0, m_sDataPath.empty() ? nullptr : m_sDataPath.c_str(), 0);
    // espeak_Initialize returns the sample rate in Hz, or a negative error code.
    if (nRate <= 0) {
        spdlog::warn("speech: espeak-ng could not start (no data or no sound device); reading aloud is off");
        m_bFailed = true;
        return false;
    }
    m_bStarted = true;
    s_bLibraryInUse = true;
    return true;
}

void EspeakSpeech::Speak(const std::string& sText, const std::string& sLanguage) {
    if (sText.empty() || !Start()) return;
    if (sLanguage != m_sVoice) {
        espeak_VOICE voice{};
        voice.languages = sLanguage.c_str();
        // The string is tried as a voice name first, then as a language to match. The zeroed voice
        // leaves its other properties open.
        if (Espeak()->SetVoiceByName(sLanguage.c_str()) != EE_OK && Espeak()->SetVoiceByProperties(&voice) != EE_OK) {
            if (m_setWarned.insert(sLanguage).second)
                spdlog::warn("speech: no voice for language '{}'; nothing is read aloud in it", sLanguage);
            return;
        }
        // Recorded only after a successful switch, so a language that failed is tried again on the
        // next call.
        m_sVoice = sLanguage;
    }
    // Synth queues behind text still being spoken, so the queue is emptied first.
    Espeak()->Cancel();
    // The size counts the terminating zero, which c_str() guarantees.
    const espeak_ERROR err = Espeak()->Synth(sText.c_str(), sText.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    if (err != EE_OK) spdlog::warn("speech: espeak-ng refused the text (error {})", static_cast<int>(err));
}

void EspeakSpeech::Stop() {
    if (m_bStarted) Espeak()->Cancel();
}

void RecordingSpeech::Speak(const std::string& sText, const std::string& sLanguage) {
    // Fills Missing just when Voices is non-empty and lacks the language, so a test can act out an
    // absent voice without a device.
    if (!Voices.empty() && !Voices.count(sLanguage)) {
        spdlog::warn("speech: no voice for language '{}'; nothing is read aloud in it", sLanguage);
        Missing.push_back(sLanguage);
        return;
    }
    Spoken.push_back({sText, sLanguage});
}
