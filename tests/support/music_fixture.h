#pragma once
// One run of the front end against the test machine and the recording kit:
// console lines, exit code and the kit's calls are what the tests look at.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "music/music.h"
#include "music/private/state.h"
#include "platform/process.h"
#include "testing/recording_kit.h"
#include "testing/test_machine.h"

// Runs `body`; the exit code it ended with, or -1 when it returned.
inline int ExitCodeOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const platform::ProgramExit& exit) {
    return exit.code;
  }
  return -1;
}

class MusicTest : public ::testing::Test {
 protected:
  platform::TestMachine machine;
  platform::RecordingKit kit;
  ModuleHandle playing = nullptr;  // the module that plays, held as the shell holds it

  void SetUp() override {
    platform::InstallMachine(&machine);
    platform::InstallSoundKit(&kit);
    MusicResetGlobals();
  }
  void TearDown() override {
    platform::InstallSoundKit(nullptr);
    MusicResetGlobals();
  }

  int Run(const std::function<void()>& body) { return ExitCodeOf(body); }

  // Program arguments after the program name; the first is never read.
  void Arguments(std::vector<std::string> arguments) { machine.arguments = std::move(arguments); }

  // The calls recorded from `from` on.
  std::vector<std::string> CallsFrom(std::size_t from) const {
    return {kit.calls.begin() + static_cast<std::ptrdiff_t>(std::min(from, kit.calls.size())), kit.calls.end()};
  }
  std::vector<std::string> NamesFrom(std::size_t from) const {
    std::vector<std::string> names = kit.CallNames();
    return {names.begin() + static_cast<std::ptrdiff_t>(std::min(from, names.size())), names.end()};
  }
};
