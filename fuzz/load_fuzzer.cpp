// Any bytes as a module file, loaded, played and freed by the real kit's
// players through the whole front end, on the silent device. A moment of it
// is mixed, since a broken module may load and fail only while it plays.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_process.h"
#include "music/music.h"
#include "music/private/state.h"
#include "platform/process.h"
#include "platform/sdl/sound_kit_probe.h"

namespace fs = std::filesystem;

namespace {
fs::path directory;  // the module's own directory
fs::path previous;   // where the fuzzer reads and writes its corpus
void RemoveDirectory() {
  std::error_code error;
  fs::remove_all(directory, error);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The module is a file of the current directory, which is changed only
  // while an input runs: the fuzzer's own paths may be relative.
  std::string pattern = (fs::temp_directory_path() / "rix4-load-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) fuzz::Broken("no directory for the module");
  directory = pattern;
  previous = fs::current_path();
  std::atexit(RemoveDirectory);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fs::current_path(directory);
  if (std::FILE* file = std::fopen("rix4_1.s3m", "wb")) {
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
  } else {
    fuzz::Broken("cannot write the module");
  }

  fuzz::Process& process = fuzz::CurrentProcess();
  process = {};
  // The output format and the MOD tempo rule vary with the input, so that
  // every mixer path and the vblank timing get their share.
  switch (size % 3) {
    case 0: process.arguments = {"x", "-s5", "-m8000", "-o8m"}; break;
    case 1: process.arguments = {"x", "-s5", "-m11025", "-t"}; break;
    default: process.arguments = {"x", "-s5", "-m4000", "-o1m"}; break;
  }
  platform::SdlSoundKit kit;
  platform::InstallSoundKit(&kit);
  MusicResetGlobals();

  bool playing = false;
  try {
    MusicReadSettings();
    MusicInit();
    const ModuleHandle module = MusicPlayModule("rix4_1.s3m(1)", 0);
    playing = true;
    std::uint8_t out[2000];
    platform::SdlSoundKitProbe(kit).Mix(out, sizeof out);
    MusicStopModule(module);
    MusicClose();
  } catch (const platform::ProgramExit& exit) {
    if (exit.code != 0 || playing) fuzz::Broken("a fatal end with another code, or while stopping");
    if (process.console.empty() || process.console.back().rfind("Error: ", 0) != 0)
      fuzz::Broken("a fatal end without its Error line");
  }
  platform::InstallSoundKit(nullptr);
  MusicResetGlobals();
  fs::current_path(previous);
  return 0;
}
