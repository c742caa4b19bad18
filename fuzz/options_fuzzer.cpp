// The sound options from PULVO and the command line, then the start and the
// shutdown of the sound system they ask for.
//
// Input: lines separated by a line end or a zero byte. The first line is the
// value of PULVO (an empty one: no such variable); the others are the
// program's arguments, of which the first is never read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_process.h"
#include "music/music.h"
#include "music/private/state.h"
#include "platform/process.h"
#include "testing/recording_kit.h"

namespace {

bool IsParseMessage(std::string_view line) {
  for (std::string_view m : {"Error: Invalid command line option", "Error: Unknown option character",
                             "Error: Illegal Sound Device", "Error: Invalid output mode character"})
    if (line == m) return true;
  return false;
}

// The single "Error: " line a fatal end writes, last of all.
void CheckFatalEnd(int code, const fuzz::Process& process) {
  if (code != 0) fuzz::Broken("a sound failure ends with a code other than 0");
  if (process.console.empty() || process.console.back().rfind("Error: ", 0) != 0)
    fuzz::Broken("a fatal end without its Error line");
  int errors = 0;
  for (const std::string& line : process.console) errors += line.rfind("Error: ", 0) == 0;
  if (errors != 1) fuzz::Broken("more than one Error line");
  if (process.text_mode_switches != 1) fuzz::Broken("the message was not written in text mode");
}

void CheckShutDown(const platform::RecordingKit& kit) {
  const music::RunTimeState& run = music::front_end.run;
  // The device and player references are let go only by the steps that
  // stop them, so a device that never started stays chosen.
  if (run.EmsStarted || run.TimerStarted || run.DeviceStarted || run.ChannelsOpen || run.PlayerAttached ||
      run.ModulePlaying || run.PlayerTicking || run.NameBuffer)
    fuzz::Broken("a flag or the name buffer survived the shutdown");
  if (kit.timer_running) fuzz::Broken("the timer still runs");
  for (bool started : kit.device_started)
    if (started) fuzz::Broken("a device still runs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Process& process = fuzz::CurrentProcess();
  process = {};
  std::string line;
  bool first = true;
  auto finish_line = [&] {
    if (first) {
      if (!line.empty()) process.pulvo = line;
      first = false;
    } else {
      process.arguments.push_back(line);
    }
    line.clear();
  };
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n' || c == '\0') {
      finish_line();
    } else {
      line += c;
    }
  }
  finish_line();
  // The shell passes a 16-bit count.
  if (process.arguments.size() > 1000) return 0;

  platform::RecordingKit kit;
  kit.present[3] = size % 2 == 1;  // a Sound Blaster, on some inputs
  platform::InstallSoundKit(&kit);
  MusicResetGlobals();

  bool parsed = false;
  try {
    MusicReadSettings();
    parsed = true;
    if (!kit.calls.empty()) fuzz::Broken("reading the options called the kit");
    const music::Settings& settings = music::front_end.settings;
    if (settings.DeviceNumber < -1 || settings.DeviceNumber >= platform::kSoundDeviceCount)
      fuzz::Broken("device number out of range");
    const std::uint16_t mode = settings.OutputMode;
    if ((mode & 3) == 3 || (mode & 12) == 12 || (mode & ~15) != 0) fuzz::Broken("output mode with both bits of a pair");
    MusicInit();
    const music::RunTimeState& run = music::front_end.run;
    if (!run.TimerStarted || !run.DeviceStarted || !run.CurrentDevice) fuzz::Broken("MusicInit returned unstarted");
    MusicClose();
    if (!process.console.empty() && process.console.back().rfind("Error: ", 0) == 0)
      fuzz::Broken("an Error line on a run that went on");
  } catch (const platform::ProgramExit& exit) {
    CheckFatalEnd(exit.code, process);
    if (!parsed && !IsParseMessage(process.console.back())) fuzz::Broken("an option fault with another message");
    if (!parsed && !kit.calls.empty()) fuzz::Broken("a fault in the options reached the kit");
  }
  CheckShutDown(kit);
  platform::InstallSoundKit(nullptr);
  MusicResetGlobals();
  return 0;
}
