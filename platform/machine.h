#pragma once
// The one interface between the program and the machine it runs on.
//
// Two bindings implement it: the SDL window of the real program
// (platform/sdl) and the in-memory machine of the tests (testing/).
// Program code never calls it directly; it goes through the services of
// graphics.h, mouse_driver.h, keyboard.h, console.h and process.h.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/screen_report.h"

namespace platform {

struct MouseSample {
  std::int16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  std::int16_t x = 0;        // frame pixels, 0..639
  std::int16_t y = 0;        // frame pixels, 0..479
  friend bool operator==(const MouseSample&, const MouseSample&) = default;
};

class Machine {
 public:
  virtual ~Machine() = default;

  // Mouse driver: present when the window system offers a pointer.
  virtual bool HasPointer() = 0;
  // Whether a 640 x 480 graphics display can be opened.
  virtual bool CanOpenDisplay() = 0;
  virtual void OpenDisplay() = 0;
  // Back to text mode: the window closes if it is open.
  virtual void CloseDisplay() = 0;

  // The next mouse sample, one change at a time. Before it waits, the binding
  // shows the frame (and the cursor over it) if either changed. It does not
  // spin: with nothing new it sleeps until the next input or display refresh.
  // cursor_shown: the program's arrow is laid over the frame where the
  // pointer is (never drawn into the frame itself).
  virtual MouseSample ReadMouse(const Frame& frame, std::uint64_t generation, bool cursor_shown) = 0;
  // A key that produces a character, or a function or cursor key, was
  // pressed since the display opened. Nothing is taken out.
  virtual bool KeyWaiting() = 0;
  // The window was closed, or Ctrl+C or SIGTERM arrived.
  virtual bool QuitRequested() = 0;

  // One console line, already in UTF-8.
  virtual void WriteLine(std::string_view utf8) = 0;

  // What the screen now shows (see screen_report.h). The report and the
  // texts it points to last only for the call. A binding with no use for
  // it ignores it.
  virtual void ShowScreen(const ScreenReport& /*report*/) {}

  // Command-line argument k (1 = the first after the program name).
  virtual int ArgumentCount() = 0;
  virtual std::string Argument(int k) = 0;
  virtual std::optional<std::string> Environment(std::string_view name) = 0;
};

Machine& CurrentMachine();
// The binding in force; the caller keeps ownership.
void InstallMachine(Machine* machine);

}  // namespace platform
