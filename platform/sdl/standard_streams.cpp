#include "platform/sdl/standard_streams.h"

#if defined(_WIN32)
#include "platform/sdl/system_windows.h"
#elif !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace platform {

#if defined(_WIN32)
// Windows has no SIGPIPE: a write to a console or a pipe whose reader has
// gone fails and nothing more. What there is to set up is the console.
void PrepareStandardStreams() { windows::PrepareConsole(); }
#elif defined(__EMSCRIPTEN__)
// A page's console is the page itself; it has no descriptors to lose and no
// signals.
void PrepareStandardStreams() {}
#else
void PrepareStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one. Standard input is only read
    // from, the others only written to.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd && opened >= 0) close(opened);
  }
  // The console is only for the reader: the write that fails there is
  // ignored where it is made (SdlMachine::WriteLine).
  std::signal(SIGPIPE, SIG_IGN);
}
#endif

}  // namespace platform
