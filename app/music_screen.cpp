// The music settings: the first tune, the second, or silence.

#include "app/shell.h"
#include "music/music.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/language.h"
#include "screen/mouse.h"
#include "screen/page_frame.h"

using namespace platform::literals;

namespace {

constexpr HotRect kChoice1{250, 360, 203, 213};
constexpr HotRect kChoice2{250, 380, 216, 226};
constexpr HotRect kChoice3{250, 363, 229, 239};

constexpr Bilingual<ScreenTitle> kTitle = {{245, "Zene beállítás"_cp437}, {254, "Music setup"}};
constexpr Wording kChoiceTexts[3] = {
    {"   1 : Elsô zene"_cp437, "   1 : Tune one"},
    {"   2 : Második zene"_cp437, "   2 : Tune two"},
    {"   3 : Nincs zene"_cp437, "   3 : No music"},
};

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

void DrawMusicSettings() {
  DrawPageFrame();
  SetColor(4);
  SetTextStyle(kTriplexFont, kHorizDir, 3);
  const ScreenTitle& title = InCurrentLanguage(kTitle);
  OutTextXY(title.x, 15, title.text);
  SetColor(6);
  SetTextStyle(kSmallFont, kHorizDir, 5);
  OutTextXY(310, 57, "1/1");
  SetColor(15);
  SetTextStyle(kDefaultFont, kHorizDir, 1);
  for (int i = 0; i < 3; ++i) OutTextXY(230, 203 + 13 * i, InCurrentLanguage(kChoiceTexts[i]));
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
