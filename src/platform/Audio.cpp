#include "platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstring>

#include "platform/SoundLibrary.h"

namespace {

// Music that is still being made is asked for on every frame until it arrives: a name
// is reported once, not hundreds of times.
void WarnMissing(std::set<std::string>& setMissing, const std::string& name)
{
    if (setMissing.insert(name).second) spdlog::warn("audio: no sound named \"{}\"", name);
}

// Effects only: music plays on SDL_mixer's music stream, which no effect can take.
constexpr int kChannels = 16;
// Kept for the voice reading aloud: effects never take it, and it never cuts an effect off.
constexpr int kVoiceChannel = 0;
// 12 ms at 44.1 kHz: short enough for effects to answer a tap at once, and SDL's close
// waits for two of these to drain, so quitting never waits long on the audio thread.
constexpr int kBufferFrames = 512;

// SDL_mixer is loaded when the device first opens, not linked: its decoders bring a few
// dozen libraries of their own, which a start that plays no sound then never loads.
struct MixerApi {
    int (*OpenAudio)(int, Uint16, int, int);
    void (*CloseAudio)();
    int (*AllocateChannels)(int);
    Mix_Chunk* (*LoadWAV_RW)(SDL_RWops*, int);
    void (*FreeChunk)(Mix_Chunk*);
    Mix_Music* (*LoadMUS_RW)(SDL_RWops*, int);
    void (*FreeMusic)(Mix_Music*);
    int (*PlayChannel)(int, Mix_Chunk*, int);
    int (*HaltChannel)(int);
    int (*HaltMusic)();
    int (*PlayMusic)(Mix_Music*, int);
    int (*VolumeMusic)(int);
    int (*Volume)(int, int);
    void (*PauseMusic)();
    void (*ResumeMusic)();
    int (*PlayingMusic)();
    int (*PausedMusic)();
    Mix_Chunk* (*QuickLoad_RAW)(Uint8*, Uint32);
    int (*ReserveChannels)(int);
    int (*QuerySpec)(int*, Uint16*, int*);
    int (*Playing)(int);
    void (*Pause)(int);
    void (*Resume)(int);
};

template <typename F>
bool BindMixer(void* lib, const char* name, F& fn)
{
    fn = reinterpret_cast<F>(SDL_LoadFunction(lib, name));
    return fn != nullptr;
}

// Null (with SDL's error set) when the library or one of its functions is missing. The
// library stays loaded for the rest of the process.
const MixerApi* Mixer()
{
    static const MixerApi* s_pApi = [] () -> const MixerApi* {
        void* lib = nullptr;
        for (const char* name : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so", "SDL2_mixer.dll", "libSDL2_mixer.dylib"})
            if ((lib = SDL_LoadObject(name)) != nullptr)
                break;
        if (!lib)
            return nullptr;
        static MixerApi api;
        const bool ok = BindMixer(lib, "Mix_OpenAudio", api.OpenAudio) && BindMixer(lib, "Mix_CloseAudio", api.CloseAudio) &&
                        BindMixer(lib, "Mix_AllocateChannels", api.AllocateChannels) && BindMixer(lib, "Mix_LoadWAV_RW", api.LoadWAV_RW) &&
                        BindMixer(lib, "Mix_FreeChunk", api.FreeChunk) && BindMixer(lib, "Mix_LoadMUS_RW", api.LoadMUS_RW) &&
                        BindMixer(lib, "Mix_FreeMusic", api.FreeMusic) && BindMixer(lib, "Mix_PlayChannel", api.PlayChannel) &&
                        BindMixer(lib, "Mix_HaltChannel", api.HaltChannel) && BindMixer(lib, "Mix_HaltMusic", api.HaltMusic) &&
                        BindMixer(lib, "Mix_PlayMusic", api.PlayMusic) && BindMixer(lib, "Mix_VolumeMusic", api.VolumeMusic) &&
                        BindMixer(lib, "Mix_Volume", api.Volume) && BindMixer(lib, "Mix_PauseMusic", api.PauseMusic) &&
                        BindMixer(lib, "Mix_ResumeMusic", api.ResumeMusic) && BindMixer(lib, "Mix_PlayingMusic", api.PlayingMusic) &&
                        BindMixer(lib, "Mix_PausedMusic", api.PausedMusic) &&
                        BindMixer(lib, "Mix_QuickLoad_RAW", api.QuickLoad_RAW) && BindMixer(lib, "Mix_ReserveChannels", api.ReserveChannels) &&
                        BindMixer(lib, "Mix_QuerySpec", api.QuerySpec) && BindMixer(lib, "Mix_Playing", api.Playing) &&
                        BindMixer(lib, "Mix_Pause", api.Pause) && BindMixer(lib, "Mix_Resume", api.Resume);
        return ok ? &api : nullptr;
    }();
    return s_pApi;
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

int MixVolume(float v)
{
    return static_cast<int>(Clamp01(v) * MIX_MAX_VOLUME + 0.5f);
}

} // namespace

std::vector<int16_t> ConvertVoice(const std::vector<int16_t>& mono, int nFromRate, IAudioPlayer::VoiceFormat to)
{
    std::vector<int16_t> out;
    if (mono.empty() || nFromRate <= 0 || to.Rate <= 0 || to.Channels <= 0)
        return out;
    const size_t nChannels = static_cast<size_t>(to.Channels);
    if (nFromRate == to.Rate) {
        out.reserve(mono.size() * nChannels);
        for (int16_t v : mono)
            out.insert(out.end(), nChannels, v);
        return out;
    }
    // Whole frames only: the last output frame falls on or before the last input sample.
    const double fStep = static_cast<double>(nFromRate) / to.Rate;
    const size_t nFrames = static_cast<size_t>(static_cast<double>(mono.size() - 1) / fStep) + 1;
    out.reserve(nFrames * nChannels);
    for (size_t i = 0; i < nFrames; ++i) {
        const double fAt = static_cast<double>(i) * fStep;
        const size_t k = std::min(static_cast<size_t>(fAt), mono.size() - 1);
        const double fFrac = fAt - static_cast<double>(k);
        const double a = mono[k], b = mono[std::min(k + 1, mono.size() - 1)];
        const auto v = static_cast<int16_t>(std::clamp(std::lround(a + (b - a) * fFrac), -32768L, 32767L));
        out.insert(out.end(), nChannels, v);
    }
    return out;
}

// ---- SilentAudio ----

void SilentAudio::RegisterSound(const std::string& name, std::vector<int16_t> monoSamples, int sampleRate)
{
    if (sampleRate <= 0) {
        spdlog::warn("audio: sound \"{}\" has no sample rate, not registered", name);
        return;
    }
    m_mapLength[name] = static_cast<double>(monoSamples.size()) / sampleRate;
}

bool SilentAudio::HasSound(const std::string& name) const
{
    return m_mapLength.count(name) != 0;
}

double SilentAudio::Length(const std::string& name) const
{
    auto it = m_mapLength.find(name);
    return it == m_mapLength.end() ? 0.0 : it->second;
}

void SilentAudio::PlayMusic(const std::string& name, bool loop)
{
    StopMusic();
    if (!HasSound(name)) {
        WarnMissing(m_setMissing, name);
        return;
    }
    m_sMusic = name;
    m_bLoop = loop;
    m_bPlaying = true;
    m_listPlayed.push_back({AudioKind::Music, name});
}

void SilentAudio::StopMusic()
{
    m_sMusic.clear();
    m_bPlaying = false;
    m_bPaused = false;
    m_fMusicTime = 0;
}

void SilentAudio::PauseMusic()
{
    m_bPaused = m_bPlaying;
}

void SilentAudio::ResumeMusic()
{
    m_bPaused = false;
}

bool SilentAudio::IsMusicPlaying() const
{
    return m_bPlaying && !m_bPaused;
}

void SilentAudio::PlayVoice(std::vector<int16_t> samples)
{
    const VoiceFormat f = VoiceOutput();
    m_fVoiceLeft = static_cast<double>(samples.size()) / (static_cast<double>(f.Rate) * f.Channels);
    m_listVoices.push_back(std::move(samples));
}

void SilentAudio::Advance(double seconds)
{
    if (!m_bVoiceHeld)
        m_fVoiceLeft = std::max(0.0, m_fVoiceLeft - seconds);
    if (!IsMusicPlaying() || m_bLoop)
        return;
    m_fMusicTime += seconds;
    if (m_fMusicTime >= Length(m_sMusic))
        m_bPlaying = false;
}

void SilentAudio::FinishMusic()
{
    m_bPlaying = false;
    m_bPaused = false;
}

void SilentAudio::PlayEffect(const std::string& name)
{
    if (!HasSound(name)) {
        WarnMissing(m_setMissing, name);
        return;
    }
    m_listPlayed.push_back({AudioKind::Effect, name});
}

void SilentAudio::SetMusicVolume(float volume)
{
    m_fMusicVolume = Clamp01(volume);
}

void SilentAudio::SetEffectVolume(float volume)
{
    m_fEffectVolume = Clamp01(volume);
}

// ---- SdlAudio ----

struct SdlAudio::Chunk {
    Mix_Chunk* Data = nullptr;
    ~Chunk() { Mixer()->FreeChunk(Data); } // also halts any channel still playing it
};

struct SdlAudio::Voice {
    std::vector<int16_t> Samples; // played in place, so it lives as long as the chunk
    Mix_Chunk* Data = nullptr;
    bool Started = false; // handed to the channel (a voice made while held waits)
    ~Voice() { Mixer()->FreeChunk(Data); } // halts the channel first; the samples stay ours
};

struct SdlAudio::Music {
    Wav Bytes; // streamed from while it plays, so it lives as long as the music
    Mix_Music* Data = nullptr;
    ~Music() { Mixer()->FreeMusic(Data); } // halts it first when it is the one playing
};

SdlAudio::SdlAudio(ink::SoundLibrary* pLibrary)
    : m_pLibrary(pLibrary)
{
}

bool SdlAudio::Open()
{
    if (m_eDevice != Device::Untried)
        return m_eDevice == Device::Open;
    m_eDevice = Device::Failed;
    if (!Mixer()) {
        spdlog::warn("audio: SDL_mixer cannot be loaded ({}); playing silently", SDL_GetError());
        return false;
    }
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            spdlog::warn("audio: no sound device ({}); playing silently", SDL_GetError());
            return false;
        }
        m_bOwnsAudioSubsystem = true;
    }
    if (Mixer()->OpenAudio(44100, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
        spdlog::warn("audio: cannot open the sound device ({}); playing silently", Mix_GetError());
        if (m_bOwnsAudioSubsystem)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_bOwnsAudioSubsystem = false;
        return false;
    }
    m_eDevice = Device::Open;
    Mixer()->AllocateChannels(kChannels);
    Mixer()->ReserveChannels(kVoiceChannel + 1);
    int nRate = 0, nChannels = 0;
    Uint16 format = 0;
    if (Mixer()->QuerySpec(&nRate, &format, &nChannels) != 0 && format == AUDIO_S16SYS)
        m_voiceFormat = {nRate, nChannels};
    else
        m_voiceFormat = {0, 0}; // a device without 16-bit samples reads nothing aloud
    SetMusicVolume(m_fMusicVolume);
    SetEffectVolume(m_fEffectVolume);
    return true;
}

SdlAudio::~SdlAudio()
{
    if (m_eDevice != Device::Open)
        return;
    // Chunks and music must be freed while the mixer is still open, and after nothing plays them.
    Mixer()->HaltChannel(-1);
    Mixer()->HaltMusic();
    m_pMusic.reset();
    m_pVoice.reset();
    m_mapChunks.clear();
    Mixer()->CloseAudio();
    if (m_bOwnsAudioSubsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::RegisterSound(const std::string& name, std::vector<int16_t> monoSamples, int sampleRate)
{
    if (sampleRate <= 0 || monoSamples.empty()) {
        spdlog::warn("audio: sound \"{}\" is empty, not registered", name);
        return;
    }
    // Kept as a WAV whether or not a device opens: the silent stand-in learns lengths from it.
    m_silent.RegisterSound(name, monoSamples, sampleRate);
    m_mapRegistered[name] = std::make_shared<const std::vector<uint8_t>>(ink::SoundLibrary::EncodeWav(monoSamples, sampleRate));
    m_mapChunks.erase(name);
}

SdlAudio::Wav SdlAudio::Source(const std::string& name)
{
    if (auto it = m_mapRegistered.find(name); it != m_mapRegistered.end())
        return it->second;
    if (!m_pLibrary || !m_pLibrary->Has(name))
        return nullptr;
    auto bytes = std::make_shared<const std::vector<uint8_t>>(m_pLibrary->Wav(name));
    return bytes->empty() ? nullptr : bytes;
}

void SdlAudio::TeachSilent(const std::string& name)
{
    if (m_silent.HasSound(name) || !m_pLibrary || !m_pLibrary->Has(name))
        return;
    if (std::optional<Sound> s = ink::SoundLibrary::DecodeWav(m_pLibrary->Wav(name)))
        m_silent.RegisterSound(name, std::move(s->Samples), s->SampleRate);
}

bool SdlAudio::HasSound(const std::string& name) const
{
    if (m_pLibrary && m_pLibrary->Has(name))
        return true;
    return m_mapRegistered.count(name) != 0;
}

void SdlAudio::PlayMusic(const std::string& name, bool loop)
{
    if (!Open()) {
        TeachSilent(name);
        return m_silent.PlayMusic(name, loop);
    }
    StopMusic();
    Wav bytes = Source(name);
    if (!bytes) {
        WarnMissing(m_setMissing, name);
        return;
    }
    auto music = std::make_unique<Music>();
    music->Bytes = bytes;
    music->Data = Mixer()->LoadMUS_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    if (!music->Data || Mixer()->PlayMusic(music->Data, loop ? -1 : 0) != 0) {
        spdlog::warn("audio: music \"{}\" not started: {}", name, Mix_GetError());
        return;
    }
    Mixer()->VolumeMusic(MixVolume(m_fMusicVolume));
    m_pMusic = std::move(music);
    m_sMusic = name;
}

void SdlAudio::StopMusic()
{
    if (m_eDevice != Device::Open)
        return m_silent.StopMusic();
    Mixer()->HaltMusic();
    m_pMusic.reset();
    m_sMusic.clear();
}

void SdlAudio::PauseMusic()
{
    if (m_eDevice != Device::Open)
        return m_silent.PauseMusic();
    if (Mixer()->PlayingMusic())
        Mixer()->PauseMusic();
}

void SdlAudio::ResumeMusic()
{
    if (m_eDevice != Device::Open)
        return m_silent.ResumeMusic();
    Mixer()->ResumeMusic();
}

bool SdlAudio::IsMusicPlaying() const
{
    if (m_eDevice != Device::Open)
        return m_silent.IsMusicPlaying();
    return m_pMusic && Mixer()->PlayingMusic() && !Mixer()->PausedMusic();
}

std::string SdlAudio::CurrentMusic() const
{
    return m_eDevice == Device::Open ? m_sMusic : m_silent.CurrentMusic();
}

void SdlAudio::PlayEffect(const std::string& name)
{
    if (!Open()) {
        TeachSilent(name);
        return m_silent.PlayEffect(name);
    }
    auto it = m_mapChunks.find(name);
    if (it == m_mapChunks.end()) {
        Wav bytes = Source(name);
        if (!bytes) {
            WarnMissing(m_setMissing, name);
            return;
        }
        // Converted to the device's format once; the WAV itself is not kept.
        Mix_Chunk* data = Mixer()->LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
        if (!data) {
            spdlog::warn("audio: sound \"{}\" not loaded: {}", name, Mix_GetError());
            return;
        }
        auto chunk = std::make_unique<Chunk>();
        chunk->Data = data;
        it = m_mapChunks.emplace(name, std::move(chunk)).first;
    }
    // With every channel busy the new effect is dropped; older ones keep sounding.
    Mixer()->PlayChannel(-1, it->second->Data, 0);
}

void SdlAudio::StopEffects()
{
    if (m_eDevice != Device::Open)
        return;
    for (int i = 0; i < kChannels; ++i)
        if (i != kVoiceChannel)
            Mixer()->HaltChannel(i);
}

IAudioPlayer::VoiceFormat SdlAudio::VoiceOutput()
{
    return Open() ? m_voiceFormat : m_silent.VoiceOutput();
}

void SdlAudio::PlayVoice(std::vector<int16_t> samples)
{
    // Without a device nothing sounds, and nothing is kept: the voice is dropped.
    if (m_eDevice != Device::Open)
        return;
    StopVoice();
    if (samples.empty() || m_voiceFormat.Rate <= 0)
        return;
    auto voice = std::make_unique<Voice>();
    voice->Samples = std::move(samples);
    voice->Data = Mixer()->QuickLoad_RAW(reinterpret_cast<Uint8*>(voice->Samples.data()),
                                         static_cast<Uint32>(voice->Samples.size() * sizeof(int16_t)));
    if (!voice->Data) {
        spdlog::warn("audio: the voice reading aloud did not start: {}", Mix_GetError());
        return;
    }
    m_pVoice = std::move(voice);
    // A voice made while held starts when it is released, not a sample earlier.
    if (!m_bVoiceHeld)
        StartVoice();
}

void SdlAudio::StartVoice()
{
    m_pVoice->Started = true;
    if (Mixer()->PlayChannel(kVoiceChannel, m_pVoice->Data, 0) < 0) {
        spdlog::warn("audio: the voice reading aloud did not start: {}", Mix_GetError());
        m_pVoice.reset();
    }
}

void SdlAudio::StopVoice()
{
    if (m_eDevice == Device::Open)
        m_pVoice.reset();
}

bool SdlAudio::IsVoicePlaying() const
{
    // A paused channel still counts as playing.
    return m_eDevice == Device::Open && m_pVoice && (!m_pVoice->Started || Mixer()->Playing(kVoiceChannel) != 0);
}

void SdlAudio::HoldVoice(bool bHeld)
{
    if (bHeld == m_bVoiceHeld)
        return;
    m_bVoiceHeld = bHeld;
    if (m_eDevice != Device::Open || !m_pVoice)
        return;
    if (!m_pVoice->Started) {
        if (!bHeld)
            StartVoice();
    } else if (bHeld) {
        Mixer()->Pause(kVoiceChannel);
    } else {
        Mixer()->Resume(kVoiceChannel);
    }
}

void SdlAudio::SetMusicVolume(float volume)
{
    m_fMusicVolume = Clamp01(volume);
    m_silent.SetMusicVolume(volume);
    if (m_eDevice == Device::Open)
        Mixer()->VolumeMusic(MixVolume(m_fMusicVolume));
}

void SdlAudio::SetEffectVolume(float volume)
{
    m_fEffectVolume = Clamp01(volume);
    m_silent.SetEffectVolume(volume);
    if (m_eDevice == Device::Open)
        Mixer()->Volume(-1, MixVolume(m_fEffectVolume));
}

float SdlAudio::MusicVolume() const
{
    return m_fMusicVolume;
}

float SdlAudio::EffectVolume() const
{
    return m_fEffectVolume;
}
