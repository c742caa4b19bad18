// The table of contents, and the notice behind the text-saving button.

#include <array>

#include "app/shell.h"
#include "articles/article.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/screen_report.h"
#include "screen/body_grid.h"
#include "screen/mouse.h"
#include "screen/page_frame.h"

using namespace platform::literals;

namespace {

constexpr ContentsEntry kRixProject[] = {
    {{"Bevezetô"_cp437, "Foreword"}, "MR.WEMB"},
    {{"Bevezetô 2"_cp437, "Foreword 2"}, "PULVO"},
    {{"Greetings", "Greetings"}, "ALL"},
    {{"Contacts", "Contacts"}, "ALL"},
    {{"Hogyan írj cikket"_cp437, "How to write an article"}, "MR.WEMB"},
    {{"RIX rendelése"_cp437, "Ordering RIX"}, "MR.WEMB"},
    {{"Közvélemény kutatás"_cp437, "Opinion poll"}, "ALL"},
    {{"Szerkesztôség címe"_cp437, "Editors' address"}, "SZERK."},
    {{"Stábfotó"_cp437, "Staff photo"}, "SZERK."},
};
constexpr ContentsEntry kSeriousThings[] = {
    {{"DD-bôL HD"_cp437, "DD to HD"}, "MR.WEMB"},
    {{"Hírdetések"_cp437, "Small ads"}, "ALL"},
    {{"Olvasd el", "Read me"}, "ALL"},
    {{"Hogyan szerezz contactokat?", "How to get contacts?"}, "MR.WEMB"},
    {{"Winchi szopcsi", "Hard disk hell"}, "MR.WEMB"},
    {{"GUS P`N`P", "GUS P`N`P"}, "MR.WEMB"},
    {{"Matáv árak"_cp437, "Matáv rates"_cp437}, "MR.WEMB"},
    {{"Lemezek minôségérôl"_cp437, "On floppy quality"}, "MR.WEMB"},
    {{"Lamer posta", "Lamer mail"}, "MR.WEMB"},
    {{"PC szopcsi", "PC hell"}, "PULVO"},
    {{"Majdnem CD szopcsi", "Almost CD hell"}, "PULVO"},
    {{"Huncut jumperek", "Sneaky jumpers"}, "PULVO"},
    {{"Foglalkoztatott a dolog", "It got me thinking"}, "PULVO"},
};
constexpr ContentsEntry kScene[] = {
    {{"Cool BBS", "Cool BBS"}, "MR.WEMB"},          {{"ALLBBS", "ALLBBS"}, "MR.WEMB"},
    {{"SCEneST `96", "SCEneST `96"}, "TORVA"},      {{"Cache `96 party", "Cache `96 party"}, "SZERK."},
    {{"EXE `95 party", "EXE `95 party"}, "SZERK."},
};
constexpr ContentsEntry kHumour[] = {
    {{"Aranyos lamerek", "Cute lamers"}, "MR.WEMB"},
    {{"Humor", "Humour"}, "MR.WEMB"},
    {{"Mit csinálj ..."_cp437, "What to do ..."}, "MR.WEMB"},
    {{"A hónap mondása"_cp437, "Saying of the month"}, "MR.WEMB"},
    {{"PC-ABC \"rulez\"", "PC-ABC \"rulez\""}, "PULVO"},
    {{"Egy kis szivás"_cp437, "A bit of pain"}, "MR.WEMB"},
    {{"Magyar Bazár"_cp437, "Hungarian Bazaar"}, "MR.WEMB"},
    {{"Lamer matektanár"_cp437, "Lamer maths teacher"}, "MR.WEMB"},
};
constexpr ContentsEntry kEntertainment[] = {
    {{"Goldeneye", "Goldeneye"}, "MR.WEMB"},
    {{"McFly Show", "McFly Show"}, "MR.WEMB"},
};
constexpr ContentsEntry kGames[] = {
    {{"Command & Conquer", "Command & Conquer"}, "MR.WEMB"},
    {{"Toplista", "Chart"}, "MR.WEMB"},
    {{"Cheatek", "Cheats"}, "MR.WEMB"},
};
constexpr ContentsEntry kEnd[] = {{{"Endsequence", "Endsequence"}, "SZERK."}};

constexpr ContentsGroup kLeftColumn[] = {
    {{"RIX Project", "RIX Project"}, kRixProject},
    {{"Komoly dolgok", "Serious stuff"}, kSeriousThings},
};
constexpr ContentsGroup kRightColumn[] = {
    {{"SCENE", "SCENE"}, kScene},
    {{"Humor", "Humour"}, kHumour},
    {{"Szórakozás"_cp437, "Entertainment"}, kEntertainment},
    {{"Games", "Games"}, kGames},
    {{"Endsequence", "Endsequence"}, kEnd},
};
constexpr ContentsColumn kColumns[2] = {kLeftColumn, kRightColumn};

constexpr int RowsTaken(ContentsColumn column) {
  int rows = 0;
  for (const ContentsGroup& group : column) rows += 1 + static_cast<int>(group.entries.size());
  return rows;
}
constexpr int EntriesIn(ContentsColumn column) { return RowsTaken(column) - static_cast<int>(column.size()); }
static_assert(RowsTaken(kLeftColumn) <= kBodyRows && RowsTaken(kRightColumn) <= kBodyRows);
static_assert(EntriesIn(kLeftColumn) + EntriesIn(kRightColumn) == kArticleCount);

// Where a column's headings and entries stand; an entry's author tag follows
// its title, padded to 28 characters, after a '/'.
struct ColumnPlace {
  std::int16_t heading_x, entry_x, hot_x2;
};
constexpr ColumnPlace kPlaces[2] = {{5, 10, 300}, {325, 330, 620}};
constexpr int kTitleWidth = 28;
constexpr int kCharWidth = 8;  // the 8 x 8 font

// Each title stands centred in the title box, as the Hungarian one does.
constexpr Bilingual<ScreenTitle> kContentsTitle = {{237, "Tartalomjegyzék"_cp437}, {278, "Contents"}};
constexpr Bilingual<ScreenTitle> kNoticeTitle = {{255, "Szövegmentés"_cp437}, {265, "Text saving"}};

constexpr int kHeadingColour = 14;
constexpr int kEntryColour = 15;
constexpr int kShadowColour = 8;

// Calls visit(column, grid row, group, entry) for every heading (entry
// nullptr) and entry, in the order drawn.
template <typename Visit>
void ForEachContentsRow(Visit visit) {
  for (int column = 0; column < 2; ++column) {
    int row = 1;
    for (const ContentsGroup& group : kColumns[column]) {
      visit(column, row++, group, nullptr);
      for (const ContentsEntry& entry : group.entries) visit(column, row++, group, &entry);
    }
  }
}

// A heading is one text, an entry three: its title, the '/' and its author tag.
constexpr std::size_t kTextsDrawn = [] {
  std::size_t texts = 0;
  for (const ContentsColumn column : kColumns)
    for (const ContentsGroup& group : column) texts += 1 + 3 * group.entries.size();
  return texts;
}();

// What the screen draws (each text with its shadow) and where a left click
// acts, in the order it tests: as the screen reports it.
struct ContentsShown {
  std::array<platform::TextLine, kTextsDrawn> texts;
  std::array<platform::ReportedArea, 3 + kArticleCount> areas;
};

ContentsShown ShownIn(Language language) {
  ContentsShown s{};
  s.areas[0] = AreaOf(platform::AreaAction::kExit, kExitButton);
  s.areas[1] = AreaOf(platform::AreaAction::kTextSave, kTextSaveButton);
  s.areas[2] = AreaOf(platform::AreaAction::kMusic, kMusicButton);
  std::size_t text = 0;
  int number = 0;
  ForEachContentsRow([&](int column, int row, const ContentsGroup& group, const ContentsEntry* entry) {
    const ColumnPlace& place = kPlaces[column];
    const auto y = static_cast<std::int16_t>(BodyRowY(row));
    const auto at = [&](int x, int colour, std::string_view t) {
      s.texts[text++] = {
          .x = static_cast<std::int16_t>(x), .y = y, .color = static_cast<std::uint8_t>(colour), .text = t};
    };
    if (!entry) return at(place.heading_x, kHeadingColour, group.heading.In(language));
    at(place.entry_x, kEntryColour, entry->title.In(language));
    // The tag stands where the original's padded row put it.
    const int tag_x = place.entry_x + kTitleWidth * kCharWidth;
    at(tag_x, kEntryColour, "/");
    at(tag_x + kCharWidth, kEntryColour, entry->author);
    ++number;
    platform::ReportedArea& area = s.areas[static_cast<std::size_t>(2 + number)];
    area = AreaOf(platform::AreaAction::kEntry, ContentsEntryArea(number), number);
    area.label = entry->title.In(language);
    area.author = entry->author;
    area.group = group.heading.In(language);
  });
  return s;
}

const ContentsShown& Shown() {
  static const Bilingual<ContentsShown> shown = {ShownIn(Language::kHungarian), ShownIn(Language::kEnglish)};
  return InCurrentLanguage(shown);
}

void DrawContents() {
  const ScreenTitle& title = InCurrentLanguage(kContentsTitle);
  DrawPageFrame();
  DrawPageTitle(title.x, title.text);
  DrawPageIndicator(307, "1/1");
  SetTextStyle(kDefaultFont, kHorizDir, 1);
  const ContentsShown& shown = Shown();
  for (const platform::TextLine& t : shown.texts) {
    SetColor(kShadowColour);
    OutTextXY(t.x + 2, t.y + 2, t.text);
    SetColor(t.color);
    OutTextXY(t.x, t.y, t.text);
  }
  ReportScreen(
      {.kind = platform::ScreenKind::kContents, .title = title.text, .areas = shown.areas, .lines = shown.texts});
  MouseShow();
}

}  // namespace

std::span<const ContentsColumn, 2> ContentsColumns() { return kColumns; }

HotRect ContentsEntryArea(int entry) {
  HotRect area{};
  int number = 0;
  ForEachContentsRow([&](int column, int row, const ContentsGroup&, const ContentsEntry* e) {
    if (!e || ++number != entry) return;
    const auto y = static_cast<std::int16_t>(BodyRowY(row));
    area = {kPlaces[column].entry_x, kPlaces[column].hot_x2, y, static_cast<std::int16_t>(y + 10)};
  });
  return area;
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
          ShowArticle(CatalogueIn(CurrentLanguage())[static_cast<std::size_t>(entry - 1)]);
          redraw = true;
          break;
        }
      }
      if (!redraw && RightButtonDown()) return ContentsOutcome::kExit;
    }
  }
}

void TextSaveNotice() {
  static constexpr platform::TextLine kSignature = {
      .x = 10, .y = 113, .color = 14, .font = kScriptFont, .text = "                                  PULVO"};
  static constexpr Bilingual<platform::TextLine[2]> kLines = {
      {{.x = 10, .y = 87, .text = "Bocs, de a programozási idô szûkössége miatt ez a pont kimaradt..."_cp437},
       kSignature},
      {{.x = 10, .y = 87, .text = "Sorry, we ran out of coding time, so this one got left out..."}, kSignature},
  };
  static constexpr platform::ReportedArea kAreas[] = {AreaOf(platform::AreaAction::kHome, kHomeButton)};
  const ScreenTitle& title = InCurrentLanguage(kNoticeTitle);
  const auto& lines = InCurrentLanguage(kLines);
  DrawPageFrame();
  DrawPageTitle(title.x, title.text);
  DrawTextLines(lines);
  ReportScreen({.kind = platform::ScreenKind::kTextSaveNotice, .title = title.text, .areas = kAreas, .lines = lines});
  MouseShow();
  for (;;) {
    MouseRead();
    if (Clicked(kHomeButton)) return;
    if (RightButtonDown()) return;
  }
}
