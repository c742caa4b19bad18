#pragma once
// What a screen shows, told to the machine once the screen has drawn itself:
// which screen it is, its title and page, where a left click acts, and the
// lines of its body. It goes one way only: the program reports, the binding
// decides. The web page names the screen, shows the words as text and maps
// keys to clicks with it; the desktop window ignores it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// One line of text as OutTextXY draws it: CP437, at (x, y), horizontal.
struct TextLine {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint8_t color = 15;
  std::uint8_t font = 0;
  std::uint8_t size = 1;
  std::string_view text{};
};

enum class ScreenKind { kTitle, kContents, kTextSaveNotice, kMusicSettings, kArticlePage };

// What a left click in an area does.
enum class AreaAction { kPreviousPage, kNextPage, kHome, kTextSave, kMusic, kExit, kEntry, kMusicChoice };

struct ReportedArea {
  AreaAction action = AreaAction::kHome;
  int number = 0;  // kEntry: the contents entry, 1..41; kMusicChoice: 1..3
  // The hot rectangle; its bounds lie outside it, as in the screens' hit test.
  std::int16_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  // CP437. Entries: the label as the row shows it, its author tag and the
  // heading it stands under; music choices: the choice's text.
  std::string_view label{};
  std::string_view author{};
  std::string_view group{};
};

struct ScreenReport {
  ScreenKind kind = ScreenKind::kTitle;
  std::string_view title{};  // CP437 as drawn, spaces included; empty on the title screen
  int entry = 0;             // article pages: the contents entry, 1..41 (0: not in the catalogue)
  int page = 1;              // page k of n
  int pages = 1;
  std::span<const ReportedArea> areas{};  // where a left click acts on this screen, in the screen's order
  std::span<const TextLine> lines{};      // the body's text, in the order drawn
};

// The report as JSON for a web page: the texts in UTF-8 with the double-acute
// letters given back, the title without its leading and trailing spaces.
std::string ScreenReportJson(const ScreenReport& report);

}  // namespace platform

// Tells the machine what the screen now shows. Every screen calls it once
// after drawing itself, before it shows the cursor.
void ReportScreen(const platform::ScreenReport& report);
