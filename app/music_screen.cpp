// The music settings: the first tune, the second, or silence.

#include "app/shell.h"
#include "music/music.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/screen_report.h"
#include "screen/mouse.h"
#include "screen/page_frame.h"

using namespace platform::literals;

namespace {

constexpr HotRect kChoice1{250, 360, 203, 213};
constexpr HotRect kChoice2{250, 380, 216, 226};
constexpr HotRect kChoice3{250, 363, 229, 239};

// No test whether the module already plays: choosing it restarts it.
void PlayModule(std::string_view file) {
  if (MusicOn == 1) StopMusic();
  MusicStart();
  CurrentModule = MusicPlayModule(file, 0);
  MusicOn = 1;
}

void MusicOff() {
  if (MusicOn == 1) {
    StopMusic();
    MusicOn = 0;
  }
}

constexpr platform::TextLine kChoices[] = {
    {.x = 230, .y = 203, .text = "   1 : Elsô zene"_cp437},
    {.x = 230, .y = 216, .text = "   2 : Második zene"_cp437},
    {.x = 230, .y = 229, .text = "   3 : Nincs zene"_cp437},
};

constexpr platform::ReportedArea Choice(const HotRect& r, int number) {
  platform::ReportedArea area = AreaOf(platform::AreaAction::kMusicChoice, r, number);
  area.label = kChoices[number - 1].text.substr(3);  // "1 : Elsô zene"
  return area;
}

// In the order the screen tests them.
constexpr platform::ReportedArea kAreas[] = {
    AreaOf(platform::AreaAction::kHome, kHomeButton),
    Choice(kChoice1, 1),
    Choice(kChoice2, 2),
    Choice(kChoice3, 3),
};

void DrawMusicSettings() {
  constexpr std::string_view kTitle = "Zene beállítás"_cp437;
  DrawPageFrame();
  SetColor(4);
  SetTextStyle(kTriplexFont, kHorizDir, 3);
  OutTextXY(245, 15, kTitle);
  SetColor(6);
  SetTextStyle(kSmallFont, kHorizDir, 5);
  OutTextXY(310, 57, "1/1");
  DrawTextLines(kChoices);
  ReportScreen({.kind = platform::ScreenKind::kMusicSettings, .title = kTitle, .areas = kAreas, .lines = kChoices});
  MouseShow();
}

}  // namespace

void MusicSettingsScreen() {
  for (;;) {
    DrawMusicSettings();
    for (;;) {
      MouseRead();
      if (Clicked(kHomeButton)) return;
      if (Clicked(kChoice1)) {
        PlayModule(kFirstModule);
        break;
      }
      if (Clicked(kChoice2)) {
        PlayModule(kSecondModule);
        break;
      }
      if (Clicked(kChoice3)) {
        MusicOff();
        break;
      }
      if (RightButtonDown()) return;
    }
  }
}
