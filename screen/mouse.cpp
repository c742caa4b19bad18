#include "screen/mouse.h"

#include "platform/mouse_driver.h"

std::int16_t MouseButtons = 0;
std::int16_t MouseX = 0;
std::int16_t MouseY = 0;

void MouseShow() { MouseDriverShowCursor(); }

// The original read the driver in a busy loop; here the driver waits for the
// next input or display refresh when nothing changed, so polling costs nothing.
void MouseRead() { MouseDriverRead(MouseButtons, MouseX, MouseY); }

bool Clicked(const HotRect& r) {
  return MouseButtons == kLeftButton && r.x1 < MouseX && MouseX < r.x2 && r.y1 < MouseY && MouseY < r.y2;
}

bool RightButtonDown() { return MouseButtons == kRightButton; }

void ResetMouseState() { MouseButtons = MouseX = MouseY = 0; }
