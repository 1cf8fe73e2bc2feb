#include "platform/Speech.h"

#include <SDL.h>
#include <espeak-ng/speak_lib.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/Audio.h"

namespace {
// espeak-ng keeps one synthesiser per process.
std::atomic<bool> s_bLibraryInUse{false};

// The library is loaded when the first word is read aloud, not linked: a player who never
// turns reading on never loads it.
struct EspeakApi {
    int (*Initialize)(espeak_AUDIO_OUTPUT, int, const char*, int);
    void (*SetSynthCallback)(t_espeak_callback*);
    espeak_ERROR (*SetVoiceByName)(const char*);
    espeak_ERROR (*SetVoiceByProperties)(espeak_VOICE*);
    espeak_ERROR (*Synth)(const void*, size_t, unsigned int, espeak_POSITION_TYPE, unsigned int, unsigned int,
                          unsigned int*, void*);
};

template <typename F>
bool BindEspeak(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(SDL_LoadFunction(lib, name));
    return fn != nullptr;
}

// Null when the library or one of its functions is missing; it stays loaded once found.
const EspeakApi* Espeak() {
    static const EspeakApi* s_pApi = []() -> const EspeakApi* {
        void* lib = nullptr;
        for (const char* name : {"libespeak-ng.so.1", "libespeak-ng.so", "libespeak-ng.dll", "libespeak-ng.dylib"})
            if ((lib = SDL_LoadObject(name)) != nullptr) break;
        if (!lib) return nullptr;
        static EspeakApi api;
        const bool ok = BindEspeak(lib, "espeak_Initialize", api.Initialize) && BindEspeak(lib, "espeak_SetSynthCallback", api.SetSynthCallback) &&
                        BindEspeak(lib, "espeak_SetVoiceByName", api.SetVoiceByName) &&
                        BindEspeak(lib, "espeak_SetVoiceByProperties", api.SetVoiceByProperties) &&
                        BindEspeak(lib, "espeak_Synth", api.Synth);
        return ok ? &api : nullptr;
    }();
    return s_pApi;
}

// Milliseconds of voice per callback: small enough that a cut-off utterance stops soon.
constexpr int kSynthChunkMs = 100;

// The library's sample rate, starting it the first time; 0 when it cannot start. It is
// started once per process and never ended: espeak_Terminate waits for ever on a thread
// of its own after synchronous synthesis, and starting it again would leak its data.
int LibraryRate(const EspeakApi& api, const std::string& sDataPath) {
    static std::mutex s_mutex;
    static int s_nRate = -1;  // -1: not tried
    std::lock_guard lock(s_mutex);
    if (s_nRate < 0) {
        // Without DONT_EXIT the library ends the process when its data is missing.
        s_nRate = std::max(0, api.Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kSynthChunkMs, sDataPath.empty() ? nullptr : sDataPath.c_str(),
                                             espeakINITIALIZE_DONT_EXIT));
    }
    return s_nRate;
}
}  // namespace

// Everything espeak-ng does happens on this thread: loading its data, choosing the voice
// and making the samples. The game's thread only posts requests and collects results,
// each under a lock held for a few copies.
struct EspeakSpeech::Worker {
    std::mutex Mutex;
    std::condition_variable Wake;
    std::thread Thread;

    // Guarded by Mutex.
    bool Quit = false;
    bool HasRequest = false;
    std::string Text, Language;
    IAudioPlayer::VoiceFormat Format;
    uint64_t Wanted = 0;  // serial of the latest Speak; a Stop moves it on too
    bool HasResult = false;
    std::vector<int16_t> Result;  // in Format; empty when nothing could be said

    // The serial the synthesiser may go on making; anything else is cut off.
    std::atomic<uint64_t> Current{0};
    std::atomic<bool> Failed{false};

    // The worker's own.
    std::string DataPath;
    bool Started = false;
    int Rate = 0;
    std::string Voice;
    std::set<std::string> Warned;  // languages whose voice is missing, warned once
    uint64_t Making = 0;
    std::vector<int16_t> Collected;

    static Worker* s_pSynthesising;  // the callback has no other way to find its worker

    static int OnSamples(short* pWav, int nSamples, espeak_EVENT*) {
        Worker* w = s_pSynthesising;
        if (!w || w->Current.load() != w->Making) return 1;  // cut off
        if (pWav && nSamples > 0) w->Collected.insert(w->Collected.end(), pWav, pWav + nSamples);
        return 0;
    }

    bool Start() {
        if (Started) return true;
        if (s_bLibraryInUse.exchange(true)) {
            spdlog::warn("speech: the synthesiser is already in use; reading aloud is off");
            return false;
        }
        const EspeakApi* api = Espeak();
        if (!api) {
            spdlog::warn("speech: espeak-ng's library is not installed ({}); reading aloud is off", SDL_GetError());
            s_bLibraryInUse = false;
            return false;
        }
        Rate = LibraryRate(*api, DataPath);
        if (Rate <= 0) {
            spdlog::warn("speech: espeak-ng could not start (no voice data); reading aloud is off");
            s_bLibraryInUse = false;
            return false;
        }
        api->SetSynthCallback(&Worker::OnSamples);
        Started = true;
        return true;
    }

    // The voice of sText, in the library's own rate; empty when it cannot be said.
    std::vector<int16_t> Synthesise(const std::string& sText, const std::string& sLanguage, uint64_t nSerial) {
        if (!Start()) {
            Failed = true;
            return {};
        }
        const EspeakApi* api = Espeak();
        if (sLanguage != Voice) {
            espeak_VOICE voice{};
            voice.languages = sLanguage.c_str();
            if (api->SetVoiceByName(sLanguage.c_str()) != EE_OK && api->SetVoiceByProperties(&voice) != EE_OK) {
                if (Warned.insert(sLanguage).second)
                    spdlog::warn("speech: no voice for language '{}'; nothing is read aloud in it", sLanguage);
                Voice.clear();
                return {};
            }
            Voice = sLanguage;
        }
        Making = nSerial;
        Collected.clear();
        s_pSynthesising = this;
        const espeak_ERROR err = api->Synth(sText.c_str(), sText.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
        s_pSynthesising = nullptr;
        if (err != EE_OK) {
            spdlog::warn("speech: espeak-ng refused the text (error {})", static_cast<int>(err));
            return {};
        }
        if (Current.load() != nSerial) return {};
        return std::move(Collected);
    }

    void Run() {
        std::unique_lock lock(Mutex);
        for (;;) {
            Wake.wait(lock, [this] { return Quit || HasRequest; });
            if (Quit) break;
            HasRequest = false;
            const uint64_t nSerial = Wanted;
            const std::string sText = std::move(Text), sLanguage = std::move(Language);
            const IAudioPlayer::VoiceFormat format = Format;
            lock.unlock();
            std::vector<int16_t> samples = Synthesise(sText, sLanguage, nSerial);
            // Converted here, so the game's thread only hands the samples over.
            if (!samples.empty()) samples = ConvertVoice(samples, Rate, format);
            lock.lock();
            if (nSerial != Wanted) continue;  // a newer request or a Stop came meanwhile
            Result = std::move(samples);
            HasResult = true;
        }
        lock.unlock();
        if (Started) s_bLibraryInUse = false;
    }
};

EspeakSpeech::Worker* EspeakSpeech::Worker::s_pSynthesising = nullptr;

EspeakSpeech::EspeakSpeech(IAudioPlayer& audio, std::string sDataPath) : m_audio(audio), m_sDataPath(std::move(sDataPath)) {}

EspeakSpeech::~EspeakSpeech() {
    if (!m_pWorker) return;
    {
        std::lock_guard lock(m_pWorker->Mutex);
        m_pWorker->Quit = true;
        m_pWorker->Current = ~uint64_t{0};  // cuts off whatever is being made
    }
    m_pWorker->Wake.notify_one();
    m_pWorker->Thread.join();
    m_audio.StopVoice();
}

bool EspeakSpeech::Usable() const { return !m_pWorker || !m_pWorker->Failed.load(); }

void EspeakSpeech::Speak(const std::string& sText, const std::string& sLanguage) {
    if (sText.empty() || !Usable()) return;
    const IAudioPlayer::VoiceFormat format = m_audio.VoiceOutput();
    Stop();
    if (format.Rate <= 0 || format.Channels <= 0) return;
    if (!m_pWorker) {
        m_pWorker = std::make_unique<Worker>();
        m_pWorker->DataPath = m_sDataPath;
        m_pWorker->Thread = std::thread([w = m_pWorker.get()] { w->Run(); });
    }
    {
        std::lock_guard lock(m_pWorker->Mutex);
        m_pWorker->Current = ++m_pWorker->Wanted;
        m_pWorker->Text = sText;
        m_pWorker->Language = sLanguage;
        m_pWorker->Format = format;
        m_pWorker->HasRequest = true;
        m_pWorker->HasResult = false;
        m_pWorker->Result.clear();
    }
    m_bAwaiting = true;
    m_pWorker->Wake.notify_one();
}

void EspeakSpeech::Stop() {
    if (m_pWorker) {
        std::lock_guard lock(m_pWorker->Mutex);
        m_pWorker->Current = ++m_pWorker->Wanted;
        m_pWorker->HasRequest = false;
        m_pWorker->HasResult = false;
        m_pWorker->Result.clear();
    }
    m_bAwaiting = false;
    m_audio.StopVoice();
}

void EspeakSpeech::Hold(bool bHeld) { m_audio.HoldVoice(bHeld); }

bool EspeakSpeech::Busy() const { return m_bAwaiting || m_audio.IsVoicePlaying(); }

void EspeakSpeech::Poll() {
    if (!m_pWorker) return;
    std::vector<int16_t> samples;
    {
        std::lock_guard lock(m_pWorker->Mutex);
        if (!m_pWorker->HasResult) return;
        m_pWorker->HasResult = false;
        samples = std::move(m_pWorker->Result);
        m_pWorker->Result.clear();
    }
    // Each request is answered, if only with nothing, unless a newer one replaced it.
    m_bAwaiting = false;
    if (!samples.empty()) m_audio.PlayVoice(std::move(samples));
}

void RecordingSpeech::Speak(const std::string& sText, const std::string& sLanguage) {
    if (!Voices.empty() && !Voices.count(sLanguage)) {
        spdlog::warn("speech: no voice for language '{}'; nothing is read aloud in it", sLanguage);
        Missing.push_back(sLanguage);
        return;
    }
    Spoken.push_back({sText, sLanguage});
    Speaking = true;
}
