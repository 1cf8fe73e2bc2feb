#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <vector>

class IAudioPlayer;

// Every sound of the game is made here, from oscillators and envelopes: once, into the
// sound library's cache (SoundLibrary), not at every start.
//
// Effect names, in the order of the game's AudioEffect values 0..24 (EffectName(i)):
//   sfx:right sfx:wrong sfx:enter_level sfx:fly_extra sfx:coin sfx:hint sfx:magic
//   sfx:use_coin sfx:shuffle sfx:firework sfx:win sfx:type_word sfx:add_knowledge
//   sfx:loading sfx:next sfx:level_reward sfx:click sfx:dialog_in sfx:photo
//   sfx:quiz_right sfx:quiz_wrong sfx:quiz_fail sfx:heart_broken sfx:exist_extra
//   sfx:open_daily_box
// Letter sounds, rising in pitch, one per link length: sfx:letter1 .. sfx:letter6.
// Music, each piece 25-40 s and ending in silence so it can repeat cleanly:
//   music:bg1 music:bg2 music:bg3 (calm background pieces), music:quiz (livelier).

struct Sound {
    std::string Name;
    std::vector<int16_t> Samples; // mono
    int SampleRate = 0;
    double Seconds() const { return SampleRate ? static_cast<double>(Samples.size()) / SampleRate : 0.0; }
};

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Attack, decay and release in seconds. A plucked envelope decays exponentially
// (Decay is its time constant) instead of settling at Sustain.
struct Envelope {
    float Attack = 0.005f;
    float Decay = 0.1f;
    float Sustain = 0.7f;
    float Release = 0.1f;
    bool Pluck = false;
};

struct Note {
    float Start = 0;  // seconds
    float Length = 0; // until release begins
    float Freq = 440;
    float FreqEnd = 0; // glides linearly to this over Length when not 0
    Wave Shape = Wave::Sine;
    float Gain = 0.5f;
    Envelope Env;
    float Vibrato = 0; // depth as a fraction of the frequency
    float LowPass = 0; // cut-off in Hz, 0 for none
};

// A mono mixing buffer of floats; notes are added into it and it is turned into 16-bit samples.
class SynthBuffer {
public:
    SynthBuffer(float seconds, int sampleRate);
    void Add(const Note& note);
    void AddChord(const std::vector<int>& listMidi, Note note);
    // One note per entry, step seconds apart, starting at note.Start.
    void AddArpeggio(const std::vector<int>& listMidi, float step, Note note);
    // Linear fades over the first and last seconds, so the ends meet at zero.
    void FadeEdges(float fadeIn, float fadeOut);
    // Scaled so the loudest sample reaches peak (0..1 of full scale).
    std::vector<int16_t> ToPcm(float peak) const;
    int SampleRate() const { return m_nRate; }

private:
    std::vector<float> m_listSamples;
    int m_nRate;
    uint64_t m_nNoise = 0x2545f4914f6cdd1dULL;
};

class Synth {
public:
    static constexpr int kSampleRate = 22050;
    static constexpr int kEffectCount = 25;
    static constexpr int kLetterSoundCount = 6;

    static float MidiToFreq(float midi);
    // Name of the effect for an AudioEffect value, empty outside 0..24.
    static std::string EffectName(int effect);
    // "sfx:letter1" for k = 1 .. kLetterSoundCount.
    static std::string LetterSoundName(int k);
    static std::vector<std::string> BackgroundMusicNames();
    static std::string QuizMusicName() { return "music:quiz"; }

    // The 25 effects and the letter sounds.
    static std::vector<Sound> BuildEffects();
    // Every sound's name: effects, letter sounds, music.
    static std::vector<std::string> AllNames();
    // Any one sound by name; empty Sound for an unknown name.
    static Sound Build(const std::string& name);
    // One music piece by name; empty Sound for an unknown name.
    static Sound BuildMusic(const std::string& name);
    // Everything: effects, letter sounds and the four music pieces.
    static std::vector<Sound> BuildBank();
    /// Starts composing every music piece on its own thread; effects are quick and built at once.
    static std::vector<std::future<Sound>> StartMusic();
    // Builds the bank and registers it with the player.
    static void RegisterBank(IAudioPlayer& player);
};
