#pragma once
// Looking at frames: pixels, text placement and golden pictures.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "testing/test_machine.h"

int Pixel(const Frame& frame, int x, int y);

// A frame drawn by `draw` on a freshly opened screen of a test machine.
Frame DrawOnFreshScreen(const std::function<void()>& draw);

// What OutTextXY alone draws for this text and style, on a black screen.
Frame RenderText(int font, int direction, int size, int colour, int x, int y, std::string_view text);

// True when, inside the rectangle (inclusive), the frame holds exactly the
// pixels of `text` in `colour` over a thin-grid page frame.
::testing::AssertionResult TextAt(const Frame& frame, int font, int size, int colour, int x, int y,
                                  std::string_view text, int left, int top, int right, int bottom);

// Compares with tests/golden/<name>.png. RIX4_UPDATE_GOLDEN=1 rewrites the
// golden file instead; on a difference the actual picture and a diff picture
// (differing pixels in light red) go to <build>/golden-diff/.
::testing::AssertionResult MatchesGolden(const Frame& frame, const std::string& name);
