#ifdef _WIN32
#include "platform/sdl/system_windows.h"

#include "platform/sdl/quit_events.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which shellapi.h builds on.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform::windows {

namespace {

UINT console_output_cp = 0;  // the console's own code page, 0 without a console

void RestoreConsole() { SetConsoleOutputCP(console_output_cp); }

// Windows runs this on a thread of its own. For the close button, logging
// off and shutting down, returning would end the process at once, before
// the music stops and the window closes; the handler waits instead, and
// the program's own end takes the process down (Windows allows some
// seconds for that).
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: break;
    default: return FALSE;
  }
  quit_signal_arrived = true;
  PushQuitEvent();
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

std::atomic<bool> quit_signal_arrived{false};

void PrepareConsole() {
  // Started by a double-click, the program has a console window of its own
  // (it is a console program); from a command prompt it shares that one.
  console_output_cp = GetConsoleOutputCP();
  if (console_output_cp != 0 && SetConsoleOutputCP(CP_UTF8)) std::atexit(&RestoreConsole);
  _setmode(_fileno(stdout), _O_BINARY);
}

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!words) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8(words[i]));
  LocalFree(words);
  return arguments;
}

std::optional<std::string> EnvironmentVariable(std::string_view name) {
  const std::wstring wide_name = Wide(name);
  std::wstring value(64, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    // Too small, the call gives the room it needs, the final zero included.
    if (n >= value.size()) {
      value.resize(n);
      continue;
    }
    value.resize(n);
    return Utf8(value);
  }
}

std::string ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A path cut short fills the whole buffer.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    if (path.size() >= 32768) return {};  // longer than any Windows path
    path.resize(path.size() * 2);
  }
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return {};
  return Utf8(std::wstring_view(path).substr(0, separator));
}

void WatchQuitSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    PrepareQuitEvents();
    SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
  });
}

}  // namespace platform::windows
#endif
