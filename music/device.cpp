// Sound device detection, start and shutdown, and the two fatal exits.

#include <string>

#include "music/music.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/process.h"

using platform::literals::operator""_cp437;

namespace music {

namespace {

using platform::SoundDeviceId;

constexpr std::array<SoundDevice, platform::kSoundDeviceCount> kBuiltInDevices = {{
    {SoundDeviceId::kGravisUltrasound, {0x220, 0, 0}, "■ Gravis Ultrasound detektálva"_cp437},
    {SoundDeviceId::kProAudioSpectrum, {0x388, 15, 5}, "■ Pro Audiospectrum detektálva"_cp437},
    {SoundDeviceId::kWindowsSoundSystem, {0x530, 9, 3}, "■ Windows Sound System detektálva"_cp437},
    {SoundDeviceId::kSoundBlaster, {0x220, 5, 1}, "■ SoundBlaster detektálva"_cp437},
    {SoundDeviceId::kNoSound, {0, 0, 0}, "■ Nincs hangkártya"_cp437},
}};

}  // namespace

std::array<SoundDevice, platform::kSoundDeviceCount> SoundDevices = kBuiltInDevices;

bool EmsStarted = false;
bool TimerStarted = false;
bool DeviceStarted = false;
bool ChannelsOpen = false;
bool PlayerAttached = false;
bool ModulePlaying = false;
bool PlayerTicking = false;
SoundDevice* CurrentDevice = nullptr;
const ModulePlayer* CurrentPlayer = nullptr;
std::unique_ptr<char[]> NameBuffer;

const std::array<std::string_view, 32> KitErrorMessages = {
    "OK",
    "Undefined error",
    "Out of conventional memory",
    "Conventional memory heap corrupted",
    "Invalid conventional memory block",
    "Out of EMS memory",
    "EMS memory heap corrupted",
    "Invalid EMS memory block",
    "Expanded Memory Manager failure",
    "Out of soundcard memory",
    "Soundcard memory heap corrupted",
    "Invalid soundcard memory block",
    "Out of instrument handles",
    "Unable to open file",
    "Unable to read file",
    "Invalid module file",
    "Invalid instrument in module",
    "Invalid pattern data in module",
    "Invalid channel number",
    "Invalid instrument handle",
    "Sound Device channels not open",
    "Sound Device hardware failure",
    "Invalid function arguments",
    "File does not exist",
    "Invalid file handle",
    "Access denied",
    "File exists",
    "Too many open files",
    "Disk full",
    "Unexpected end of file",
    "Invalid path",
    "Unable to write file",
};

std::string_view KitErrorText(platform::KitError code) {
  // A binding should only ever return the codes of the table.
  return code < KitErrorMessages.size() ? KitErrorMessages[code] : KitErrorMessages[1];
}

void CheckKit(platform::KitError code) {
  if (code != 0) MusicError(KitErrorText(code));
}

namespace {
void CheckRelease(platform::KitError code) {
  if (code != 0) MusicUninitError(KitErrorText(code));
}
}  // namespace

void MusicDetectDevice() {
  platform::SoundKit& kit = platform::CurrentSoundKit();
  CurrentDevice = nullptr;
  std::size_t i = 0;
  while (CurrentDevice == nullptr && i < SoundDevices.size()) {
    SoundDevice& entry = SoundDevices[i];
    platform::DeviceValues found_values = entry.values;
    std::uint16_t found = 0;
    CheckKit(kit.DeviceDetect(entry.id, found_values, found));
    if (found == 1) {
      entry.values = found_values;
      DeviceNumber = static_cast<std::int16_t>(i);
      CurrentDevice = &entry;
    }
    ++i;
  }
  ConsoleWriteLine(SoundDevices[i - 1].detect_line);
}

}  // namespace music

using namespace music;

std::int16_t MusicOn = 0;
ModuleHandle CurrentModule = nullptr;

void MusicInit() {
  platform::SoundKit& kit = platform::CurrentSoundKit();

  EmsStarted = false;
  kit.switches.UseEms = 0;
  kit.switches.EmsOnly = 0;
  if (!EmsDisabled) {
    std::uint16_t present = 0;
    CheckKit(kit.EmsDetect(present));
    if (present == 1) {
      EmsStarted = true;
      kit.switches.UseEms = 1;
    }
  }

  if (DeviceNumber == -1) {
    MusicDetectDevice();
    if (CurrentDevice == nullptr) MusicError("Unable to detect Sound Device");
  } else {
    CurrentDevice = &SoundDevices.at(static_cast<std::size_t>(DeviceNumber));
    if (Port == kNoPort && Irq == kNoIrq && Dma == kNoDma) {
      platform::DeviceValues found_values = CurrentDevice->values;
      std::uint16_t found = 0;
      CheckKit(kit.DeviceDetect(CurrentDevice->id, found_values, found));
      if (found != 1) MusicError("Unable to detect Sound Device values");
      CurrentDevice->values = found_values;
    }
  }

  // After detection, so that forced values win over what it found.
  if (Port != kNoPort) CurrentDevice->values.port = Port;
  if (Irq != kNoIrq) CurrentDevice->values.irq = Irq;
  if (Dma != kNoDma) CurrentDevice->values.dma = Dma;

  CheckKit(kit.TimerStart());
  TimerStarted = true;
  CheckKit(kit.DeviceStart(CurrentDevice->id, CurrentDevice->values, MixingRate, OutputMode));
  DeviceStarted = true;
}

void MusicClose() {
  platform::SoundKit& kit = platform::CurrentSoundKit();
  NameBuffer.reset();
  // The player's timer drive goes first, before anything it uses.
  if (PlayerTicking) {
    CheckRelease(kit.PlayerTimerOff(CurrentPlayer->id));
    PlayerTicking = false;
  }
  if (ModulePlaying) {
    CheckRelease(kit.PlayerHalt(CurrentPlayer->id));
    ModulePlaying = false;
  }
  if (PlayerAttached) {
    CheckRelease(kit.PlayerDetach(CurrentPlayer->id));
    PlayerAttached = false;
    CurrentPlayer = nullptr;
  }
  if (ChannelsOpen) {
    CheckRelease(kit.DeviceCloseChannels(CurrentDevice->id));
    ChannelsOpen = false;
  }
  if (DeviceStarted) {
    CheckRelease(kit.DeviceStop(CurrentDevice->id));
    DeviceStarted = false;
    CurrentDevice = nullptr;
  }
  if (TimerStarted) {
    CheckRelease(kit.TimerStop());
    TimerStarted = false;
  }
  if (EmsStarted) {
    CheckRelease(kit.EmsRelease());
    EmsStarted = false;
  }
}

void MusicError(std::string_view message) {
  SetTextMode();
  ConsoleWriteLine("Error: " + std::string(message));
  MusicClose();
  ExitProgram(0);
}

void MusicUninitError(std::string_view message) {
  SetTextMode();
  ConsoleWriteLine("FATAL: uninitialization error: " + std::string(message));
  ExitProgram(0);
}

void MusicResetGlobals() {
  ResetSettings();
  SoundDevices = kBuiltInDevices;
  ResetRunTimeState();
  MusicOn = 0;
  CurrentModule = nullptr;
}
