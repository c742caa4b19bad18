#pragma once
// The quit that Ctrl+C and its kin ask for, as SDL's quit event: an idle
// wait sleeps in SDL with no timer at all, so the quit has to reach it as an
// event. The requests come from threads of their own, at any moment, and
// SDL's queue takes a pushed event only while the video is up.

namespace platform {

// Made once, before any thread that pushes can start; it lives on after
// them all.
void PrepareQuitEvents();
// Whether SDL's event queue takes pushes: from the video start to its end.
void SetQuitEventsUp(bool up);
// Pushes SDL's quit event when the queue takes it; safe from any thread.
void PushQuitEvent();

}  // namespace platform
