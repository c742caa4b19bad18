// The real program: the SDL machine and sound kit under the magazine.

#include <cstdio>
#include <exception>
#include <new>
#include <optional>

#include "app/shell.h"
#include "platform/process.h"
#include "platform/sdl/sdl_machine.h"
#include "platform/sdl/sound_kit_sdl.h"
#include "platform/sdl/standard_streams.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {
// A fault the run-time support catches ends the program the way the DOS
// run-time library reported it: "Runtime error <code> at <address>.".
int RuntimeError(int code) {
  std::fflush(stdout);
  std::printf("Runtime error %d at 0000:0000.\n", code);
  return code;
}

int Run(int argc, char** argv) {
  // Both are made inside the handler: the machine starts a thread, which
  // can fail for want of memory as anything else can. The kit goes first,
  // so that it stops any sound before the machine closes.
  std::optional<platform::SdlMachine> machine;
  std::optional<platform::SdlSoundKit> kit;
  try {
    machine.emplace(argc, argv);
    kit.emplace();
    platform::InstallMachine(&*machine);
    platform::InstallSoundKit(&*kit);
    MagazineMain();
  } catch (const platform::ProgramExit& exit) {
    return exit.code;
  } catch (const std::bad_alloc&) {
    if (machine) machine->CloseDisplay();
    return RuntimeError(203);  // heap overflow
  } catch (const std::exception&) {
    if (machine) machine->CloseDisplay();
    return RuntimeError(217);  // unhandled fault
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  platform::PrepareStandardStreams();
  const int code = Run(argc, argv);
#ifdef __EMSCRIPTEN__
  // In the browser main's return value is lost once the program has slept
  // waiting for input; a forced exit hands the code to the page.
  emscripten_force_exit(code);
#endif
  return code;
}
