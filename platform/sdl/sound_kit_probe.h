#pragma once
// A look into a running SdlSoundKit, for the tests and the benchmarks: the
// output format the started device mixes to, the mixer driven by hand as the
// audio callback drives it, and what the players loaded. Its own library,
// rix4_kit_probe, which the magazine never links.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sdl/sound_kit_sdl.h"

namespace platform {

class SdlSoundKitProbe {
 public:
  explicit SdlSoundKitProbe(SdlSoundKit& kit) : kit_(kit) {}

  // The output format the started device mixes to.
  std::uint16_t rate_hz() const;
  int output_channels() const;   // 1 mono, 2 stereo
  int bytes_per_sample() const;  // 1 (unsigned 8-bit) or 2 (signed 16-bit)
  // Mixes the next `bytes` of the started module into `out`, exactly as the
  // audio callback does; silence when nothing plays.
  void Mix(std::uint8_t* out, std::size_t bytes);
  // How many times the song has come round to its start.
  int loops() const;
  // The format name the mixer loaded the module as ("Scream Tracker 3", ...).
  std::string LoadedFormat(ModuleHandle module) const;

 private:
  SdlSoundKit& kit_;
};

}  // namespace platform
