#pragma once
// The sound kit: the tracker-module sound system the music front end drives.
//
// It offers five sound devices, two module players (S3M and MOD), a timer
// service that drives the players, expanded memory, memory and file
// services, and a handful of switches the front end writes. Every operation
// returns a 16-bit kit error code, 0 meaning success; the codes and their
// texts are the front end's KitErrorMessages.
//
// Two bindings implement it: the real one over the system's audio output
// (platform/sdl) and a recording one for the tests (testing/). Nothing
// here knows about either.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using KitError = std::uint16_t;

// The kit's error codes that its bindings produce themselves.
namespace kit_error {
inline constexpr KitError kOk = 0;
inline constexpr KitError kUndefined = 1;
inline constexpr KitError kOutOfMemory = 2;
inline constexpr KitError kUnableToReadFile = 14;
inline constexpr KitError kInvalidModule = 15;
inline constexpr KitError kInvalidChannel = 18;
inline constexpr KitError kChannelsNotOpen = 20;
inline constexpr KitError kHardwareFailure = 21;
inline constexpr KitError kInvalidArguments = 22;
inline constexpr KitError kFileDoesNotExist = 23;
inline constexpr KitError kInvalidFileHandle = 24;
inline constexpr KitError kAccessDenied = 25;
inline constexpr KitError kTooManyOpenFiles = 27;
inline constexpr KitError kUnexpectedEof = 29;
}  // namespace kit_error

// The five device entries, in the kit's fixed order.
enum class SoundDeviceId : int {
  kGravisUltrasound = 0,
  kProAudioSpectrum = 1,
  kWindowsSoundSystem = 2,
  kSoundBlaster = 3,
  kNoSound = 4,
};
inline constexpr int kSoundDeviceCount = 5;

// The two module players, in the kit's fixed order.
enum class ModulePlayerId : int {
  kS3m = 0,
  kMod = 1,
};
inline constexpr int kModulePlayerCount = 2;

// Hardware values of a device entry: what detection found or options forced.
struct DeviceValues {
  std::uint16_t port = 0;
  std::uint8_t irq = 0;
  std::uint8_t dma = 0;
  friend bool operator==(const DeviceValues&, const DeviceValues&) = default;
};

// Output mode bits, as the device start takes them.
namespace output_mode {
inline constexpr std::uint16_t kMono = 1;
inline constexpr std::uint16_t kStereo = 2;
inline constexpr std::uint16_t k8Bit = 4;
inline constexpr std::uint16_t k16Bit = 8;
}  // namespace output_mode

// A module a player has loaded. The kit owns it (PlayerFree releases it);
// the front end reads only its channel count.
struct LoadedModule {
  virtual ~LoadedModule() = default;
  std::uint16_t channel_count = 0;
};
using ModuleHandle = LoadedModule*;

// The kit's switches. The front end writes them; the devices and players
// read them. Each is 0 = off, 1 = on.
struct KitSwitches {
  std::uint16_t BpmTempos = 0;     // MOD set-speed >= 33 sets beats per minute
  std::uint16_t PanningOn = 0;     // panning commands take effect
  std::uint16_t Surround = 0;      // Gravis Ultrasound surround voices
  std::uint16_t UseEms = 0;        // sample data may go to expanded memory
  std::uint16_t EmsOnly = 0;       // sample data must go to expanded memory
  std::uint16_t ModuleFormat = 0;  // 0 S3M, 1 MOD: the module being played
};

using FileHandle = std::uint16_t;

// The size of a module header: it holds the MOD tag at offset 1080.
inline constexpr std::size_t kModuleHeaderSize = 1084;

class SoundKit {
 public:
  virtual ~SoundKit() = default;

  KitSwitches switches;

  // Device entries. `values` is the entry's hardware values: DeviceDetect
  // writes what it found there (found = 1), DeviceStart uses them.
  virtual KitError DeviceDetect(SoundDeviceId device, DeviceValues& values, std::uint16_t& found) = 0;
  virtual KitError DeviceStart(SoundDeviceId device, const DeviceValues& values, std::uint16_t rate_hz,
                               std::uint16_t mode) = 0;
  virtual KitError DeviceStop(SoundDeviceId device) = 0;
  virtual KitError DeviceOpenChannels(SoundDeviceId device, std::uint16_t count) = 0;
  virtual KitError DeviceCloseChannels(SoundDeviceId device) = 0;

  // Expanded memory and the timer service.
  virtual KitError EmsDetect(std::uint16_t& present) = 0;
  virtual KitError EmsRelease() = 0;
  virtual KitError TimerStart() = 0;
  virtual KitError TimerStop() = 0;

  // Memory service.
  virtual KitError MemAlloc(std::size_t bytes, void*& block) = 0;
  virtual KitError MemFree(void* block) = 0;

  // File service. Names follow the 8.3 rule of DosFileName and are looked up
  // in the current directory only. A read that finds fewer bytes than asked
  // fails with kUnexpectedEof.
  virtual KitError FileOpen(const char* name, FileHandle& file) = 0;
  virtual KitError FileRead(FileHandle file, void* buffer, std::size_t bytes) = 0;
  virtual KitError FileClose(FileHandle file) = 0;

  // Module players.
  virtual KitError PlayerIdentify(ModulePlayerId player, const std::uint8_t* header, std::uint16_t& recognized) = 0;
  virtual KitError PlayerAttach(ModulePlayerId player, SoundDeviceId device) = 0;
  virtual KitError PlayerDetach(ModulePlayerId player) = 0;
  virtual KitError PlayerLoad(ModulePlayerId player, const char* file_name, SoundDeviceId device,
                              ModuleHandle& module) = 0;
  virtual KitError PlayerFree(ModulePlayerId player, ModuleHandle module, SoundDeviceId device) = 0;
  virtual KitError PlayerStart(ModulePlayerId player, ModuleHandle module, std::uint16_t first_channel,
                               std::uint16_t channel_count, std::uint16_t first_position,
                               std::uint16_t last_position) = 0;
  virtual KitError PlayerHalt(ModulePlayerId player) = 0;
  virtual KitError PlayerTimerOn(ModulePlayerId player) = 0;
  virtual KitError PlayerTimerOff(ModulePlayerId player) = 0;
};

// The binding in force; the caller keeps ownership.
SoundKit& CurrentSoundKit();
void InstallSoundKit(SoundKit* kit);

// --- rules both bindings share ---------------------------------------------

// Whether a 1084-byte header is the player's format.
bool IdentifyModuleHeader(ModulePlayerId player, const std::uint8_t* header);

// The channel count a header announces: the enabled channel settings of an
// S3M, the tag of a MOD. 0 when the header says nothing.
std::uint16_t HeaderChannelCount(ModulePlayerId player, const std::uint8_t* header);

// The name as an 8.3 file system keeps it: the part before the first "."
// cut to 8 characters, the part after it to 3. nullopt for a name that is
// empty or reaches outside the current directory ("/", "\" or "..").
std::optional<std::string> DosFileName(std::string_view name);

// The entries of `directory` that `name` may open under the 8.3 rule,
// compared without regard to case, in the order to try them: the one spelt
// exactly like the cut name first, then the others in byte order.
std::vector<std::string> DosFileNameMatches(std::string_view name, const std::vector<std::string>& directory);

}  // namespace platform
