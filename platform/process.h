#pragma once
// The process: command-line arguments, environment and exit.

#include <optional>
#include <string>
#include <string_view>

// Number of command-line arguments after the program name.
int ParamCount();
// Argument k, 1-based; empty when k is out of range.
std::string ParamStr(int k);
std::optional<std::string> GetEnvironment(std::string_view name);

// Ends the program with this exit code. It unwinds to the binding's entry
// point (an exception that only that point catches), so that the binding can
// close its window and audio in order and report the code.
[[noreturn]] void ExitProgram(int code);

namespace platform {
struct ProgramExit {
  int code;
};
}  // namespace platform
