// The SDL window binding on SDL's dummy video driver: events in, samples out.

#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <atomic>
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

// The window system's answer to a size the window did not have: in 1400 x
// 1000 the frame shows at scale 2 in the middle, (60, 20) to (1339, 979), with
// black around it, and pointer events map back by the same scale and place.
TEST_F(SdlMachineTest, AResizedWindowShowsTheFrameCentredAtAWholeScaleAndMapsThePointerBack) {
  SDL_Window* window = SDL_GetWindowFromID(1);
  for (Uint32 id = 2; !window && id < 64; ++id) window = SDL_GetWindowFromID(id);
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 1400, 1000);
  frame.fill(15);
  // The read draws what is due, then sleeps until an event comes: window
  // events that ask for nothing (a user event would be a click for the
  // reader), until it has returned.
  std::atomic<bool> read{false};
  std::thread wake([&read] {
    while (!read) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_NONE;
      SDL_PushEvent(&e);
    }
  });
  SDL_Delay(20);  // past the refresh since the window opened
  Read();
  read = true;
  wake.join();
  SDL_Surface* shown = SDL_GetWindowSurface(window);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->w, 1400);
  ASSERT_EQ(shown->format->BytesPerPixel, 4);
  auto pixel = [shown](int x, int y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shown->pixels) + y * shown->pitch);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(row[x], shown->format, &r, &g, &b);
    return (Uint32{r} << 16) | (Uint32{g} << 8) | b;
  };
  EXPECT_EQ(pixel(60, 20), 0xFFFFFFu);
  EXPECT_EQ(pixel(1339, 979), 0xFFFFFFu);
  EXPECT_EQ(pixel(59, 500), 0u) << "black beside the picture";
  EXPECT_EQ(pixel(700, 19), 0u) << "black above it";
  EXPECT_EQ(pixel(1340, 500), 0u);
  EXPECT_EQ(pixel(700, 980), 0u);

  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 60, 20));
  Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 60 + 2 * 100 + 1, 20 + 2 * 50 + 1));
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1339, 979));
  Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 30, 999));
  EXPECT_EQ(Read(), (platform::MouseSample{1, 0, 0}));
  EXPECT_EQ(Read(), (platform::MouseSample{0, 100, 50}));
  EXPECT_EQ(Read(), (platform::MouseSample{2, 639, 479}));
  EXPECT_EQ(Read(), (platform::MouseSample{0, 0, 479})) << "outside the picture: its edge";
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
