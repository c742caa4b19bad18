// rix4-artc --justify and --rejustify: a writer's aids that fill and justify
// paragraphs to a width of columns, as the article texts are set.

#include "tools/artc/justify.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace {

// Greedy fill; every line but the last is set full width.
void JustifyParagraph(const std::vector<std::string>& words, std::size_t width, std::ostream& out) {
  std::vector<std::vector<std::string>> lines;
  std::size_t length = 0;
  for (const std::string& word : words) {
    std::size_t word_length = platform::CountCodePoints(word);
    if (!lines.empty() && !lines.back().empty() && length + 1 + word_length <= width) {
      lines.back().push_back(word);
      length += 1 + word_length;
      continue;
    }
    lines.emplace_back();
    lines.back().push_back(word);
    length = (lines.size() == 1 ? 2 : 0) + word_length;
  }
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::size_t indent = k == 0 ? 2 : 0;
    if (k + 1 < lines.size()) {
      out << JustifyLine(lines[k], indent, width) << '\n';
      continue;
    }
    std::string text(indent, ' ');
    for (std::size_t w = 0; w < lines[k].size(); ++w) text += (w > 0 ? " " : "") + lines[k][w];
    out << text << '\n';
  }
}

// A line of box-drawing or block characters is a table row or a picture.
bool HasBoxDrawing(std::string_view utf8) {
  // U+2500..U+259F are E2 94 80 .. E2 96 9F in UTF-8.
  for (std::size_t i = 0; i + 1 < utf8.size(); ++i)
    if (static_cast<unsigned char>(utf8[i]) == 0xE2) {
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      if (next >= 0x94 && next <= 0x96) return true;
    }
  return false;
}

// A justified line's gaps differ by one column at most; wider differences
// line up columns of a list, which stay as they are.
bool EvenGaps(std::string_view text) {
  std::size_t narrowest = text.size(), widest = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != ' ') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && text[i] == ' ') ++i;
    narrowest = std::min(narrowest, i - start);
    widest = std::max(widest, i - start);
  }
  return widest <= narrowest + 1;
}

}  // namespace

std::string JustifyLine(const std::vector<std::string>& words, std::size_t indent, std::size_t width) {
  std::string text(indent, ' ');
  if (words.empty()) return text;
  const std::size_t gaps = words.size() - 1;
  std::size_t used = indent + gaps;
  for (const std::string& word : words) used += platform::CountCodePoints(word);
  const std::size_t spare = width > used ? width - used : 0;
  if (gaps == 0) return text + words.front();

  // Every gap takes the same share; the rest, one column each, goes to the
  // gaps at or after the points (j + 1/2) * width / rest along the line.
  std::vector<std::size_t> widths(gaps, 1 + spare / gaps);
  const std::size_t rest = spare % gaps;
  std::vector<std::size_t> columns(gaps);
  for (std::size_t g = 0, column = indent; g < gaps; ++g) {
    column += platform::CountCodePoints(words[g]);
    columns[g] = column;
    column += widths[g];
  }
  std::vector<bool> widened(gaps, false);
  for (std::size_t j = 0; j < rest; ++j) {
    const double target = (static_cast<double>(j) + 0.5) * static_cast<double>(width) / static_cast<double>(rest);
    std::size_t pick = gaps;
    for (std::size_t g = 0; g < gaps && pick == gaps; ++g)
      if (!widened[g] && static_cast<double>(columns[g]) >= target) pick = g;
    for (std::size_t g = gaps; g-- > 0 && pick == gaps;)
      if (!widened[g]) pick = g;
    widened[pick] = true;
    ++widths[pick];
  }
  for (std::size_t w = 0; w < words.size(); ++w) {
    if (w > 0) text.append(widths[w - 1], ' ');
    text += words[w];
  }
  return text;
}

int Justify(std::size_t width, std::istream& in, std::ostream& out) {
  std::vector<std::string> words;
  bool first = true;
  auto flush = [&] {
    if (words.empty()) return;
    if (!first) out << '\n';
    JustifyParagraph(words, width, out);
    words.clear();
    first = false;
  };
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream line_words(line);
    std::string word;
    bool any = false;
    while (line_words >> word) words.push_back(word), any = true;
    if (!any) flush();
  }
  flush();
  return 0;
}

int Rejustify(std::size_t width, const std::vector<std::string>& paths) {
  int status = 0;
  for (const std::string& path : paths) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::cerr << "rix4-artc: cannot read " << path << '\n';
      status = 1;
      continue;
    }
    std::string result;
    bool changed = false;
    for (std::string line; std::getline(in, line);) {
      // Text lines in the body font; a byline or another font is set by hand.
      const std::size_t bar = line.find('|');
      const std::string_view style = std::string_view(line).substr(0, bar == std::string::npos ? 0 : bar);
      if (bar != std::string::npos && line.front() != '#' && line.front() != '@' &&
          style.find("byline") == std::string_view::npos && style.find("font=") == std::string_view::npos) {
        const std::string text = line.substr(bar + 1);
        const std::size_t indent = text.find_first_not_of(' ');
        if (indent != std::string::npos && platform::CountCodePoints(text) == width && !HasBoxDrawing(text) &&
            text.find("  ", indent) != std::string::npos && EvenGaps(std::string_view(text).substr(indent))) {
          std::istringstream split(text);
          std::vector<std::string> words;
          for (std::string word; split >> word;) words.push_back(word);
          const std::string set = line.substr(0, bar + 1) + JustifyLine(words, indent, width);
          changed = changed || set != line;
          line = set;
        }
      }
      result += line + '\n';
    }
    if (!changed) continue;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!(out << result)) {
      std::cerr << "rix4-artc: cannot write " << path << '\n';
      status = 1;
    }
  }
  return status;
}
