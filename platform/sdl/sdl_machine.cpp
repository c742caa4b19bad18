#include "platform/sdl/sdl_machine.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/sdl/event_wait.h"
#include "platform/sdl/quit_events.h"
#include "platform/sdl/system_windows.h"
#include "platform/sdl/window_size.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's side of the screen report and of the picture. JavaScript bodies,
// which clang-format would mangle as C++.
// clang-format off
EM_JS(void, rix4_report_screen, (const char* json), {
  if (Module.rix4Screen) Module.rix4Screen(JSON.parse(UTF8ToString(json)));
});
EM_JS(void, rix4_picture_shown, (), {
  if (Module.rix4Shown) Module.rix4Shown();
});
// clang-format on

// The page's way in: its keys and swipes become clicks here.
extern "C" EMSCRIPTEN_KEEPALIVE void rix4_click(int buttons, int x, int y) { platform::QueueClick(buttons, x, y); }
#endif

namespace platform {

namespace {

// The classic arrow: '#' black outline, '.' white fill.
constexpr const char* kArrow[] = {"#",        "##",       "#.#",       "#..#",       "#...#",       "#....#",
                                  "#.....#",  "#......#", "#.......#", "#........#", "#.....#####", "#..#..#",
                                  "#.# #..#", "##  #..#", "#    #..#", "     #..#",  "      ##"};

// At most one picture a refresh.
constexpr std::uint64_t kRefreshMs = 16;

#if defined(_WIN32)
// Ctrl+C and the console's other quit events: system_windows.cpp.
using windows::quit_signal_arrived;
using windows::WatchQuitSignals;
#elif !defined(__EMSCRIPTEN__)
// Ctrl+C and SIGTERM: an idle wait sleeps in SDL with no timer at all, so
// the quit has to reach it as an event. A signal handler may not touch SDL's
// queue, so it only notes the signal and writes a byte down a pipe; a thread
// of its own reads the pipe and pushes the quit event, which wakes the wait
// whichever thread the signal landed on.
std::atomic<bool> quit_signal_arrived{false};
int quit_pipe[2] = {-1, -1};

void OnQuitSignal(int) {
  const int saved_errno = errno;
  quit_signal_arrived = true;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(quit_pipe[1], &byte, 1);
  errno = saved_errno;
}

// A pipe end moved above the standard streams. main opens all three before
// this runs; a pipe on one of them would get the console lines, or a
// library's warnings, as quit bytes.
int AboveStandardStreams(int fd) {
  if (fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

void ClosePipe() {
  for (int& fd : quit_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void WatchQuitSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    PrepareQuitEvents();
    if (pipe2(quit_pipe, O_CLOEXEC) != 0) return;
    quit_pipe[0] = AboveStandardStreams(quit_pipe[0]);
    quit_pipe[1] = AboveStandardStreams(quit_pipe[1]);
    if (quit_pipe[0] < 0 || quit_pipe[1] < 0) {
      ClosePipe();
      return;
    }
    // A thread that cannot start (no room for its stack) is a lack of
    // memory like any other, reported as the program reports those.
    try {
      std::thread([] {
        for (;;) {
          char byte = 0;
          const ssize_t n = read(quit_pipe[0], &byte, 1);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) return;
          PushQuitEvent();
        }
      }).detach();
    } catch (const std::system_error&) {
      ClosePipe();
      throw std::bad_alloc();
    }
    struct sigaction action {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
  });
}

#else
// A browser tab has no signals (and no threads to read them); closing the
// tab ends the page and the program with it.
constexpr bool quit_signal_arrived = false;
void WatchQuitSignals() {}
#endif

// A video driver that shows nothing, unless SDL_VIDEODRIVER names it (the
// tests and headless runs do).
bool InvisibleVideoDriver(const char* driver) {
  if (!driver) return true;
  const std::string_view name = driver;
  if (name != "offscreen" && name != "dummy") return false;
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  if (!wanted) return true;
  std::string_view list = wanted;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    if (item.size() == name.size() && SDL_strncasecmp(item.data(), driver, item.size()) == 0) return false;
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return true;
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
// libwayland connects through WAYLAND_SOCKET, an absolute WAYLAND_DISPLAY or
// a socket in XDG_RUNTIME_DIR, and where it has none of them it refuses with
// an error line of its own on standard error.
bool WaylandReachable() {
  if (std::getenv("WAYLAND_SOCKET")) return true;
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  return (display && display[0] == '/') || (runtime_dir && runtime_dir[0] == '/');
}

// SDL tries its video drivers in turn, Wayland among them; where it cannot
// connect (an SSH session, a text console) its library would write that
// line beside the program's own output. Unless SDL_VIDEODRIVER chooses, SDL
// is then given its list without Wayland.
void LeaveOutUnreachableWayland() {
  if (std::getenv("SDL_VIDEODRIVER") || WaylandReachable()) return;
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string_view name = SDL_GetVideoDriver(i);
    if (name == "wayland") continue;
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  }
  if (!drivers.empty()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_DEFAULT);
}
#endif

// X11 video opens an input method in the user's locale, and in a UTF-8 one
// that parses the whole compose table (half a megabyte, some 10 ms) at every
// start. The program reads keys, never typed text, so the video starts in
// the plain C locale; the environment is restored at once.
bool InitVideoWithoutCompose() {
#ifdef _WIN32
  // Windows would load its text services for the window as soon as the
  // window has the keyboard; the program reads keys, never typed text.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_StopTextInput();
  return SDL_GetNumVideoDisplays() > 0;
#else
#ifndef __EMSCRIPTEN__
  LeaveOutUnreachableWayland();
#endif
  const char* user = std::getenv("LC_ALL");
  const std::optional<std::string> saved = user ? std::optional<std::string>(user) : std::nullopt;
  setenv("LC_ALL", "C", 1);
  const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GetNumVideoDisplays() > 0;
  if (saved) {
    setenv("LC_ALL", saved->c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  return ok;
#endif
}

// The SDL event that carries a click made for the reader.
Uint32 ClickEvent() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

}  // namespace

void QueueClick(int buttons, int x, int y) {
  SDL_Event e{};
  e.type = ClickEvent();
  e.user.code = buttons;
  e.user.data1 = reinterpret_cast<void*>(static_cast<std::intptr_t>(x));
  e.user.data2 = reinterpret_cast<void*>(static_cast<std::intptr_t>(y));
  SDL_PushEvent(&e);
}

SdlMachine::SdlMachine(int argc, char** argv) {
#ifdef _WIN32
  // The program has its own main, not SDL's wrapper of it, and reads its
  // command line in Unicode, not in the system's ANSI code page.
  SDL_SetMainReady();
  arguments_ = windows::CommandLineArguments();
  static_cast<void>(argc), static_cast<void>(argv);
#else
  for (int i = 1; i < argc; ++i) arguments_.emplace_back(argv[i]);
#endif
  WatchQuitSignals();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

SdlMachine::~SdlMachine() {
  CloseDisplay();
  SetQuitEventsUp(false);
  if (video_ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

bool SdlMachine::QuitRequested() { return quit_ || quit_signal_arrived; }

bool SdlMachine::InitVideo() {
  if (!video_tried_) {
    video_tried_ = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A 640 x 480 picture that changes only on a click needs no GPU: the
    // software renderer keeps the process small and starts fast. An
    // SDL_RENDER_DRIVER set in the environment still wins.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
#ifdef __EMSCRIPTEN__
    // SDL would hand the tab back to the browser after every picture; the
    // mouse read does that already, and only its wait may put the program
    // aside (see web/asyncify.json).
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    // In a page a touch is the browser's and the page's (see web/page.js: a
    // tap is a click, a swipe turns the page, a pinch zooms), and so is the
    // wheel, which the program never reads: over the picture it scrolls the
    // page, and a trackpad's pinch zooms it. SDL would otherwise make clicks
    // of its own from every touch and hold back the browser's default.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
#endif
    video_ok_ = InitVideoWithoutCompose();
#ifdef __EMSCRIPTEN__
    for (const Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION, SDL_MOUSEWHEEL})
      SDL_EventState(type, SDL_IGNORE);
#endif
    // Without a window system SDL falls back to a driver that draws into
    // memory and reports a display nobody sees; the program would wait there
    // for a key forever. Such a driver counts only when it was asked for.
    if (video_ok_ && InvisibleVideoDriver(SDL_GetCurrentVideoDriver())) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      video_ok_ = false;
    }
    if (video_ok_) SetQuitEventsUp(true);
  }
  return video_ok_;
}

// A window system with a display is what offers a pointer here.
bool SdlMachine::HasPointer() { return InitVideo(); }

bool SdlMachine::CanOpenDisplay() {
  if (!InitVideo()) return false;
#ifdef __EMSCRIPTEN__
  return true;  // the page scales the picture to whatever room the tab has
#endif
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
  return mode.w >= kScreenWidth && mode.h >= kScreenHeight;
}

void SdlMachine::OpenDisplay() {
  if (window_ || !InitVideo()) return;
  int scale = 1;
#ifdef __EMSCRIPTEN__
  // The canvas holds the frame itself; the page scales it with CSS. A high
  // density canvas would leave the frame in its top-left quarter.
  const Uint32 flags = 0;
#else
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    // Leave room for the window's decorations.
    scale = std::max(1, std::min((usable.w - 16) / kScreenWidth, (usable.h - 48) / kScreenHeight));
  }
#endif
  window_ = SDL_CreateWindow("RIX #4", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                             kScreenHeight * scale, flags);
  if (!window_) return;
#ifndef __EMSCRIPTEN__
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) return;
  FitView();
  texture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
#endif
  pixels_.assign(static_cast<std::size_t>(kScreenWidth * kScreenHeight), 0xFF000000u);
  SDL_ShowCursor(SDL_DISABLE);
  key_waiting_ = false;
  shown_generation_ = ~std::uint64_t{0};
  refresh_needed_ = true;
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void SdlMachine::CloseDisplay() {
#ifndef __EMSCRIPTEN__
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
#endif
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

void SdlMachine::Present(const Frame& frame, bool cursor_shown) {
#ifdef __EMSCRIPTEN__
  if (!window_) return;
#else
  if (!renderer_ || !texture_) return;
#endif
  for (std::size_t i = 0; i < frame.size(); ++i) pixels_[i] = 0xFF000000u | kPalette[frame[i] & 15];
  if (cursor_shown && pointer_over_ && SDL_GetMouseFocus() == window_) {
    const MouseSample& p = input_.Current();
    for (int row = 0; row < static_cast<int>(std::size(kArrow)); ++row) {
      for (int col = 0; kArrow[row][col]; ++col) {
        const char c = kArrow[row][col];
        const int x = p.x + col, y = p.y + row;
        if (c == ' ' || x >= kScreenWidth || y >= kScreenHeight) continue;
        pixels_[static_cast<std::size_t>(y * kScreenWidth + x)] = c == '#' ? 0xFF000000u : 0xFFFFFFFFu;
      }
    }
  }
#ifdef __EMSCRIPTEN__
  // In the browser the window's own surface is the canvas, and SDL is built
  // without its renderer, which would be most of its size there.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || surface->format->BytesPerPixel != 4 || surface->w < kScreenWidth || surface->h < kScreenHeight)
    return;
  const bool same_layout =
      surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888;
  for (int y = 0; y < kScreenHeight; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    const std::uint32_t* from = &pixels_[static_cast<std::size_t>(y * kScreenWidth)];
    if (same_layout) {
      std::copy(from, from + kScreenWidth, row);
      continue;
    }
    for (int x = 0; x < kScreenWidth; ++x)
      row[x] = SDL_MapRGB(surface->format, static_cast<Uint8>(from[x] >> 16), static_cast<Uint8>(from[x] >> 8),
                          static_cast<Uint8>(from[x]));
  }
  SDL_UpdateWindowSurface(window_);
  rix4_picture_shown();
#else
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(), kScreenWidth * 4);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect where{view_.x, view_.y, kScreenWidth * view_.scale, kScreenHeight * view_.scale};
  SDL_RenderCopy(renderer_, texture_, nullptr, &where);
  SDL_RenderPresent(renderer_);
#endif
}

// The frame at the largest whole-number scale that fits the window, at
// least 1, centred (letterboxed, or cut at the edges of a window smaller than
// 640 x 480). The window's size is the one it has: where SDL reports only
// the size it asked for, the X server is asked (see window_size.h). The
// browser's canvas is the frame itself, and the page scales it.
void SdlMachine::FitView() {
#ifndef __EMSCRIPTEN__
  if (!window_ || !renderer_) return;
  int width = 0, height = 0;
  View view;
  if (!X11WindowSize(window_, width, height)) {
    int width_pt = 0, height_pt = 0;
    SDL_GetWindowSize(window_, &width_pt, &height_pt);
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return;
    if (width_pt > 0 && height_pt > 0) {
      view.pixels_per_point_x = static_cast<float>(width) / static_cast<float>(width_pt);
      view.pixels_per_point_y = static_cast<float>(height) / static_cast<float>(height_pt);
    }
  }
  view.scale = std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
  view.x = (width - kScreenWidth * view.scale) / 2;
  view.y = (height - kScreenHeight * view.scale) / 2;
  view_ = view;
#endif
}

int SdlMachine::FrameX(int x) const {
  return static_cast<int>(std::floor((static_cast<float>(x) * view_.pixels_per_point_x - static_cast<float>(view_.x)) /
                                     static_cast<float>(view_.scale)));
}

int SdlMachine::FrameY(int y) const {
  return static_cast<int>(std::floor((static_cast<float>(y) * view_.pixels_per_point_y - static_cast<float>(view_.y)) /
                                     static_cast<float>(view_.scale)));
}

void SdlMachine::ToggleFullscreen() {
#ifdef __EMSCRIPTEN__
  return;  // the page asks the browser for full screen itself
#endif
  if (!window_) return;
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // What the window system made of the request, which may be nothing at
  // all; a window manager that answers later sends a size event.
  FitView();
  refresh_needed_ = true;
}

void SdlMachine::Handle(const SDL_Event& e) {
  if (e.type == ClickEvent()) {
    input_.Click(e.user.code, static_cast<int>(reinterpret_cast<std::intptr_t>(e.user.data1)),
                 static_cast<int>(reinterpret_cast<std::intptr_t>(e.user.data2)));
    return;
  }
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) FitView();
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        refresh_needed_ = true;
      // The arrow is drawn only while the pointer is over the window.
      if (e.window.event == SDL_WINDOWEVENT_ENTER || e.window.event == SDL_WINDOWEVENT_LEAVE) {
        pointer_over_ = e.window.event == SDL_WINDOWEVENT_ENTER;
        refresh_needed_ = true;
      }
      break;
    case SDL_MOUSEMOTION:
      pointer_over_ = true;
      input_.Motion(FrameX(e.motion.x), FrameY(e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                      : e.button.button == SDL_BUTTON_RIGHT  ? 2
                      : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                             : 0;
      if (bit) input_.Button(bit, e.type == SDL_MOUSEBUTTONDOWN, FrameX(e.button.x), FrameY(e.button.y));
      break;
    }
    case SDL_KEYDOWN: {
      const SDL_Keycode key = e.key.keysym.sym;
      const bool alt = e.key.keysym.mod & KMOD_ALT;
      // Alt+Enter and F11 belong to the window, not to the program.
      if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
        if (!e.key.repeat) ToggleFullscreen();
        break;
      }
      switch (key) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_SCROLLLOCK:
        case SDLK_MODE: break;  // a modifier alone is no key
        default: key_waiting_ = true;
      }
      break;
    }
    default: break;
  }
}

MouseSample SdlMachine::ReadMouse(const Frame& frame, std::uint64_t generation, bool cursor_shown) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
  if (!input_.HasPending() && !QuitRequested()) {
    const MouseSample& p = input_.Current();
    const bool cursor_moved = cursor_shown && (p.x != shown_pointer_.x || p.y != shown_pointer_.y);
    const bool stale =
        generation != shown_generation_ || cursor_shown != shown_cursor_ || cursor_moved || refresh_needed_;
    // With nothing to draw the wait has no timer: it sleeps until an input
    // event, a window event or the quit arrives. A picture that is due waits
    // only for the rest of the refresh since the last one.
    int wait_ms = -1;
    const std::uint64_t since_ms = SDL_GetTicks64() - presented_at_ms_;
    if (stale && since_ms >= kRefreshMs) {
      Present(frame, cursor_shown);
      presented_at_ms_ = SDL_GetTicks64();
      shown_generation_ = generation;
      shown_cursor_ = cursor_shown;
      shown_pointer_ = p;
      refresh_needed_ = false;
    } else if (stale) {
      wait_ms = static_cast<int>(kRefreshMs - since_ms);
    }
    if (WaitForEvent(e, wait_ms)) {
      Handle(e);
      while (!input_.HasPending() && SDL_PollEvent(&e)) Handle(e);
    }
  }
  return input_.Next();
}

// The console is only for the reader. Where it has gone away (a closed pipe,
// a full disk) the write fails, its error is dropped, and the magazine goes
// on without it.
void SdlMachine::WriteLine(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  std::clearerr(stdout);
}

#ifdef __EMSCRIPTEN__
void SdlMachine::ShowScreen(const ScreenReport& report) { rix4_report_screen(ScreenReportJson(report).c_str()); }
#endif

std::optional<std::string> SdlMachine::Environment(std::string_view name) {
#ifdef _WIN32
  return windows::EnvironmentVariable(name);
#else
  const char* v = std::getenv(std::string(name).c_str());
  if (!v) return std::nullopt;
  return std::string(v);
#endif
}

}  // namespace platform
