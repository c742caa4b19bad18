#pragma once
// The text console and the display's 80 x 25 text mode.

#include <string_view>

// Writes one CP437 line to the console (standard output, as UTF-8).
void ConsoleWriteLine(std::string_view cp437);
// Video mode 3: closes the graphics window if it is open.
void SetTextMode();
