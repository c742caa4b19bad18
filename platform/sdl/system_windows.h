#pragma once
// What the SDL binding needs of Windows beyond SDL: the console, the
// command line and environment in Unicode, the program's own folder, and
// the console's quit events. Text crosses this interface as UTF-8.

#ifdef _WIN32

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::windows {

// Run first in main (PrepareStandardStreams). Console lines go out as
// UTF-8 bytes, as on every other system: the console shows them as such,
// and a redirected output gets them unchanged, without carriage returns.
// The console's own code page is given back when the program ends.
void PrepareConsole();

// The arguments after the program name, from the Unicode command line.
std::vector<std::string> CommandLineArguments();
std::optional<std::string> EnvironmentVariable(std::string_view name);

// The folder rix4.exe lies in, without a trailing separator; empty when it
// cannot be read.
std::string ProgramFolder();

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// Ctrl+C, Ctrl+Break, the console window's close button, logging off and
// shutting down: each becomes SDL's quit event (quit_events.h), and the
// orderly exit follows from whatever screen is showing.
extern std::atomic<bool> quit_signal_arrived;
void WatchQuitSignals();

}  // namespace platform::windows

#endif
