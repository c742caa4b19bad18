#pragma once
// The machine of the tests: an in-memory screen, a mouse that replays a
// script, a console that records its lines, and a record of what the
// display showed. The whole program runs against it in-process.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace platform {

// One entry of the mouse script: the sample the next MouseRead returns,
// and the events that arrive with it.
struct ScriptStep {
  MouseSample sample;
  bool key = false;   // a key is pressed
  bool quit = false;  // the window is closed (or Ctrl+C / SIGTERM)
};

// Thrown when the program reads the mouse past the end of its script.
struct ScriptEnded {};

// A screen's report as the machine keeps it, its texts copied (CP437).
struct RecordedScreen {
  struct Area {
    AreaAction action;
    int number;
    std::int16_t x1, x2, y1, y2;
    std::string label, author, group;
  };
  struct Line {
    std::int16_t x, y;
    std::uint8_t color, font, size;
    std::string text;
    friend bool operator==(const Line&, const Line&) = default;
  };
  ScreenKind kind;
  std::string title;
  int entry, page, pages;
  std::vector<Area> areas;
  std::vector<Line> lines;
};

class TestMachine final : public Machine {
 public:
  // What the machine has.
  bool pointer = true;
  bool display = true;
  std::vector<std::string> arguments;  // after the program name
  std::map<std::string, std::string> environment;
  std::vector<ScriptStep> script;

  // What happened.
  std::vector<std::string> console;  // UTF-8 lines
  std::vector<std::string> events;   // "open display", "close display", "console: ..."
  bool display_open = false;
  int mouse_reads = 0;
  std::size_t next_step = 0;
  // The last screen report; with keep_screens, every one in `screens`, in
  // order, with the mouse step each came before in `screens_at_step` (a
  // screen drawn in answer to step i reports before step i + 1 is read).
  std::optional<RecordedScreen> last_screen;
  bool keep_screens = false;
  std::vector<RecordedScreen> screens;
  std::vector<std::size_t> screens_at_step;

  // Called whenever the display shows a new picture (a changed frame or a
  // change of the cursor), before the program waits for input.
  std::function<void(const Frame&, bool cursor_shown)> on_show;

  // Called when the display closes (graphics closed or text mode).
  std::function<void()> on_close_display;

  // Keep a copy of every shown frame in `shown`.
  bool keep_frames = false;
  std::vector<Frame> shown;
  std::optional<Frame> last_shown;

  bool HasPointer() override { return pointer; }
  bool CanOpenDisplay() override { return display; }
  void OpenDisplay() override;
  void CloseDisplay() override;
  MouseSample ReadMouse(const Frame& frame, std::uint64_t generation, bool cursor_shown) override;
  bool KeyWaiting() override { return key_waiting_; }
  bool QuitRequested() override { return quit_; }
  void WriteLine(std::string_view utf8) override;
  void ShowScreen(const ScreenReport& report) override;
  int ArgumentCount() override { return static_cast<int>(arguments.size()); }
  std::string Argument(int k) override { return arguments.at(static_cast<std::size_t>(k - 1)); }
  std::optional<std::string> Environment(std::string_view name) override;

 private:
  bool key_waiting_ = false;
  bool quit_ = false;
  std::uint64_t shown_generation_ = ~std::uint64_t{0};
  bool shown_cursor_ = false;
};

}  // namespace platform
