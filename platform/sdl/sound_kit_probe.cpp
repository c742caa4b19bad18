#include "platform/sdl/sound_kit_probe.h"

#include "platform/sdl/private/sound_kit_state.h"

namespace platform {

std::uint16_t SdlSoundKitProbe::rate_hz() const { return static_cast<std::uint16_t>(kit_.state_->rate); }
int SdlSoundKitProbe::output_channels() const { return kit_.state_->channels; }
int SdlSoundKitProbe::bytes_per_sample() const { return kit_.state_->sample_bytes; }
int SdlSoundKitProbe::loops() const { return kit_.state_->loops; }

void SdlSoundKitProbe::Mix(std::uint8_t* out, std::size_t bytes) {
  SdlSoundKit::State& s = *kit_.state_;
  SdlSoundKit::State::Lock lock(s.output);
  s.MixLocked(out, bytes);
}

std::string SdlSoundKitProbe::LoadedFormat(ModuleHandle module) const {
  const sdl_kit::XmpModule* loaded = kit_.state_->Find(module);
  return loaded ? loaded->format : std::string();
}

}  // namespace platform
