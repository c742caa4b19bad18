#pragma once
// The instruments of the two tunes, synthesized from nothing but arithmetic.
// Every tonal sample is tuned so that note C-4 sounds middle C (261.63 Hz);
// drums sound as made at C-4.

#include <vector>

#include "module_writer.h"

namespace synth {

inline constexpr double kMiddleC = 261.6255653;

// One sine partial of a sustained sound, as a multiple of the root frequency.
struct Partial {
  double ratio;
  double amplitude;
};

// Attack and decay are baked into the sample; the sustain part is an exact
// loop, so a held note never clicks or drifts.
struct Envelope {
  double attack_s = 0.005;
  double decay_s = 0.0;      // time constant of the fall from 1 to `sustain`
  double sustain = 1.0;      // level of the looped part
  double pre_loop_s = 0.05;  // the loop starts this late
};

// The highest frequency a sample rooted at `root_hz` may hold so that its
// partials stay below 20 kHz up to note `highest_note` (C-4 = 48).
double BandLimitHz(double root_hz, int highest_note);

// Band-limited additive sound at `root_hz`; partials above `max_hz` are left
// out. `detune_cents` adds a second, quieter voice for a chorus shimmer.
modwriter::Sample Additive(const char* name, const std::vector<Partial>& partials, double root_hz, double max_hz,
                           const Envelope& envelope, double detune_cents = 0.0, int loop_length = 16384,
                           int rate_hz = 22050);

std::vector<Partial> SawPartials(int count);
std::vector<Partial> PulsePartials(int count, double duty);
// Soft, flute-like: a sine with a little of the octave and the twelfth.
std::vector<Partial> FlutePartials();
// Partials of every harmonic of each chord tone (semitones above the root),
// with the harmonics rolled off by `rolloff` (1 = saw-like).
std::vector<Partial> ChordPartials(const std::vector<int>& semitones, int harmonics, double rolloff);

// Plucked string (Karplus-Strong) with a sine sub-octave for weight.
modwriter::Sample PluckBass(const char* name, double brightness, double length_s);
// Two-operator FM tone, carrier : modulator = 1 : `ratio`; the modulation
// index falls from `index` with the note. `semitones` makes a chord sample;
// nothing above `max_hz` is kept. The sample sounds `root_hz` at its root note.
modwriter::Sample FmTone(const char* name, double ratio, double index, double decay_s, double length_s,
                         const std::vector<int>& semitones, double max_hz, double root_hz = kMiddleC);

// Drums, each with `room` (0..1) of a small room's reflections baked in.
modwriter::Sample Kick(const char* name, double start_hz, double end_hz, double decay_s, double room);
modwriter::Sample Snare(const char* name, double tone_hz, double noise_decay_s, double room);
modwriter::Sample HiHat(const char* name, double decay_s, double room);
modwriter::Sample Clap(const char* name, double room);
modwriter::Sample Tom(const char* name, double hz, double decay_s, double room);

}  // namespace synth
