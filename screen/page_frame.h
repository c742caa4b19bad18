#pragma once
// The page frame and button bar that every screen but the title shares.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/screen_report.h"
#include "screen/mouse.h"

inline constexpr HotRect kPreviousPageButton{30, 70, 420, 460};
inline constexpr HotRect kNextPageButton{100, 140, 420, 460};
inline constexpr HotRect kHomeButton{170, 210, 420, 460};
inline constexpr HotRect kTextSaveButton{240, 274, 420, 460};
inline constexpr HotRect kMusicButton{310, 344, 420, 460};
inline constexpr HotRect kExitButton{355, 425, 425, 455};

// Clears the screen and draws the background, title box, page box and button
// bar. The grid takes the line thickness in force; the frame ends with thin lines.
void DrawPageFrame();

// A screen's title and the x it stands at (CP437).
struct ScreenTitle {
  std::int16_t x;
  std::string_view text;
};

// A screen's title in its box (triplex, size 2, red, y 17) and its page
// indicator in the page box (small font, size 6, light grey, y 55).
void DrawPageTitle(int x, std::string_view title);
void DrawPageIndicator(int x, std::string_view indicator);

// Lines of body text, each in its own font, size and colour, in order.
void DrawTextLines(std::span<const platform::TextLine> lines);

// A hot rectangle as a screen reports it.
constexpr platform::ReportedArea AreaOf(platform::AreaAction action, const HotRect& r, int number = 0) {
  return {.action = action, .number = number, .x1 = r.x1, .x2 = r.x2, .y1 = r.y1, .y2 = r.y2};
}
