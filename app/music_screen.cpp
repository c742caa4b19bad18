// The music settings: the first tune, the second, or silence.

#include <array>

#include "app/shell.h"
#include "music/music.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/language.h"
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

using Choices = platform::TextLine[3];
constexpr Bilingual<Choices> kChoices = {
    {{.x = 230, .y = 203, .text = "   1 : Elsô zene"_cp437},
     {.x = 230, .y = 216, .text = "   2 : Második zene"_cp437},
     {.x = 230, .y = 229, .text = "   3 : Nincs zene"_cp437}},
    {{.x = 230, .y = 203, .text = "   1 : Tune one"},
     {.x = 230, .y = 216, .text = "   2 : Tune two"},
     {.x = 230, .y = 229, .text = "   3 : No music"}},
};
constexpr Bilingual<ScreenTitle> kTitle = {{245, "Zene beállítás"_cp437}, {254, "Music setup"}};

// Where a left click acts, in the order the screen tests it; a choice's
// label is its text without the leading spaces ("1 : Elsô zene").
constexpr std::array<platform::ReportedArea, 4> AreasOf(const Choices& choices) {
  constexpr HotRect kChoiceAreas[3] = {kChoice1, kChoice2, kChoice3};
  std::array<platform::ReportedArea, 4> areas = {AreaOf(platform::AreaAction::kHome, kHomeButton)};
  for (int number = 1; number <= 3; ++number) {
    platform::ReportedArea& area = areas[static_cast<std::size_t>(number)];
    area = AreaOf(platform::AreaAction::kMusicChoice, kChoiceAreas[number - 1], number);
    area.label = choices[number - 1].text.substr(3);
  }
  return areas;
}
constexpr Bilingual<std::array<platform::ReportedArea, 4>> kAreas = {AreasOf(kChoices.hungarian),
                                                                     AreasOf(kChoices.english)};

void DrawMusicSettings() {
  const ScreenTitle& title = InCurrentLanguage(kTitle);
  const Choices& choices = InCurrentLanguage(kChoices);
  DrawPageFrame();
  SetColor(4);
  SetTextStyle(kTriplexFont, kHorizDir, 3);
  OutTextXY(title.x, 15, title.text);
  SetColor(6);
  SetTextStyle(kSmallFont, kHorizDir, 5);
  OutTextXY(310, 57, "1/1");
  DrawTextLines(choices);
  ReportScreen({.kind = platform::ScreenKind::kMusicSettings,
                .title = title.text,
                .areas = InCurrentLanguage(kAreas),
                .lines = choices});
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
