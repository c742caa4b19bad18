// The program-facing services over the machine binding in force: console,
// process, keyboard and mouse driver.

#include <cassert>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/process.h"
#include "platform/screen_report.h"

namespace platform {

namespace {
Machine* installed = nullptr;

struct MouseDriver {
  bool cursor_shown = false;
  // Buttons that were down when a screen showed the cursor, until they have
  // really been let go; held alone, they read as released (MouseDriverRead).
  std::int16_t used = 0;
  MouseSample last;
  QuitHandler quit = nullptr;
};
MouseDriver mouse;
}  // namespace

Machine& CurrentMachine() {
  assert(installed && "no machine binding installed");
  return *installed;
}

void InstallMachine(Machine* machine) { installed = machine; }

void SetQuitHandler(QuitHandler handler) { mouse.quit = handler; }

void ResetMouseDriver() { mouse = MouseDriver{}; }

}  // namespace platform

using platform::CurrentMachine;
using platform::mouse;

// The original wrote its lines in CP437; here they are UTF-8 under every
// locale, which is what a current terminal, a log or a pipe reads.
void ConsoleWriteLine(std::string_view cp437) { CurrentMachine().WriteLine(platform::Cp437ToUtf8(cp437)); }

// Text mode 3 cleared the original's screen; here closing the window stands
// for it, and the terminal is left alone: codes that clear it would land as
// bytes in an output sent to a file or a pipe.
void SetTextMode() { CloseGraph(); }

int ParamCount() { return CurrentMachine().ArgumentCount(); }

std::string ParamStr(int k) {
  if (k < 1 || k > ParamCount()) return {};
  return CurrentMachine().Argument(k);
}

std::optional<std::string> GetEnvironment(std::string_view name) { return CurrentMachine().Environment(name); }

void ExitProgram(int code) { throw platform::ProgramExit{code}; }

bool KeyPressed() { return CurrentMachine().KeyWaiting(); }

void ReportScreen(const platform::ScreenReport& report) { CurrentMachine().ShowScreen(report); }

std::int16_t MouseDriverReset() {
  const bool present = CurrentMachine().HasPointer();
  const platform::QuitHandler quit = mouse.quit;
  mouse = platform::MouseDriver{};
  mouse.quit = quit;
  return present ? -1 : 0;
}

// The original's screens redrew slowly enough for a hand to let go of the
// button; here a redraw takes microseconds, so a button still down when a
// screen shows its cursor would act again there. Such a button is ignored
// until it is released (see MouseDriverRead).
void MouseDriverShowCursor() {
  mouse.cursor_shown = true;
  mouse.used |= mouse.last.buttons;
}

void MouseDriverRead(std::int16_t& buttons, std::int16_t& x, std::int16_t& y) {
  const platform::MouseSample sample =
      CurrentMachine().ReadMouse(platform::CurrentFrame(), platform::FrameGeneration(), mouse.cursor_shown);
  if (mouse.quit && CurrentMachine().QuitRequested()) mouse.quit();
  mouse.last = sample;
  mouse.used &= sample.buttons;
  // A used button reads as released while nothing else is down. A button
  // pressed beside it reads with it, as the hand holds them: both buttons
  // together act nowhere, as on the original, rather than as a click of the
  // new one alone.
  const bool fresh = (sample.buttons & ~mouse.used) != 0;
  buttons = static_cast<std::int16_t>(fresh ? sample.buttons : 0);
  x = sample.x;
  y = sample.y;
}
