#include "platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstring>

namespace {

// Channel 0 is kept for music so effects never cut it off.
constexpr int kMusicChannel = 0;
constexpr int kChannels = 17;

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

int MixVolume(float v)
{
    return static_cast<int>(Clamp01(v) * MIX_MAX_VOLUME + 0.5f);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// A mono 16-bit WAV in memory, which SDL_mixer converts to the device's format on load.
std::vector<uint8_t> MakeWav(const std::vector<int16_t>& samples, int sampleRate)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutU32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    PutU32(out, static_cast<uint32_t>(sampleRate));
    PutU32(out, static_cast<uint32_t>(sampleRate * 2));
    PutU16(out, 2);
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, dataBytes);
    for (int16_t s : samples)
        PutU16(out, static_cast<uint16_t>(s));
    return out;
}

} // namespace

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
        spdlog::warn("audio: no sound named \"{}\"", name);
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

void SilentAudio::Advance(double seconds)
{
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
        spdlog::warn("audio: no sound named \"{}\"", name);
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
    ~Chunk() { Mix_FreeChunk(Data); } // also halts any channel still playing it
};

SdlAudio::SdlAudio()
{
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            spdlog::warn("audio: no sound device ({}); playing silently", SDL_GetError());
            return;
        }
        m_bOwnsAudioSubsystem = true;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        spdlog::warn("audio: cannot open the sound device ({}); playing silently", Mix_GetError());
        if (m_bOwnsAudioSubsystem)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_bOwnsAudioSubsystem = false;
        return;
    }
    m_bOpen = true;
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(1);
    SetMusicVolume(1);
    SetEffectVolume(1);
}

SdlAudio::~SdlAudio()
{
    if (!m_bOpen)
        return;
    // Chunks must be freed while the mixer is still open, and after nothing plays them.
    Mix_HaltChannel(-1);
    m_mapChunks.clear();
    Mix_CloseAudio();
    if (m_bOwnsAudioSubsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::RegisterSound(const std::string& name, std::vector<int16_t> monoSamples, int sampleRate)
{
    if (!m_bOpen)
        return m_silent.RegisterSound(name, std::move(monoSamples), sampleRate);
    if (sampleRate <= 0 || monoSamples.empty()) {
        spdlog::warn("audio: sound \"{}\" is empty, not registered", name);
        return;
    }
    const std::vector<uint8_t> wav = MakeWav(monoSamples, sampleRate);
    Mix_Chunk* data = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!data) {
        spdlog::warn("audio: sound \"{}\" not loaded: {}", name, Mix_GetError());
        return;
    }
    if (name == m_sMusic)
        m_sMusic.clear();
    auto chunk = std::make_unique<Chunk>();
    chunk->Data = data;
    m_mapChunks[name] = std::move(chunk);
}

bool SdlAudio::HasSound(const std::string& name) const
{
    return m_bOpen ? m_mapChunks.count(name) != 0 : m_silent.HasSound(name);
}

void SdlAudio::PlayMusic(const std::string& name, bool loop)
{
    if (!m_bOpen)
        return m_silent.PlayMusic(name, loop);
    StopMusic();
    auto it = m_mapChunks.find(name);
    if (it == m_mapChunks.end()) {
        spdlog::warn("audio: no sound named \"{}\"", name);
        return;
    }
    Mix_Volume(kMusicChannel, MixVolume(m_fMusicVolume));
    if (Mix_PlayChannel(kMusicChannel, it->second->Data, loop ? -1 : 0) < 0) {
        spdlog::warn("audio: music \"{}\" not started: {}", name, Mix_GetError());
        return;
    }
    m_sMusic = name;
}

void SdlAudio::StopMusic()
{
    if (!m_bOpen)
        return m_silent.StopMusic();
    Mix_HaltChannel(kMusicChannel);
    m_sMusic.clear();
}

void SdlAudio::PauseMusic()
{
    if (!m_bOpen)
        return m_silent.PauseMusic();
    if (Mix_Playing(kMusicChannel))
        Mix_Pause(kMusicChannel);
}

void SdlAudio::ResumeMusic()
{
    if (!m_bOpen)
        return m_silent.ResumeMusic();
    Mix_Resume(kMusicChannel);
}

bool SdlAudio::IsMusicPlaying() const
{
    if (!m_bOpen)
        return m_silent.IsMusicPlaying();
    return Mix_Playing(kMusicChannel) && !Mix_Paused(kMusicChannel);
}

std::string SdlAudio::CurrentMusic() const
{
    return m_bOpen ? m_sMusic : m_silent.CurrentMusic();
}

void SdlAudio::PlayEffect(const std::string& name)
{
    if (!m_bOpen)
        return m_silent.PlayEffect(name);
    auto it = m_mapChunks.find(name);
    if (it == m_mapChunks.end()) {
        spdlog::warn("audio: no sound named \"{}\"", name);
        return;
    }
    // With every effect channel busy the new effect is dropped; older ones keep sounding.
    Mix_PlayChannel(-1, it->second->Data, 0);
}

void SdlAudio::StopEffects()
{
    if (!m_bOpen)
        return;
    for (int c = kMusicChannel + 1; c < kChannels; ++c)
        Mix_HaltChannel(c);
}

void SdlAudio::SetMusicVolume(float volume)
{
    m_fMusicVolume = Clamp01(volume);
    m_silent.SetMusicVolume(volume);
    if (m_bOpen)
        Mix_Volume(kMusicChannel, MixVolume(m_fMusicVolume));
}

void SdlAudio::SetEffectVolume(float volume)
{
    m_fEffectVolume = Clamp01(volume);
    m_silent.SetEffectVolume(volume);
    if (m_bOpen)
        for (int c = kMusicChannel + 1; c < kChannels; ++c)
            Mix_Volume(c, MixVolume(m_fEffectVolume));
}

float SdlAudio::MusicVolume() const
{
    return m_fMusicVolume;
}

float SdlAudio::EffectVolume() const
{
    return m_fEffectVolume;
}
