/*
 * Computes the game's sound effects, letter sounds and music as 16-bit mono samples. Recipes and
 * piece styles are turned into Note values, SynthBuffer::Add mixes each note into a float buffer,
 * FadeEdges brings the ends to zero, and ToPcm scales the result to a chosen peak. The fades come
 * before the scaling, so the peak is measured on what will be heard. Music is composed on separate
 * threads, which share only constant tables; each piece has its own buffer and random generator.
 * Sounds are looked up by name, and the order of the recipe table is also the numbering of the
 * effects.
 */
#include "platform/Synth.h"

#include "platform/Audio.h"
#include "platform/Random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <future>

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr int kTableSize = 4096;

// One extra entry repeats the start of the cycle, so FastSin can read table[i + 1] when i is 4095.
// The static is initialised once even when several music threads arrive together, and is only read
// afterwards.
const std::array<float, kTableSize + 1>& SineTable()
{
    static const std::array<float, kTableSize + 1> s_table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i)
            t[i] = std::sin(kTwoPi * static_cast<float>(i) / kTableSize);
        return t;
    }();
    return s_table;
}

// phase in [0, 1)
float FastSin(const std::array<float, kTableSize + 1>& table, double phase)
{
    // Linear interpolation between neighbouring entries: phase 0.25 gives x = 1024, exactly the
    // entry for the crest. A phase of 1 or more would read past the table, so callers wrap it
    // first.
    const double x = phase * kTableSize;
    const int i = static_cast<int>(x);
    const float f = static_cast<float>(x - i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

// Level of the envelope while the note is held, u seconds after its start.
float HeldLevel(const Envelope& e, float u)
{
    // With an attack of 0 this test fails for u = 0, so the division is never reached.
    if (u < e.Attack)
        return u / e.Attack;
    const float d = u - e.Attack;
    // After one Decay the level is 1/e, about 0.37. It approaches zero without reaching it, so the
    // release in Add has to finish the note.
    if (e.Pluck)
        return std::exp(-d / e.Decay);
    // Falls in a straight line from 1 to Sustain. With kSoft at u = 0.07, d is 0.05, half of the
    // decay, so the level is 1 - 0.2 * 0.5 = 0.9.
    return d < e.Decay ? 1.0f + (e.Sustain - 1.0f) * d / e.Decay : e.Sustain;
}

// Major-scale steps, and the triad built on a scale degree, as semitones above the tonic.
constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};

int ScaleStep(int degree)
{
    // Degrees count from 0 and carry into higher octaves: degree 9 is kMajor[2] + 12 = 16. A
    // negative degree would index before the array.
    return kMajor[degree % 7] + 12 * (degree / 7);
}

std::vector<int> Triad(int degree)
{
    // Stacks every other scale step, so the chord's major or minor quality follows from the
    // degree. Degree 0 gives 0, 4, 7 (major) and degree 5 gives 9, 12, 16 (minor). The root is
    // always element 0, which the bass relies on.
    return {ScaleStep(degree), ScaleStep(degree + 2), ScaleStep(degree + 4)};
}

Note MakeNote(float start, float length, float freq, Wave shape, float gain, Envelope env)
{
    Note n;
    n.Start = start;
    n.Length = length;
    n.Freq = freq;
    n.Shape = shape;
    n.Gain = gain;
    n.Env = env;
    return n;
}

float Hz(float midi)
{
    return Synth::MidiToFreq(midi);
}

// Values are in the order Attack, Decay, Sustain, Release, Pluck. Sustain is 0 in the plucked
// presets because HeldLevel does not read it for them.
const Envelope kPluck{0.003f, 0.12f, 0, 0.05f, true};
const Envelope kBell{0.002f, 0.3f, 0, 0.12f, true};
const Envelope kTick{0.001f, 0.012f, 0, 0.01f, true};
const Envelope kSoft{0.02f, 0.1f, 0.8f, 0.12f, false};

struct PieceStyle {
    const char* Name;
    int Tonic; // midi note of the key's tonic near middle C
    float Bpm;
    std::vector<int> Progression; // scale degree of each bar's chord, repeated
    int Bars;
    uint64_t Seed;
    Wave Lead;
    float LeadLowPass;
    bool Arpeggio;
    bool Drums;
};

// The list is static because StartMusic hands references to its elements to threads that outlive
// that call. A piece lasts Bars * 4 * 60 / Bpm seconds: music:bg1 has 12 bars at 84 beats a
// minute, about 34.3 s.
const std::vector<PieceStyle>& Pieces()
{
    static const std::vector<PieceStyle> s_pieces = {
        {"music:bg1", 60, 84, {0, 4, 5, 3}, 12, 11, Wave::Triangle, 2500, false, false},
        {"music:bg2", 55, 70, {5, 3, 0, 4}, 8, 23, Wave::Sine, 0, true, false},
        {"music:bg3", 62, 96, {0, 5, 3, 4}, 12, 37, Wave::Triangle, 1800, true, false},
        {"music:quiz", 57, 128, {0, 4, 5, 2, 3, 0, 3, 4}, 16, 53, Wave::Square, 2200, true, true},
    };
    return s_pieces;
}

// Writes one piece bar by bar into a single buffer: pad, bass, optional arpeggio and drums, then
// the lead. The lead's position idx carries over from bar to bar, so the melody is one continuous
// walk.
Sound ComposePiece(const PieceStyle& style)
{
    const float beat = 60.0f / style.Bpm;
    const float bar = beat * 4;
    SynthBuffer buf(bar * style.Bars, Synth::kSampleRate);
    // The melody takes its random numbers from this generator in a fixed order. An added, removed
    // or moved Range call changes the rest of the tune for the same seed.
    Random random(style.Seed);

    // Melody notes come from the major pentatonic over two octaves: it never clashes with the chords.
    const int melodyBase = style.Tonic < 60 ? style.Tonic + 12 : style.Tonic;
    std::vector<int> listMelody;
    for (int octave = 0; octave < 2; ++octave)
        for (int step : {0, 2, 4, 7, 9})
            listMelody.push_back(melodyBase + 12 * octave + step);
    listMelody.push_back(melodyBase + 24);
    // The list holds eleven notes, five per octave and a closing tonic, so index 5 is the tonic in
    // the middle.
    int idx = 5;

    const Envelope leadEnv{0.01f, 0.45f, 0, 0.12f, true};
    const Envelope padEnv{0.35f, 0.3f, 0.8f, 0.5f, false};
    const Envelope bassEnv{0.01f, 0.6f, 0, 0.1f, true};

    for (int b = 0; b < style.Bars; ++b) {
        const float t0 = b * bar;
        const bool last = b == style.Bars - 1;
        const int degree = style.Progression[b % style.Progression.size()];
        const std::vector<int> triad = Triad(degree);

        // Pad: the chord, held for the bar, overlapping the next one through its release.
        // The last bar lets go early so the piece ends in silence.
        for (int semis : triad) {
            // The pad's release is 0.5 s, so a normal bar rings 0.4 s into the next. In the last
            // bar of music:bg1 it ends after about 1.43 + 0.5 = 1.93 s of a 2.86 s bar.
            Note pad = MakeNote(t0, last ? bar * 0.5f : bar - 0.1f, Hz(style.Tonic - 12 + semis), Wave::Triangle, 0.08f,
                                padEnv);
            pad.LowPass = 1200;
            buf.Add(pad);
        }
        // Bass: the chord's root on beats one and three.
        for (int half = 0; half < (last ? 1 : 2); ++half) {
            // Two octaves below the tonic plus the chord's root: in the second bar of music:bg1,
            // 60 - 24 + 7 = 43, about 98 Hz.
            const float f = Hz(style.Tonic - 24 + triad[0]);
            buf.Add(MakeNote(t0 + half * 2 * beat, 2 * beat * 0.95f, f, Wave::Sine, 0.28f, bassEnv));
            // A quiet filtered triangle doubles the sine at the same pitch, adding overtones that
            // a pure sine lacks.
            Note edge = MakeNote(t0 + half * 2 * beat, 2 * beat * 0.95f, f, Wave::Triangle, 0.06f, bassEnv);
            edge.LowPass = 500;
            buf.Add(edge);
        }
        if (style.Arpeggio && !last) {
            std::vector<int> listArp;
            // Eight half-beat steps fill the four beats of the bar, going up and down the triad.
            // The frequency of 0 in the note below is a placeholder that AddArpeggio overwrites.
            for (int k : {0, 1, 2, 1, 0, 1, 2, 1})
                listArp.push_back(style.Tonic + triad[k]);
            buf.AddArpeggio(listArp, beat / 2, MakeNote(t0, beat * 0.4f, 0, Wave::Sine, 0.06f, {0.004f, 0.15f, 0, 0.05f, true}));
        }
        if (style.Drums && !last) {
            for (int k = 0; k < 4; ++k) {
                Note kick = MakeNote(t0 + k * beat, 0.12f, 110, Wave::Sine, 0.35f, {0.002f, 0.08f, 0, 0.05f, true});
                // The falling pitch, 110 to 45 Hz within 0.12 s, makes the sine sound like a
                // struck drum.
                kick.FreqEnd = 45;
                buf.Add(kick);
                buf.Add(MakeNote(t0 + (k + 0.5f) * beat, 0.03f, 0, Wave::Noise, 0.05f, {0.001f, 0.02f, 0, 0.01f, true}));
                // k counts from 0, so the snare falls on beats two and four. It is filtered noise
                // with a short pitched body under it.
                if (k % 2 == 1) {
                    Note snare = MakeNote(t0 + k * beat, 0.1f, 0, Wave::Noise, 0.12f, {0.001f, 0.06f, 0, 0.03f, true});
                    snare.LowPass = 6000;
                    buf.Add(snare);
                    buf.Add(MakeNote(t0 + k * beat, 0.06f, 190, Wave::Triangle, 0.1f, {0.001f, 0.05f, 0, 0.02f, true}));
                }
            }
        }

        // Lead: a random walk over the pentatonic, landing on chord tones on strong beats,
        // a held note at the end of each four-bar phrase, and the tonic to close.
        auto inChord = [&](int midi) {
            for (int semis : triad)
                if ((midi - style.Tonic - semis) % 12 == 0)
                    return true;
            return false;
        };
        auto addLead = [&](float start, float length, int midi) {
            Note n = MakeNote(start, length, Hz(midi), style.Lead, style.Lead == Wave::Square ? 0.09f : 0.2f, leadEnv);
            n.LowPass = style.LeadLowPass;
            n.Vibrato = 0.003f;
            buf.Add(n);
        };
        // Tested before the phrase ending below, because the last bar is also the fourth of its
        // phrase in these pieces. The tonic then replaces the held chord tone.
        if (last) {
            addLead(t0, 2 * beat, melodyBase + 12);
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            const float tb = t0 + k * beat;
            if (b % 4 == 3 && k >= 2) {
                if (k == 2) {
                    // Walks down to the nearest chord tone, wrapping from the lowest note to the
                    // highest. The loop has no other exit, so the note list must share a pitch
                    // class with every chord. The triad on each major-scale degree does share one
                    // with the pentatonic.
                    while (!inChord(listMelody[idx]))
                        idx = idx > 0 ? idx - 1 : static_cast<int>(listMelody.size()) - 1;
                    addLead(tb, 1.8f * beat, listMelody[idx]);
                }
                // Beat four stays empty because the note started on beat three lasts 1.8 beats.
                continue;
            }
            // A result under 2 is a rest, except on the first beat, which always sounds; under 6
            // is one note; anything higher is two half-beat notes.
            const int rhythm = random.Range(0, 10);
            if (rhythm < 2 && k != 0)
                continue; // a breath
            const int slots = rhythm < 6 ? 1 : 2;
            for (int s = 0; s < slots; ++s) {
                idx = std::clamp(idx + random.Range(-2, 3), 0, static_cast<int>(listMelody.size()) - 1);
                // On beats one and three the walk moves up at most three times in search of a
                // chord tone. At the top it drops two places instead: over degree 4, index 10 (the
                // tonic) goes to index 8, the fifth of the key and the chord's root.
                if (s == 0 && k % 2 == 0)
                    for (int d = 0; d < 3 && !inChord(listMelody[idx]); ++d)
                        idx = idx + 1 < static_cast<int>(listMelody.size()) ? idx + 1 : idx - 2;
                addLead(tb + s * beat / slots, beat / slots * 0.85f, listMelody[idx]);
            }
        }
    }
    buf.FadeEdges(0.005f, 0.05f);
    return Sound{style.Name, buf.ToPcm(0.6f), Synth::kSampleRate};
}

// Seconds must cover the latest start plus length and release, since Add cuts notes at the end of
// the buffer. For sfx:right the last note starts at 0.18 s and ends at 0.18 + 0.3 + 0.12 = 0.6 s,
// inside 0.75 s.
struct EffectRecipe {
    const char* Name;
    float Seconds;
    std::function<void(SynthBuffer&)> Build;
};

// A recipe's position is its effect number in EffectName, so inserting or reordering entries
// renumbers the effects after them.
const std::vector<EffectRecipe>& EffectRecipes()
{
    // In the order of the game's AudioEffect values.
    static const std::vector<EffectRecipe> s_recipes = {
        {"sfx:right", 0.75f, [](SynthBuffer& b) {
             b.AddArpeggio({72, 76, 79, 84}, 0.06f, MakeNote(0, 0.3f, 0, Wave::Sine, 0.4f, kBell));
             b.AddArpeggio({84, 88, 91, 96}, 0.06f, MakeNote(0, 0.2f, 0, Wave::Sine, 0.08f, kBell));
         }},
        {"sfx:wrong", 0.45f, [](SynthBuffer& b) {
             for (auto [t, m] : {std::pair{0.0f, 52}, std::pair{0.13f, 47}}) {
                 Note n = MakeNote(t, 0.12f, Hz(m), Wave::Square, 0.3f, kSoft);
                 n.LowPass = 900;
                 b.Add(n);
             }
         }},
        {"sfx:enter_level", 0.85f, [](SynthBuffer& b) {
             Note rise = MakeNote(0, 0.25f, 400, Wave::Sine, 0.25f, kSoft);
             rise.FreqEnd = 800;
             b.Add(rise);
             b.AddChord({72, 76, 79}, MakeNote(0.15f, 0.35f, 0, Wave::Triangle, 0.2f, {0.03f, 0.2f, 0.6f, 0.3f, false}));
         }},
        {"sfx:fly_extra", 0.5f, [](SynthBuffer& b) {
             for (int k = 0; k < 6; ++k) {
                 Note whoosh = MakeNote(k * 0.05f, 0.06f, 0, Wave::Noise, 0.12f, {0.02f, 0.05f, 0.8f, 0.05f, false});
                 // The cut-off climbs from 800 to 4300 Hz over six overlapping bursts, so the
                 // noise seems to sweep upwards.
                 whoosh.LowPass = 800.0f + k * 700;
                 b.Add(whoosh);
             }
             Note glide = MakeNote(0, 0.3f, 600, Wave::Sine, 0.25f, kSoft);
             glide.FreqEnd = 1400;
             b.Add(glide);
         }},
        {"sfx:coin", 0.45f, [](SynthBuffer& b) {
             // The first note holds its level and stops within 10 ms, while the second is plucked
             // and rings out. sfx:use_coin plays the same two pitches in reverse order.
             Note lo = MakeNote(0, 0.07f, Hz(83), Wave::Square, 0.2f, {0.002f, 0.1f, 0.8f, 0.01f, false});
             Note hi = MakeNote(0.07f, 0.05f, Hz(88), Wave::Square, 0.2f, {0.002f, 0.12f, 0, 0.2f, true});
             lo.LowPass = hi.LowPass = 4000;
             b.Add(lo);
             b.Add(hi);
         }},
        {"sfx:hint", 0.55f, [](SynthBuffer& b) {
             b.AddArpeggio({84, 88, 91, 96}, 0.05f, MakeNote(0, 0.2f, 0, Wave::Triangle, 0.3f, {0.002f, 0.15f, 0, 0.1f, true}));
         }},
        {"sfx:magic", 1.0f, [](SynthBuffer& b) {
             b.AddArpeggio({72, 74, 76, 79, 81, 84, 86, 88, 91, 93, 96, 98}, 0.035f,
                           MakeNote(0, 0.25f, 0, Wave::Sine, 0.22f, kBell));
             for (int k = 0; k < 8; ++k)
                 b.Add(MakeNote(0.05f + k * 0.07f, 0.01f, 0, Wave::Noise, 0.05f, kTick));
         }},
        {"sfx:use_coin", 0.4f, [](SynthBuffer& b) {
             Note hi = MakeNote(0, 0.06f, Hz(88), Wave::Square, 0.18f, {0.002f, 0.1f, 0.8f, 0.01f, false});
             Note lo = MakeNote(0.06f, 0.05f, Hz(83), Wave::Square, 0.18f, {0.002f, 0.12f, 0, 0.15f, true});
             hi.LowPass = lo.LowPass = 3500;
             b.Add(hi);
             b.Add(lo);
             b.Add(MakeNote(0, 0.08f, 110, Wave::Sine, 0.3f, kPluck));
         }},
        {"sfx:shuffle", 0.45f, [](SynthBuffer& b) {
             for (int k = 0; k < 7; ++k) {
                 Note card = MakeNote(k * 0.045f, 0.02f, 0, Wave::Noise, 0.25f, {0.001f, 0.02f, 0, 0.01f, true});
                 card.LowPass = 1500.0f + k * 500;
                 b.Add(card);
                 b.Add(MakeNote(k * 0.045f, 0.03f, Hz(60.0f + 2 * k), Wave::Triangle, 0.15f, kTick));
             }
         }},
        {"sfx:firework", 1.35f, [](SynthBuffer& b) {
             Note whistle = MakeNote(0, 0.35f, 800, Wave::Sine, 0.1f, kSoft);
             whistle.FreqEnd = 1600;
             b.Add(whistle);
             Note boom = MakeNote(0.4f, 0.05f, 0, Wave::Noise, 0.5f, {0.002f, 0.25f, 0, 0.3f, true});
             boom.LowPass = 3000;
             b.Add(boom);
             // The k % 3 term makes the crackle uneven: the first four ticks start at 0.5, 0.573,
             // 0.646 and 0.68 s.
             for (int k = 0; k < 10; ++k)
                 b.Add(MakeNote(0.5f + 0.06f * k + 0.013f * (k % 3), 0.008f, 0, Wave::Noise, 0.2f, kTick));
         }},
        {"sfx:win", 1.45f, [](SynthBuffer& b) {
             b.AddArpeggio({72, 76, 79}, 0.12f, MakeNote(0, 0.1f, 0, Wave::Triangle, 0.3f, kSoft));
             b.AddChord({72, 76, 79, 84}, MakeNote(0.36f, 0.6f, 0, Wave::Triangle, 0.18f, {0.01f, 0.3f, 0.6f, 0.4f, false}));
             Note shine = MakeNote(0.36f, 0.6f, Hz(84), Wave::Square, 0.06f, {0.01f, 0.3f, 0.5f, 0.4f, false});
             shine.LowPass = 2500;
             b.Add(shine);
         }},
        {"sfx:type_word", 0.12f, [](SynthBuffer& b) {
             b.Add(MakeNote(0, 0.01f, 0, Wave::Noise, 0.3f, kTick));
             b.Add(MakeNote(0, 0.04f, 180, Wave::Triangle, 0.3f, {0.001f, 0.03f, 0, 0.02f, true}));
         }},
        {"sfx:add_knowledge", 0.16f, [](SynthBuffer& b) {
             Note n = MakeNote(0, 0.08f, 880, Wave::Sine, 0.35f, {0.003f, 0.06f, 0, 0.04f, true});
             n.FreqEnd = 1320;
             b.Add(n);
         }},
        {"sfx:loading", 0.8f, [](SynthBuffer& b) {
             Note n = MakeNote(0, 0.6f, 300, Wave::Triangle, 0.3f, kSoft);
             n.FreqEnd = 900;
             b.Add(n);
         }},
        {"sfx:next", 0.55f, [](SynthBuffer& b) {
             b.AddArpeggio({79, 84}, 0.1f, MakeNote(0, 0.3f, 0, Wave::Sine, 0.4f, kBell));
         }},
        {"sfx:level_reward", 0.75f, [](SynthBuffer& b) {
             const int listPitch[] = {83, 86, 84, 88, 86};
             for (int k = 0; k < 5; ++k) {
                 Note n = MakeNote(k * 0.08f, 0.04f, Hz(static_cast<float>(listPitch[k])), Wave::Square, 0.15f,
                                   {0.002f, 0.08f, 0, 0.1f, true});
                 n.LowPass = 4000;
                 b.Add(n);
             }
         }},
        {"sfx:click", 0.08f, [](SynthBuffer& b) {
             Note n = MakeNote(0, 0.03f, 1200, Wave::Sine, 0.4f, {0.001f, 0.015f, 0, 0.01f, true});
             n.FreqEnd = 900;
             b.Add(n);
             b.Add(MakeNote(0, 0.005f, 0, Wave::Noise, 0.08f, kTick));
         }},
        {"sfx:dialog_in", 0.28f, [](SynthBuffer& b) {
             Note n = MakeNote(0, 0.12f, 300, Wave::Sine, 0.35f, kSoft);
             n.FreqEnd = 700;
             b.Add(n);
             Note air = MakeNote(0, 0.1f, 0, Wave::Noise, 0.05f, kSoft);
             air.LowPass = 1500;
             b.Add(air);
         }},
        {"sfx:photo", 0.3f, [](SynthBuffer& b) {
             for (float t : {0.0f, 0.08f}) {
                 Note shutter = MakeNote(t, 0.015f, 0, Wave::Noise, 0.35f, {0.001f, 0.02f, 0, 0.02f, true});
                 shutter.LowPass = 5000;
                 b.Add(shutter);
             }
             b.Add(MakeNote(0, 0.05f, 120, Wave::Sine, 0.3f, kPluck));
         }},
        {"sfx:quiz_right", 0.65f, [](SynthBuffer& b) {
             b.AddArpeggio({76, 83}, 0.09f, MakeNote(0, 0.3f, 0, Wave::Sine, 0.4f, kBell));
             b.Add(MakeNote(0.09f, 0.3f, Hz(88), Wave::Sine, 0.1f, kBell));
         }},
        {"sfx:quiz_wrong", 0.5f, [](SynthBuffer& b) {
             Note n = MakeNote(0, 0.35f, 110, Wave::Saw, 0.35f, kSoft);
             n.LowPass = 700;
             n.Vibrato = 0.02f;
             b.Add(n);
         }},
        {"sfx:quiz_fail", 1.9f, [](SynthBuffer& b) {
             // Three falling semitones lead to 64, which is held longer and given vibrato as the
             // close.
             const float listPitch[] = {67, 66, 65};
             for (int k = 0; k < 3; ++k)
                 b.Add(MakeNote(k * 0.3f, 0.25f, Hz(listPitch[k]), Wave::Triangle, 0.35f, kSoft));
             Note last = MakeNote(0.9f, 0.7f, Hz(64), Wave::Triangle, 0.35f, {0.02f, 0.1f, 0.8f, 0.25f, false});
             last.Vibrato = 0.015f;
             b.Add(last);
         }},
        {"sfx:heart_broken", 0.5f, [](SynthBuffer& b) {
             b.Add(MakeNote(0, 0.02f, 0, Wave::Noise, 0.35f, {0.001f, 0.05f, 0, 0.03f, true}));
             Note fall = MakeNote(0.02f, 0.35f, 600, Wave::Sine, 0.3f, kSoft);
             fall.FreqEnd = 200;
             b.Add(fall);
         }},
        {"sfx:exist_extra", 0.45f, [](SynthBuffer& b) {
             for (float t : {0.0f, 0.12f}) {
                 Note n = MakeNote(t, 0.15f, Hz(67), Wave::Triangle, 0.3f, {0.003f, 0.1f, 0, 0.08f, true});
                 n.LowPass = 1500;
                 b.Add(n);
             }
         }},
        {"sfx:open_daily_box", 0.95f, [](SynthBuffer& b) {
             Note pop = MakeNote(0, 0.05f, 200, Wave::Sine, 0.4f, kPluck);
             pop.FreqEnd = 600;
             b.Add(pop);
             b.AddArpeggio({84, 88, 91, 96, 100}, 0.06f, MakeNote(0.08f, 0.2f, 0, Wave::Sine, 0.25f, kBell));
         }},
    };
    return s_recipes;
}

} // namespace

// A negative length gives an empty buffer instead of a huge size after the cast. A fraction of a
// sample is dropped: 0.75 s at 22050 Hz is 16537 samples.
SynthBuffer::SynthBuffer(float seconds, int sampleRate)
    : m_listSamples(static_cast<size_t>(std::max(0.0f, seconds) * sampleRate), 0.0f), m_nRate(sampleRate)
{
}

// Renders one note sample by sample: envelope level, current frequency, waveform, low-pass filter,
// then addition to the mix. Phase, filter and envelope state start afresh for each note; only the
// noise state lives on in the buffer.
void SynthBuffer::Add(const Note& note)
{
    const auto& table = SineTable();
    const int64_t first = std::lround(note.Start * m_nRate);
    const int64_t count = std::lround((note.Length + note.Env.Release) * m_nRate);
    // The release is played after Length, so it counts towards the note's end. Anything beyond the
    // buffer is dropped, not wrapped or grown.
    const int64_t end = std::min<int64_t>(first + count, static_cast<int64_t>(m_listSamples.size()));
    // Coefficient of a one-pole low-pass filter, the share of the gap to the input closed per
    // sample. A cut-off of 1200 Hz at 22050 Hz gives about 0.29; 1 means the filter passes the
    // input through.
    const float lowPass = note.LowPass > 0 ? 1.0f - std::exp(-kTwoPi * note.LowPass / m_nRate) : 1.0f;
    const float invRate = 1.0f / m_nRate;
    const Envelope& env = note.Env;
    // The release ramps down from the level reached at Length, so there is no jump. A kBell note
    // of 0.3 s is at about 0.37 there and falls from that to 0 in 0.12 s.
    const float levelAtRelease = HeldLevel(env, note.Length);
    // A plucked decay is stepped by one factor per sample: an exp() per sample costs most of the bank's time.
    const float pluckStep = env.Pluck ? std::exp(-invRate / env.Decay) : 1.0f;
    float pluck = 1.0f;
    double phase = 0;
    double vibratoPhase = 0;
    float filtered = 0;
    for (int64_t i = std::max<int64_t>(first, 0); i < end; ++i) {
        const float t = static_cast<float>(i - first) * invRate;
        // The order of the tests matters: release first, so a note shorter than its attack still
        // ends, then attack, then decay. The plucked factor is applied only after the attack, so
        // it starts from the full level of 1.
        float level;
        if (t > note.Length)
            level = env.Release > 0 ? std::max(0.0f, levelAtRelease * (1.0f - (t - note.Length) / env.Release)) : 0.0f;
        else if (t < env.Attack)
            level = t / env.Attack;
        else if (env.Pluck)
            level = (pluck *= pluckStep);
        else
            level = HeldLevel(env, t);
        float f = note.Freq;
        // The glide reaches FreqEnd at Length and stays there during the release. A note of zero
        // length uses FreqEnd from the start.
        if (note.FreqEnd > 0)
            f += (note.FreqEnd - note.Freq) * std::min(1.0f, note.Length > 0 ? t / note.Length : 1.0f);
        if (note.Vibrato > 0) {
            // Swings the pitch 5.5 times a second. A depth of 0.003 moves 440 Hz by about 1.3 Hz
            // either way.
            f *= 1.0f + note.Vibrato * FastSin(table, vibratoPhase);
            vibratoPhase += 5.5 * invRate;
            if (vibratoPhase >= 1)
                vibratoPhase -= 1;
        }
        float x;
        switch (note.Shape) {
        case Wave::Sine: x = FastSin(table, phase); break;
        case Wave::Square: x = phase < 0.5 ? 1.0f : -1.0f; break;
        // Runs from 1 at phase 0 down to -1 at phase 0.5 and back up.
        case Wave::Triangle: x = 4.0f * static_cast<float>(std::abs(phase - 0.5)) - 1.0f; break;
        case Wave::Saw: x = 2.0f * static_cast<float>(phase) - 1.0f; break;
        default:
            // One xorshift step. The state must never be zero, or it would stay zero. It carries
            // on between notes, so successive noise notes in a buffer do not repeat the same
            // samples.
            m_nNoise ^= m_nNoise << 13;
            m_nNoise ^= m_nNoise >> 7;
            m_nNoise ^= m_nNoise << 17;
            // The top 24 bits fit a float exactly and map to the range from -1 up to, but not
            // including, 1.
            x = static_cast<float>(m_nNoise >> 40) * (2.0f / 16777216.0f) - 1.0f;
            break;
        }
        // Adding up the phase keeps the wave continuous while glide and vibrato change f; working
        // it out from t * f would make it jump.
        phase += f * invRate;
        if (phase >= 1) // a step is far below one cycle, so one wrap is enough
            phase -= std::floor(phase);
        filtered += lowPass * (x - filtered);
        // Sums may go past 1 here without harm, because ToPcm scales the whole buffer afterwards.
        // Gain therefore sets the balance between notes of one sound, not its final loudness.
        m_listSamples[i] += filtered * note.Gain * level;
    }
}

// The note is a by-value template: its Freq is replaced for each pitch, and the rest is shared.
// Gain applies per note, so a larger chord adds up to more.
void SynthBuffer::AddChord(const std::vector<int>& listMidi, Note note)
{
    for (int midi : listMidi) {
        note.Freq = Synth::MidiToFreq(static_cast<float>(midi));
        Add(note);
    }
}

void SynthBuffer::AddArpeggio(const std::vector<int>& listMidi, float step, Note note)
{
    // The start is saved because note.Start is overwritten in the loop. Adding to it directly
    // would pile up the offsets: with a step of 0.06 the fourth note belongs at 0.18 s, not 0.36
    // s.
    const float start = note.Start;
    for (size_t k = 0; k < listMidi.size(); ++k) {
        note.Start = start + step * static_cast<float>(k);
        note.Freq = Synth::MidiToFreq(static_cast<float>(listMidi[k]));
        Add(note);
    }
}

void SynthBuffer::FadeEdges(float fadeIn, float fadeOut)
{
    const size_t n = m_listSamples.size();
    // Capped at the buffer length, so a very short sound is faded from both sides at once. A fade
    // of zero samples skips its loop and with it the division.
    const size_t in = std::min(n, static_cast<size_t>(fadeIn * m_nRate));
    const size_t out = std::min(n, static_cast<size_t>(fadeOut * m_nRate));
    for (size_t i = 0; i < in; ++i)
        m_listSamples[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out; ++i)
        m_listSamples[n - 1 - i] *= static_cast<float>(i) / out;
}

std::vector<int16_t> SynthBuffer::ToPcm(float peak) const
{
    float loudest = 0;
    for (float s : m_listSamples)
        loudest = std::max(loudest, std::abs(s));
    std::vector<int16_t> out(m_listSamples.size(), 0);
    // A silent or empty buffer has no peak to scale to; dividing by it would fail, so zeros of the
    // same length are returned.
    if (loudest <= 0)
        return out;
    // With a loudest sample of 1.5 and a peak of 0.6, the scale is about 13107 and that sample
    // becomes 19660. The same factor applies to all samples, which keeps their balance.
    const float scale = std::clamp(peak, 0.0f, 1.0f) * 32767.0f / loudest;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp(std::lround(m_listSamples[i] * scale), -32767L, 32767L));
    return out;
}

float Synth::MidiToFreq(float midi)
{
    // Equal temperament: 12 semitones double the frequency, and note 69 is 440 Hz, so 81 is 880
    // Hz. Fractional notes work too.
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

std::string Synth::EffectName(int effect)
{
    const auto& recipes = EffectRecipes();
    return effect >= 0 && effect < static_cast<int>(recipes.size()) ? recipes[effect].Name : "";
}

std::string Synth::LetterSoundName(int k)
{
    return "sfx:letter" + std::to_string(k);
}

std::vector<std::string> Synth::BackgroundMusicNames()
{
    // These must match the names in Pieces(), since BuildMusic finds a piece by its text and
    // returns no samples for a name it does not know.
    return {"music:bg1", "music:bg2", "music:bg3"};
}

namespace {
// Letter sounds climb the pentatonic, so a longer link sounds higher and never sour.
constexpr int kLetterPitch[Synth::kLetterSoundCount] = {72, 74, 76, 79, 81, 84};

Sound BuildEffect(const EffectRecipe& recipe)
{
    SynthBuffer buf(recipe.Seconds, Synth::kSampleRate);
    recipe.Build(buf);
    buf.FadeEdges(0.002f, 0.01f);
    return {recipe.Name, buf.ToPcm(0.8f), Synth::kSampleRate};
}

Sound BuildLetter(int k)
{
    SynthBuffer buf(0.3f, Synth::kSampleRate);
    // k counts from 1, as in the sound names, so k must lie in 1 to kLetterSoundCount.
    const float f = Synth::MidiToFreq(static_cast<float>(kLetterPitch[k - 1]));
    buf.Add(MakeNote(0, 0.2f, f, Wave::Sine, 0.5f, {0.002f, 0.1f, 0, 0.08f, true}));
    // A quiet octave above with half the decay time brightens the onset and fades before the main
    // tone.
    buf.Add(MakeNote(0, 0.1f, 2 * f, Wave::Sine, 0.1f, {0.002f, 0.05f, 0, 0.05f, true}));
    buf.FadeEdges(0.002f, 0.01f);
    return {Synth::LetterSoundName(k), buf.ToPcm(0.7f), Synth::kSampleRate};
}
} // namespace

std::vector<Sound> Synth::BuildEffects()
{
    std::vector<Sound> bank;
    for (const EffectRecipe& recipe : EffectRecipes())
        bank.push_back(BuildEffect(recipe));
    for (int k = 1; k <= kLetterSoundCount; ++k)
        bank.push_back(BuildLetter(k));
    return bank;
}

// Lists names in the order BuildBank returns its sounds, without rendering anything.
std::vector<std::string> Synth::AllNames()
{
    std::vector<std::string> names;
    for (const EffectRecipe& recipe : EffectRecipes())
        names.push_back(recipe.Name);
    for (int k = 1; k <= kLetterSoundCount; ++k)
        names.push_back(LetterSoundName(k));
    for (const PieceStyle& style : Pieces())
        names.push_back(style.Name);
    return names;
}

Sound Synth::Build(const std::string& name)
{
    for (const EffectRecipe& recipe : EffectRecipes())
        if (name == recipe.Name)
            return BuildEffect(recipe);
    for (int k = 1; k <= kLetterSoundCount; ++k)
        if (name == LetterSoundName(k))
            return BuildLetter(k);
    // Effects and letters are tried first; what is left goes to BuildMusic, which also deals with
    // unknown names.
    return BuildMusic(name);
}

Sound Synth::BuildMusic(const std::string& name)
{
    for (const PieceStyle& style : Pieces())
        if (name == style.Name)
            return ComposePiece(style);
    // The result keeps the requested name and a valid sample rate, so an unknown name is
    // recognised by its empty Samples.
    return Sound{name, {}, kSampleRate};
}

std::vector<std::future<Sound>> Synth::StartMusic()
{
    // The pieces are independent and make up most of the work, so each gets its own thread.
    std::vector<std::future<Sound>> listMusic;
    // Capturing by reference is sound because style is an element of the static list, not a local.
    // Futures from std::async wait in their destructor, so dropping the returned vector blocks
    // until the pieces are done.
    for (const PieceStyle& style : Pieces())
        listMusic.push_back(std::async(std::launch::async, [&style] { return ComposePiece(style); }));
    return listMusic;
}

std::vector<Sound> Synth::BuildBank()
{
    // Started before the effects, so the calling thread builds those while the music is being
    // composed.
    std::vector<std::future<Sound>> listMusic = StartMusic();
    std::vector<Sound> bank = BuildEffects();
    // Collected in list order whichever thread finishes first, so the bank's order is fixed. get()
    // waits, may be called once per future, and rethrows an exception from the thread.
    for (auto& piece : listMusic)
        bank.push_back(piece.get());
    return bank;
}

void Synth::RegisterBank(IAudioPlayer& player)
{
    // The bank lives until the loop ends, so each sample vector can be moved out instead of
    // copied.
    for (Sound& sound : BuildBank())
        player.RegisterSound(sound.Name, std::move(sound.Samples), sound.SampleRate);
}
