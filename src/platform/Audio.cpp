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
// 12 ms at 44.1 kHz: short enough for effects to answer a tap at once, and SDL's close
// waits for two of these to drain, so quitting never waits long on the audio thread.
constexpr int kBufferFrames = 512;

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

int MixVolume(float v)
{
    return static_cast<int>(Clamp01(v) * MIX_MAX_VOLUME + 0.5f);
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
    ~Chunk() { Mix_FreeChunk(Data); } // also halts any channel still playing it
};

struct SdlAudio::Music {
    Wav Bytes; // streamed from while it plays, so it lives as long as the music
    Mix_Music* Data = nullptr;
    ~Music() { Mix_FreeMusic(Data); } // halts it first when it is the one playing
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
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            spdlog::warn("audio: no sound device ({}); playing silently", SDL_GetError());
            return false;
        }
        m_bOwnsAudioSubsystem = true;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
        spdlog::warn("audio: cannot open the sound device ({}); playing silently", Mix_GetError());
        if (m_bOwnsAudioSubsystem)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_bOwnsAudioSubsystem = false;
        return false;
    }
    m_eDevice = Device::Open;
    Mix_AllocateChannels(kChannels);
    SetMusicVolume(m_fMusicVolume);
    SetEffectVolume(m_fEffectVolume);
    return true;
}

SdlAudio::~SdlAudio()
{
    if (m_eDevice != Device::Open)
        return;
    // Chunks and music must be freed while the mixer is still open, and after nothing plays them.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    m_pMusic.reset();
    m_mapChunks.clear();
    Mix_CloseAudio();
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
    music->Data = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    if (!music->Data || Mix_PlayMusic(music->Data, loop ? -1 : 0) != 0) {
        spdlog::warn("audio: music \"{}\" not started: {}", name, Mix_GetError());
        return;
    }
    Mix_VolumeMusic(MixVolume(m_fMusicVolume));
    m_pMusic = std::move(music);
    m_sMusic = name;
}

void SdlAudio::StopMusic()
{
    if (m_eDevice != Device::Open)
        return m_silent.StopMusic();
    Mix_HaltMusic();
    m_pMusic.reset();
    m_sMusic.clear();
}

void SdlAudio::PauseMusic()
{
    if (m_eDevice != Device::Open)
        return m_silent.PauseMusic();
    if (Mix_PlayingMusic())
        Mix_PauseMusic();
}

void SdlAudio::ResumeMusic()
{
    if (m_eDevice != Device::Open)
        return m_silent.ResumeMusic();
    Mix_ResumeMusic();
}

bool SdlAudio::IsMusicPlaying() const
{
    if (m_eDevice != Device::Open)
        return m_silent.IsMusicPlaying();
    return m_pMusic && Mix_PlayingMusic() && !Mix_PausedMusic();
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
        Mix_Chunk* data = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
        if (!data) {
            spdlog::warn("audio: sound \"{}\" not loaded: {}", name, Mix_GetError());
            return;
        }
        auto chunk = std::make_unique<Chunk>();
        chunk->Data = data;
        it = m_mapChunks.emplace(name, std::move(chunk)).first;
    }
    // With every channel busy the new effect is dropped; older ones keep sounding.
    Mix_PlayChannel(-1, it->second->Data, 0);
}

void SdlAudio::StopEffects()
{
    if (m_eDevice == Device::Open)
        Mix_HaltChannel(-1);
}

void SdlAudio::SetMusicVolume(float volume)
{
    m_fMusicVolume = Clamp01(volume);
    m_silent.SetMusicVolume(volume);
    if (m_eDevice == Device::Open)
        Mix_VolumeMusic(MixVolume(m_fMusicVolume));
}

void SdlAudio::SetEffectVolume(float volume)
{
    m_fEffectVolume = Clamp01(volume);
    m_silent.SetEffectVolume(volume);
    if (m_eDevice == Device::Open)
        Mix_Volume(-1, MixVolume(m_fEffectVolume));
}

float SdlAudio::MusicVolume() const
{
    return m_fMusicVolume;
}

float SdlAudio::EffectVolume() const
{
    return m_fEffectVolume;
}
