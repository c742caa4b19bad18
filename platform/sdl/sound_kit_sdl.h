#pragma once
// The sound kit on a current system: the Sound Blaster entry is the
// system's audio output through SDL2, the silent entry plays nothing, and
// the players load and mix with libxmp. No SDL or libxmp type shows here.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/soundkit.h"

namespace platform {

class SdlSoundKit final : public SoundKit {
 public:
  SdlSoundKit();
  ~SdlSoundKit() override;
  SdlSoundKit(const SdlSoundKit&) = delete;
  SdlSoundKit& operator=(const SdlSoundKit&) = delete;

  KitError DeviceDetect(SoundDeviceId device, DeviceValues& values, std::uint16_t& found) override;
  KitError DeviceStart(SoundDeviceId device, const DeviceValues& values, std::uint16_t rate_hz,
                       std::uint16_t mode) override;
  KitError DeviceStop(SoundDeviceId device) override;
  KitError DeviceOpenChannels(SoundDeviceId device, std::uint16_t count) override;
  KitError DeviceCloseChannels(SoundDeviceId device) override;
  KitError EmsDetect(std::uint16_t& present) override;
  KitError EmsRelease() override;
  KitError TimerStart() override;
  KitError TimerStop() override;
  KitError MemAlloc(std::size_t bytes, void*& block) override;
  KitError MemFree(void* block) override;
  KitError FileOpen(const char* name, FileHandle& file) override;
  KitError FileRead(FileHandle file, void* buffer, std::size_t bytes) override;
  KitError FileClose(FileHandle file) override;
  KitError PlayerIdentify(ModulePlayerId player, const std::uint8_t* header, std::uint16_t& recognized) override;
  KitError PlayerAttach(ModulePlayerId player, SoundDeviceId device) override;
  KitError PlayerDetach(ModulePlayerId player) override;
  KitError PlayerLoad(ModulePlayerId player, const char* file_name, SoundDeviceId device,
                      ModuleHandle& module) override;
  KitError PlayerFree(ModulePlayerId player, ModuleHandle module, SoundDeviceId device) override;
  KitError PlayerStart(ModulePlayerId player, ModuleHandle module, std::uint16_t first_channel,
                       std::uint16_t channel_count, std::uint16_t first_position, std::uint16_t last_position) override;
  KitError PlayerHalt(ModulePlayerId player) override;
  KitError PlayerTimerOn(ModulePlayerId player) override;
  KitError PlayerTimerOff(ModulePlayerId player) override;

 private:
  // What the tests and benchmarks look at (sound_kit_probe.h), kept out of the magazine.
  friend class SdlSoundKitProbe;
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
