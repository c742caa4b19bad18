// The title picture, shown once after start-up until a button or a key.

#include "app/shell.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/screen_report.h"
#include "screen/logo.h"
#include "screen/mouse.h"

namespace {

constexpr int kLogoTop = 381;  // the foot line, 99 rows further, is y 480

// "RIX" in the logo's lean, one pixel a unit.
void DrawLogoLetters() {
  DrawLogoGlyph(kLogoR, {.left = 146, .top = kLogoTop});
  DrawLogoGlyph(kLogoI, {.left = 185, .top = kLogoTop});
  DrawLogoGlyph(kLogoX, {.left = 211, .top = kLogoTop});
}

}  // namespace

void TitleScreen() {
  SetBkColor(0);

  SetColor(2);
  SetTextStyle(kSmallFont, kHorizDir, 5);
  OutTextXY(290, 0, "AN");

  SetColor(1);
  SetLineStyle(kSolidLine, 0, kThickWidth);
  Line(530, 60, 400, 356);

  SetColor(15);
  SetLineStyle(kSolidLine, 0, 0);
  Ellipse(450, 200, 41, 40, 130, 81);

  SetFillStyle(kSolidFill, 4);
  FillEllipse(450, 200, 129, 80);

  SetTextStyle(kTriplexFont, kHorizDir, 5);
  SetColor(15);
  OutTextXY(405, 177, "K P S");

  SetColor(10);
  SetTextStyle(kTriplexFont, kVertDir, 4);
  OutTextXY(20, 70, "KALMOVERANDIS");
  OutTextXY(60, 70, "PRUSTELWINOCK");
  OutTextXY(100, 70, "   SYSTEM    ");

  SetColor(7);
  SetTextStyle(kSmallFont, kHorizDir, 6);
  OutTextXY(250, 325, "production");

  SetColor(9);
  SetLineStyle(kSolidLine, 0, kThickWidth);
  DrawLogoLetters();
  // The original's own "#4", leaned by hand.
  Line(360, 400, 350, 460);  // "#"
  Line(380, 400, 370, 460);
  Line(340, 420, 395, 420);
  Line(335, 440, 390, 440);
  Line(420, 400, 415, 435);  // "4"
  Line(415, 435, 445, 430);
  Line(445, 430, 440, 460);

  SetColor(11);
  SetTextStyle(kSmallFont, kHorizDir, 4);
  OutTextXY(611, 470, "Pulvo");

  // Any button or key ends the wait: no area to report.
  ReportScreen({.kind = platform::ScreenKind::kTitle});

  // No cursor here, and the key is only looked at: it stays in the buffer.
  for (;;) {
    MouseRead();
    if (MouseButtons == kLeftButton) return;
    if (MouseButtons == kRightButton) return;
    if (KeyPressed()) return;
  }
}
