#pragma once
// The front end's state, in one object, and the steps inside its operations.
// For the front end's own files and the tests that look behind the
// operations; everyone else goes through music.h.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "music/music.h"
#include "platform/language.h"
#include "platform/soundkit.h"

namespace music {

inline constexpr std::uint16_t kNoPort = 0xFFFF;
inline constexpr std::uint8_t kNoIrq = 255;
inline constexpr std::uint8_t kNoDma = 255;

// A device entry: the kit's device and the hardware values it uses.
struct SoundDevice {
  platform::SoundDeviceId id;
  platform::DeviceValues values;
  Wording detect_line;  // written when detection ends at this entry
};

struct ModulePlayer {
  platform::ModulePlayerId id;
  std::uint16_t module_format;  // the ModuleFormat switch while it plays
};

// The five device entries with their built-in hardware values, in detection order.
extern const std::array<SoundDevice, platform::kSoundDeviceCount> kBuiltInDevices;
extern const std::array<ModulePlayer, platform::kModulePlayerCount> ModulePlayers;

// Changed only by options; the initialisers are the defaults.
struct Settings {
  std::int16_t DeviceNumber = -1;  // -1 detect, 0..4 index into SoundDevices
  std::uint16_t Port = kNoPort;
  std::uint8_t Irq = kNoIrq;
  std::uint8_t Dma = kNoDma;
  std::uint16_t MixingRate = 44100;
  std::uint16_t OutputMode = 0;  // platform::output_mode bits
  bool EmsDisabled = false;
};

// What the start steps have done. Each flag is set only after its step has
// succeeded, so that MusicClose undoes exactly those steps.
struct RunTimeState {
  bool EmsStarted = false;
  bool TimerStarted = false;
  bool DeviceStarted = false;
  bool ChannelsOpen = false;
  bool PlayerAttached = false;
  bool ModulePlaying = false;
  bool PlayerTicking = false;
  SoundDevice* CurrentDevice = nullptr;
  const ModulePlayer* CurrentPlayer = nullptr;
  std::unique_ptr<char[]> NameBuffer;  // kNameBufferSize bytes once made
};

struct FrontEnd {
  // Read afresh before every start: MusicSetDefaults assigns fresh ones.
  Settings settings;
  RunTimeState run;
  // The entries' hardware values live for the whole run, across shutdowns,
  // so that a later start finds what an earlier detection found.
  std::array<SoundDevice, platform::kSoundDeviceCount> SoundDevices = kBuiltInDevices;
};

// The one front end of the program.
extern FrontEnd front_end;

inline constexpr std::size_t kNameBufferSize = 256;

// The texts of the kit's error codes 0..31.
extern const std::array<std::string_view, 32> KitErrorMessages;

// The text of a kit error code; MusicError with it when the code is not 0.
std::string_view KitErrorText(platform::KitError code);
void CheckKit(platform::KitError code);

void MusicParseOption(std::string_view option);
std::uint16_t ParseHex(std::string_view text);
std::int32_t ParseDecimal(std::string_view text);
void MusicDetectDevice();
// Copies at most 255 characters and a zero into NameBuffer (made on first use).
const char* ToZeroTerminated(std::string_view text);

}  // namespace music
