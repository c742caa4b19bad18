#include "platform/sdl/quit_events.h"

#include <SDL.h>

#include <mutex>

namespace platform {

namespace {

struct QuitEvents {
  std::mutex mutex;
  bool events_up = false;  // SDL's event queue takes pushes; under `mutex`
};

QuitEvents& Events() {
  static QuitEvents* events = new QuitEvents;  // outlives the threads that push
  return *events;
}

}  // namespace

void PrepareQuitEvents() { Events(); }

void SetQuitEventsUp(bool up) {
  QuitEvents& events = Events();
  const std::lock_guard<std::mutex> lock(events.mutex);
  events.events_up = up;
}

void PushQuitEvent() {
  QuitEvents& events = Events();
  const std::lock_guard<std::mutex> lock(events.mutex);
  if (!events.events_up) return;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

}  // namespace platform
