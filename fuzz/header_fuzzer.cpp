// Any bytes under a module's name, through the front end's header read and
// player choice on the recording kit: what it plays, and how it ends.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_process.h"
#include "music/music.h"
#include "music/private/state.h"
#include "platform/process.h"
#include "testing/recording_kit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Process& process = fuzz::CurrentProcess();
  process = {};
  process.arguments = {"x"};
  const std::string contents(reinterpret_cast<const char*>(data), size);

  platform::RecordingKit kit;
  kit.files["rix4_1.s3m"] = contents;
  platform::InstallSoundKit(&kit);
  MusicResetGlobals();

  const bool long_enough = size >= platform::kModuleHeaderSize;
  const bool s3m = long_enough && platform::IdentifyModuleHeader(platform::ModulePlayerId::kS3m, data);
  const bool mod = long_enough && platform::IdentifyModuleHeader(platform::ModulePlayerId::kMod, data);
  const std::uint16_t channels = s3m ? platform::HeaderChannelCount(platform::ModulePlayerId::kS3m, data)
                                     : (mod ? platform::HeaderChannelCount(platform::ModulePlayerId::kMod, data) : 0);
  if (channels > 99) fuzz::Broken("a header announces more channels than a tag can");

  bool playing = false;
  try {
    MusicReadSettings();
    MusicInit();
    const ModuleHandle module = MusicPlayModule("rix4_1.s3m(1)", 0);
    playing = true;
    if (!s3m && !mod) fuzz::Broken("a header of neither format plays");
    if (kit.switches.ModuleFormat != (s3m ? 0 : 1)) fuzz::Broken("the wrong player took the module");
    if (kit.play_first_channel != 0 || kit.play_channel_count != channels || kit.channels_open != channels)
      fuzz::Broken("the module plays on other channels than its header names");
    if (!kit.ticking) fuzz::Broken("the module does not sound");
    MusicStopModule(module);
    MusicClose();
    if (kit.loaded_modules() || kit.live_blocks() || kit.open_files())
      fuzz::Broken("a module, block or file outlived its stop");
  } catch (const platform::ProgramExit& exit) {
    if (exit.code != 0 || playing) fuzz::Broken("a fatal end with another code, or while stopping");
    const std::string& line = process.console.back();
    if (!long_enough && line != "Error: Unexpected end of file") fuzz::Broken("a short file ends otherwise");
    if (long_enough && !s3m && !mod && line != "Error: Unknown module format")
      fuzz::Broken("an unknown header ends otherwise");
    if (kit.ticking || kit.timer_running || kit.channels_open) fuzz::Broken("something still runs after the end");
  }
  platform::InstallSoundKit(nullptr);
  MusicResetGlobals();
  return 0;
}
