// Sound device detection, start and shutdown, and the two fatal exits.

#include <string>

#include "music/private/state.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/process.h"

using platform::literals::operator""_cp437;

namespace music {

using platform::SoundDeviceId;

constexpr std::array<SoundDevice, platform::kSoundDeviceCount> kBuiltInDevices = {{
    {SoundDeviceId::kGravisUltrasound,
     {0x220, 0, 0},
     {"■ Gravis Ultrasound detektálva"_cp437, "■ Gravis Ultrasound detected"_cp437}},
    {SoundDeviceId::kProAudioSpectrum,
     {0x388, 15, 5},
     {"■ Pro Audiospectrum detektálva"_cp437, "■ Pro Audiospectrum detected"_cp437}},
    {SoundDeviceId::kWindowsSoundSystem,
     {0x530, 9, 3},
     {"■ Windows Sound System detektálva"_cp437, "■ Windows Sound System detected"_cp437}},
    {SoundDeviceId::kSoundBlaster, {0x220, 5, 1}, {"■ SoundBlaster detektálva"_cp437, "■ SoundBlaster detected"_cp437}},
    {SoundDeviceId::kNoSound, {0, 0, 0}, {"■ Nincs hangkártya"_cp437, "■ No sound card"_cp437}},
}};

FrontEnd front_end;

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
  auto& [settings, run, devices] = front_end;
  run.CurrentDevice = nullptr;
  std::size_t i = 0;
  while (run.CurrentDevice == nullptr && i < devices.size()) {
    SoundDevice& entry = devices[i];
    platform::DeviceValues found_values = entry.values;
    std::uint16_t found = 0;
    CheckKit(kit.DeviceDetect(entry.id, found_values, found));
    if (found == 1) {
      entry.values = found_values;
      settings.DeviceNumber = static_cast<std::int16_t>(i);
      run.CurrentDevice = &entry;
    }
    ++i;
  }
  ConsoleWriteLine(InCurrentLanguage(devices[i - 1].detect_line));
}

}  // namespace music

using namespace music;

void MusicInit() {
  platform::SoundKit& kit = platform::CurrentSoundKit();
  auto& [settings, run, devices] = front_end;

  run.EmsStarted = false;
  kit.switches.UseEms = 0;
  kit.switches.EmsOnly = 0;
  if (!settings.EmsDisabled) {
    std::uint16_t present = 0;
    CheckKit(kit.EmsDetect(present));
    if (present == 1) {
      run.EmsStarted = true;
      kit.switches.UseEms = 1;
    }
  }

  if (settings.DeviceNumber == -1) {
    MusicDetectDevice();
    if (run.CurrentDevice == nullptr) MusicError("Unable to detect Sound Device");
  } else {
    run.CurrentDevice = &devices.at(static_cast<std::size_t>(settings.DeviceNumber));
    if (settings.Port == kNoPort && settings.Irq == kNoIrq && settings.Dma == kNoDma) {
      platform::DeviceValues found_values = run.CurrentDevice->values;
      std::uint16_t found = 0;
      CheckKit(kit.DeviceDetect(run.CurrentDevice->id, found_values, found));
      if (found != 1) MusicError("Unable to detect Sound Device values");
      run.CurrentDevice->values = found_values;
    }
  }

  // After detection, so that forced values win over what it found.
  if (settings.Port != kNoPort) run.CurrentDevice->values.port = settings.Port;
  if (settings.Irq != kNoIrq) run.CurrentDevice->values.irq = settings.Irq;
  if (settings.Dma != kNoDma) run.CurrentDevice->values.dma = settings.Dma;

  CheckKit(kit.TimerStart());
  run.TimerStarted = true;
  CheckKit(kit.DeviceStart(run.CurrentDevice->id, run.CurrentDevice->values, settings.MixingRate, settings.OutputMode));
  run.DeviceStarted = true;
}

void MusicClose() {
  platform::SoundKit& kit = platform::CurrentSoundKit();
  RunTimeState& run = front_end.run;
  run.NameBuffer.reset();
  // The player's timer drive goes first, before anything it uses.
  if (run.PlayerTicking) {
    CheckRelease(kit.PlayerTimerOff(run.CurrentPlayer->id));
    run.PlayerTicking = false;
  }
  if (run.ModulePlaying) {
    CheckRelease(kit.PlayerHalt(run.CurrentPlayer->id));
    run.ModulePlaying = false;
  }
  if (run.PlayerAttached) {
    CheckRelease(kit.PlayerDetach(run.CurrentPlayer->id));
    run.PlayerAttached = false;
    run.CurrentPlayer = nullptr;
  }
  if (run.ChannelsOpen) {
    CheckRelease(kit.DeviceCloseChannels(run.CurrentDevice->id));
    run.ChannelsOpen = false;
  }
  if (run.DeviceStarted) {
    CheckRelease(kit.DeviceStop(run.CurrentDevice->id));
    run.DeviceStarted = false;
    run.CurrentDevice = nullptr;
  }
  if (run.TimerStarted) {
    CheckRelease(kit.TimerStop());
    run.TimerStarted = false;
  }
  if (run.EmsStarted) {
    CheckRelease(kit.EmsRelease());
    run.EmsStarted = false;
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

void MusicResetGlobals() { front_end = FrontEnd{}; }
