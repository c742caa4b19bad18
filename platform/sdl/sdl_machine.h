#pragma once
// The real machine: an SDL2 window showing the frame, the system pointer
// under the program's own cursor, standard output as the console.

#include <string>
#include <vector>

#include "platform/input_queue.h"
#include "platform/machine.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform {

// A click made for the reader by the page around the program (the web
// edition's keys and swipes), at frame pixel (x, y); buttons: 1 left, 2 right,
// 4 middle. It reaches the program as mouse samples through the pointer's own
// path, one press acting once, and wakes a mouse read that waits. The pointer
// stays where it is.
void QueueClick(int buttons, int x, int y);

class SdlMachine final : public Machine {
 public:
  SdlMachine(int argc, char** argv);
  ~SdlMachine() override;
  SdlMachine(const SdlMachine&) = delete;
  SdlMachine& operator=(const SdlMachine&) = delete;

  bool HasPointer() override;
  bool CanOpenDisplay() override;
  void OpenDisplay() override;
  void CloseDisplay() override;
  MouseSample ReadMouse(const Frame& frame, std::uint64_t generation, bool cursor_shown) override;
  bool KeyWaiting() override { return key_waiting_; }
  bool QuitRequested() override;
  void WriteLine(std::string_view utf8) override;
  int ArgumentCount() override { return static_cast<int>(arguments_.size()); }
  std::string Argument(int k) override { return arguments_.at(static_cast<std::size_t>(k - 1)); }
  std::optional<std::string> Environment(std::string_view name) override;
#ifdef __EMSCRIPTEN__
  // Hands the report to the page (see web/page.js).
  void ShowScreen(const ScreenReport& report) override;
#endif

 private:
  bool InitVideo();
  void Present(const Frame& frame, bool cursor_shown);
  void Handle(const SDL_Event& e);
  void ToggleFullscreen();
  void FitView();
  int FrameX(int x) const;
  int FrameY(int y) const;

  std::vector<std::string> arguments_;
  bool video_tried_ = false;
  bool video_ok_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<std::uint32_t> pixels_;
  // Where the frame lies in the window: its top left corner in the window's
  // pixels, the whole-number scale, and the pixels a point of a pointer
  // event spans (more than one on a high-density display).
  struct View {
    int x = 0, y = 0, scale = 1;
    float pixels_per_point_x = 1, pixels_per_point_y = 1;
  };
  View view_;
  InputQueue input_;
  bool key_waiting_ = false;
  bool quit_ = false;
  // The pointer is known to be over the window: a new window can have the
  // mouse focus before any pointer event, which would put the arrow at 0,0.
  bool pointer_over_ = false;
  std::uint64_t shown_generation_ = ~std::uint64_t{0};
  bool shown_cursor_ = false;
  MouseSample shown_pointer_;
  bool refresh_needed_ = true;
  std::uint64_t presented_at_ms_ = 0;
};

}  // namespace platform
