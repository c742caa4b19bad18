/*
 * Computes instrument and drum sounds as floating-point waves and stores them as 8-bit samples
 * with a matching playback speed. The drums share one path: a loop fills the wave, AddRoom may
 * lengthen it, FadeTail brings the end down, and ToSample normalises it. Additive and PluckBass
 * instead end in a loop and get no fade, since the loop must keep its level. Noise and filter
 * objects are local to each call, so sounds share no state and do not depend on the order in which
 * they are made.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// A fixed-seed noise source: the tunes come out the same on every build.
class Noise {
 public:
  // The seed must not be zero: the shifts and xors in Next would keep the state at zero and return
  // -1 for ever.
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  double Next() {  // -1 .. 1
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// Resonant band-pass (the usual biquad), for snare and clap colour.
class BandPass {
 public:
  // The coefficients are divided by a0 here so that Run need not do it. The middle input
  // coefficient of this filter is zero, which is why Run has no term for x1_.
  BandPass(double centre_hz, double q, double rate_hz) {
    const double w = kTwoPi * centre_hz / rate_hz;
    const double alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2 * std::cos(w) / a0;
    a2_ = (1 - alpha) / a0;
  }
  double Run(double x) {
    // Uses the old history, so the shifts must follow it, with the older value of each pair
    // overwritten first. Because the history persists, each sound needs its own filter.
    const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Gives the rate at which a wave recorded at `rate_hz` with pitch `root_hz` sounds as middle C. A
// root one octave above middle C at 22050 gives 11025; the drums pass kMiddleC itself and so keep
// 22050.
std::uint32_t C2Speed(double rate_hz, double root_hz) {
  const double speed = std::round(rate_hz * kMiddleC / root_hz);
  if (speed < 1000 || speed > 65535) throw std::logic_error("instrument tuned out of the C2 speed range");
  return static_cast<std::uint32_t>(speed);
}

// Scales to the full 8-bit range, leaving a little headroom for rounding.
modwriter::Sample ToSample(const char* name, const std::vector<double>& wave, std::uint32_t c2_speed) {
  // The tiny starting value keeps a silent wave from dividing by zero; it comes out as zeros.
  double peak = 1e-9;
  for (double v : wave) peak = std::max(peak, std::abs(v));
  modwriter::Sample sample;
  sample.name = name;
  sample.c2_speed = c2_speed;
  sample.data.reserve(wave.size());
  // The loudest point lands on 124 or -124, so a gain applied to a whole wave beforehand has no
  // effect on the stored level.
  for (double v : wave) sample.data.push_back(static_cast<std::int8_t>(std::lround(v / peak * 124.0)));
  return sample;
}

// Trims trailing near-silence of a one-shot sound and fades its last moments.
void FadeTail(std::vector<double>& wave, int fade_samples) {
  // The length does not change. With 1000 samples and a fade of 200, the factor is 1 at index 800
  // and 1/200 at the last one. A wave shorter than the fade starts below 1.
  const int n = static_cast<int>(wave.size());
  for (int i = std::max(0, n - fade_samples); i < n; ++i)
    wave[static_cast<std::size_t>(i)] *= double(n - i) / fade_samples;
}

// Windowed-sinc low-pass (Blackman), linear phase, delay compensated.
std::vector<double> LowPass(const std::vector<double>& wave, double rate_hz, double cutoff_hz) {
  constexpr int kHalf = 128;
  const double fc = cutoff_hz / rate_hz;
  std::vector<double> taps(2 * kHalf + 1);
  double sum = 0;
  for (int i = -kHalf; i <= kHalf; ++i) {
    // At i = 0 the quotient would be 0 / 0; 2 * fc is its limit.
    const double sinc = i == 0 ? 2 * fc : std::sin(kTwoPi * fc * i) / (kTwoPi / 2 * i);
    const double n = double(i + kHalf) / (2 * kHalf);
    const double window = 0.42 - 0.5 * std::cos(kTwoPi * n) + 0.08 * std::cos(2 * kTwoPi * n);
    taps[static_cast<std::size_t>(i + kHalf)] = sinc * window;
    sum += sinc * window;
  }
  std::vector<double> out(wave.size());
  const int n = static_cast<int>(wave.size());
  for (int i = 0; i < n; ++i) {
    double v = 0;
    for (int k = -kHalf; k <= kHalf; ++k) {
      const int j = i - k;
      // Samples beyond either end count as silence. The centre tap falls on sample i itself, which
      // is what keeps the output from being delayed.
      if (j >= 0 && j < n) v += taps[static_cast<std::size_t>(k + kHalf)] * wave[static_cast<std::size_t>(j)];
    }
    // Dividing by the sum of the taps makes the gain 1 for a constant signal.
    out[static_cast<std::size_t>(i)] = v / sum;
  }
  return out;
}

// Renders at four times the stored rate, then keeps only what lies below
// `max_hz`, so that nothing folds over when the sample is stored or played.
template <typename Voice>
std::vector<double> Oversampled(double rate_hz, int total, double max_hz, Voice voice) {
  // At a stored rate of 22050 the voice is evaluated at 88200 Hz, and the cutoff is at most 0.45 *
  // 22050 - 1000 = 8922.5 Hz, below the 11025 Hz the stored rate can carry. Only then can three of
  // every four samples be dropped.
  std::vector<double> fine(static_cast<std::size_t>(total) * 4);
  for (std::size_t i = 0; i < fine.size(); ++i) fine[i] = voice(static_cast<double>(i) / (4 * rate_hz));
  // The filter's skirt is about a kilohertz wide: start it that much lower.
  const std::vector<double> filtered = LowPass(fine, 4 * rate_hz, std::min(max_hz, 0.45 * rate_hz) - 1000);
  std::vector<double> wave(static_cast<std::size_t>(total));
  for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = filtered[4 * i];
  return wave;
}

// A small room: a sparse train of early reflections, then a diffuse tail
// that darkens as it dies away.
void AddRoom(std::vector<double>& wave, double rate_hz, double level, double decay_s) {
  if (level <= 0) return;
  const std::size_t dry = wave.size();
  // Four decay times, after which a reflection's gain has fallen to about 2 percent. A decay of
  // 0.12 s at 22050 Hz adds 10584 samples, so the caller's wave grows and any fade must come after
  // this.
  const std::size_t tail = static_cast<std::size_t>(decay_s * 4 * rate_hz);
  std::vector<double> wet(dry + tail);
  Noise noise(0x700du);
  double smooth = 0;
  // One reflection every 1.5 ms on average, each a copy of the dry sound.
  for (std::size_t at = static_cast<std::size_t>(0.007 * rate_hz); at < tail;
       at += 1 + static_cast<std::size_t>((noise.Next() + 1) * 0.0015 * rate_hz)) {
    const double t = static_cast<double>(at) / rate_hz;
    // The draw can be negative, so reflections vary in polarity as well as strength.
    smooth = noise.Next();
    const double gain = level * smooth * std::exp(-t / decay_s) * 0.35;
    // `at` stays below `tail` and `i` below `dry`, so the index stays inside `wet`.
    for (std::size_t i = 0; i < dry; i += 1) wet[at + i] += gain * wave[i];
  }
  const std::vector<double> dark = LowPass(wet, rate_hz, 0.25 * rate_hz);
  wave.resize(dry + tail);
  for (std::size_t i = 0; i < wave.size(); ++i) wave[i] += dark[i];
}

}  // namespace

double BandLimitHz(double root_hz, int highest_note) {
  // A note n plays the sample 2^((n - 48) / 12) times faster than note 48 does, so a partial at
  // the returned frequency reaches 20 kHz on the highest note. With a root of kMiddleC and highest
  // note 60, the limit is 10000 Hz.
  return 20000.0 * root_hz / (kMiddleC * std::pow(2.0, (highest_note - 48) / 12.0));
}

modwriter::Sample Additive(const char* name, const std::vector<Partial>& partials, double root_hz, double max_hz,
                           const Envelope& envelope, double detune_cents, int loop_length, int rate_hz) {
  const double rate = rate_hz;
  const double bin_hz = rate / loop_length;
  // Every partial sits on a whole number of cycles per loop, so the loop is seamless.
  const double root_bins = std::round(root_hz / bin_hz);
  // With a rate of 22050 and a loop of 2205 samples, bins are 10 Hz wide and a root of 261 Hz
  // becomes 260. The playback speed is later computed from this rounded root, so the rounding does
  // not put the instrument out of tune.
  const double root = root_bins * bin_hz;
  struct Component {
    double hz, amplitude, phase;
  };
  std::vector<Component> components;
  // Scattered phases keep the partials from all peaking together, which would leave the rest of
  // the wave quiet after normalising.
  Noise phases(0x5eed1234u);
  const double detune = std::pow(2.0, detune_cents / 1200.0);
  for (const Partial& p : partials) {
    for (int voice = 0; voice < (detune_cents != 0.0 ? 2 : 1); ++voice) {
      const double wanted = root * p.ratio * (voice == 0 ? 1.0 : detune);
      if (wanted > max_hz) continue;
      double bins = std::round(wanted / bin_hz);
      // A small detune can round back to the first voice's bin and lose the beating. With 10 Hz
      // bins, 440 Hz raised by 5 cents is 441.3, again bin 44, so it is moved to 45.
      if (voice == 1 && bins == std::round(root * p.ratio / bin_hz)) bins += 1;
      components.push_back({bins * bin_hz, p.amplitude * (voice == 0 ? 1.0 : 0.55), kTwoPi * phases.Next()});
    }
  }

  // Six decay times leave about 0.25 percent of the fall from peak to sustain, so the level is
  // nearly steady where the loop begins.
  const double pre_s = std::max(envelope.pre_loop_s, envelope.attack_s + 6 * envelope.decay_s);
  const int pre = static_cast<int>(std::ceil(pre_s * rate));
  auto level = [&](double t) {
    // With a zero attack this test fails at t = 0, so the division is never reached; the next test
    // does the same for a zero decay.
    if (t < envelope.attack_s) return t / envelope.attack_s;
    if (envelope.decay_s <= 0) return envelope.sustain;
    return envelope.sustain + (1 - envelope.sustain) * std::exp(-(t - envelope.attack_s) / envelope.decay_s);
  };
  // The loop holds the level reached at its first sample, so there is no step on entering it or on
  // jumping back.
  const double held = level(pre / rate);
  std::vector<double> wave(static_cast<std::size_t>(pre + loop_length));
  for (std::size_t i = 0; i < wave.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double v = 0;
    for (const Component& c : components) v += c.amplitude * std::sin(kTwoPi * c.hz * t + c.phase);
    wave[i] = v * (static_cast<int>(i) < pre ? level(t) : held);
  }
  modwriter::Sample sample = ToSample(name, wave, C2Speed(rate, root));
  sample.loop = true;
  sample.loop_start = static_cast<std::uint32_t>(pre);
  sample.loop_end = static_cast<std::uint32_t>(pre + loop_length);
  return sample;
}

std::vector<Partial> SawPartials(int count) {
  std::vector<Partial> partials;
  for (int k = 1; k <= count; ++k) partials.push_back({double(k), 1.0 / k});
  return partials;
}

std::vector<Partial> PulsePartials(int count, double duty) {
  std::vector<Partial> partials;
  for (int k = 1; k <= count; ++k) {
    // These are magnitudes only, as Additive picks its own phases. At duty 0.5 the even harmonics
    // come out as zero or rounding dust and are dropped, leaving 1, 1/3, 1/5 as in a square wave.
    const double a = std::abs(std::sin(kTwoPi / 2 * k * duty)) / k;
    if (a > 1e-6) partials.push_back({double(k), a});
  }
  return partials;
}

std::vector<Partial> FlutePartials() { return {{1, 1.0}, {2, 0.18}, {3, 0.08}, {4, 0.03}}; }

// Semitones {0, 4, 7} with 3 harmonics give 9 partials. Their ratios are mostly not whole numbers;
// Additive rounds each to a bin so that the chord still loops.
std::vector<Partial> ChordPartials(const std::vector<int>& semitones, int harmonics, double rolloff) {
  std::vector<Partial> partials;
  for (int s : semitones) {
    const double tone = std::pow(2.0, s / 12.0);
    for (int k = 1; k <= harmonics; ++k) partials.push_back({tone * k, 1.0 / std::pow(k, rolloff)});
  }
  return partials;
}

// A plucked string made from a ring of noise that is averaged a little more on each pass, so the
// treble dies before the bass. It sounds at 11025 / 128.5, about 85.8 Hz, and a sine at the same
// pitch adds weight.
modwriter::Sample PluckBass(const char* name, double brightness, double length_s) {
  // A delay of 128 samples with the two-point average sounds at rate / 128.5.
  constexpr int kDelay = 128;
  constexpr double kRate = 11025;
  const double f0 = kRate / (kDelay + 0.5);
  const int total = static_cast<int>(length_s * kRate);
  std::vector<double> ring(kDelay);
  Noise noise(0xba55u);
  double smooth = 0;
  for (double& v : ring) {
    // A brightness of 1 keeps the raw noise; smaller values smooth it into a duller pluck.
    smooth += brightness * (noise.Next() - smooth);
    v = smooth;
  }
  std::vector<double> wave(static_cast<std::size_t>(total));
  std::size_t head = 0;
  double previous = ring[kDelay - 1];
  for (int i = 0; i < total; ++i) {
    const double out = ring[head];
    // The mean of two neighbours removes treble, and 0.996 is the loss per pass. `previous` must
    // take the value read from the ring, not the new one, or the filter and its half-sample delay
    // would change.
    const double next = 0.996 * 0.5 * (out + previous);
    previous = out;
    ring[head] = next;
    head = (head + 1) % ring.size();
    const double t = i / kRate;
    const double sub = 0.55 * std::sin(kTwoPi * f0 * t) * std::exp(-t / 0.7) * std::min(1.0, t / 0.004);
    wave[static_cast<std::size_t>(i)] = out + sub;
  }
  modwriter::Sample sample = ToSample(name, wave, C2Speed(kRate, f0));
  // Two periods of 128.5 samples make a whole-numbered loop for long notes.
  sample.loop = true;
  sample.loop_end = static_cast<std::uint32_t>(total);
  // The loop is the last 257 samples, so `length_s` must yield at least that many, a little over
  // 0.023 s.
  sample.loop_start = static_cast<std::uint32_t>(total - (2 * kDelay + 1));
  return sample;
}

modwriter::Sample FmTone(const char* name, double ratio, double index, double decay_s, double length_s,
                         const std::vector<int>& semitones, double max_hz, double root_hz) {
  constexpr double kRate = 22050;
  const int total = static_cast<int>(length_s * kRate);
  std::vector<double> wave = Oversampled(kRate, total, max_hz, [&](double time_s) {
    double v = 0;
    for (std::size_t n = 0; n < semitones.size(); ++n) {
      const double fc = root_hz * std::pow(2.0, semitones[n] / 12.0);
      // Chord notes are struck a few milliseconds apart, as a hand does.
      const double t = time_s - 0.006 * static_cast<double>(n);
      // Note n stays silent until 6 * n milliseconds have passed; a negative time would also make
      // the decay exceed 1.
      if (t < 0) continue;
      const double amp = std::min(1.0, t / 0.003) * std::exp(-t / decay_s);
      // The modulation falls from the full index towards 15 percent of it, so the tone starts
      // bright and mellows faster than a long decay fades it.
      const double mod_index = index * (0.15 + 0.85 * std::exp(-t / 0.35));
      v += amp * std::sin(kTwoPi * fc * t + mod_index * std::sin(kTwoPi * fc * ratio * t));
    }
    return v;
  });
  FadeTail(wave, static_cast<int>(0.05 * kRate));
  return ToSample(name, wave, C2Speed(kRate, root_hz));
}

modwriter::Sample Kick(const char* name, double start_hz, double end_hz, double decay_s, double room) {
  constexpr double kRate = 22050;
  // Five decay times bring the body below 1 percent, so a decay of 0.1 s gives 0.5 s, or 11025
  // samples; longer decays are cut at 0.6 s and rely on the fade.
  const int total = static_cast<int>(std::min(0.6, decay_s * 5) * kRate);
  std::vector<double> wave(static_cast<std::size_t>(total));
  Noise noise(0x4b1cu);
  double phase = 0;
  double click_lp = 0;
  for (int i = 0; i < total; ++i) {
    const double t = i / kRate;
    // The pitch falls fast at first, as a struck head does, then settles.
    const double hz = end_hz + (start_hz - end_hz) * std::exp(-t / 0.03);
    // The phase is summed step by step because the pitch moves; multiplying the current pitch by
    // the time would bend the sweep.
    phase += kTwoPi * hz / kRate;
    click_lp += 0.5 * (noise.Next() - click_lp);
    const double click = t < 0.004 ? (0.5 * click_lp + 0.6 * std::sin(kTwoPi * 1800 * t)) * (1 - t / 0.004) : 0.0;
    const double body = std::sin(phase) * std::exp(-t / decay_s);
    // The tanh flattens the body's peaks and thickens it. The click is added afterwards so that it
    // is not squashed with them.
    wave[static_cast<std::size_t>(i)] = std::tanh(1.6 * body) + click;
  }
  AddRoom(wave, kRate, room, 0.12);
  FadeTail(wave, 400);
  return ToSample(name, wave, C2Speed(kRate, kMiddleC));
}

modwriter::Sample Snare(const char* name, double tone_hz, double noise_decay_s, double room) {
  constexpr double kRate = 22050;
  const int total = static_cast<int>(std::min(0.5, noise_decay_s * 5) * kRate);
  std::vector<double> wave(static_cast<std::size_t>(total));
  Noise noise(0x5a4eu);
  BandPass colour(3200, 0.7, kRate);
  BandPass wires(6500, 1.2, kRate);
  for (int i = 0; i < total; ++i) {
    const double t = i / kRate;
    // The shell: two modes whose pitch sags a little after the hit.
    const double sag = 1 + 0.12 * std::exp(-t / 0.01);
    const double tone = (std::sin(kTwoPi * tone_hz * sag * t) + 0.5 * std::sin(kTwoPi * tone_hz * 1.62 * sag * t)) *
                        std::exp(-t / 0.05);
    // Drawn once per sample and shared, so both filters colour the same noise.
    const double n = noise.Next();
    const double hiss = (colour.Run(n) * 2.0 + wires.Run(n) * 1.2 + 0.2 * n) * std::exp(-t / noise_decay_s);
    // The ramp of 0.8 ms, about 18 samples, keeps the noise from starting with a jump.
    wave[static_cast<std::size_t>(i)] = (0.7 * tone + hiss) * std::min(1.0, t / 0.0008);
  }
  AddRoom(wave, kRate, room, 0.15);
  FadeTail(wave, 300);
  return ToSample(name, wave, C2Speed(kRate, kMiddleC));
}

modwriter::Sample HiHat(const char* name, double decay_s, double room) {
  constexpr double kRate = 22050;
  const int total = static_cast<int>(std::min(0.6, decay_s * 5 + 0.01) * kRate);
  std::vector<double> wave(static_cast<std::size_t>(total));
  Noise noise(0x4a7u);
  // Six detuned square waves, as in the metal of a pair of cymbals.
  static constexpr double kMetal[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
  BandPass shimmer(8000, 0.9, kRate);
  double last = 0;
  double last_diff = 0;
  for (int i = 0; i < total; ++i) {
    const double t = i / kRate;
    double metal = 0;
    // Only the sign of each sine is used, which makes the squares. The factor 2.1 moves the whole
    // set up, 800 Hz to 1680.
    for (double hz : kMetal) metal += std::sin(kTwoPi * hz * 2.1 * t) > 0 ? 1.0 : -1.0;
    const double x = noise.Next() + 0.15 * metal;
    const double diff = x - last;  // two first differences: a steep high-pass
    last = x;
    const double hp = diff - last_diff;
    last_diff = diff;
    wave[static_cast<std::size_t>(i)] =
        (0.6 * hp + shimmer.Run(x)) * std::exp(-t / decay_s) * std::min(1.0, t / 0.0005);
  }
  AddRoom(wave, kRate, room, 0.1);
  FadeTail(wave, 200);
  return ToSample(name, wave, C2Speed(kRate, kMiddleC));
}

modwriter::Sample Clap(const char* name, double room) {
  constexpr double kRate = 22050;
  const int total = static_cast<int>(0.35 * kRate);
  std::vector<double> wave(static_cast<std::size_t>(total));
  Noise noise(0xc1a9u);
  BandPass colour(1150, 1.4, kRate);
  for (int i = 0; i < total; ++i) {
    const double t = i / kRate;
    // Three bursts of 8 ms start at 0, 8 and 16 ms, and the long tail enters at 22 ms. The larger
    // envelope wins: at 22 ms the third burst is down to about 0.14 and the tail takes over at 1.
    double env = std::exp(-std::max(0.0, t - 0.022) / 0.09) * (t >= 0.022 ? 1.0 : 0.0);
    for (double burst : {0.0, 0.008, 0.016}) {
      if (t >= burst && t < burst + 0.008) env = std::max(env, std::exp(-(t - burst) / 0.003));
    }
    // The envelope comes after the filter, whose ringing would otherwise blur the gaps between
    // bursts.
    wave[static_cast<std::size_t>(i)] = colour.Run(noise.Next()) * env;
  }
  AddRoom(wave, kRate, room, 0.15);
  FadeTail(wave, 300);
  return ToSample(name, wave, C2Speed(kRate, kMiddleC));
}

modwriter::Sample Tom(const char* name, double hz, double decay_s, double room) {
  constexpr double kRate = 22050;
  const int total = static_cast<int>(std::min(0.7, decay_s * 5) * kRate);
  std::vector<double> wave(static_cast<std::size_t>(total));
  Noise noise(0x70a1u);
  double phase = 0;
  for (int i = 0; i < total; ++i) {
    const double t = i / kRate;
    // The pitch starts at 1.35 times `hz` and settles: 135 Hz falling towards 100. The second mode
    // in the mix is derived from the same phase, so it glides along.
    phase += kTwoPi * hz * (1 + 0.35 * std::exp(-t / 0.05)) / kRate;
    const double stick = t < 0.002 ? 0.5 * noise.Next() : 0.0;
    wave[static_cast<std::size_t>(i)] =
        (std::sin(phase) + 0.2 * std::sin(2.3 * phase)) * std::exp(-t / decay_s) + stick;
  }
  AddRoom(wave, kRate, room, 0.15);
  FadeTail(wave, 300);
  return ToSample(name, wave, C2Speed(kRate, kMiddleC));
}

}  // namespace synth
