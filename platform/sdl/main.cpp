// The real program: the SDL machine and sound kit under the magazine.

#include "app/shell.h"
#include "platform/process.h"
#include "platform/sdl/sdl_machine.h"
#include "platform/sdl/sound_kit_sdl.h"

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
  }
}
