#pragma once
// The size a window really has, asked of the window system itself.

struct SDL_Window;

namespace platform {

// The window's size in pixels as the X server has it. SDL 2 takes a window
// asked to go full screen for the display's size at once, and keeps that
// figure where nothing carries the request out (an X display without a
// window manager), so its own size is the one asked for, not the one the
// window has. Pointer events on X11 come in these same pixels. False where
// the window is no X11 window; SDL's own figures hold there.
bool X11WindowSize(SDL_Window* window, int& width, int& height);

}  // namespace platform
