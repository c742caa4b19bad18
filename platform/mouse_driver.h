#pragma once
// The mouse driver: reset (function 0), show cursor (1), read (3).

#include <cstdint>

// -1 when a driver is installed, 0 otherwise. Hides the cursor.
std::int16_t MouseDriverReset();
void MouseDriverShowCursor();
void MouseDriverRead(std::int16_t& buttons, std::int16_t& x, std::int16_t& y);

namespace platform {
// Called when the window is closed or Ctrl+C or SIGTERM arrives while the
// program reads the mouse; the program installs its orderly exit here.
using QuitHandler = void (*)();
void SetQuitHandler(QuitHandler handler);
void ResetMouseDriver();
}  // namespace platform
