#pragma once
// The process and console as the fuzzers give them to the music front end:
// the arguments and PULVO come from the input, the lines are kept.

#include <optional>
#include <string>
#include <vector>

namespace fuzz {

struct Process {
  std::vector<std::string> arguments;  // after the program name
  std::optional<std::string> pulvo;
  std::vector<std::string> console;  // CP437 lines
  int text_mode_switches = 0;
};

Process& CurrentProcess();

// Stops the fuzzer with a message: the input broke a rule of the program.
[[noreturn]] void Broken(const char* what);

}  // namespace fuzz
