// rix4-artc: the article compiler.
//
//   rix4-artc -o article_texts.cpp NN-name.txt... --english article_texts_en.cpp NN-name.txt...
//                                                    check the Hungarian and the English
//                                                    article sources and write each
//                                                    catalogue as C++ data, a file each
//   rix4-artc --stats NN-name.txt...                 number, title and lines per page
//   rix4-artc --justify [width] < paragraph          justify a paragraph to width (77)
//   rix4-artc --rejustify NN-name.txt...             spread the spaces of full lines evenly
//   rix4-artc --grid                                 the y of each row of the body grid
//
// The source format is described in articles/texts/FORMAT.md. Every problem is
// reported as "file:line: message" so that an editor can jump to it; nothing is
// written unless every file is sound.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "screen/body_grid.h"
#include "tools/artc/justify.h"

namespace {

constexpr int kEntries = 41;
constexpr int kMaxLinesPerPage = 24;
constexpr int kMaxLineLength = 78;
constexpr int kBodyTop = 81;
constexpr int kBodyBottom = 391;
constexpr int kDefaultIndicatorX = 307;
constexpr int kDefaultJustifyWidth = 77;
constexpr std::size_t kMaxReportedErrors = 50;

struct Line {
  int x = 10;
  int y = 0;
  int color = 15;
  int font = 0;
  int size = 1;
  std::string text;  // CP437
};

struct Page {
  int indicator_x = kDefaultIndicatorX;
  std::vector<Line> lines;
};

struct Source {
  std::string path;
  int entry = 0;
  std::string title;       // CP437
  std::string title_utf8;  // as written, for messages and --stats
  std::optional<int> title_x;
  std::vector<Page> pages;
};

class Reporter {
 public:
  void Error(const std::string& path, int line, const std::string& message) {
    ++count_;
    if (count_ <= kMaxReportedErrors) std::cerr << path << ':' << line << ": " << message << '\n';
    else if (count_ == kMaxReportedErrors + 1) std::cerr << "rix4-artc: too many errors, the rest are not shown\n";
  }
  void General(const std::string& message) {
    ++count_;
    std::cerr << "rix4-artc: " << message << '\n';
  }
  bool Failed() const { return count_ > 0; }

 private:
  std::size_t count_ = 0;
};

std::optional<int> ParseInt(std::string_view s) {
  int value = 0;
  if (s.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> SplitWords(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

std::string CodePointName(char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

// UTF-8 source text to CP437; on failure the message says which character
// and at which column (1-based, counted in characters).
std::optional<std::string> ToCp437(std::string_view utf8, std::string& message) {
  std::string out;
  std::size_t i = 0;
  int column = 1;
  while (i < utf8.size()) {
    std::size_t start = i;
    auto c = platform::DecodeUtf8(utf8, i);
    if (!c) {
      message = "malformed UTF-8 at column " + std::to_string(column) + " (the file must be saved as UTF-8)";
      return std::nullopt;
    }
    auto code = platform::UnicodeToCp437(*c);
    if (!code) {
      if (*c == '\t') message = "a tab at column " + std::to_string(column) + "; use spaces";
      else if (*c < 0x20 || *c == 0x7F)
        message = "control character " + CodePointName(*c) + " at column " + std::to_string(column);
      else
        message = "'" + std::string(utf8.substr(start, i - start)) + "' (" + CodePointName(*c) + ") at column " +
                  std::to_string(column) +
                  " is not in CP437; write it another way (only \u0151 and \u0171 are replaced)";
      return std::nullopt;
    }
    out.push_back(static_cast<char>(*code));
    ++column;
  }
  return out;
}

// "NN-name.txt" gives the entry number NN.
std::optional<int> EntryFromFileName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  std::size_t digits = 0;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
  if (digits == 0 || digits > 3) return std::nullopt;
  return ParseInt(std::string_view(name).substr(0, digits));
}

class Parser {
 public:
  Parser(Source& source, Reporter& reporter) : src_(source), reporter_(reporter) {}

  void Parse(const std::string& contents) {
    std::size_t pos = 0;
    int number = 0;
    while (pos < contents.size()) {
      std::size_t end = contents.find('\n', pos);
      if (end == std::string::npos) end = contents.size();
      std::string_view line(contents.data() + pos, end - pos);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ParseLine(++number, line);
      pos = end + 1;
    }
    if (!sawTitle_) Error(1, "missing @title |...|: every article needs a title");
    if (!src_.title_x) Error(1, "missing @titlex N: every article needs the x of its title");
    if (src_.pages.empty()) Error(std::max(number, 1), "no @page: an article needs at least one page");
  }

 private:
  void Error(int line, const std::string& message) { reporter_.Error(src_.path, line, message); }

  void ParseLine(int number, std::string_view line) {
    if (!line.empty() && line.front() == '#') return;
    if (!line.empty() && line.front() == '@') return ParseDirective(number, line);
    if (src_.pages.empty()) {
      if (!TrimSpaces(line).empty()) Error(number, "text before the first @page");
      return;
    }
    if (TrimSpaces(line).empty()) return (void)TakeRow(number);

    std::size_t bar = line.find('|');
    if (bar == std::string_view::npos) {
      Error(number, "a text line needs '|' before its text (style words go in front of the '|')");
      return;
    }
    Line out;
    std::optional<int> explicit_y;
    bool ok = ParseStyle(number, line.substr(0, bar), out, explicit_y);
    std::string_view text = line.substr(bar + 1);
    if (text.empty() && bar == 0) return (void)TakeRow(number);  // a lone '|' keeps its row empty

    std::string message;
    auto cp437 = ToCp437(text, message);
    if (!cp437) {
      Error(number, message);
      ok = false;
    } else if (cp437->size() > static_cast<std::size_t>(kMaxLineLength)) {
      Error(number, "the line is " + std::to_string(cp437->size()) + " characters long; at most " +
                        std::to_string(kMaxLineLength) + " fit");
      ok = false;
    }

    Page& page = src_.pages.back();
    if (explicit_y) {
      out.y = *explicit_y;
    } else {
      if (!TakeRow(number)) return;
      out.y = BodyRowY(row_);
    }
    if (static_cast<int>(page.lines.size()) == kMaxLinesPerPage) {
      Error(number,
            "more than " + std::to_string(kMaxLinesPerPage) + " lines on page " + std::to_string(src_.pages.size()));
      return;
    }
    if (!ok) return;
    out.text = std::move(*cp437);
    page.lines.push_back(std::move(out));
  }

  // Moves to the next grid row; false (with a message) past the last row.
  bool TakeRow(int number) {
    ++row_;
    if (row_ == kBodyRows + 1)
      Error(number, "row " + std::to_string(row_) + " is past the bottom of page " + std::to_string(src_.pages.size()) +
                        " (a page has " + std::to_string(kBodyRows) + " rows; start a new @page)");
    return row_ <= kBodyRows;
  }

  bool ParseStyle(int number, std::string_view words, Line& out, std::optional<int>& explicit_y) {
    bool ok = true;
    std::optional<int> color, x, font;
    for (std::string_view word : SplitWords(words)) {
      if (word == "byline") {
        out.font = 7;
        out.color = 14;
        continue;
      }
      std::size_t eq = word.find('=');
      std::string_view key = word.substr(0, eq);
      std::optional<int> value = eq == std::string_view::npos ? std::nullopt : ParseInt(word.substr(eq + 1));
      auto bad = [&](const std::string& range) {
        Error(number, "bad value in '" + std::string(word) + "': " + std::string(key) + " must be " + range);
        ok = false;
      };
      if (key == "color") {
        if (value && *value >= 0 && *value <= 15) color = value;
        else bad("a colour 0..15");
      } else if (key == "x") {
        if (value && *value >= 0 && *value <= 639) x = value;
        else bad("a pixel column 0..639");
      } else if (key == "font") {
        if (value && (*value == 0 || *value == 1 || *value == 2 || *value == 7)) font = value;
        else bad("0, 1, 2 or 7");
      } else if (key == "y") {
        if (value && *value >= kBodyTop && *value <= kBodyBottom) explicit_y = value;
        else if (value) {
          Error(number, "y=" + std::to_string(*value) + " is off the body; y must be " + std::to_string(kBodyTop) +
                            ".." + std::to_string(kBodyBottom));
          ok = false;
        } else {
          bad("a number " + std::to_string(kBodyTop) + ".." + std::to_string(kBodyBottom));
        }
      } else {
        Error(number, "unknown style word '" + std::string(word) + "' (known: byline, color=N, x=N, font=N, y=N)");
        ok = false;
      }
    }
    // Explicit values win over what byline implies, whatever their order.
    if (color) out.color = *color;
    if (x) out.x = *x;
    if (font) out.font = *font;
    return ok;
  }

  void ParseDirective(int number, std::string_view line) {
    std::size_t name_end = line.find_first_of(" \t");
    std::string_view name = line.substr(0, name_end);
    std::string_view rest = name_end == std::string_view::npos ? std::string_view{} : line.substr(name_end);
    if (name == "@title") {
      rest = TrimSpaces(rest);
      if (sawTitle_) return Error(number, "a second @title");
      sawTitle_ = true;
      if (rest.size() < 2 || rest.front() != '|' || rest.back() != '|')
        return Error(number, "write the title between two bars: @title |Title|");
      rest = rest.substr(1, rest.size() - 2);
      std::string message;
      auto cp437 = ToCp437(rest, message);
      if (!cp437) return Error(number, "in the title: " + message);
      if (cp437->empty()) return Error(number, "the title is empty");
      src_.title = std::move(*cp437);
      src_.title_utf8 = std::string(rest);
    } else if (name == "@titlex") {
      if (src_.title_x) return Error(number, "a second @titlex");
      auto value = ParseInt(TrimSpaces(rest));
      if (!value || *value < 0 || *value > 639) return Error(number, "@titlex needs a pixel column 0..639");
      src_.title_x = value;
    } else if (name == "@page") {
      Page page;
      for (std::string_view word : SplitWords(rest)) {
        if (word.starts_with("indicator=")) {
          auto value = ParseInt(word.substr(10));
          if (value && *value >= 0 && *value <= 639) page.indicator_x = *value;
          else Error(number, "bad value in '" + std::string(word) + "': indicator must be a pixel column 0..639");
        } else {
          Error(number, "unknown page setting '" + std::string(word) + "' (known: indicator=N)");
        }
      }
      src_.pages.push_back(std::move(page));
      row_ = 0;
    } else {
      Error(number, "unknown directive '" + std::string(name) + "' (known: @title, @titlex, @page)");
    }
  }

  Source& src_;
  Reporter& reporter_;
  int row_ = 0;
  bool sawTitle_ = false;
};

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return std::move(out).str();
}

std::vector<Source> LoadSources(const std::vector<std::string>& paths, Reporter& reporter) {
  std::vector<Source> sources;
  for (const std::string& path : paths) {
    auto contents = ReadFile(path);
    if (!contents) {
      reporter.General("cannot read " + path);
      continue;
    }
    Source source;
    source.path = path;
    auto entry = EntryFromFileName(path);
    if (!entry) reporter.Error(path, 1, "the file name must start with its entry number: NN-name.txt");
    else if (*entry < 1 || *entry > kEntries)
      reporter.Error(path, 1, "entry number " + std::to_string(*entry) + " is outside 1.." + std::to_string(kEntries));
    else source.entry = *entry;
    Parser(source, reporter).Parse(*contents);
    sources.push_back(std::move(source));
  }
  return sources;
}

// A C++ string literal for CP437 bytes: printable ASCII as is, everything else
// as a three-digit octal escape, which cannot run into a following digit.
std::string Literal(std::string_view bytes) {
  std::string out = "\"";
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += ch;
    } else if (b == '?') {
      out += "\\?";  // no "??x" ever reads as a trigraph
    } else if (b >= 0x20 && b < 0x7F) {
      out += ch;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", b);
      out += escape;
    }
  }
  out += "\"sv";
  return out;
}

// One language's catalogue: its sources by entry, and the prefix of the
// names its data takes in the generated file.
struct CatalogueSet {
  std::string array_name;  // ArticleCatalogue, EnglishArticleCatalogue
  std::string prefix;      // "", "En"
  std::vector<const Source*> by_entry;
};

void GenerateArticles(std::ostringstream& out, const CatalogueSet& set) {
  for (const Source* src : set.by_entry) {
    const std::string pages = "k" + set.prefix + "Pages" + std::to_string(src->entry);
    const std::string lines = "k" + set.prefix + "Lines" + std::to_string(src->entry) + '_';
    out << "\n// " << (set.prefix.empty() ? "" : set.prefix + " ") << src->entry << ": "
        << std::filesystem::path(src->path).filename().string() << '\n';
    for (std::size_t p = 0; p < src->pages.size(); ++p) {
      const Page& page = src->pages[p];
      if (page.lines.empty()) continue;
      out << "constexpr ArticleLine " << lines << p + 1 << "[] = {\n";
      for (const Line& line : page.lines)
        out << "    {" << line.x << ", " << line.y << ", " << line.color << ", " << line.font << ", " << line.size
            << ", " << Literal(line.text) << "},\n";
      out << "};\n";
    }
    out << "constexpr ArticlePage " << pages << "[] = {\n";
    for (std::size_t p = 0; p < src->pages.size(); ++p) {
      const Page& page = src->pages[p];
      out << "    {" << page.indicator_x << ", ";
      if (page.lines.empty()) out << "{}";
      else out << lines << p + 1;
      out << "},\n";
    }
    out << "};\n";
  }
}

// One catalogue to a file of its own, so that a program of one language
// (the web edition's) links only its own words.
std::string GenerateCatalogue(const CatalogueSet& set) {
  std::ostringstream out;
  out << "// Generated by rix4-artc from the article texts; edit those, not this file.\n"
         "#include <array>\n#include <string_view>\n\n#include \"articles/article.h\"\n\n"
         "using namespace std::string_view_literals;\n\nnamespace {\n";
  GenerateArticles(out, set);
  out << "\n}  // namespace\n";
  out << "\nconstinit const Catalogue " << set.array_name << " = {{\n";
  for (const Source* src : set.by_entry)
    out << "    {" << Literal(src->title) << ", " << *src->title_x << ", k" << set.prefix << "Pages" << src->entry
        << "},\n";
  out << "}};\n";
  return std::move(out).str();
}

// Writes through a temporary file so that a failed run never leaves half a file.
bool WriteIfChanged(const std::string& path, const std::string& contents) {
  if (auto old = ReadFile(path); old && *old == contents) return true;
  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out || !(out << contents) || !(out.flush())) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

// The sources of one language by entry: each entry once, none missing.
std::vector<const Source*> ByEntry(const std::vector<Source>& sources, std::string_view language, Reporter& reporter) {
  std::vector<const Source*> by_entry(kEntries, nullptr);
  for (const Source& src : sources) {
    if (src.entry == 0) continue;
    const Source*& slot = by_entry[static_cast<std::size_t>(src.entry - 1)];
    if (slot) reporter.Error(src.path, 1, "entry " + std::to_string(src.entry) + " is already given by " + slot->path);
    else slot = &src;
  }
  for (int entry = 1; entry <= kEntries; ++entry)
    if (!by_entry[static_cast<std::size_t>(entry - 1)]) {
      char name[8];
      std::snprintf(name, sizeof name, "%02d", entry);
      reporter.General(std::string(language) + " entry " + std::to_string(entry) + " is missing: no " + name +
                       "-*.txt among its sources");
    }
  return by_entry;
}

int Compile(const std::string& hungarian_output, const std::vector<std::string>& hungarian_paths,
            const std::string& english_output, const std::vector<std::string>& english_paths) {
  Reporter reporter;
  const std::vector<Source> hungarian = LoadSources(hungarian_paths, reporter);
  const std::vector<Source> english = LoadSources(english_paths, reporter);
  const CatalogueSet sets[] = {
      {"ArticleCatalogue", "", ByEntry(hungarian, "Hungarian", reporter)},
      {"EnglishArticleCatalogue", "En", ByEntry(english, "English", reporter)},
  };
  if (reporter.Failed()) return 1;
  const std::string* outputs[] = {&hungarian_output, &english_output};
  for (int i = 0; i < 2; ++i)
    if (!WriteIfChanged(*outputs[i], GenerateCatalogue(sets[i]))) {
      std::cerr << "rix4-artc: cannot write " << *outputs[i] << '\n';
      return 1;
    }
  return 0;
}

int Stats(const std::vector<std::string>& paths) {
  Reporter reporter;
  std::vector<Source> sources = LoadSources(paths, reporter);
  for (const Source& src : sources) {
    int total = 0;
    std::string counts;
    for (const Page& page : src.pages) {
      total += static_cast<int>(page.lines.size());
      counts += (counts.empty() ? "" : ", ") + std::to_string(page.lines.size());
    }
    std::cout << src.entry << " |" << src.title_utf8 << "| " << src.pages.size()
              << (src.pages.size() == 1 ? " page, " : " pages, ") << total << (total == 1 ? " line: " : " lines: ")
              << counts << '\n';
  }
  return reporter.Failed() ? 1 : 0;
}

int Usage() {
  std::cerr << "usage: rix4-artc -o hu.cpp NN-name.txt... --english en.cpp NN-name.txt...\n"
               "                                                   compile the 41 Hungarian and 41 English sources\n"
               "       rix4-artc --stats NN-name.txt...            lines on each page of each article\n"
               "       rix4-artc --justify [width] < text          justify paragraphs (width 77)\n"
               "       rix4-artc --rejustify NN-name.txt...        spread the spaces of every full line evenly\n"
               "       rix4-artc --grid                            the y of each row of the body grid\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  if (args[0] == "--justify") {
    if (args.size() > 2) return Usage();
    std::size_t width = kDefaultJustifyWidth;
    if (args.size() == 2) {
      auto value = ParseInt(args[1]);
      if (!value || *value < 10 || *value > 255) {
        std::cerr << "rix4-artc: the width must be a number 10..255, not '" << args[1] << "'\n";
        return 2;
      }
      width = static_cast<std::size_t>(*value);
    }
    return Justify(width, std::cin, std::cout);
  }
  if (args[0] == "--rejustify") {
    if (args.size() < 2) return Usage();
    return Rejustify(kDefaultJustifyWidth, {args.begin() + 1, args.end()});
  }
  if (args[0] == "--grid") {
    if (args.size() > 1) return Usage();
    for (int row = 1; row <= kBodyRows; ++row) std::cout << BodyRowY(row) << (row < kBodyRows ? ' ' : '\n');
    return 0;
  }
  if (args[0] == "--stats") {
    if (args.size() < 2) return Usage();
    return Stats({args.begin() + 1, args.end()});
  }
  if (args[0] == "-o") {
    const auto english = std::find(args.begin(), args.end(), "--english");
    if (args.size() < 2 || english == args.end() || english < args.begin() + 2 || english + 1 == args.end())
      return Usage();
    return Compile(args[1], {args.begin() + 2, english}, english[1], {english + 2, args.end()});
  }
  return Usage();
}
