// The SDL window binding on SDL's dummy video driver: events in, samples out.

#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/sdl/sdl_machine.h"

namespace {

class SdlMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!machine.CanOpenDisplay()) GTEST_SKIP() << "no video driver";
    machine.OpenDisplay();
  }

  platform::MouseSample Read() { return machine.ReadMouse(frame, 1, true); }

  static void Push(SDL_Event e) { SDL_PushEvent(&e); }
  static SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
  }

  char* argv_[1] = {nullptr};
  platform::SdlMachine machine{0, argv_};
  Frame frame{};
};

TEST_F(SdlMachineTest, APressAndAReleaseInOneBatchAreTwoSamples) {
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 120, 440));
  Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 440));
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5000, -3));
  const platform::MouseSample down = Read();
  const platform::MouseSample up = Read();
  const platform::MouseSample right = Read();
  EXPECT_EQ(down.buttons, 1);
  EXPECT_EQ(up.buttons, 0);
  EXPECT_EQ(right.buttons, 2);
  EXPECT_EQ(right.x, 639) << "clamped to the frame";
  EXPECT_EQ(right.y, 0);
}

TEST_F(SdlMachineTest, AClickQueuedForTheReaderIsAPressAndAReleaseWhereverThePointerIs) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 300;
  motion.motion.y = 200;
  Push(motion);
  platform::QueueClick(1, 120, 440);
  EXPECT_EQ(Read(), (platform::MouseSample{1, 120, 440}));
  EXPECT_EQ(Read(), (platform::MouseSample{0, 120, 440}));
  EXPECT_EQ(Read(), (platform::MouseSample{0, 300, 200})) << "the pointer did not move";
  EXPECT_FALSE(machine.KeyWaiting());
}

TEST_F(SdlMachineTest, ModifiersAndTheWindowsOwnKeysAreNoKeyButALetterIs) {
  Push(Key(SDLK_LSHIFT));
  Push(Key(SDLK_LCTRL));
  Read();
  EXPECT_FALSE(machine.KeyWaiting());
  Push(Key(SDLK_F11));
  Read();
  Push(Key(SDLK_F11));
  Read();
  Push(Key(SDLK_RETURN, KMOD_LALT));
  Read();
  Push(Key(SDLK_RETURN, KMOD_LALT));
  Read();
  EXPECT_FALSE(machine.KeyWaiting()) << "fullscreen keys belong to the window";
  Push(Key(SDLK_a));
  Read();
  EXPECT_TRUE(machine.KeyWaiting());
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1));
  Read();
  EXPECT_TRUE(machine.KeyWaiting()) << "a waiting key is never taken out";
}

TEST_F(SdlMachineTest, ClosingTheWindowRequestsTheExit) {
  EXPECT_FALSE(machine.QuitRequested());
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
  Read();
  EXPECT_TRUE(machine.QuitRequested());
}

// An idle read sleeps with no timer; Ctrl+C or SIGTERM must still wake it
// and ask for the orderly exit. Run in a fresh process, since the quit stays
// asked for.
TEST_F(SdlMachineTest, ASignalWakesAReadThatSleepsAndRequestsTheExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int signal_number : {SIGTERM, SIGINT}) {
    EXPECT_EXIT(
        {
          alarm(20);  // a read that never wakes fails here
          std::thread([signal_number] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            kill(getpid(), signal_number);
          }).detach();
          // A screen's polling loop; the quit handler would leave it.
          while (!machine.QuitRequested()) Read();
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << strsignal(signal_number);
  }
}

}  // namespace
