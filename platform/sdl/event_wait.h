#pragma once
// Sleeping until the next input event, on the desktop and in a browser tab.

union SDL_Event;

namespace platform {

// Takes the next event into `e`, sleeping up to `timeout_ms` (-1: without
// a limit) until one arrives. False when none came.
bool WaitForEvent(SDL_Event& e, int timeout_ms);

}  // namespace platform
