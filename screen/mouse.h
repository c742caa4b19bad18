#pragma once
// The mouse state every screen polls, and the hit tests they share.

#include <cstdint>

extern std::int16_t MouseButtons;  // bit 0 left, bit 1 right, bit 2 middle
extern std::int16_t MouseX;        // 0..639
extern std::int16_t MouseY;        // 0..479

inline constexpr std::int16_t kLeftButton = 1;
inline constexpr std::int16_t kRightButton = 2;

void MouseShow();
void MouseRead();

// A hot rectangle; its bounds lie outside it.
struct HotRect {
  std::int16_t x1, x2, y1, y2;
};

// The left button alone, strictly inside the rectangle.
bool Clicked(const HotRect& r);
// The right button alone, anywhere.
bool RightButtonDown();

void ResetMouseState();
