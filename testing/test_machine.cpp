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

void TestMachine::ShowScreen(const ScreenReport& report) {
  RecordedScreen screen{report.kind, std::string(report.title), report.entry, report.page, report.pages, {}, {}};
  for (const ReportedArea& a : report.areas)
    screen.areas.push_back({a.action, a.number, a.x1, a.x2, a.y1, a.y2, std::string(a.label), std::string(a.author),
                            std::string(a.group)});
  for (const TextLine& l : report.lines)
    screen.lines.push_back({l.x, l.y, l.color, l.font, l.size, std::string(l.text)});
  if (keep_screens) {
    screens.push_back(screen);
    screens_at_step.push_back(next_step);
  }
  last_screen = std::move(screen);
}

std::optional<std::string> TestMachine::Environment(std::string_view name) {
  auto it = environment.find(std::string(name));
  if (it == environment.end()) return std::nullopt;
  return it->second;
}

}  // namespace platform
