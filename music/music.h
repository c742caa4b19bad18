#pragma once
// The music front end: the thin layer through which the shell uses the sound
// kit. It reads the sound options, detects and starts the sound device,
// plays a module and shuts everything down again in reverse order.
//
// Every kit call that fails ends the program through MusicError (or, while
// shutting down, MusicUninitError); none of these operations reports a
// failure to its caller.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/soundkit.h"

using ModuleHandle = platform::ModuleHandle;

// --- the shell's variables --------------------------------------------------

// 1 while a module started by MusicPlayModule plays; written only by the shell.
extern std::int16_t MusicOn;
// The module that plays; meaningful only while MusicOn is 1.
extern ModuleHandle CurrentModule;

// --- operations the shell calls ----------------------------------------------

void MusicSetDefaults();
// Options from the environment variable PULVO.
void MusicParseEnvironment();
// Options from command-line arguments first .. first + count - 1.
void MusicParseOptions(std::int16_t first, std::int16_t count);
void MusicInit();
// Undoes, in reverse order, exactly the steps whose flags are set.
void MusicClose();
ModuleHandle MusicPlayModule(std::string_view file_name, std::int16_t reserved_channels);
void MusicStopModule(ModuleHandle module);

// Text mode, "Error: " + message, shutdown, exit status 0.
[[noreturn]] void MusicError(std::string_view message);
// Text mode, "FATAL: uninitialization error: " + message, exit status 0.
[[noreturn]] void MusicUninitError(std::string_view message);

// Back to the state of program start: every front-end global, the device
// entries' hardware values included. The kit's own switches belong to the
// kit binding and are not touched.
void MusicResetGlobals();

// --- the front end's state ---------------------------------------------------

namespace music {

// Settings, changed only by options.
extern std::int16_t DeviceNumber;  // -1 detect, 0..4 index into SoundDevices
extern std::uint16_t Port;         // 0xFFFF: none given
extern std::uint8_t Irq;           // 255: none given
extern std::uint8_t Dma;           // 255: none given
extern std::uint16_t MixingRate;
extern std::uint16_t OutputMode;   // platform::output_mode bits
extern bool EmsDisabled;

inline constexpr std::uint16_t kNoPort = 0xFFFF;
inline constexpr std::uint8_t kNoIrq = 255;
inline constexpr std::uint8_t kNoDma = 255;

// A device entry: the kit's device and the hardware values it uses. The
// values live for the whole run, across shutdowns.
struct SoundDevice {
  platform::SoundDeviceId id;
  platform::DeviceValues values;
  std::string_view detect_line;  // CP437
};
extern std::array<SoundDevice, platform::kSoundDeviceCount> SoundDevices;

struct ModulePlayer {
  platform::ModulePlayerId id;
  std::uint16_t module_format;  // the ModuleFormat switch while it plays
};
extern const std::array<ModulePlayer, platform::kModulePlayerCount> ModulePlayers;

// Lifecycle flags: each is set only after its step has succeeded.
extern bool EmsStarted;
extern bool TimerStarted;
extern bool DeviceStarted;
extern bool ChannelsOpen;
extern bool PlayerAttached;
extern bool ModulePlaying;
extern bool PlayerTicking;
extern SoundDevice* CurrentDevice;
extern const ModulePlayer* CurrentPlayer;

inline constexpr std::size_t kNameBufferSize = 256;
extern std::unique_ptr<char[]> NameBuffer;

// The texts of the kit's error codes 0..31.
extern const std::array<std::string_view, 32> KitErrorMessages;

// The text of a kit error code; MusicError with it when the code is not 0.
std::string_view KitErrorText(platform::KitError code);
void CheckKit(platform::KitError code);

// The settings' and the run-time state's start values.
void ResetSettings();
void ResetRunTimeState();

void MusicParseOption(std::string_view option);
std::uint16_t ParseHex(std::string_view text);
std::int32_t ParseDecimal(std::string_view text);
void MusicDetectDevice();
// Copies at most 255 characters and a zero into NameBuffer (made on first use).
const char* ToZeroTerminated(std::string_view text);

}  // namespace music
