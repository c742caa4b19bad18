#include "tools/pages/site_text.h"

#include <algorithm>

#include "app/shell.h"
#include "platform/cp437.h"

namespace {

constexpr int kRightColumnX = 320;

constexpr int RowY(int row) { return row <= 9 ? 87 + 13 * (row - 1) : 203 + 13 * (row - 10); }
constexpr int kRows = 24;

std::string RightTrimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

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
  auto fail = [&](int number, std::string_view what) {
    if (error) *error = "contents entry " + std::to_string(number) + " " + std::string(what);
    return std::nullopt;
  };
  Contents contents;
  for (int number = 1; number <= kArticleCount; ++number) {
    const ContentsEntryText words = ContentsEntryWords(number);
    if (words.label.empty() || words.author.empty()) return fail(number, "does not read as a label and an author tag");
    if (words.group.empty()) return fail(number, "stands above every heading");
    // The columns are read top to bottom, so a group's entries follow each other.
    std::vector<ContentsGroup>& groups = contents.columns[ContentsEntryArea(number).x1 < kRightColumnX ? 0 : 1];
    std::string heading = ScreenTextToUtf8(words.group);
    if (groups.empty() || groups.back().heading != heading) groups.push_back({std::move(heading), {}});
    groups.back().entries.push_back({number, ScreenTextToUtf8(words.label), ScreenTextToUtf8(words.author)});
  }
  return contents;
}
