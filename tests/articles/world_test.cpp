// The articles and the world sheet beside them (articles/texts/WORLD.md) agree:
// every group, production, person and BBS that a results table, the chart,
// the greetings box or a BBS list shows is a name the sheet knows, in the
// Hungarian texts and in the English ones of texts/en alike.
//
// A writer marks such a table in the article source with a comment line
//   # names: 2 3
// before its first data row: from there to the end of the table, cells 2 and 3
// of each row (counted from 1, between the box-drawing bars) hold names. A cell
// may hold several: quoted titles, "handle / group", "group: "title"", or names
// parted by two or more spaces; a trailing "(XM)" or similar is not part of a
// name. The sheet knows every name it writes in **bold**.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kTexts = fs::path(RIX4_SOURCE_DIR) / "articles" / "texts";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Replace(std::string s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// The sources may spell ő and ű either way; the program shows them as ô and û.
std::string Normal(std::string s) {
  s = Replace(s, "ő", "ô");
  s = Replace(s, "ű", "û");
  s = Replace(s, "Ő", "Ô");
  s = Replace(s, "Ű", "Û");
  return s;
}

std::string Trim(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

std::set<std::string> KnownNames(const std::string& sheet) {
  std::set<std::string> names;
  for (std::size_t at = sheet.find("**"); at != std::string::npos;) {
    std::size_t end = sheet.find("**", at + 2);
    if (end == std::string::npos) break;
    names.insert(Normal(Trim(std::string_view(sheet).substr(at + 2, end - at - 2))));
    at = sheet.find("**", end + 2);
  }
  return names;
}

// Splits a table row at its vertical bars; element 0 is what stands before
// the first bar.
std::vector<std::string> Cells(const std::string& text) {
  static const std::vector<std::string> bars = {"│", "║", "┃"};
  std::vector<std::string> cells(1);
  for (std::size_t i = 0; i < text.size();) {
    bool bar = false;
    for (const std::string& b : bars) {
      if (text.compare(i, b.size(), b) == 0) {
        cells.emplace_back();
        i += b.size();
        bar = true;
        break;
      }
    }
    if (!bar) cells.back() += text[i++];
  }
  return cells;
}

std::vector<std::string> NamesInCell(std::string cell) {
  std::vector<std::string> names;
  for (std::size_t open = cell.find('"'); open != std::string::npos; open = cell.find('"')) {
    std::size_t close = cell.find('"', open + 1);
    if (close == std::string::npos) break;
    names.push_back(Trim(cell.substr(open + 1, close - open - 1)));
    cell.replace(open, close - open + 1, "  ");
  }
  for (std::size_t open = cell.find('('); open != std::string::npos; open = cell.find('(')) {
    std::size_t close = cell.find(')', open);
    cell.replace(open, close == std::string::npos ? std::string::npos : close - open + 1, "  ");
  }
  std::string part;
  auto flush = [&] {
    std::string name = Trim(part);
    if (!name.empty()) names.push_back(name);
    part.clear();
  };
  for (std::size_t i = 0; i < cell.size(); ++i) {
    bool wideGap = cell[i] == ' ' && i + 1 < cell.size() && cell[i + 1] == ' ';
    if (cell[i] == '/' || cell[i] == ':' || wideGap) flush();
    else part += cell[i];
  }
  flush();
  return names;
}

struct Found {
  std::string where;  // file:line
  std::string name;
};

struct Scan {
  std::vector<Found> names;
  int markedTables = 0;
};

// Reads one article source: the names in the cells its "# names:" comments mark.
Scan ScanSource(const std::string& fileName, const std::string& source) {
  Scan scan;
  std::vector<int> columns;
  int lineNo = 0;
  for (const std::string& line : Lines(source)) {
    ++lineNo;
    if (line.rfind("# names:", 0) == 0) {
      columns.clear();
      std::istringstream in(line.substr(8));
      for (int c; in >> c;) columns.push_back(c);
      ++scan.markedTables;
      continue;
    }
    if (!line.empty() && line[0] == '#') continue;
    std::size_t bar = line.find('|');
    std::string text = bar == std::string::npos ? "" : line.substr(bar + 1);
    std::vector<std::string> cells = Cells(text);
    if (cells.size() < 2) {
      // A rule inside the table keeps the marking; its bottom edge or any
      // other line ends it.
      bool innerRule = text.find("─") != std::string::npos || text.find("═") != std::string::npos;
      bool bottom = text.find("└") != std::string::npos || text.find("╚") != std::string::npos;
      if (!innerRule || bottom) columns.clear();
      continue;
    }
    for (int c : columns) {
      if (c < 1 || c >= static_cast<int>(cells.size())) continue;
      for (std::string& name : NamesInCell(cells[static_cast<std::size_t>(c)]))
        scan.names.push_back({fileName + ":" + std::to_string(lineNo), Normal(name)});
    }
  }
  return scan;
}

// The Hungarian sources, then the English ones of texts/en.
std::vector<fs::path> ArticleSources() {
  std::vector<fs::path> files;
  for (const fs::path& folder : {kTexts, kTexts / "en"}) {
    std::vector<fs::path> in_folder;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".txt") in_folder.push_back(entry.path());
    std::sort(in_folder.begin(), in_folder.end());
    files.insert(files.end(), in_folder.begin(), in_folder.end());
  }
  return files;
}

std::vector<std::string> NamesOf(const Scan& scan) {
  std::vector<std::string> names;
  for (const Found& found : scan.names) names.push_back(found.name);
  return names;
}

TEST(WorldCheck, ReadsEveryKindOfCell) {
  const std::string source =
      "@page\n"
      "| ┌────────┬──────────────────────────┐\n"
      "| │ Compo  │ Winner                   │\n"
      "# names: 2 3\n"
      "| │ demo   │ Nullpont: \"Hidegindítás\" │\n"
      "| ║ 3.     ║ Fülkeablak (XM)          ║ Kiscica / RIX ║\n"
      "| │ Szélmalom    Tintahal   Cache Crew │\n"
      "| └────────┴──────────────────────────┘\n"
      "| │ after  │ the table ended          │\n";
  Scan scan = ScanSource("x.txt", source);
  std::vector<std::string> names;
  for (const Found& f : scan.names) names.push_back(f.name);
  // The greetings-style row has one cell, so only its cell 1 would be read.
  EXPECT_EQ(names, (std::vector<std::string>{"Hidegindítás", "Nullpont", "Fülkeablak", "Kiscica", "RIX"}));
  EXPECT_EQ(scan.names[0].where, "x.txt:5");
  EXPECT_EQ(scan.markedTables, 1);

  Scan greetings = ScanSource("g.txt", "# names: 1\n| │ Szélmalom    Tintahal   Cache Crew │\n");
  ASSERT_EQ(greetings.names.size(), 3u);
  EXPECT_EQ(greetings.names[2].name, "Cache Crew");
}

TEST(WorldCheck, SheetKnowsBoldNamesInEitherSpelling) {
  std::set<std::string> known = KnownNames("- **Fűzfa Crew** (Budapest): **Bagoly**, not Hajnali Bit.\n");
  EXPECT_EQ(known, (std::set<std::string>{"Fûzfa Crew", "Bagoly"}));
  EXPECT_TRUE(known.count(Normal("Fűzfa Crew")));
  EXPECT_TRUE(known.count(Normal("Fûzfa Crew")));
}

// The tables the sheet must cover, by article: a marker lost in an edit
// would silently leave a table unchecked.
TEST(World, MarkedTablesAreWhereTheResultsAre) {
  const std::map<std::string, int> expected = {
      {"03-greetings.txt", 1},      // the greetings box
      {"06-rix-rendelese.txt", 1},  // the BBS list
      {"25-scenest-96.txt", 4},     // demo, intro, graphics and music results
      {"26-cache-96.txt", 1},      {"27-exe-95.txt", 1}, {"39-toplista.txt", 1},  // the chart
  };
  for (const auto& [file, tables] : expected) {
    Scan scan = ScanSource(file, ReadAll(kTexts / file));
    EXPECT_EQ(scan.markedTables, tables) << file;
    EXPECT_GE(scan.names.size(), static_cast<std::size_t>(2 * tables)) << file << " marks cells that hold no names";
  }
}

// An English table holds the names of its Hungarian one, in the same cells
// and the same order: names are never translated.
TEST(World, EnglishTablesHoldTheSameNames) {
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(kTexts / "en")) {
    if (entry.path().extension() != ".txt") continue;
    const std::string file = entry.path().filename().string();
    const Scan hungarian = ScanSource(file, ReadAll(kTexts / file));
    const Scan english = ScanSource("en/" + file, ReadAll(entry.path()));
    EXPECT_EQ(english.markedTables, hungarian.markedTables) << "en/" << file;
    EXPECT_EQ(NamesOf(english), NamesOf(hungarian)) << "en/" << file;
    compared += english.markedTables;
  }
  EXPECT_GT(compared, 0);
}

TEST(World, EveryNameInTheTablesIsOnTheSheet) {
  const std::set<std::string> known = KnownNames(ReadAll(kTexts / "WORLD.md"));
  ASSERT_FALSE(known.empty()) << "the world sheet holds no bold names";
  int checked = 0;
  for (const fs::path& file : ArticleSources()) {
    for (const Found& found : ScanSource(file.filename().string(), ReadAll(file)).names) {
      ++checked;
      EXPECT_TRUE(known.count(found.name)) << found.where << ": \"" << found.name << "\" is not on the world sheet";
    }
  }
  EXPECT_GT(checked, 100);
}

}  // namespace
