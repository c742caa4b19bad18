// Module playback: the header check that picks a player, loading, and the
// channel layout the module plays on.

#include <algorithm>
#include <cstring>

#include "music/music.h"

namespace music {

const std::array<ModulePlayer, platform::kModulePlayerCount> ModulePlayers = {{
    {platform::ModulePlayerId::kS3m, 0},
    {platform::ModulePlayerId::kMod, 1},
}};

const char* ToZeroTerminated(std::string_view text) {
  if (!NameBuffer) NameBuffer = std::make_unique<char[]>(kNameBufferSize);
  const std::size_t n = std::min(text.size(), kNameBufferSize - 1);
  std::memcpy(NameBuffer.get(), text.data(), n);
  NameBuffer[n] = '\0';
  return NameBuffer.get();
}

}  // namespace music

using namespace music;

ModuleHandle MusicPlayModule(std::string_view file_name, std::int16_t reserved_channels) {
  platform::SoundKit& kit = platform::CurrentSoundKit();

  void* header = nullptr;
  CheckKit(kit.MemAlloc(platform::kModuleHeaderSize, header));
  platform::FileHandle file = 0;
  CheckKit(kit.FileOpen(ToZeroTerminated(file_name), file));
  CheckKit(kit.FileRead(file, header, platform::kModuleHeaderSize));
  CheckKit(kit.FileClose(file));

  // S3M is asked first, so a header that meets both rules plays as S3M.
  CurrentPlayer = nullptr;
  for (std::size_t index = 0; index < ModulePlayers.size() && CurrentPlayer == nullptr; ++index) {
    std::uint16_t recognized = 0;
    CheckKit(kit.PlayerIdentify(ModulePlayers[index].id, static_cast<const std::uint8_t*>(header), recognized));
    if (recognized == 1) {
      CurrentPlayer = &ModulePlayers[index];
      kit.switches.ModuleFormat = ModulePlayers[index].module_format;
    }
  }
  if (CurrentPlayer == nullptr) MusicError("Unknown module format");
  CheckKit(kit.MemFree(header));

  CheckKit(kit.PlayerAttach(CurrentPlayer->id, CurrentDevice->id));
  PlayerAttached = true;

  ModuleHandle module = nullptr;
  CheckKit(kit.PlayerLoad(CurrentPlayer->id, ToZeroTerminated(file_name), CurrentDevice->id, module));

  const std::uint16_t channels = module->channel_count;
  const auto reserved = static_cast<std::uint16_t>(reserved_channels);
  CheckKit(kit.DeviceOpenChannels(CurrentDevice->id, static_cast<std::uint16_t>(channels + reserved)));
  ChannelsOpen = true;

  CheckKit(kit.PlayerStart(CurrentPlayer->id, module, reserved, channels, 0, 0x7FFF));
  ModulePlaying = true;

  CheckKit(kit.PlayerTimerOn(CurrentPlayer->id));
  PlayerTicking = true;
  return module;
}

void MusicStopModule(ModuleHandle module) {
  platform::SoundKit& kit = platform::CurrentSoundKit();
  CheckKit(kit.PlayerTimerOff(CurrentPlayer->id));
  PlayerTicking = false;
  CheckKit(kit.PlayerHalt(CurrentPlayer->id));
  ModulePlaying = false;
  CheckKit(kit.PlayerFree(CurrentPlayer->id, module, CurrentDevice->id));
  CheckKit(kit.PlayerDetach(CurrentPlayer->id));
  PlayerAttached = false;
  CurrentPlayer = nullptr;
  CheckKit(kit.DeviceCloseChannels(CurrentDevice->id));
  ChannelsOpen = false;
}
