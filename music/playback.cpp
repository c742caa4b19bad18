// Module playback: the header check that picks a player, loading, and the
// channel layout the module plays on.

#include <algorithm>
#include <cstring>

#include "music/private/state.h"

namespace music {

const std::array<ModulePlayer, platform::kModulePlayerCount> ModulePlayers = {{
    {platform::ModulePlayerId::kS3m, 0},
    {platform::ModulePlayerId::kMod, 1},
}};

const char* ToZeroTerminated(std::string_view text) {
  std::unique_ptr<char[]>& buffer = front_end.run.NameBuffer;
  if (!buffer) buffer = std::make_unique<char[]>(kNameBufferSize);
  const std::size_t n = std::min(text.size(), kNameBufferSize - 1);
  std::memcpy(buffer.get(), text.data(), n);
  buffer[n] = '\0';
  return buffer.get();
}

}  // namespace music

using namespace music;

ModuleHandle MusicPlayModule(std::string_view file_name, std::int16_t reserved_channels) {
  platform::SoundKit& kit = platform::CurrentSoundKit();
  RunTimeState& run = front_end.run;

  void* header = nullptr;
  CheckKit(kit.MemAlloc(platform::kModuleHeaderSize, header));
  platform::FileHandle file = 0;
  CheckKit(kit.FileOpen(ToZeroTerminated(file_name), file));
  CheckKit(kit.FileRead(file, header, platform::kModuleHeaderSize));
  CheckKit(kit.FileClose(file));

  // S3M is asked first, so a header that meets both rules plays as S3M.
  run.CurrentPlayer = nullptr;
  for (std::size_t index = 0; index < ModulePlayers.size() && run.CurrentPlayer == nullptr; ++index) {
    std::uint16_t recognized = 0;
    CheckKit(kit.PlayerIdentify(ModulePlayers[index].id, static_cast<const std::uint8_t*>(header), recognized));
    if (recognized == 1) {
      run.CurrentPlayer = &ModulePlayers[index];
      kit.switches.ModuleFormat = ModulePlayers[index].module_format;
    }
  }
  if (run.CurrentPlayer == nullptr) MusicError("Unknown module format");
  CheckKit(kit.MemFree(header));

  CheckKit(kit.PlayerAttach(run.CurrentPlayer->id, run.CurrentDevice->id));
  run.PlayerAttached = true;

  ModuleHandle module = nullptr;
  CheckKit(kit.PlayerLoad(run.CurrentPlayer->id, ToZeroTerminated(file_name), run.CurrentDevice->id, module));

  const std::uint16_t channels = module->channel_count;
  const auto reserved = static_cast<std::uint16_t>(reserved_channels);
  CheckKit(kit.DeviceOpenChannels(run.CurrentDevice->id, static_cast<std::uint16_t>(channels + reserved)));
  run.ChannelsOpen = true;

  CheckKit(kit.PlayerStart(run.CurrentPlayer->id, module, reserved, channels, 0, 0x7FFF));
  run.ModulePlaying = true;

  CheckKit(kit.PlayerTimerOn(run.CurrentPlayer->id));
  run.PlayerTicking = true;
  return module;
}

void MusicStopModule(ModuleHandle module) {
  platform::SoundKit& kit = platform::CurrentSoundKit();
  RunTimeState& run = front_end.run;
  CheckKit(kit.PlayerTimerOff(run.CurrentPlayer->id));
  run.PlayerTicking = false;
  CheckKit(kit.PlayerHalt(run.CurrentPlayer->id));
  run.ModulePlaying = false;
  CheckKit(kit.PlayerFree(run.CurrentPlayer->id, module, run.CurrentDevice->id));
  CheckKit(kit.PlayerDetach(run.CurrentPlayer->id));
  run.PlayerAttached = false;
  run.CurrentPlayer = nullptr;
  CheckKit(kit.DeviceCloseChannels(run.CurrentDevice->id));
  run.ChannelsOpen = false;
}
