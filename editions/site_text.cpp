#include "editions/site_text.h"

#include <algorithm>

#include "app/shell.h"
#include "platform/cp437.h"

namespace {

constexpr int kCharWidth = 8;  // every row of the contents is in the 8 x 8 font
constexpr int kLabelWidth = 28;
constexpr int kHeadingColour = 14;
constexpr int kEntryColour = 15;
constexpr int kRightColumnX = 320;

constexpr int RowY(int row) { return row <= 9 ? 87 + 13 * (row - 1) : 203 + 13 * (row - 10); }
constexpr int kRows = 24;

std::string RightTrimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

}  // namespace

std::string ScreenTextToUtf8(std::string_view cp437) {
  std::string text = platform::Cp437ToUtf8(cp437);
  ReplaceAll(text, "\u00f4", "\u0151");  // ô -> ő
  ReplaceAll(text, "\u00fb", "\u0171");  // û -> ű
  return text;
}

std::vector<TextRow> PageText(const ArticlePage& page) {
  std::vector<const ArticleLine*> lines;
  for (const ArticleLine& line : page.lines) lines.push_back(&line);
  std::stable_sort(lines.begin(), lines.end(), [](const ArticleLine* a, const ArticleLine* b) { return a->y < b->y; });

  std::vector<TextRow> rows;
  int above = RowY(1) - 1;  // the y the last row taken ends at
  for (const ArticleLine* line : lines) {
    for (int r = 1; r <= kRows; ++r)
      if (RowY(r) > above && RowY(r) < line->y) rows.emplace_back();
    rows.push_back({RightTrimmed(ScreenTextToUtf8(line->text)), line->color, line->font});
    above = std::max<int>(above, line->y);
  }
  while (!rows.empty() && rows.back().text.empty()) rows.pop_back();
  return rows;
}

std::optional<Contents> ReadContents(std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  struct Heading {
    int y;
    std::string text;
  };
  std::array<std::vector<Heading>, 2> headings;
  for (const ContentsRow& row : ContentsRows()) {
    if (row.colour != kHeadingColour) continue;
    // A heading row may hold a heading for each column, parted by a run of spaces.
    std::size_t i = 0;
    while (i < row.text.size()) {
      while (i < row.text.size() && row.text[i] == ' ') ++i;
      const std::size_t start = i;
      while (i < row.text.size() && !(row.text[i] == ' ' && (i + 1 == row.text.size() || row.text[i + 1] == ' '))) ++i;
      if (i == start) break;
      const int x = row.x + kCharWidth * static_cast<int>(start);
      headings[x < kRightColumnX ? 0 : 1].push_back({row.y, ScreenTextToUtf8(row.text.substr(start, i - start))});
    }
  }

  Contents contents;
  for (int column = 0; column < 2; ++column) {
    std::sort(headings[column].begin(), headings[column].end(),
              [](const Heading& a, const Heading& b) { return a.y < b.y; });
    for (const Heading& h : headings[column]) contents.columns[column].push_back({h.text, {}});
  }
  for (int number = 1; number <= kArticleCount; ++number) {
    const HotRect area = ContentsEntryArea(number);
    const int column = area.x1 < kRightColumnX ? 0 : 1;
    std::optional<ContentsEntry> entry;
    for (const ContentsRow& row : ContentsRows()) {
      if (row.colour != kEntryColour || row.y != area.y1 || row.x > area.x1 || (area.x1 - row.x) % kCharWidth) continue;
      const std::size_t at = static_cast<std::size_t>((area.x1 - row.x) / kCharWidth);
      if (at >= row.text.size()) continue;
      const std::string_view rest = row.text.substr(at);
      if (rest.size() <= kLabelWidth || rest[kLabelWidth] != '/')
        return fail("contents entry " + std::to_string(number) + " does not read as a label and an author tag");
      const std::string_view tag = rest.substr(kLabelWidth + 1);
      entry = ContentsEntry{number, RightTrimmed(ScreenTextToUtf8(rest.substr(0, kLabelWidth))),
                            ScreenTextToUtf8(tag.substr(0, tag.find(' ')))};
    }
    if (!entry) return fail("contents entry " + std::to_string(number) + " has no row");
    // The entry belongs to the last heading above it in its column.
    int group = -1;
    for (std::size_t g = 0; g < headings[column].size(); ++g)
      if (headings[column][g].y < area.y1) group = static_cast<int>(g);
    if (group < 0) return fail("contents entry " + std::to_string(number) + " stands above every heading");
    contents.columns[column][static_cast<std::size_t>(group)].entries.push_back(std::move(*entry));
  }
  return contents;
}
