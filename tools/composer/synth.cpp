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

std::uint32_t C2Speed(double rate_hz, double root_hz) {
  const double speed = std::round(rate_hz * kMiddleC / root_hz);
  if (speed < 1000 || speed > 65535) throw std::logic_error("instrument tuned out of the C2 speed range");
  return static_cast<std::uint32_t>(speed);
}

// Scales to the full 8-bit range, leaving a little headroom for rounding.
modwriter::Sample ToSample(const char* name, const std::vector<double>& wave, std::uint32_t c2_speed) {
  double peak = 1e-9;
  for (double v : wave) peak = std::max(peak, std::abs(v));
  modwriter::Sample sample;
  sample.name = name;
  sample.c2_speed = c2_speed;
  sample.data.reserve(wave.size());
  for (double v : wave) sample.data.push_back(static_cast<std::int8_t>(std::lround(v / peak * 124.0)));
  return sample;
}

// Trims trailing near-silence of a one-shot sound and fades its last moments.
void FadeTail(std::vector<double>& wave, int fade_samples) {
  const int n = static_cast<int>(wave.size());
  for (int i = std::max(0, n - fade_samples); i < n; ++i) wave[static_cast<std::size_t>(i)] *= double(n - i) / fade_samples;
}

}  // namespace

modwriter::Sample Additive(const char* name, const std::vector<Partial>& partials, double root_hz,
                           double max_hz, const Envelope& envelope, double detune_cents, int loop_length,
                           int rate_hz) {
  const double rate = rate_hz;
  const double bin_hz = rate / loop_length;
  // Every partial sits on a whole number of cycles per loop, so the loop is seamless.
  const double root_bins = std::round(root_hz / bin_hz);
  const double root = root_bins * bin_hz;
  struct Component {
    double hz, amplitude, phase;
  };
  std::vector<Component> components;
  Noise phases(0x5eed1234u);
  const double detune = std::pow(2.0, detune_cents / 1200.0);
  for (const Partial& p : partials) {
    for (int voice = 0; voice < (detune_cents != 0.0 ? 2 : 1); ++voice) {
      const double wanted = root * p.ratio * (voice == 0 ? 1.0 : detune);
      if (wanted > max_hz) continue;
      double bins = std::round(wanted / bin_hz);
      if (voice == 1 && bins == std::round(root * p.ratio / bin_hz)) bins += 1;
      components.push_back({bins * bin_hz, p.amplitude * (voice == 0 ? 1.0 : 0.55), kTwoPi * phases.Next()});
    }
  }

  const double pre_s = std::max(envelope.pre_loop_s, envelope.attack_s + 6 * envelope.decay_s);
  const int pre = static_cast<int>(std::ceil(pre_s * rate));
  auto level = [&](double t) {
    if (t < envelope.attack_s) return t / envelope.attack_s;
    if (envelope.decay_s <= 0) return envelope.sustain;
    return envelope.sustain + (1 - envelope.sustain) * std::exp(-(t - envelope.attack_s) / envelope.decay_s);
  };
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
    const double a = std::abs(std::sin(kTwoPi / 2 * k * duty)) / k;
    if (a > 1e-6) partials.push_back({double(k), a});
  }
  return partials;
}

std::vector<Partial> FlutePartials() { return {{1, 1.0}, {2, 0.18}, {3, 0.08}, {4, 0.03}}; }

std::vector<Partial> ChordPartials(const std::vector<int>& semitones, int harmonics, double rolloff) {
  std::vector<Partial> partials;
  for (int s : semitones) {
    const double tone = std::pow(2.0, s / 12.0);
    for (int k = 1; k <= harmonics; ++k) partials.push_back({tone * k, 1.0 / std::pow(k, rolloff)});
  }
  return partials;
}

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
    smooth += brightness * (noise.Next() - smooth);
    v = smooth;
  }
  std::vector<double> wave(static_cast<std::size_t>(total));
  std::size_t head = 0;
  double previous = ring[kDelay - 1];
  for (int i = 0; i < total; ++i) {
    const double out = ring[head];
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
  sample.loop_start = static_cast<std::uint32_t>(total - (2 * kDelay + 1));
  return sample;
}

modwriter::Sample FmTone(const char* name, double ratio, double index, double decay_s, double length_s,
                         const std::vector<int>& semitones) {
  constexpr double kRate = 22050;
  const int total = static_cast<int>(length_s * kRate);
  std::vector<double> wave(static_cast<std::size_t>(total));
  for (std::size_t n = 0; n < semitones.size(); ++n) {
    const double fc = kMiddleC * std::pow(2.0, semitones[n] / 12.0);
    // Chord notes are struck a few milliseconds apart, as a hand does.
    const double onset = 0.006 * static_cast<double>(n);
    for (int i = 0; i < total; ++i) {
      const double t = i / kRate - onset;
      if (t < 0) continue;
      const double amp = std::min(1.0, t / 0.003) * std::exp(-t / decay_s);
      const double mod_index = index * (0.15 + 0.85 * std::exp(-t / 0.35));
      wave[static_cast<std::size_t>(i)] +=
          amp * std::sin(kTwoPi * fc * t + mod_index * std::sin(kTwoPi * fc * ratio * t));
    }
  }
  FadeTail(wave, static_cast<int>(0.05 * kRate));
  return ToSample(name, wave, C2Speed(kRate, kMiddleC));
}

modwriter::Sample Kick(const char* name, double start_hz, double end_hz, double decay_s) {
  constexpr double kRate = 22050;
  const int total = static_cast<int>(std::min(0.6, decay_s * 5) * kRate);
  std::vector<double> wave(static_cast<std::size_t>(total));
  Noise noise(0x4b1cu);
  double phase = 0;
  for (int i = 0; i < total; ++i) {
    const double t = i / kRate;
    const double hz = end_hz + (start_hz - end_hz) * std::exp(-t / 0.035);
    phase += kTwoPi * hz / kRate;
    const double click = t < 0.003 ? 0.4 * noise.Next() * (1 - t / 0.003) : 0.0;
    wave[static_cast<std::size_t>(i)] = std::sin(phase) * std::exp(-t / decay_s) + click;
  }
  FadeTail(wave, 400);
  return ToSample(name, wave, C2Speed(kRate, kMiddleC));
}

modwriter::Sample Snare(const char* name, double tone_hz, double noise_decay_s) {
  constexpr double kRate = 22050;
  const int total = static_cast<int>(std::min(0.5, noise_decay_s * 5) * kRate);
  std::vector<double> wave(static_cast<std::size_t>(total));
  Noise noise(0x5a4eu);
  BandPass colour(3200, 0.7, kRate);
  for (int i = 0; i < total; ++i) {
    const double t = i / kRate;
    const double tone = (std::sin(kTwoPi * tone_hz * t) + 0.5 * std::sin(kTwoPi * tone_hz * 1.62 * t)) *
                        std::exp(-t / 0.045);
    const double hiss = (colour.Run(noise.Next()) * 2.2 + 0.25 * noise.Next()) * std::exp(-t / noise_decay_s);
    wave[static_cast<std::size_t>(i)] = (0.6 * tone + hiss) * std::min(1.0, t / 0.0008);
  }
  FadeTail(wave, 300);
  return ToSample(name, wave, C2Speed(kRate, kMiddleC));
}

modwriter::Sample HiHat(const char* name, double decay_s) {
  constexpr double kRate = 22050;
  const int total = static_cast<int>(std::min(0.5, decay_s * 5 + 0.01) * kRate);
  std::vector<double> wave(static_cast<std::size_t>(total));
  Noise noise(0x4a7u);
  double last = 0;
  double last_diff = 0;
  for (int i = 0; i < total; ++i) {
    const double t = i / kRate;
    const double x = noise.Next();
    const double diff = x - last;  // two first differences: a steep high-pass
    last = x;
    const double hp = diff - last_diff;
    last_diff = diff;
    wave[static_cast<std::size_t>(i)] = hp * std::exp(-t / decay_s) * std::min(1.0, t / 0.0005);
  }
  FadeTail(wave, 200);
  return ToSample(name, wave, C2Speed(kRate, kMiddleC));
}

modwriter::Sample Clap(const char* name) {
  constexpr double kRate = 22050;
  const int total = static_cast<int>(0.35 * kRate);
  std::vector<double> wave(static_cast<std::size_t>(total));
  Noise noise(0xc1a9u);
  BandPass colour(1150, 1.4, kRate);
  for (int i = 0; i < total; ++i) {
    const double t = i / kRate;
    double env = std::exp(-std::max(0.0, t - 0.022) / 0.09) * (t >= 0.022 ? 1.0 : 0.0);
    for (double burst : {0.0, 0.008, 0.016}) {
      if (t >= burst && t < burst + 0.008) env = std::max(env, std::exp(-(t - burst) / 0.003));
    }
    wave[static_cast<std::size_t>(i)] = colour.Run(noise.Next()) * env;
  }
  FadeTail(wave, 300);
  return ToSample(name, wave, C2Speed(kRate, kMiddleC));
}

}  // namespace synth
