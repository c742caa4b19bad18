// The table of contents, and the notice behind the text-saving button.

#include "app/shell.h"
#include "articles/article.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/screen_report.h"
#include "screen/mouse.h"
#include "screen/page_frame.h"

using namespace platform::literals;

namespace {

// Drawn in this order, each with its shadow first.
constexpr ContentsRow kRows[] = {
    {5, 87, 14, "RIX Project                             SCENE"_cp437},
    {10, 100, 15, "Bevezetô                    /MR.WEMB    Cool BBS                    /MR.WEMB"_cp437},
    {10, 113, 15, "Bevezetô 2                  /PULVO      ALLBBS                      /MR.WEMB"_cp437},
    {10, 126, 15, "Greetings                   /ALL        SCEneST `96                 /TORVA"_cp437},
    {10, 139, 15, "Contacts                    /ALL        Cache `96 party             /SZERK."_cp437},
    {10, 152, 15, "Hogyan írj cikket           /MR.WEMB    EXE `95 party               /SZERK."_cp437},
    {10, 165, 15, "RIX rendelése               /MR.WEMB"_cp437},
    {10, 178, 15, "Közvélemény kutatás         /ALL        Aranyos lamerek             /MR.WEMB"_cp437},
    {10, 191, 15, "Szerkesztôség címe          /SZERK.     Humor                       /MR.WEMB"_cp437},
    {10, 203, 15, "Stábfotó                    /SZERK.     Mit csinálj ...             /MR.WEMB"_cp437},
    {5, 216, 14, "Komoly dolgok"_cp437},
    {10, 229, 15, "DD-bôL HD                   /MR.WEMB    PC-ABC \"rulez\"              /PULVO"_cp437},
    {10, 242, 15, "Hírdetések                  /ALL        Egy kis szivás              /MR.WEMB"_cp437},
    {10, 255, 15, "Olvasd el                   /ALL        Magyar Bazár                /MR.WEMB"_cp437},
    {10, 268, 15, "Hogyan szerezz contactokat? /MR.WEMB    Lamer matektanár            /MR.WEMB"_cp437},
    {10, 281, 15, "Winchi szopcsi              /MR.WEMB"_cp437},
    {10, 294, 15, "GUS P`N`P                   /MR.WEMB    Goldeneye                   /MR.WEMB"_cp437},
    {10, 307, 15, "Matáv árak                  /MR.WEMB    McFly Show                  /MR.WEMB"_cp437},
    {10, 320, 15, "Lemezek minôségérôl         /MR.WEMB"_cp437},
    {10, 333, 15, "Lamer posta                 /MR.WEMB    Command & Conquer           /MR.WEMB"_cp437},
    {10, 346, 15, "PC szopcsi                  /PULVO      Toplista                    /MR.WEMB"_cp437},
    {10, 359, 15, "Majdnem CD szopcsi          /PULVO      Cheatek                     /MR.WEMB"_cp437},
    {10, 372, 15, "Huncut jumperek             /PULVO"_cp437},
    {10, 385, 15, "Foglalkoztatott a dolog     /PULVO      Endsequence                 /SZERK."_cp437},
    {325, 165, 14, "Humor"_cp437},
    {325, 281, 14, "Szórakozás"_cp437},
    {325, 320, 14, "Games"_cp437},
    {325, 372, 14, "Endsequence"_cp437},
    {330, 216, 15, "A hónap mondása             /MR.WEMB"_cp437},
};

constexpr std::int16_t kLeftX1 = 10, kLeftX2 = 300;
constexpr std::int16_t kRightX1 = 330, kRightX2 = 620;

// Text y of each entry's row; entries 1..22 are the left column, 23..41 the right.
constexpr std::int16_t kEntryY[kArticleCount] = {100, 113, 126, 139, 152, 165, 178, 191, 203, 229, 242,
                                                 255, 268, 281, 294, 307, 320, 333, 346, 359, 372, 385,  // left
                                                 100, 113, 126, 139, 152, 178, 191, 203, 216, 229, 242,
                                                 255, 268, 294, 307, 333, 346, 359, 385};  // right
constexpr int kLeftEntries = 22;

// The row rule: a label padded to 28 characters, '/', the author tag.
constexpr std::size_t kLabelWidth = 28;
constexpr int kCharWidth = 8;  // every row is in the 8 x 8 font
constexpr int kHeadingColour = 14;
constexpr int kRightColumnX = 320;

std::string_view RightTrimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The rows as the lines they are drawn as (their shadows left out).
constexpr auto kRowLines = [] {
  std::array<platform::TextLine, std::size(kRows)> lines{};
  for (std::size_t i = 0; i < lines.size(); ++i)
    lines[i] = {.x = static_cast<std::int16_t>(kRows[i].x),
                .y = static_cast<std::int16_t>(kRows[i].y),
                .color = static_cast<std::uint8_t>(kRows[i].colour),
                .text = kRows[i].text};
  return lines;
}();

// Where a left click acts on the contents screen, in the order the screen tests.
const std::array<platform::ReportedArea, 3 + kArticleCount>& ContentsAreas() {
  static const auto areas = [] {
    std::array<platform::ReportedArea, 3 + kArticleCount> a{};
    a[0] = AreaOf(platform::AreaAction::kExit, kExitButton);
    a[1] = AreaOf(platform::AreaAction::kTextSave, kTextSaveButton);
    a[2] = AreaOf(platform::AreaAction::kMusic, kMusicButton);
    for (int entry = 1; entry <= kArticleCount; ++entry) {
      platform::ReportedArea& area = a[static_cast<std::size_t>(2 + entry)];
      area = AreaOf(platform::AreaAction::kEntry, ContentsEntryArea(entry), entry);
      const ContentsEntryText words = ContentsEntryWords(entry);
      area.label = words.label;
      area.author = words.author;
      area.group = words.group;
    }
    return a;
  }();
  return areas;
}

void DrawContents() {
  DrawPageFrame();
  DrawPageTitle(237, "Tartalomjegyzék"_cp437);
  DrawPageIndicator(307, "1/1");
  SetTextStyle(kDefaultFont, kHorizDir, 1);
  for (const ContentsRow& row : kRows) {
    SetColor(8);
    OutTextXY(row.x + 2, row.y + 2, row.text);
    SetColor(row.colour);
    OutTextXY(row.x, row.y, row.text);
  }
  ReportScreen({.kind = platform::ScreenKind::kContents,
                .title = "Tartalomjegyzék"_cp437,
                .areas = ContentsAreas(),
                .lines = kRowLines});
  MouseShow();
}

}  // namespace

std::span<const ContentsRow> ContentsRows() { return kRows; }

HotRect ContentsEntryArea(int entry) {
  const int index = entry - 1;
  const std::int16_t t = kEntryY[index];
  const bool left = index < kLeftEntries;
  return {left ? kLeftX1 : kRightX1, left ? kLeftX2 : kRightX2, t, static_cast<std::int16_t>(t + 10)};
}

ContentsEntryText ContentsEntryWords(int entry) {
  const HotRect area = ContentsEntryArea(entry);
  const bool right = area.x1 >= kRightColumnX;
  ContentsEntryText words;
  int heading_y = -1;
  for (const ContentsRow& row : kRows) {
    const std::string_view text = row.text;
    if (row.colour == kHeadingColour) {
      // A heading row may hold a heading for each column, parted by a run of spaces.
      for (std::size_t i = 0; i < text.size();) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < text.size() && !(text[i] == ' ' && (i + 1 == text.size() || text[i + 1] == ' '))) ++i;
        const int x = row.x + kCharWidth * static_cast<int>(start);
        if (i > start && (x >= kRightColumnX) == right && row.y < area.y1 && row.y > heading_y) {
          heading_y = row.y;
          words.group = text.substr(start, i - start);
        }
      }
      continue;
    }
    if (row.y != area.y1 || row.x > area.x1 || (area.x1 - row.x) % kCharWidth) continue;
    const auto at = static_cast<std::size_t>((area.x1 - row.x) / kCharWidth);
    if (at >= text.size()) continue;
    const std::string_view rest = text.substr(at);
    if (rest.size() <= kLabelWidth || rest[kLabelWidth] != '/') continue;
    const std::string_view tag = rest.substr(kLabelWidth + 1);
    words.label = RightTrimmed(rest.substr(0, kLabelWidth));
    words.author = tag.substr(0, tag.find(' '));
  }
  return words;
}

ContentsOutcome ContentsScreen() {
  for (;;) {
    DrawContents();
    bool redraw = false;
    while (!redraw) {
      MouseRead();
      if (Clicked(kExitButton)) return ContentsOutcome::kExit;
      if (Clicked(kTextSaveButton)) return ContentsOutcome::kTextSaveNotice;
      if (Clicked(kMusicButton)) return ContentsOutcome::kMusicSettings;
      for (int entry = 1; entry <= kArticleCount; ++entry) {
        if (Clicked(ContentsEntryArea(entry))) {
          ShowArticle(ArticleCatalogue[static_cast<std::size_t>(entry - 1)]);
          redraw = true;
          break;
        }
      }
      if (!redraw && RightButtonDown()) return ContentsOutcome::kExit;
    }
  }
}

void TextSaveNotice() {
  static constexpr platform::TextLine kLines[] = {
      {.x = 10, .y = 87, .text = "Bocs, de a programozási idô szûkössége miatt ez a pont kimaradt..."_cp437},
      {.x = 10, .y = 113, .color = 14, .font = kScriptFont, .text = "                                  PULVO"},
  };
  static constexpr platform::ReportedArea kAreas[] = {AreaOf(platform::AreaAction::kHome, kHomeButton)};
  constexpr std::string_view kTitle = "Szövegmentés"_cp437;
  DrawPageFrame();
  DrawPageTitle(255, kTitle);
  DrawTextLines(kLines);
  ReportScreen({.kind = platform::ScreenKind::kTextSaveNotice, .title = kTitle, .areas = kAreas, .lines = kLines});
  MouseShow();
  for (;;) {
    MouseRead();
    if (Clicked(kHomeButton)) return;
    if (RightButtonDown()) return;
  }
}
