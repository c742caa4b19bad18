#pragma once
// Runs the whole magazine in-process on the test machine, start-up to exit,
// and scripts the clicks a reader makes.

#include <optional>
#include <string>
#include <vector>

#include "platform/language.h"
#include "testing/recording_kit.h"
#include "testing/test_machine.h"

struct HeadlessRun {
  std::optional<int> exit_code;  // nullopt: the script ran out first
};

// Resets every program global, installs the machine and the kit and runs the
// program. Without a kit, a recording kit that holds two small modules serves.
HeadlessRun RunHeadless(platform::TestMachine& machine, platform::SoundKit* kit = nullptr);

// Gives the kit rix4_1.s3m and rix4_2.s3m, small modules of 4 and 6 channels.
void AddFakeModules(platform::RecordingKit& kit);

// Script builders. A click is a press and, in the next sample, a release.
namespace script {
platform::ScriptStep Sample(int buttons, int x, int y);
void Click(std::vector<platform::ScriptStep>& s, int x, int y);
void RightClick(std::vector<platform::ScriptStep>& s, int x = 320, int y = 240);
void Key(std::vector<platform::ScriptStep>& s);
void CloseWindow(std::vector<platform::ScriptStep>& s);

// Where to click for each button of the bar and each contents entry (1..41).
inline constexpr int kPrevious[2] = {50, 440};
inline constexpr int kNext[2] = {120, 440};
inline constexpr int kHome[2] = {190, 440};
inline constexpr int kTextSave[2] = {257, 440};
inline constexpr int kMusic[2] = {327, 440};
inline constexpr int kExit[2] = {390, 440};
void ClickEntry(std::vector<platform::ScriptStep>& s, int entry);
}  // namespace script

// A tour of every screen, each picture named as rix4-pages writes it:
// title, contents, notice, music, article-NN-PP.
struct Tour {
  std::vector<platform::ScriptStep> steps;
  // names[i]: the picture the display shows when the program reads step i.
  std::vector<std::string> names;
};
// The articles' pages are those of the catalogue of `language`.
Tour MakeTour(Language language = Language::kHungarian);
