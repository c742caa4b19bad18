#include "platform/sdl/window_size.h"

#include <SDL.h>
// Only the X11 part of SDL's window-manager header: elsewhere it would bring
// in the system's own headers, which only the *_windows.cpp files include.
#if defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#endif

namespace platform {

bool X11WindowSize(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
#else
  static_cast<void>(window), static_cast<void>(width), static_cast<void>(height);
  return false;
#endif
}

}  // namespace platform
