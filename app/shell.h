#pragma once
// The application shell: start-up, the main loop among the screens, and the
// orderly exit.

#include <cstdint>
#include <span>
#include <string_view>

#include "music/music.h"
#include "platform/language.h"
#include "screen/mouse.h"

extern std::int16_t GraphDriver;
extern std::int16_t GraphMode;
// 1 while a module started by MusicPlayModule plays and the sound system is
// started; written only by the shell.
extern std::int16_t MusicOn;
// The module that plays; meaningful only while MusicOn is 1.
extern ModuleHandle CurrentModule;

// Exit code when the display cannot show 640 x 480 in 16 colours.
inline constexpr int kExitNoVga = 1;
// Exit code when there is no mouse.
inline constexpr int kExitNoMouse = 1;

// The two tunes, handed to the player as stored: the 8.3 name rule makes
// them open rix4_1.s3m and rix4_2.s3m.
inline constexpr std::string_view kFirstModule = "rix4_1.s3m(1)";
inline constexpr std::string_view kSecondModule = "rix4_2.s3m(1)";

// The whole program, start-up to exit; leaves through ExitProgram.
[[noreturn]] void MagazineMain();

// Music stopped if it plays, graphics closed, exit code 0.
[[noreturn]] void LeaveProgram();

void StopMusic();

// Every global of the program back to its start value, as when the program
// is loaded (the in-process tests run it many times).
void ResetProgramGlobals();

// The table of contents: two columns of groups, each a heading over its
// entries. The screen lays it out on the body grid from the top, a row for a
// heading and one for each entry, and numbers the entries 1..41 in this
// order, left column first; entry k opens article k - 1 of the catalogue of
// the language in force.

// The texts of the contents are CP437 and unpadded; the screen places them.
struct ContentsEntry {
  Wording title;
  std::string_view author;  // the author tag after the '/', the same in both languages
};
struct ContentsGroup {
  Wording heading;
  std::span<const ContentsEntry> entries;
};
using ContentsColumn = std::span<const ContentsGroup>;
// Left, then right.
std::span<const ContentsColumn, 2> ContentsColumns();

// The hot area of contents entry 1..41 (left column 1..22, right 23..41).
HotRect ContentsEntryArea(int entry);

// The screens.
enum class ContentsOutcome { kExit, kTextSaveNotice, kMusicSettings };
void TitleScreen();
ContentsOutcome ContentsScreen();
void TextSaveNotice();
void MusicSettingsScreen();
