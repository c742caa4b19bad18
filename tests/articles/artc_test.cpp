// The article compiler as writers and the build meet it: its messages and
// exit codes for broken sources, the catalogue source it writes, and the
// --justify and --stats helpers.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace {

namespace fs = std::filesystem;

const std::string kCompiler = RIX4_ARTC;

struct Outcome {
  // Real exit statuses are 0..255, so -1 cannot be mistaken for one; Artc stores it when the shell
  // did not exit normally.
  int exit_code = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened reads as an empty string, with no error. Output() therefore cannot
// tell a missing out.cpp from an empty one; HasOutput() can.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& path, const std::string& text) {
  // Binary mode matters here: the broken UTF-8 of some cases must reach the compiler byte for
  // byte. The stream closes on return, so the file is complete before the compiler starts.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A scratch directory holding a sound source for every entry; a test
// replaces or removes the files it is about.
class ArticleCompiler : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { fs::remove_all(dir_); }

  void Reset() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("rix4-artc-test-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "en");
    for (int entry = 1; entry <= 41; ++entry) {
      WriteAll(dir_ / Name(entry), "@title |T|\n@titlex 270\n@page\n|x\n");
      WriteAll(dir_ / "en" / Name(entry), "@title |E|\n@titlex 270\n@page\n|y\n");
    }
  }

  static std::string Name(int entry) {
    char name[16];
    // Two digits with a leading zero make the sorted file names follow the entry numbers: 7 gives
    // "07-a.txt", which sorts before "10-a.txt".
    std::snprintf(name, sizeof name, "%02d-a.txt", entry);
    return name;
  }

  // Runs the compiler in the scratch directory, so that messages name the
  // files as given.
  Outcome Artc(const std::string& args, const std::string& input = "") {
    // Written even when the input is empty: without the file the shell's redirect would fail and
    // the compiler would never start.
    WriteAll(dir_ / "stdin", input);
    // The redirects belong to the command after cd, so all three files land in the scratch
    // directory. The paths are quoted against spaces, while args is left bare so that the shell
    // splits it into words.
    std::string command = "cd '" + dir_.string() + "' && '" + kCompiler + "' " + args + " <stdin >stdout 2>stderr";
    int status = std::system(command.c_str());
    Outcome run;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(dir_ / "stdout");
    run.err = ReadAll(dir_ / "stderr");
    return run;
  }

  // The sources in the scratch directory ("") or in its en/ folder.
  std::string Sources(const std::string& folder = "") const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / folder))
      if (e.path().extension() == ".txt") names.push_back(folder + e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string all;
    for (const auto& n : names) all += n + " ";
    return all;
  }

  Outcome Compile() { return Artc("-o out.cpp " + Sources() + "--english out_en.cpp " + Sources("en/")); }
  std::string Output() const { return ReadAll(dir_ / "out.cpp"); }
  std::string EnglishOutput() const { return ReadAll(dir_ / "out_en.cpp"); }
  bool HasOutput() const { return fs::exists(dir_ / "out.cpp") || fs::exists(dir_ / "out_en.cpp"); }

  fs::path dir_;
};

constexpr const char* kHead = "@title |Cím|\n@titlex 270\n@page\n";

std::string Rows(int n) {
  std::string rows;
  for (int k = 1; k <= n; ++k) rows += "|row " + std::to_string(k) + "\n";
  return rows;
}

struct BrokenCase {
  const char* what;
  std::string source;   // of 05-a.txt
  std::string message;  // the whole line the writer reads, file and line included
};

TEST_F(ArticleCompiler, RefusesEveryBrokenFormWithFileAndLine) {
  const std::vector<BrokenCase> cases = {
      {"letter outside CP437", std::string(kHead) + "|ok\n|Árvíz\n",
       "05-a.txt:5: 'Á' (U+00C1) at column 1 is not in CP437"},
      {"letter outside CP437 in the title", "@title |Ők ÍRTÁK|\n@titlex 270\n@page\n",
       "05-a.txt:1: in the title: 'Í' (U+00CD) at column 4 is not in CP437"},
      {"tab", std::string(kHead) + "|a\tb\n", "05-a.txt:4: a tab at column 2; use spaces"},
      {"malformed UTF-8", std::string(kHead) + "|ab\xC3(\n", "05-a.txt:4: malformed UTF-8 at column 3"},
      {"cut-off UTF-8 at the end of the line", std::string(kHead) + "|ab\xC5\n",
       "05-a.txt:4: malformed UTF-8 at column 3"},
      {"line of 79 characters", std::string(kHead) + "|" + std::string(78, 'x') + "ő\n",
       "05-a.txt:4: the line is 79 characters long; at most 78 fit"},
      {"25 rows", std::string(kHead) + Rows(24) + "\n", "05-a.txt:28: row 25 is past the bottom of page 1"},
      {"25 lines", std::string(kHead) + Rows(24) + "y=100|extra\n", "05-a.txt:28: more than 24 lines on page 1"},
      {"y above the body", std::string(kHead) + "y=80|x\n", "05-a.txt:4: y=80 is off the body; y must be 81..391"},
      {"y below the body", std::string(kHead) + "y=392|x\n", "05-a.txt:4: y=392 is off the body; y must be 81..391"},
      {"unknown style word", std::string(kHead) + "bold|x\n", "05-a.txt:4: unknown style word 'bold'"},
      {"colour out of range", std::string(kHead) + "color=16|x\n",
       "05-a.txt:4: bad value in 'color=16': color must be a colour 0..15"},
      {"font that the program lacks", std::string(kHead) + "font=3|x\n",
       "05-a.txt:4: bad value in 'font=3': font must be 0, 1, 2 or 7"},
      {"x that is no number", std::string(kHead) + "x=ten|x\n", "05-a.txt:4: bad value in 'x=ten'"},
      {"bad indicator", std::string(kHead) + "@page indicator=abc\n", "05-a.txt:4: bad value in 'indicator=abc'"},
      {"missing @title", "@titlex 270\n@page\n|x\n", "05-a.txt:1: missing @title"},
      {"missing @titlex", "@title |T|\n@page\n|x\n", "05-a.txt:1: missing @titlex"},
      {"title without bars", "@title Cím\n@titlex 270\n@page\n", "05-a.txt:1: write the title between two bars"},
      {"text before the first @page", "@title |T|\n@titlex 270\n|early\n@page\n",
       "05-a.txt:3: text before the first @page"},
      {"no page at all", "@title |T|\n@titlex 270\n", "05-a.txt:2: no @page"},
      {"text line without a bar", std::string(kHead) + "just words\n", "05-a.txt:4: a text line needs '|'"},
      {"unknown directive", std::string(kHead) + "@pgae\n", "05-a.txt:4: unknown directive '@pgae'"},
  };
  // The English sources are held to the same rules as the Hungarian ones.
  for (const std::string folder : {"", "en/"}) {
    for (const BrokenCase& c : cases) {
      SCOPED_TRACE(folder + c.what);
      Reset();
      WriteAll(dir_ / folder / "05-a.txt", c.source);
      Outcome run = Compile();
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.err.rfind(folder + c.message, 0), 0u) << "stderr: " << run.err;
      EXPECT_FALSE(HasOutput()) << "a catalogue was written from broken sources";
    }
  }
}

TEST_F(ArticleCompiler, AcceptsTheLimitsThemselves) {
  // Each limit is met exactly: 23 rows and one more make 24 lines, 77 x's and an ű make 78
  // characters, and the second page uses y 81 and 391, the two ends of the allowed range.
  WriteAll(dir_ / "05-a.txt", std::string(kHead) + Rows(23) + "|" + std::string(77, 'x') + "ű\n" +
                                  "@page\ny=81|top\ny=391 byline|bottom\n");
  Outcome run = Compile();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The fields are x, y, colour, font and size, then the text. Row 24 has y 385, and ű comes out
  // as the single byte 226 octal.
  EXPECT_NE(Output().find("{10, 385, 15, 0, 1, \"" + std::string(77, 'x') + "\\226\"sv}"), std::string::npos);
  EXPECT_NE(Output().find("{10, 81, 15, 0, 1, \"top\"sv}"), std::string::npos);
  // The word byline alone changes colour 15 to 14 and font 0 to 7.
  EXPECT_NE(Output().find("{10, 391, 14, 7, 1, \"bottom\"sv}"), std::string::npos);
}

TEST_F(ArticleCompiler, EntryNumbersMustBeOneToFortyOneEachOnce) {
  struct Case {
    const char* what;
    const char* extra_file;  // added to the 41 sound sources, or removed when missing
    bool remove;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"number 0", "00-zero.txt", false, "00-zero.txt:1: entry number 0 is outside 1..41"},
      {"number 42", "42-extra.txt", false, "42-extra.txt:1: entry number 42 is outside 1..41"},
      {"no number", "intro.txt", false, "intro.txt:1: the file name must start with its entry number: NN-name.txt"},
      {"duplicate", "07-again.txt", false, "07-again.txt:1: entry 7 is already given by 07-a.txt"},
      {"missing", "07-a.txt", true, "rix4-artc: Hungarian entry 7 is missing: no 07-*.txt among its sources"},
      {"missing in English", "en/07-a.txt", true,
       "rix4-artc: English entry 7 is missing: no 07-*.txt among its sources"},
      {"duplicate in English", "en/07-again.txt", false, "en/07-again.txt:1: entry 7 is already given by en/07-a.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    if (c.remove) fs::remove(dir_ / c.extra_file);
    else WriteAll(dir_ / c.extra_file, "@title |T|\n@titlex 270\n@page\n");
    Outcome run = Compile();
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, std::string(c.message) + "\n");
    EXPECT_FALSE(HasOutput());
  }
}

TEST_F(ArticleCompiler, ReportsEveryBrokenLineNotOnlyTheFirst) {
  WriteAll(dir_ / "05-a.txt", std::string(kHead) + "color=99|a\n|ok\nfont=9|b\n");
  WriteAll(dir_ / "09-a.txt", std::string(kHead) + "|Ű is fine, Ŕ is not\n");
  Outcome run = Compile();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("05-a.txt:4: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("05-a.txt:6: "), std::string::npos) << run.err;
  // Ű passes and Ŕ does not; Ŕ is the 12th character of the text, counted after the bar.
  EXPECT_NE(run.err.find("09-a.txt:4: 'Ŕ' (U+0154) at column 12"), std::string::npos) << run.err;
}

// The catalogue source carries the text as CP437 bytes in octal, the
// double-acute letters as their circumflex stand-ins, rows at their grid y.
TEST_F(ArticleCompiler, WritesTheCatalogueAsConstantData) {
  WriteAll(dir_ / "05-a.txt",
           "# a comment takes no row\n@title | Hős |\n@titlex 253\n@page\n"
           "|ő ű Ő Ű ô\n"
           "\n|\n#\n|\n|\n|\n|\n|\n|\n"  // rows 2..9 stay empty; the comment is no row
           "color=7 x=0|\"quoted\" back\\slash ?\?=\n"
           "@page indicator=305\n"
           "byline color=4|   Mr. WemB\n");
  Outcome run = Compile();
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string out = Output();
  EXPECT_NE(out.find("{\" H\\223s \"sv, 253, kPages5}"), std::string::npos);
  EXPECT_NE(out.find("{10, 87, 15, 0, 1, \"\\223 \\226 \\231 \\232 \\223\"sv}"), std::string::npos);
  EXPECT_NE(out.find("{0, 203, 7, 0, 1, \"\\\"quoted\\\" back\\\\slash \\?\\?=\"sv}"), std::string::npos);
  EXPECT_NE(out.find("{305, kLines5_2}"), std::string::npos);
  EXPECT_NE(out.find("{10, 87, 4, 7, 1, \"   Mr. WemB\"sv}"), std::string::npos);
  EXPECT_NE(out.find("constinit const Catalogue ArticleCatalogue"), std::string::npos);
  // The English catalogue in a file of its own, from its own sources, so
  // that a program of one language holds one language's words.
  const std::string english = EnglishOutput();
  EXPECT_NE(english.find("constinit const Catalogue EnglishArticleCatalogue = {{\n    {\"E\"sv, 270, kEnPages1},"),
            std::string::npos);
  EXPECT_NE(english.find("constexpr ArticleLine kEnLines5_1[] = {\n    {10, 87, 15, 0, 1, \"y\"sv},"),
            std::string::npos);
  EXPECT_EQ(out.find("English"), std::string::npos);
  EXPECT_EQ(english.find("kLines"), std::string::npos);
  EXPECT_EQ(out.find("std::string "), std::string::npos) << "no run-time strings";
  EXPECT_EQ(out.find("std::vector"), std::string::npos) << "no run-time containers";

  // The same sources give the same bytes, so the build does not rebuild for nothing.
  fs::remove(dir_ / "out.cpp");
  fs::remove(dir_ / "out_en.cpp");
  ASSERT_EQ(Compile().exit_code, 0);
  EXPECT_EQ(Output(), out);
  EXPECT_EQ(EnglishOutput(), english);
}

// The grid the site check reads: rows 9 and 10 are 12 pixels apart, all others 13.
TEST_F(ArticleCompiler, PrintsTheBodyGrid) {
  const Outcome run = Artc("--grid");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "87 100 113 126 139 152 165 178 191 203 216 229 242 255 268 281 294 307 320 333 346 359 372 385\n");
}

TEST_F(ArticleCompiler, StatsCountTheLinesOfEachPage) {
  WriteAll(dir_ / "05-a.txt",
           std::string("@title |Hogyan írj|\n@titlex 270\n@page\n|a\n\n|b\n@page\n@page\n") + "y=300 byline|c\n");
  // Two files are enough here: unlike a compile, --stats does not ask for all 41 entries. The
  // blank row between a and b is not counted as a line, and a page without text counts as 0.
  Outcome run = Artc("--stats 05-a.txt 12-a.txt");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "5 |Hogyan írj| 3 pages, 3 lines: 2, 0, 1\n"
            "12 |T| 1 page, 1 line: 1\n");

  WriteAll(dir_ / "12-a.txt", std::string(kHead) + "font=5|x\n");
  run = Artc("--stats 12-a.txt");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err.rfind("12-a.txt:4: bad value in 'font=5'", 0), 0u) << run.err;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST_F(ArticleCompiler, JustifiesAParagraphToTheWidth) {
  const std::string paragraph =
      "A lemezek minôségérôl sokat lehetne írni, de most csak annyit, hogy a\n"
      "DD lemezbôl HD-t csinálni nem mindig jó ötlet: a mágneses réteg más, és ami\n"
      "ma még olvasható, az egy hónap múlva már lehet, hogy nem. Aki mégis megpróbálja,\n"
      "az tartson biztonsági másolatot mindenrôl, amit fontosnak tart.";
  for (int width : {77, 40}) {
    SCOPED_TRACE("width " + std::to_string(width));
    Outcome run = Artc(width == 77 ? "--justify" : "--justify 40", paragraph);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> lines = SplitLines(run.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Words(run.out), Words(paragraph)) << "words lost or reordered";
    EXPECT_EQ(lines[0].substr(0, 3), "  A");
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
      SCOPED_TRACE(lines[k]);
      EXPECT_EQ(platform::CountCodePoints(lines[k]), static_cast<std::size_t>(width));
      // Gaps differ by one space at most, and the wider ones are spread
      // along the line, not piled at its left end.
      std::vector<std::size_t> gaps, columns;
      const std::size_t indent = k == 0 ? 2 : 0;
      const std::string body = lines[k].substr(indent);
      for (std::size_t i = 0; i < body.size();) {
        if (body[i] != ' ') {
          ++i;
          continue;
        }
        std::size_t start = i;
        while (i < body.size() && body[i] == ' ') ++i;
        gaps.push_back(i - start);
        columns.push_back(indent + platform::CountCodePoints(body.substr(0, start)));
      }
      ASSERT_FALSE(gaps.empty());
      EXPECT_NE(body.front(), ' ');
      const auto [narrow, wide] = std::minmax_element(gaps.begin(), gaps.end());
      EXPECT_LE(*wide - *narrow, 1u);
      if (*wide > *narrow) {
        bool right_half = false;
        for (std::size_t g = 0; g < gaps.size(); ++g)
          right_half |= gaps[g] == *wide && 2 * columns[g] >= static_cast<std::size_t>(width);
        EXPECT_TRUE(right_half) << "every widened gap is in the left half";
      }
    }
    const std::string& last = lines.back();
    EXPECT_LT(platform::CountCodePoints(last), static_cast<std::size_t>(width));
    EXPECT_EQ(last.find("  "), std::string::npos) << "the last line is left as it is";
  }
}

TEST_F(ArticleCompiler, RejustifySpreadsTheWidenedGapsOfFullLinesOnly) {
  struct Case {
    const char* what;
    std::string before, after;
  };
  const std::vector<Case> cases = {
      {"widened gaps piled on the left",
       "|egy  kettô  három  négy  öt  hat  hét  nyolc  kilenc  tíz tizenegy tizenkettô\n",
       "|egy kettô  három  négy öt  hat  hét  nyolc  kilenc  tíz  tizenegy  tizenkettô\n"},
      {"a single widened gap goes to the first gap right of the middle",
       "|  Ez  egy sor, amelyben csak egy hely dupla, és az eddig a sor elején állt ki\n",
       "|  Ez egy sor, amelyben csak egy hely dupla,  és az eddig a sor elején állt ki\n"},
      {"coloured lines too", "color=7|egy  kettô  három  négy  öt  hat  hét  nyolc  kilenc  tíz tizenegy tizenkettô\n",
       "color=7|egy kettô  három  négy öt  hat  hét  nyolc  kilenc  tíz  tizenegy  tizenkettô\n"},
      {"a list lined up by hand", "|  IDDQD ........ mindig él          IDKFA ....... minden fegyver és a kulcsok\n",
       ""},
      {"a table row", "|  │ 1 │ Quake           │ Forgószél/Szélmalom     │ Korallzátony/Hangvilla  │\n", ""},
      {"a short line", "|rövid  sor  marad\n", ""},
      {"a byline", "byline|egy  kettô  három  négy  öt  hat  hét  nyolc  kilenc  tíz tizenegy tizenkettô\n", ""},
      {"a comment", "#|egy  kettô  három  négy  öt  hat  hét  nyolc  kilenc  tíz tizenegy tizenkettô\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string_view(c.what) != "a short line") {
      ASSERT_EQ(platform::CountCodePoints(c.before.substr(c.before.find('|') + 1)), 78u)
          << "the fixture must be a full line";
    }
    WriteAll(dir_ / "05-a.txt", std::string(kHead) + c.before);
    Outcome run = Artc("--rejustify 05-a.txt");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ReadAll(dir_ / "05-a.txt"), std::string(kHead) + (c.after.empty() ? c.before : c.after));
  }
}

TEST_F(ArticleCompiler, JustifyRefusesABadWidth) {
  for (const char* width : {"0", "abc", "-5"}) {
    SCOPED_TRACE(width);
    // The text itself is harmless, so the width is the only thing to refuse. Any non-zero exit
    // code will do, but nothing may reach stdout.
    Outcome run = Artc(std::string("--justify ") + width, "a b c\n");
    EXPECT_NE(run.exit_code, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("width"), std::string::npos) << run.err;
  }
}

}  // namespace
