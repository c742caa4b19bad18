#include "app/shell.h"

#include "articles/article.h"
#include "music/music.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/language.h"
#include "platform/mouse_driver.h"
#include "platform/process.h"
#include "screen/mouse.h"

using namespace platform::literals;

std::int16_t GraphDriver = 0;
std::int16_t GraphMode = 0;
std::int16_t MusicOn = 0;
ModuleHandle CurrentModule = nullptr;

namespace {

std::int16_t mouse_reset_result = 0;

// The start-up's console lines.
constexpr Wording kNoMouseDriver{"Ehhez a programhoz az egérdriver szükséges."_cp437,
                                 "This program needs a mouse driver."};
constexpr Wording kMouseDriverFound{"■ Egérvezérlô detektálva"_cp437, "■ Mouse driver detected"_cp437};
constexpr Wording kVgaFound{"■ VGA detektálva"_cp437, "■ VGA detected"_cp437};
constexpr Wording kNotVga{"A program csak VGA-n fut"_cp437, "This program runs on VGA only"};

// RIX4_LANG=en shows the English edition; the sound options are not touched.
void ChooseLanguage() { SetLanguage(LanguageFromSetting(GetEnvironment("RIX4_LANG"))); }

void CheckMouseDriver() {
  mouse_reset_result = MouseDriverReset();
  if (mouse_reset_result == -1) return;
  SetTextMode();
  ConsoleWriteLine(InCurrentLanguage(kNoMouseDriver));
  ExitProgram(kExitNoMouse);
}

// Each result is tested as it comes; a negative one ends the program silently.
void RegisterDriversAndFonts() {
  for (std::string_view driver : {"CGA", "EGAVGA", "HERC", "ATT", "PC3270"})
    if (RegisterBGIdriver(driver) < 0) ExitProgram(0);
  for (std::string_view font : {"LITT", "TRIP", "TSCR"})
    if (RegisterBGIfont(font) < 0) ExitProgram(0);
}

enum class State { kContents, kNotice, kMusicSettings, kExit };

}  // namespace

void ResetProgramGlobals() {
  platform::ResetGraphics();
  platform::ResetMouseDriver();
  ResetMouseState();
  SetLanguage(Language::kHungarian);
  GraphDriver = GraphMode = 0;
  mouse_reset_result = 0;
  MusicResetGlobals();
  MusicOn = 0;
  CurrentModule = nullptr;
}

void StopMusic() {
  MusicStopModule(CurrentModule);
  MusicClose();
}

void LeaveProgram() {
  if (MusicOn == 1) StopMusic();
  CloseGraph();
  ExitProgram(0);
}

void MagazineMain() {
  ResetProgramGlobals();
  ChooseLanguage();
  CheckMouseDriver();
  platform::SetQuitHandler(&LeaveProgram);
  ConsoleWriteLine(InCurrentLanguage(kMouseDriverFound));

  DetectGraph(GraphDriver, GraphMode);
  if (GraphMode != kModeVgaHi) {
    ConsoleWriteLine(InCurrentLanguage(kNotVga));
    ExitProgram(kExitNoVga);
  }
  ConsoleWriteLine(InCurrentLanguage(kVgaFound));

  // A trial start while still in text mode, so that a bad option or a
  // missing device ends the program before any graphics.
  MusicStart();
  MusicClose();

  RegisterDriversAndFonts();
  InitGraph(GraphDriver, GraphMode, "");
  TitleScreen();

  MusicOn = 1;
  MusicStart();
  CurrentModule = MusicPlayModule(kFirstModule, 0);

  State state = State::kContents;
  for (;;) {
    switch (state) {
      case State::kContents:
        switch (ContentsScreen()) {
          case ContentsOutcome::kExit: state = State::kExit; break;
          case ContentsOutcome::kTextSaveNotice: state = State::kNotice; break;
          case ContentsOutcome::kMusicSettings: state = State::kMusicSettings; break;
        }
        break;
      case State::kNotice:
        TextSaveNotice();
        state = State::kContents;
        break;
      case State::kMusicSettings:
        MusicSettingsScreen();
        state = State::kContents;
        break;
      case State::kExit: LeaveProgram();
    }
  }
}
