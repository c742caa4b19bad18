#pragma once
// What the real kit puts out, as numbers around 0 that tests can measure.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/sdl/sound_kit_probe.h"

// Output bytes as samples: unsigned 8-bit, or signed 16-bit little-endian.
inline std::vector<int> OutputSamples(const std::vector<std::uint8_t>& bytes, int bytes_per_sample) {
  std::vector<int> samples;
  if (bytes_per_sample == 1) {
    for (std::uint8_t b : bytes) samples.push_back(b - 128);
  } else {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      samples.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  return samples;
}

// Mixes the kit's next `seconds` of output, in its own format.
inline std::vector<int> MixNext(platform::SdlSoundKit& kit, double seconds) {
  platform::SdlSoundKitProbe probe(kit);
  const int frame_bytes = probe.output_channels() * probe.bytes_per_sample();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(seconds * probe.rate_hz()) * frame_bytes);
  probe.Mix(bytes.data(), bytes.size());
  return OutputSamples(bytes, probe.bytes_per_sample());
}

// The loudest of samples [from, to).
inline int Peak(const std::vector<int>& samples, std::size_t from = 0,
                std::size_t to = std::numeric_limits<std::size_t>::max()) {
  int peak = 0;
  for (std::size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, std::abs(samples[i]));
  return peak;
}
