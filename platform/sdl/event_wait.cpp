#include "platform/sdl/event_wait.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// A browser tab cannot block: the program's stack is put aside (Asyncify)
// and the page runs on. SDL's own polling wait would wake every few
// milliseconds to look again; this one resumes on the next event SDL
// receives, or at its deadline, and costs nothing in between. The bodies
// are JavaScript, which clang-format would mangle as C++ (!== into ! ==).
// clang-format off
EM_JS(void, rix4_sleep_until_input, (int timeout_ms), {
  Asyncify.handleSleep(function(wakeUp) {
    var timer = 0;
    var done = function() {
      if (Module.rix4Wake !== done) return;
      Module.rix4Wake = null;
      if (timer) clearTimeout(timer);
      // The program may end from here: its exit unwinds with ExitStatus,
      // which has done its work once it reaches this point.
      try {
        wakeUp();
      } catch (e) {
        if (!(e instanceof ExitStatus)) throw e;
      }
    };
    Module.rix4Wake = done;
    if (timeout_ms >= 0) timer = setTimeout(done, timeout_ms);
  });
});

// Runs inside SDL's event handlers; the program resumes once they have
// returned and the event is in SDL's queue.
EM_JS(void, rix4_input_arrived, (), {
  var wake = Module.rix4Wake;
  if (wake) Promise.resolve().then(wake);
});
// clang-format on

namespace {
int OnEvent(void*, SDL_Event*) {
  rix4_input_arrived();
  return 0;
}
}  // namespace
#endif

namespace platform {

#ifdef __EMSCRIPTEN__
bool WaitForEvent(SDL_Event& e, int timeout_ms) {
  // Watches go when SDL's event loop stops, so this one is renewed here.
  SDL_DelEventWatch(&OnEvent, nullptr);
  SDL_AddEventWatch(&OnEvent, nullptr);
  if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) rix4_sleep_until_input(timeout_ms);
  return SDL_PollEvent(&e) != 0;
}
#else
bool WaitForEvent(SDL_Event& e, int timeout_ms) {
  return (timeout_ms < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout_ms)) != 0;
}
#endif

}  // namespace platform
