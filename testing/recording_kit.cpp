#include "testing/recording_kit.h"

#include <cstdio>
#include <cstring>

namespace platform {

namespace {

using namespace kit_error;

constexpr std::uint16_t kMaxChannels = 64;  // what the real kit's mixer takes

int Index(SoundDeviceId device) { return static_cast<int>(device); }
int Index(ModulePlayerId player) { return static_cast<int>(player); }

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

template <typename... T>
std::string Join(const T&... parts) {
  std::string out;
  ((out += (out.empty() ? "" : ", ") + parts), ...);
  return out;
}

std::string Str(int v) { return std::to_string(v); }

}  // namespace

void RecordingKit::FailCall(std::string operation, KitError code, int nth) {
  failures_.push_back({std::move(operation), code, nth - 1});
}

std::vector<std::string> RecordingKit::CallNames() const {
  std::vector<std::string> names;
  for (const std::string& call : calls) names.push_back(call.substr(0, call.find('(')));
  return names;
}

KitError RecordingKit::Enter(const std::string& operation, const std::string& arguments) {
  calls.push_back(operation + "(" + arguments + ")");
  KitError result = kOk;
  for (auto it = failures_.begin(); it != failures_.end();) {
    if (it->operation == operation) {
      if (it->remaining == 0 && result == kOk) {
        result = it->code;
        it = failures_.erase(it);
        continue;
      }
      if (it->remaining > 0) --it->remaining;
    }
    ++it;
  }
  return result;
}

const std::string* RecordingKit::Find(const char* name) const {
  std::vector<std::string> directory;
  for (const auto& [file, contents] : files) directory.push_back(file);
  const std::vector<std::string> matches = DosFileNameMatches(name, directory);
  return matches.empty() ? nullptr : &files.at(matches.front());
}

KitError RecordingKit::DeviceDetect(SoundDeviceId device, DeviceValues& values, std::uint16_t& found) {
  if (KitError e = Enter("DeviceDetect", Str(Index(device)))) return e;
  found = present[Index(device)] ? 1 : 0;
  if (found) values = detected_values[Index(device)];
  return kOk;
}

KitError RecordingKit::DeviceStart(SoundDeviceId device, const DeviceValues& values, std::uint16_t rate_hz,
                                   std::uint16_t mode) {
  if (KitError e = Enter("DeviceStart", Join(Str(Index(device)), Hex(values.port), Str(values.irq), Str(values.dma),
                                             Str(rate_hz), Str(mode))))
    return e;
  if (device_started[Index(device)]) return kInvalidArguments;
  // A card that is not there does not answer at any port.
  if (!present[Index(device)]) return kHardwareFailure;
  device_started[Index(device)] = true;
  return kOk;
}

KitError RecordingKit::DeviceStop(SoundDeviceId device) {
  if (KitError e = Enter("DeviceStop", Str(Index(device)))) return e;
  if (!device_started[Index(device)]) return kInvalidArguments;
  device_started[Index(device)] = false;
  return kOk;
}

KitError RecordingKit::DeviceOpenChannels(SoundDeviceId device, std::uint16_t count) {
  if (KitError e = Enter("DeviceOpenChannels", Join(Str(Index(device)), Str(count)))) return e;
  if (!device_started[Index(device)] || channels_open != 0) return kInvalidArguments;
  // As the real kit: no channel at all is no channel layout (a module whose
  // header enables none), and the mixer has 64.
  if (count == 0 || count > kMaxChannels) return kInvalidChannel;
  // The Ultrasound drives each channel on two voices with surround on.
  if (device == SoundDeviceId::kGravisUltrasound && switches.Surround && count > 16) return kChannelsNotOpen;
  channels_open = count;
  return kOk;
}

KitError RecordingKit::DeviceCloseChannels(SoundDeviceId device) {
  if (KitError e = Enter("DeviceCloseChannels", Str(Index(device)))) return e;
  if (channels_open == 0) return kChannelsNotOpen;
  channels_open = 0;
  return kOk;
}

KitError RecordingKit::EmsDetect(std::uint16_t& ems) {
  if (KitError e = Enter("EmsDetect", "")) return e;
  ems = ems_present ? 1 : 0;
  return kOk;
}

KitError RecordingKit::EmsRelease() { return Enter("EmsRelease", ""); }

KitError RecordingKit::TimerStart() {
  if (KitError e = Enter("TimerStart", "")) return e;
  timer_running = true;
  return kOk;
}

KitError RecordingKit::TimerStop() {
  if (KitError e = Enter("TimerStop", "")) return e;
  timer_running = false;
  return kOk;
}

KitError RecordingKit::MemAlloc(std::size_t bytes, void*& block) {
  if (KitError e = Enter("MemAlloc", Str(static_cast<int>(bytes)))) return e;
  auto memory = std::make_unique<std::uint8_t[]>(bytes);
  block = memory.get();
  blocks_[block] = std::move(memory);
  return kOk;
}

KitError RecordingKit::MemFree(void* block) {
  if (KitError e = Enter("MemFree", "")) return e;
  return blocks_.erase(block) ? kOk : 4;  // invalid memory block
}

KitError RecordingKit::FileOpen(const char* name, FileHandle& file) {
  if (KitError e = Enter("FileOpen", name)) return e;
  const std::optional<std::string> dos = DosFileName(name);
  if (!Find(name)) return kFileDoesNotExist;
  file = next_file_++;
  open_files_[file] = {*dos, 0};
  return kOk;
}

KitError RecordingKit::FileRead(FileHandle file, void* buffer, std::size_t bytes) {
  if (KitError e = Enter("FileRead", Str(static_cast<int>(bytes)))) return e;
  auto it = open_files_.find(file);
  if (it == open_files_.end()) return kInvalidFileHandle;
  const std::string& contents = *Find(it->second.name.c_str());
  const std::size_t available = contents.size() - std::min(contents.size(), it->second.position);
  const std::size_t n = std::min(bytes, available);
  std::memcpy(buffer, contents.data() + it->second.position, n);
  it->second.position += n;
  return n < bytes ? kUnexpectedEof : kOk;
}

KitError RecordingKit::FileClose(FileHandle file) {
  if (KitError e = Enter("FileClose", "")) return e;
  return open_files_.erase(file) ? kOk : kInvalidFileHandle;
}

KitError RecordingKit::PlayerIdentify(ModulePlayerId player, const std::uint8_t* header, std::uint16_t& recognized) {
  if (KitError e = Enter("PlayerIdentify", Str(Index(player)))) return e;
  recognized = IdentifyModuleHeader(player, header) ? 1 : 0;
  return kOk;
}

KitError RecordingKit::PlayerAttach(ModulePlayerId player, SoundDeviceId device) {
  if (KitError e = Enter("PlayerAttach", Join(Str(Index(player)), Str(Index(device))))) return e;
  if (attached_player != -1 || !device_started[Index(device)]) return kInvalidArguments;
  attached_player = Index(player);
  return kOk;
}

KitError RecordingKit::PlayerDetach(ModulePlayerId player) {
  if (KitError e = Enter("PlayerDetach", Str(Index(player)))) return e;
  if (attached_player != Index(player)) return kInvalidArguments;
  attached_player = -1;
  return kOk;
}

KitError RecordingKit::PlayerLoad(ModulePlayerId player, const char* file_name, SoundDeviceId device,
                                  ModuleHandle& module) {
  if (KitError e = Enter("PlayerLoad", Join(Str(Index(player)), std::string(file_name), Str(Index(device))))) return e;
  if (attached_player != Index(player)) return kInvalidArguments;
  const std::string* contents = Find(file_name);
  if (!contents) return kFileDoesNotExist;
  if (contents->size() < kModuleHeaderSize) return kInvalidModule;
  const auto* header = reinterpret_cast<const std::uint8_t*>(contents->data());
  if (!IdentifyModuleHeader(player, header)) return kInvalidModule;
  auto loaded = std::make_unique<LoadedModule>();
  loaded->channel_count = HeaderChannelCount(player, header);
  module = loaded.get();
  modules_[module] = std::move(loaded);
  return kOk;
}

KitError RecordingKit::PlayerFree(ModulePlayerId player, ModuleHandle module, SoundDeviceId device) {
  if (KitError e = Enter("PlayerFree", Join(Str(Index(player)), Str(Index(device))))) return e;
  if (playing_player != -1) return kInvalidArguments;
  return modules_.erase(module) ? kOk : kInvalidArguments;
}

KitError RecordingKit::PlayerStart(ModulePlayerId player, ModuleHandle module, std::uint16_t first_channel,
                                   std::uint16_t channel_count, std::uint16_t first_position,
                                   std::uint16_t last_position) {
  if (KitError e = Enter("PlayerStart", Join(Str(Index(player)), Str(first_channel), Str(channel_count),
                                             Str(first_position), Str(last_position))))
    return e;
  if (attached_player != Index(player) || !modules_.count(module)) return kInvalidArguments;
  if (first_channel + channel_count > channels_open) return kInvalidChannel;
  playing_player = Index(player);
  play_first_channel = first_channel;
  play_channel_count = channel_count;
  return kOk;
}

KitError RecordingKit::PlayerHalt(ModulePlayerId player) {
  if (KitError e = Enter("PlayerHalt", Str(Index(player)))) return e;
  if (playing_player != Index(player)) return kInvalidArguments;
  playing_player = -1;
  return kOk;
}

KitError RecordingKit::PlayerTimerOn(ModulePlayerId player) {
  if (KitError e = Enter("PlayerTimerOn", Str(Index(player)))) return e;
  if (playing_player != Index(player) || !timer_running) return kInvalidArguments;
  ticking = true;
  return kOk;
}

KitError RecordingKit::PlayerTimerOff(ModulePlayerId player) {
  if (KitError e = Enter("PlayerTimerOff", Str(Index(player)))) return e;
  if (!ticking) return kInvalidArguments;
  ticking = false;
  return kOk;
}

}  // namespace platform
