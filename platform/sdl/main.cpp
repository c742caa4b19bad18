// The real program: the SDL machine and sound kit under the magazine.

#include <cstdio>
#include <exception>
#include <new>

#include "app/shell.h"
#include "platform/process.h"
#include "platform/sdl/sdl_machine.h"
#include "platform/sdl/sound_kit_sdl.h"

namespace {
// A fault the run-time support catches ends the program the way the DOS
// run-time library reported it: "Runtime error <code> at <address>.".
int RuntimeError(int code) {
  std::fflush(stdout);
  std::printf("Runtime error %d at 0000:0000.\n", code);
  return code;
}
}  // namespace

int main(int argc, char** argv) {
  platform::SdlMachine machine(argc, argv);
  platform::SdlSoundKit kit;
  platform::InstallMachine(&machine);
  platform::InstallSoundKit(&kit);
  try {
    MagazineMain();
  } catch (const platform::ProgramExit& exit) {
    // The kit's destructor stops any sound before the machine closes.
    return exit.code;
  } catch (const std::bad_alloc&) {
    machine.CloseDisplay();
    return RuntimeError(203);  // heap overflow
  } catch (const std::exception&) {
    machine.CloseDisplay();
    return RuntimeError(217);  // unhandled fault
  }
}
