#include "fuzz/fuzz_process.h"

#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "platform/process.h"

namespace fuzz {

Process& CurrentProcess() {
  static Process process;
  return process;
}

void Broken(const char* what) {
  std::fprintf(stderr, "rule broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz

using fuzz::CurrentProcess;

int ParamCount() { return static_cast<int>(CurrentProcess().arguments.size()); }

std::string ParamStr(int k) {
  if (k < 1 || k > ParamCount()) return {};
  return CurrentProcess().arguments[static_cast<std::size_t>(k - 1)];
}

std::optional<std::string> GetEnvironment(std::string_view name) {
  if (name != "PULVO") return std::nullopt;
  return CurrentProcess().pulvo;
}

void ExitProgram(int code) { throw platform::ProgramExit{code}; }

void ConsoleWriteLine(std::string_view cp437) { CurrentProcess().console.emplace_back(cp437); }

void SetTextMode() { ++CurrentProcess().text_mode_switches; }
