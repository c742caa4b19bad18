// rix4-artc --justify: a writer's aid that fills and justifies paragraphs
// to a width of columns, as the article texts are set.

#include "tools/artc/justify.h"

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace {

// Greedy fill, then the spare columns of every full line go into its gaps,
// one each from the left until none is left; the last line stays ragged.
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
    const auto& line = lines[k];
    std::size_t used = k == 0 ? 2 : 0;
    for (const std::string& word : line) used += platform::CountCodePoints(word);
    std::size_t gaps = line.size() - 1;
    bool last = k + 1 == lines.size();
    std::size_t spare = width > used + gaps ? width - used - gaps : 0;
    std::string text = k == 0 ? "  " : "";
    for (std::size_t w = 0; w < line.size(); ++w) {
      if (w > 0) {
        std::size_t spaces = 1;
        if (!last && gaps > 0) spaces += spare / gaps + (w - 1 < spare % gaps ? 1 : 0);
        text.append(spaces, ' ');
      }
      text += line[w];
    }
    out << text << '\n';
  }
}

}  // namespace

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
