#pragma once
// The sound kit of the tests. It keeps the kit's states and answers with the
// kit's codes like the real one, records every call in order, can be told
// to fail a given call, and serves module files from memory. Its players
// read the channel count from the header and mix nothing.

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/soundkit.h"

namespace platform {

class RecordingKit final : public SoundKit {
 public:
  // What the machine has. By default only the silent device answers.
  std::array<bool, kSoundDeviceCount> present = {false, false, false, false, true};
  // What a detection that finds a device reports for it.
  std::array<DeviceValues, kSoundDeviceCount> detected_values = {
      {{0x220, 0, 0}, {0x388, 15, 5}, {0x530, 9, 3}, {0x220, 5, 1}, {0, 0, 0}}};
  bool ems_present = false;
  // The current directory: file name -> contents.
  std::map<std::string, std::string> files;

  // Every call, as "Name(arg, arg, ...)", in order.
  std::vector<std::string> calls;

  // The n-th call (1 = the first) of `operation` from now on fails with
  // `code` and changes nothing.
  void FailCall(std::string operation, KitError code, int nth = 1);

  // Only the operation names of `calls`.
  std::vector<std::string> CallNames() const;

  // The kit's state, for tests that look behind the calls.
  bool timer_running = false;
  std::array<bool, kSoundDeviceCount> device_started{};
  std::uint16_t channels_open = 0;
  int attached_player = -1;
  int playing_player = -1;
  bool ticking = false;
  std::uint16_t play_first_channel = 0;
  std::uint16_t play_channel_count = 0;
  std::size_t open_files() const { return open_files_.size(); }
  std::size_t live_blocks() const { return blocks_.size(); }
  std::size_t loaded_modules() const { return modules_.size(); }

  KitError DeviceDetect(SoundDeviceId device, DeviceValues& values, std::uint16_t& found) override;
  KitError DeviceStart(SoundDeviceId device, const DeviceValues& values, std::uint16_t rate_hz,
                       std::uint16_t mode) override;
  KitError DeviceStop(SoundDeviceId device) override;
  KitError DeviceOpenChannels(SoundDeviceId device, std::uint16_t count) override;
  KitError DeviceCloseChannels(SoundDeviceId device) override;
  KitError EmsDetect(std::uint16_t& ems) override;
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
  struct Failure {
    std::string operation;
    KitError code;
    int remaining;  // calls of the operation still to pass before it fails
  };
  struct OpenFile {
    std::string name;
    std::size_t position = 0;
  };

  // Records the call; returns the injected code, or 0.
  KitError Enter(const std::string& operation, const std::string& arguments);
  const std::string* Find(const char* name) const;

  std::vector<Failure> failures_;
  std::map<FileHandle, OpenFile> open_files_;
  FileHandle next_file_ = 5;  // handles 0..4 are DOS's own
  std::map<void*, std::unique_ptr<std::uint8_t[]>> blocks_;
  std::map<ModuleHandle, std::unique_ptr<LoadedModule>> modules_;
};

}  // namespace platform
