#include "testing/test_machine.h"

namespace platform {

void TestMachine::OpenDisplay() {
  display_open = true;
  key_waiting_ = false;  // keys count from the moment the window opens
  shown_generation_ = ~std::uint64_t{0};
  events.push_back("open display");
}

void TestMachine::CloseDisplay() {
  display_open = false;
  events.push_back("close display");
  if (on_close_display) on_close_display();
}

MouseSample TestMachine::ReadMouse(const Frame& frame, std::uint64_t generation, bool cursor_shown) {
  ++mouse_reads;
  if (display_open && (generation != shown_generation_ || cursor_shown != shown_cursor_)) {
    shown_generation_ = generation;
    shown_cursor_ = cursor_shown;
    last_shown = frame;
    if (keep_frames) shown.push_back(frame);
    if (on_show) on_show(frame, cursor_shown);
  }
  if (next_step >= script.size()) throw ScriptEnded{};
  const ScriptStep& step = script[next_step++];
  if (step.key) key_waiting_ = true;
  if (step.quit) quit_ = true;
  return step.sample;
}

void TestMachine::WriteLine(std::string_view utf8) {
  console.emplace_back(utf8);
  events.push_back("console: " + std::string(utf8));
}

std::optional<std::string> TestMachine::Environment(std::string_view name) {
  auto it = environment.find(std::string(name));
  if (it == environment.end()) return std::nullopt;
  return it->second;
}

}  // namespace platform
