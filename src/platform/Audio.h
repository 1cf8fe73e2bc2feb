#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

// Plays music (one piece at a time) and effects (overlapping), by sound name.
// Sounds are registered from mono 16-bit samples before they are played.
class IAudioPlayer {
public:
    virtual ~IAudioPlayer() = default;

    // Adds or replaces a sound; the same name can serve as music and as an effect.
    virtual void RegisterSound(const std::string& name, std::vector<int16_t> monoSamples, int sampleRate) = 0;
    virtual bool HasSound(const std::string& name) const = 0;

    // Starts a piece from its beginning, replacing any music; loop repeats it until stopped.
    // An unknown name stops the music and plays nothing.
    virtual void PlayMusic(const std::string& name, bool loop) = 0;
    virtual void StopMusic() = 0;
    // Pausing keeps the place; a paused piece is not playing.
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    // True while a piece sounds: false once a non-looping piece has ended, when paused or stopped.
    virtual bool IsMusicPlaying() const = 0;
    // The piece last given to PlayMusic, empty after StopMusic.
    virtual std::string CurrentMusic() const = 0;

    // Plays an effect once, over whatever else sounds.
    virtual void PlayEffect(const std::string& name) = 0;
    virtual void StopEffects() = 0;

    // 0 (silent) to 1 (full); values outside are clamped.
    virtual void SetMusicVolume(float volume) = 0;
    virtual void SetEffectVolume(float volume) = 0;
    virtual float MusicVolume() const = 0;
    virtual float EffectVolume() const = 0;

    // A voice reading aloud: one at a time on a channel of its own, at the effects' volume.
    // Its samples come already in VoiceOutput()'s form, so playing it converts nothing on
    // the caller's thread. VoiceOutput opens the device like any first sound.
    struct VoiceFormat {
        int Rate = 22050;
        int Channels = 1;
        bool operator==(const VoiceFormat&) const = default;
    };
    virtual VoiceFormat VoiceOutput() = 0;
    // 16-bit samples interleaved in VoiceOutput()'s form; cuts off the voice before.
    virtual void PlayVoice(std::vector<int16_t> samples) = 0;
    virtual void StopVoice() = 0;
    // Still playing while held.
    virtual bool IsVoicePlaying() const = 0;
    // Holds the voice where it is until released, when it goes on from there; a voice
    // played while held waits at its start. A stop still ends it.
    virtual void HoldVoice(bool bHeld) = 0;
};

// Mono 16-bit samples at nFromRate, resampled (linearly) and spread over the channels of
// a voice output.
std::vector<int16_t> ConvertVoice(const std::vector<int16_t>& mono, int nFromRate, IAudioPlayer::VoiceFormat to);

enum class AudioKind { Music, Effect };

struct PlayedSound {
    AudioKind Kind;
    std::string Name;
    bool operator==(const PlayedSound&) const = default;
};

// A player without a sound device. It keeps the rules of a real player (unknown
// names play nothing, a piece ends after its length) and records what was played.
class SilentAudio : public IAudioPlayer {
public:
    void RegisterSound(const std::string& name, std::vector<int16_t> monoSamples, int sampleRate) override;
    bool HasSound(const std::string& name) const override;
    void PlayMusic(const std::string& name, bool loop) override;
    void StopMusic() override;
    void PauseMusic() override;
    void ResumeMusic() override;
    bool IsMusicPlaying() const override;
    std::string CurrentMusic() const override { return m_sMusic; }
    void PlayEffect(const std::string& name) override;
    void StopEffects() override {}
    void SetMusicVolume(float volume) override;
    void SetEffectVolume(float volume) override;
    float MusicVolume() const override { return m_fMusicVolume; }
    float EffectVolume() const override { return m_fEffectVolume; }
    VoiceFormat VoiceOutput() override { return {}; }
    void PlayVoice(std::vector<int16_t> samples) override;
    void StopVoice() override { m_fVoiceLeft = 0; }
    bool IsVoicePlaying() const override { return m_fVoiceLeft > 0; }
    void HoldVoice(bool bHeld) override { m_bVoiceHeld = bHeld; }
    bool VoiceHeld() const { return m_bVoiceHeld; }

    // Every voice handed over, in order (its samples in VoiceOutput()'s form).
    const std::vector<std::vector<int16_t>>& Voices() const { return m_listVoices; }

    // Moves the music and the voice on; a non-looping piece ends once its length has passed.
    void Advance(double seconds);
    // Ends the current piece now, as if it had played to its end.
    void FinishMusic();
    // Everything that started playing, in order.
    const std::vector<PlayedSound>& Played() const { return m_listPlayed; }
    void ClearPlayed() { m_listPlayed.clear(); }
    // Length of a registered sound in seconds, 0 when unknown.
    double Length(const std::string& name) const;

private:
    std::map<std::string, double> m_mapLength;
    std::set<std::string> m_setMissing;  // names already reported missing
    std::vector<PlayedSound> m_listPlayed;
    std::string m_sMusic;
    bool m_bLoop = false;
    bool m_bPlaying = false;
    bool m_bPaused = false;
    double m_fMusicTime = 0;
    float m_fMusicVolume = 1;
    float m_fEffectVolume = 1;
    std::vector<std::vector<int16_t>> m_listVoices;
    double m_fVoiceLeft = 0;  // seconds the current voice still sounds
    bool m_bVoiceHeld = false;
};

namespace ink {
class SoundLibrary;
}

// Plays through SDL_mixer: effects as chunks loaded when first played, music streamed
// from its 16-bit WAV as it plays (nothing decoded ahead). Sounds not registered by hand
// come from the sound library. When no audio device can be opened it logs that once and
// carries on as a SilentAudio, so the game runs without sound. The device is opened on the
// first sound, not at start: the first frame and a quiet exit never wait on it.
class SdlAudio : public IAudioPlayer {
public:
    explicit SdlAudio(ink::SoundLibrary* pLibrary = nullptr);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // False when the device cannot be opened and nothing is heard. The device opens on the
    // first sound (or this call), so a start that plays nothing never waits on it.
    bool IsOpen() { return Open(); }

    void RegisterSound(const std::string& name, std::vector<int16_t> monoSamples, int sampleRate) override;
    bool HasSound(const std::string& name) const override;
    void PlayMusic(const std::string& name, bool loop) override;
    void StopMusic() override;
    void PauseMusic() override;
    void ResumeMusic() override;
    bool IsMusicPlaying() const override;
    std::string CurrentMusic() const override;
    void PlayEffect(const std::string& name) override;
    void StopEffects() override;
    void SetMusicVolume(float volume) override;
    void SetEffectVolume(float volume) override;
    float MusicVolume() const override;
    float EffectVolume() const override;
    VoiceFormat VoiceOutput() override;
    void PlayVoice(std::vector<int16_t> samples) override;
    void StopVoice() override;
    bool IsVoicePlaying() const override;
    void HoldVoice(bool bHeld) override;

    // Effects loaded so far, for tests and memory checks.
    size_t LoadedEffects() const { return m_mapChunks.size(); }

private:
    struct Chunk;
    struct Music;
    struct Voice;
    using Wav = std::shared_ptr<const std::vector<uint8_t>>;
    // The WAV of a sound: registered by hand, else from the library; null when unknown.
    Wav Source(const std::string& name);
    // Lets the silent stand-in know a sound's length before it plays it.
    void TeachSilent(const std::string& name);

    // Opens the device the first time; false (and silent from then on) when it cannot.
    bool Open();
    // Hands m_pVoice to its channel (dropping it when the mixer refuses).
    void StartVoice();

    enum class Device { Untried, Open, Failed };
    Device m_eDevice = Device::Untried;
    bool m_bOwnsAudioSubsystem = false;
    ink::SoundLibrary* m_pLibrary = nullptr;
    SilentAudio m_silent; // stands in when the device is closed
    std::set<std::string> m_setMissing;  // names already reported missing
    std::map<std::string, Wav> m_mapRegistered;
    std::map<std::string, std::unique_ptr<Chunk>> m_mapChunks;
    std::unique_ptr<Music> m_pMusic;
    std::unique_ptr<Voice> m_pVoice;
    VoiceFormat m_voiceFormat;  // the device's, once open
    bool m_bVoiceHeld = false;
    std::string m_sMusic;
    float m_fMusicVolume = 1;
    float m_fEffectVolume = 1;
};
