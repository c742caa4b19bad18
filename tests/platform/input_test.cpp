// Mouse input: one change at a time, and one press acting once.

#include <gtest/gtest.h>

#include "platform/input_queue.h"
#include "platform/mouse_driver.h"
#include "testing/test_machine.h"
#include "tests/support/frames.h"

namespace {

// The first motion gives no sample of its own, since the press after it brings a newer position.
// Press and release stay apart although both were queued before the first read; merged into one
// state, a quick click would be lost.
TEST(InputQueue, PressAndReleaseInOneBatchGiveTwoSamples) {
  platform::InputQueue q;
  q.Motion(10, 20);
  q.Button(1, true, 100, 440);
  q.Button(1, false, 101, 441);
  q.Motion(300, 300);
  EXPECT_EQ(q.Next(), (platform::MouseSample{1, 100, 440}));
  EXPECT_EQ(q.Next(), (platform::MouseSample{0, 101, 441}));
  EXPECT_EQ(q.Next(), (platform::MouseSample{0, 300, 300}));
  EXPECT_FALSE(q.HasPending());
}

// The button field is a bit mask: button 1 adds 1 and button 2 adds 2, so both held read 3.
// Positions are held to 0..639 and 0..479, which turns -5 into 0 and 900 into 479.
TEST(InputQueue, ButtonsCombineAndPositionsClampToTheFrame) {
  platform::InputQueue q;
  q.Button(1, true, -5, 900);
  q.Button(2, true, 700, 10);
  q.Button(1, false, 700, 10);
  EXPECT_EQ(q.Next(), (platform::MouseSample{1, 0, 479}));
  EXPECT_EQ(q.Next(), (platform::MouseSample{3, 639, 10}));
  EXPECT_EQ(q.Next(), (platform::MouseSample{2, 639, 10}));
}

TEST(InputQueue, AClickMadeForTheReaderLeavesThePointerWhereItIs) {
  platform::InputQueue q;
  q.Motion(300, 200);
  q.Click(1, 120, 440);
  q.Click(1, 900, -1);
  EXPECT_EQ(q.Next(), (platform::MouseSample{1, 120, 440}));
  EXPECT_EQ(q.Next(), (platform::MouseSample{0, 120, 440}));
  EXPECT_EQ(q.Next(), (platform::MouseSample{1, 639, 0}));
  EXPECT_EQ(q.Next(), (platform::MouseSample{0, 639, 0}));
  EXPECT_EQ(q.Next(), (platform::MouseSample{0, 300, 200})) << "back to the pointer";
}

TEST(MouseDriver, AButtonHeldWhenTheCursorIsShownReadsReleasedUntilLetGo) {
  platform::TestMachine m;
  // One {buttons, x, y} entry for each of the six reads below, so adding or removing a read shifts
  // what every later one sees.
  m.script = {{{1, 50, 50}}, {{1, 50, 50}}, {{1, 60, 50}}, {{0, 60, 50}}, {{1, 60, 50}}, {{3, 60, 50}}};
  platform::InstallMachine(&m);
  ASSERT_EQ(MouseDriverReset(), -1);
  std::int16_t b, x, y;
  MouseDriverRead(b, x, y);
  EXPECT_EQ(b, 1);
  MouseDriverShowCursor();  // the next screen: the left button is already used
  MouseDriverRead(b, x, y);
  EXPECT_EQ(b, 0);
  MouseDriverRead(b, x, y);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(x, 60);
  MouseDriverRead(b, x, y);
  EXPECT_EQ(b, 0);
  MouseDriverRead(b, x, y);  // pressed again: a new press acts
  EXPECT_EQ(b, 1);
  MouseDriverRead(b, x, y);
  EXPECT_EQ(b, 3);
  platform::ResetMouseDriver();
}

// Both buttons down read as both, whichever was held from the screen before,
// so that a chord never acts as a click of one button.
TEST(MouseDriver, AButtonPressedBesideAUsedOneReadsWithIt) {
  platform::TestMachine m;
  m.script = {{{2, 50, 50}}, {{3, 50, 50}}, {{2, 50, 50}}, {{3, 50, 50}}, {{1, 50, 50}}, {{0, 50, 50}}};
  platform::InstallMachine(&m);
  ASSERT_EQ(MouseDriverReset(), -1);
  std::int16_t b, x, y;
  MouseDriverRead(b, x, y);
  ASSERT_EQ(b, 2);
  MouseDriverShowCursor();  // the right button is used
  const int expected[] = {
      3,  // the left pressed beside it
      0,  // the left let go: the used right alone reads as released
      3,  // the left again
      1,  // the right let go at last: the left is down alone
      0,
  };
  for (int e : expected) {
    MouseDriverRead(b, x, y);
    EXPECT_EQ(b, e) << "read " << m.next_step;
  }
  platform::ResetMouseDriver();
}

TEST(MouseDriver, NoPointerMeansNoDriver) {
  platform::TestMachine m;
  m.pointer = false;
  platform::InstallMachine(&m);
  EXPECT_EQ(MouseDriverReset(), 0);
}

}  // namespace
