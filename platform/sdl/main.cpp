// The real program: the SDL machine under the magazine.

#include "app/shell.h"
#include "platform/process.h"
#include "platform/sdl/sdl_machine.h"

int main(int argc, char** argv) {
  platform::SdlMachine machine(argc, argv);
  platform::InstallMachine(&machine);
  try {
    MagazineMain();
  } catch (const platform::ProgramExit& exit) {
    return exit.code;
  }
}
