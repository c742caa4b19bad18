#pragma once
// Turns pointer events into mouse samples one change at a time, so that a
// press and a release that arrive in the same batch still give one sample
// with the button down and a later one with it up.

#include <algorithm>
#include <deque>

#include "platform/machine.h"

namespace platform {

class InputQueue {
 public:
  void Motion(int x, int y) { current_.x = Clamp(x, kScreenWidth), current_.y = Clamp(y, kScreenHeight); }

  // bit: 1 left, 2 right, 4 middle.
  void Button(int bit, bool down, int x, int y) {
    Motion(x, y);
    current_.buttons = static_cast<std::int16_t>(down ? (current_.buttons | bit) : (current_.buttons & ~bit));
    pending_.push_back(current_);
  }

  // A click made for the reader at (x, y), for instance from a key: the
  // press and the release as samples of their own. The pointer itself stays
  // where it is, and so do the other buttons.
  void Click(int bit, int x, int y) {
    MouseSample s{static_cast<std::int16_t>(current_.buttons | bit), Clamp(x, kScreenWidth), Clamp(y, kScreenHeight)};
    pending_.push_back(s);
    s.buttons = static_cast<std::int16_t>(current_.buttons & ~bit);
    pending_.push_back(s);
  }

  bool HasPending() const { return !pending_.empty(); }

  // The oldest change not yet handed out, or else the current state.
  MouseSample Next() {
    if (pending_.empty()) return current_;
    MouseSample s = pending_.front();
    pending_.pop_front();
    return s;
  }

  const MouseSample& Current() const { return current_; }

 private:
  static std::int16_t Clamp(int v, int size) { return static_cast<std::int16_t>(std::clamp(v, 0, size - 1)); }
  MouseSample current_;
  std::deque<MouseSample> pending_;
};

}  // namespace platform
