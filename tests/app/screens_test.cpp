// The screens and their navigation, driven through the whole program with
// scripted clicks; what is checked is what the display shows.

#include <gtest/gtest.h>

#include "app/shell.h"
#include "articles/article.h"
#include "platform/cp437.h"
#include "platform/language.h"
#include "testing/headless.h"
#include "tests/support/frames.h"

using namespace platform::literals;

namespace {

using Steps = std::vector<platform::ScriptStep>;

// One picture, copied as it was shown, so that early screens can still be compared after later
// ones were drawn.
struct Shown {
  Frame frame;
  bool cursor;
};

// In a run that skips the title, shown[0] is the title and shown[1] the contents, so whatever the
// first step opens is shown[2]. The tests count on these positions.
struct Reading {
  platform::TestMachine machine;
  platform::RecordingKit kit;
  std::vector<Shown> shown;
  // Empty when the script ended with the program still waiting, which is how a test tells that a
  // click did not leave the program.
  std::optional<int> exit_code;
};

// Runs the program over `steps` (after a key on the title) and records every
// picture the display showed.
std::unique_ptr<Reading> RunReader(const Steps& steps, bool skip_title = true,
                                   Language language = Language::kHungarian) {
  auto s = std::make_unique<Reading>();
  if (language == Language::kEnglish) s->machine.environment["RIX4_LANG"] = "en";
  if (skip_title) script::Key(s->machine.script);
  s->machine.script.insert(s->machine.script.end(), steps.begin(), steps.end());
  s->machine.on_show = [p = s.get()](const Frame& f, bool cursor) { p->shown.push_back({f, cursor}); };
  AddFakeModules(s->kit);
  s->exit_code = RunHeadless(s->machine, &s->kit).exit_code;
  return s;
}

void Click(Steps& s, const int (&at)[2]) { script::Click(s, at[0], at[1]); }

::testing::AssertionResult Indicator(const Frame& f, std::string_view text, int x) {
  // The height is fixed at 55, but the caller gives x, because the indicator starts further left
  // once the page number has two digits.
  return TextAt(f, kSmallFont, 6, 7, x, 55, text, 280, 55, 360, 75);
}

::testing::AssertionResult Title(const Frame& f, const Article& a) {
  // The x comes from the article itself, as each title has its own starting point.
  return TextAt(f, kTriplexFont, 2, 4, a.title_x, 17, a.title, 200, 10, 440, 50);
}

const Article& Entry(int k, Language language = Language::kHungarian) {
  return CatalogueIn(language)[static_cast<std::size_t>(k - 1)];
}

// The grid line at y 240, where no contents row reaches.
bool ThickGrid(const Frame& f) { return Pixel(f, 40, 239) == 1 && Pixel(f, 40, 241) == 1; }
// Needs row 240 set and row 241 clear, while ThickGrid needs 239 and 241 set. No picture can pass
// both, as they disagree about row 241.
bool ThinGrid(const Frame& f) { return Pixel(f, 40, 240) == 1 && Pixel(f, 40, 241) == 0; }

TEST(RoadOfOneClick, GoldeneyeOpensOnPage1TurnsAndReturnsToAFreshContentsScreen) {
  Steps s;
  script::Click(s, 400, 299);  // the "Goldeneye" row, right column
  Click(s, script::kNext);
  Click(s, script::kHome);
  const auto run = RunReader(s);
  // The count is an ASSERT because the lines below index into the list.
  ASSERT_EQ(run->shown.size(), 5u);  // title, contents, page 1, page 2, contents
  const Frame& page1 = run->shown[2].frame;
  EXPECT_TRUE(Title(page1, Entry(36)));
  EXPECT_TRUE(Indicator(page1, "1/3", 307));
  EXPECT_TRUE(Indicator(run->shown[3].frame, "2/3", 307));
  EXPECT_TRUE(TextAt(run->shown[4].frame, kTriplexFont, 2, 4, 237, 17, "Tartalomjegyzék"_cp437, 200, 10, 440, 50));
  // The first contents screen has the thick grid, so coming back is not a repeat of the same
  // picture.
  EXPECT_TRUE(ThickGrid(run->shown[1].frame));
  EXPECT_TRUE(ThinGrid(run->shown[4].frame)) << "the contents after an article has the thin grid";
  EXPECT_FALSE(run->exit_code) << "the program still waits";
}

// The navigation table: which arrows act on which page.
TEST(ArticleNavigation, ArrowsActOnlyWherePagesLie) {
  {
    SCOPED_TRACE("a one-page article");
    Steps s;
    script::ClickEntry(s, 2);
    Click(s, script::kPrevious);
    Click(s, script::kNext);
    Click(s, script::kHome);
    const auto run = RunReader(s);
    // Neither arrow adds a picture: the page is both first and last.
    ASSERT_EQ(run->shown.size(), 4u);  // title, contents, the page, contents
    EXPECT_TRUE(Indicator(run->shown[2].frame, "1/1", 307));
  }
  {
    SCOPED_TRACE("first, middle and last page of eleven");
    Steps s;
    script::ClickEntry(s, 38);
    Click(s, script::kPrevious);  // ignored on page 1
    // Ten turns lead from page 1 to page 11.
    for (int i = 0; i < 10; ++i) Click(s, script::kNext);
    Click(s, script::kNext);      // ignored on page 11
    Click(s, script::kPrevious);  // back to 10
    const auto run = RunReader(s);
    // Title and contents, eleven pages, and page 10 once more. Either ignored click would have
    // added a picture.
    ASSERT_EQ(run->shown.size(), 2u + 11u + 1u);
    // Page k is at index k + 1: page 1 is shown[2] and page 11 is shown[12].
    for (int k = 1; k <= 11; ++k)
      EXPECT_TRUE(Indicator(run->shown[static_cast<std::size_t>(k + 1)].frame, std::to_string(k) + "/11", 307));
    EXPECT_TRUE(Indicator(run->shown.back().frame, "10/11", 307));
    // By the same count shown[11] is page 10 on the way forward; the whole picture must match, not
    // just its indicator.
    EXPECT_EQ(run->shown.back().frame, run->shown[11].frame) << "page 10 looks as it did before";
  }
}

TEST(ArticleNavigation, TheIndicatorStandsAtThePagesOwnX) {
  Steps s;
  script::ClickEntry(s, 25);
  // From page 1, 26 turns reach page 27, the last one.
  for (int i = 0; i < 26; ++i) Click(s, script::kNext);
  const auto run = RunReader(s);
  ASSERT_EQ(run->shown.size(), 2u + 27u);
  EXPECT_TRUE(Indicator(run->shown[2].frame, "1/27", 307));
  EXPECT_TRUE(Indicator(run->shown[10].frame, "9/27", 307));
  // From page 10 on the text is one character longer and starts at 305 instead of 307. Page 9 at
  // index 10 and page 10 at index 11 are the two sides of that change.
  EXPECT_TRUE(Indicator(run->shown[11].frame, "10/27", 305));
  EXPECT_TRUE(Indicator(run->shown[28].frame, "27/27", 305));
}

// A click at x, y and whether it should bring up a new picture.
struct BoundCase {
  const char* what;
  int x, y;
  bool acts;
};

// A middle page is used so that both arrows and home can all act there. The hot areas leave out
// their own bounds: for the previous arrow x must lie between 30 and 70 and y between 420 and 460,
// so 31 hits while 30 and 70 miss.
TEST(ArticleNavigation, ClicksOnTheBoundsMissAndOnePixelInsideHits) {
  // On page 2 of 3 of Goldeneye: previous goes to 1, next to 3, home returns.
  const BoundCase cases[] = {
      {"previous x1", 30, 440, false},    {"previous x2", 70, 440, false},       {"previous y1", 50, 420, false},
      {"previous y2", 50, 460, false},    {"previous inside x1", 31, 440, true}, {"previous inside y2", 50, 459, true},
      {"next x1", 100, 440, false},       {"next x2", 140, 440, false},          {"next inside x1", 101, 440, true},
      {"next inside x2", 139, 421, true}, {"home x1", 170, 440, false},          {"home x2", 210, 440, false},
      {"home y1", 190, 420, false},       {"home inside", 171, 421, true},       {"home inside", 209, 459, true},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets a new run, so a hit cannot change the page for the next case.
    Steps s;
    script::ClickEntry(s, 36);
    Click(s, script::kNext);
    script::Click(s, c.x, c.y);
    const auto run = RunReader(s);
    // Title, contents, page 1 and page 2 make four; a hit adds the fifth, whichever button it was.
    EXPECT_EQ(run->shown.size(), c.acts ? 5u : 4u);
  }
}

TEST(ArticleNavigation, BothButtonsAndTheOtherBarButtonsDoNothingOnAPage) {
  Steps s;
  script::ClickEntry(s, 36);
  Click(s, script::kNext);
  for (const auto* at : {&script::kPrevious, &script::kNext, &script::kHome}) {
    // The button value is a set of bits, 1 for left and 2 for right, so 3 is both at once. Even
    // over a button that works on this page, that is not a click.
    s.push_back(script::Sample(3, (*at)[0], (*at)[1]));
    s.push_back(script::Sample(0, (*at)[0], (*at)[1]));
  }
  // The value 4 is the middle button alone.
  s.push_back(script::Sample(4, 320, 240));
  s.push_back(script::Sample(0, 320, 240));
  Click(s, script::kTextSave);
  Click(s, script::kMusic);
  Click(s, script::kExit);
  const auto run = RunReader(s);
  EXPECT_EQ(run->shown.size(), 4u);
  // The exit button of the contents screen has no effect at the same place on a page.
  EXPECT_FALSE(run->exit_code);
  EXPECT_TRUE(run->kit.ticking) << "the tune plays on";
}

TEST(ArticleNavigation, TheRightButtonReturnsFromAnywhereAndReopeningShowsPage1) {
  Steps s;
  script::ClickEntry(s, 36);
  Click(s, script::kNext);
  Click(s, script::kNext);
  script::RightClick(s, script::kNext[0], script::kNext[1]);  // over an arrow, still "back"
  script::ClickEntry(s, 36);
  const auto run = RunReader(s);
  // Title, contents, pages 1 to 3, contents, and page 1 again: the article does not remember that
  // it was left on page 3.
  ASSERT_EQ(run->shown.size(), 7u);
  EXPECT_TRUE(Indicator(run->shown[4].frame, "3/3", 307));
  EXPECT_TRUE(Indicator(run->shown[6].frame, "1/3", 307));
  EXPECT_EQ(run->shown[6].frame, run->shown[2].frame);
  EXPECT_FALSE(run->exit_code);
}

// One press acts once: a button still held when the next screen shows its
// cursor does nothing there until it is let go.
TEST(HeldButtons, ActOnceOnly) {
  {
    SCOPED_TRACE("the right button held after leaving an article");
    Steps s;
    script::ClickEntry(s, 1);
    for (int i = 0; i < 5; ++i) s.push_back(script::Sample(2, 320, 240));
    s.push_back(script::Sample(0, 320, 240));
    const auto run = RunReader(s);
    EXPECT_FALSE(run->exit_code) << "the contents screen does not end the program";
    EXPECT_EQ(run->shown.size(), 4u);
  }
  {
    SCOPED_TRACE("the left button held on the next-page arrow");
    Steps s;
    script::ClickEntry(s, 38);
    for (int i = 0; i < 5; ++i) s.push_back(script::Sample(1, script::kNext[0], script::kNext[1]));
    const auto run = RunReader(s);
    ASSERT_EQ(run->shown.size(), 4u);
    EXPECT_TRUE(Indicator(run->shown[3].frame, "2/11", 307));
  }
  {
    SCOPED_TRACE("a left press beside the right button held from an article");
    Steps s;
    script::ClickEntry(s, 1);
    // The right button leaves the article and stays down; the left joins it on entry 2.
    s.push_back(script::Sample(2, 320, 240));
    for (int i = 0; i < 3; ++i) s.push_back(script::Sample(3, 60, 118));
    s.push_back(script::Sample(2, 60, 118));
    s.push_back(script::Sample(0, 60, 118));
    script::ClickEntry(s, 3);  // still on the contents screen: a click opens entry 3
    const auto run = RunReader(s);
    EXPECT_FALSE(run->exit_code);
    ASSERT_EQ(run->shown.size(), 5u);
    EXPECT_TRUE(Title(run->shown[4].frame, Entry(3))) << "both buttons together opened nothing";
  }
}

TEST(Contents, EveryRowOpensItsOwnEntry) {
  for (int k = 1; k <= kArticleCount; ++k) {
    SCOPED_TRACE(k);
    Steps s;
    script::ClickEntry(s, k);
    // Each entry is opened from a fresh start, so one wrong row cannot upset the rows after it.
    const auto run = RunReader(s);
    ASSERT_EQ(run->shown.size(), 3u);
    EXPECT_TRUE(Title(run->shown[2].frame, Entry(k)));
    // The page count comes from the catalogue; entry 36, with three pages, gives "1/3".
    const std::string first = "1/" + std::to_string(Entry(k).pages.size());
    EXPECT_TRUE(Indicator(run->shown[2].frame, first, 307));
  }
}

TEST(Contents, HotAreasAreStrictAndHeadingsDoNothing) {
  // Here too the bounds miss. Entry 1 takes y 101 but neither 100 nor 110, the left column lies
  // between x 10 and 300, and the right one between 330 and 620.
  const BoundCase cases[] = {
      {"entry 1 on its text y", 60, 100, false}, {"entry 1 ten below", 60, 110, false},
      {"entry 1 just inside", 60, 101, true},    {"entry 1 at x 10", 10, 105, false},
      {"entry 1 at x 300", 300, 105, false},     {"entry 1 at x 11", 11, 105, true},
      {"entry 23 at x 330", 330, 105, false},    {"entry 23 at x 620", 620, 105, false},
      {"entry 23 at x 619", 619, 105, true},     {"between the columns", 315, 105, false},
      {"heading RIX Project", 60, 92, false},    {"heading Komoly dolgok", 60, 221, false},
      {"A hónap mondása", 400, 221, true},       {"heading Humor", 400, 170, false},
      {"heading Games", 400, 325, false},        {"right of a left-only row", 400, 286, false},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.what);
    Steps s;
    script::Click(s, c.x, c.y);
    const auto run = RunReader(s);
    // An opened article is the third picture; after a miss there are only the title and the
    // contents.
    EXPECT_EQ(run->shown.size(), c.acts ? 3u : 2u);
  }
  // The table only counts pictures, so this run checks that the row opens the right article, entry
  // 31.
  Steps s;
  script::Click(s, 400, 221);
  const auto run = RunReader(s);
  ASSERT_EQ(run->shown.size(), 3u);
  EXPECT_TRUE(Title(run->shown[2].frame, Entry(31)));
}

// Where a thick grid line reaches beyond a thin one: a pixel beside one of
// the page frame's grid lines, across it.
bool BesideAGridLine(int x, int y) {
  struct Run {
    int at, from, to;
  };
  const Run across_y[] = {{0, 0, 640},   {80, 0, 640},    {160, 0, 640}, {240, 0, 640},
                          {320, 0, 160}, {320, 480, 640}, {399, 0, 640}};
  const Run across_x[] = {{0, 0, 480},    {80, 80, 400},  {160, 80, 400}, {240, 80, 240}, {320, 80, 240},
                          {400, 80, 240}, {480, 80, 400}, {560, 80, 400}, {639, 0, 400}};
  for (const Run& r : across_y)
    if (std::abs(y - r.at) == 1 && x >= r.from && x <= r.to) return true;
  for (const Run& r : across_x)
    if (std::abs(x - r.at) == 1 && y >= r.from && y <= r.to) return true;
  return false;
}

// The first contents screen follows the title's thick lines, a later one
// thin ones: the two frames differ in the grid's width and nowhere else.
TEST(Contents, TheFirstScreenDiffersFromALaterOneOnlyInTheGrid) {
  Steps s;
  script::ClickEntry(s, 2);
  Click(s, script::kHome);
  const auto run = RunReader(s);
  ASSERT_EQ(run->shown.size(), 4u);  // title, contents, the page, contents
  const Frame& first = run->shown[1].frame;
  const Frame& later = run->shown[3].frame;
  int grid_pixels = 0, elsewhere = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      if (Pixel(first, x, y) == Pixel(later, x, y)) continue;
      if (BesideAGridLine(x, y) && Pixel(first, x, y) == 1) ++grid_pixels;
      else if (elsewhere++ == 0) ADD_FAILURE() << "the first difference off the grid is at " << x << ", " << y;
    }
  EXPECT_GT(grid_pixels, 0) << "the first grid is thick";
  EXPECT_EQ(elsewhere, 0);
  // The watermark lies in the open area inside the grid, and is the same.
  int watermark = 0, changed = 0;
  for (int y = 242; y <= 397; ++y)
    for (int x = 162; x <= 478; ++x) {
      changed += Pixel(first, x, y) != Pixel(later, x, y);
      watermark += Pixel(later, x, y) == 1;
    }
  EXPECT_EQ(changed, 0) << "watermark pixels differ";
  EXPECT_GT(watermark, 1000) << "the watermark is drawn";
}

TEST(Contents, ArrowsAndHomeDoNothingHere) {
  Steps s;
  Click(s, script::kPrevious);
  Click(s, script::kNext);
  Click(s, script::kHome);
  const auto run = RunReader(s);
  EXPECT_EQ(run->shown.size(), 2u);
  EXPECT_FALSE(run->exit_code);
}

TEST(Notice, HomeOrTheRightButtonReturnAndNothingElseActs) {
  // Two runs, one for each way back.
  for (bool right : {false, true}) {
    Steps s;
    Click(s, script::kTextSave);
    Click(s, script::kPrevious);
    Click(s, script::kMusic);
    Click(s, script::kExit);
    if (right) {
      script::RightClick(s);
    } else {
      Click(s, script::kHome);
    }
    const auto run = RunReader(s);
    // Title, contents, notice, contents. Had one of the three clicks before the return acted, the
    // count or the exit code would differ.
    ASSERT_EQ(run->shown.size(), 4u);
    const Frame& notice = run->shown[2].frame;
    EXPECT_TRUE(TextAt(notice, kTriplexFont, 2, 4, 255, 17, "Szövegmentés"_cp437, 200, 10, 440, 50));
    EXPECT_TRUE(TextAt(notice, kDefaultFont, 1, 15, 10, 87,
                       "Bocs, de a programozási idô szûkössége miatt ez a pont kimaradt..."_cp437, 0, 87, 639, 94));
    EXPECT_FALSE(run->exit_code) << "the right button on the notice only returns";
  }
}

TEST(Title, LeftRightOrAKeyEndTheWaitButBothButtonsOrTheMiddleOneDoNot) {
  struct Case {
    const char* what;
    Steps steps;
    bool ends;
  };
  // script::Key appends to a list, so this wraps it to give a list that can stand in the table.
  auto key = [] {
    Steps s;
    script::Key(s);
    return s;
  };
  const Case cases[] = {
      {"left", {script::Sample(1, 5, 5)}, true},
      {"right", {script::Sample(2, 600, 400)}, true},
      {"a key", key(), true},
      {"both", {script::Sample(3, 5, 5)}, false},
      {"middle", {script::Sample(4, 5, 5)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No key press is put in front, as the title's own wait is being tested.
    const auto run = RunReader(c.steps, false);
    ASSERT_GE(run->shown.size(), 1u);
    EXPECT_FALSE(run->shown[0].cursor) << "no cursor on the title";
    // Two pictures mean the contents followed the title; one means the title is still waiting.
    EXPECT_EQ(run->shown.size(), c.ends ? 2u : 1u);
    if (c.ends) {
      EXPECT_TRUE(run->shown[1].cursor);
    }
  }
}

TEST(Title, TheLogoStaysInItsArea) {
  // With no input at all the run stops at the title, the only picture.
  const auto run = RunReader({}, false);
  ASSERT_EQ(run->shown.size(), 1u);
  const Frame& f = run->shown[0].frame;
  // The starting values lie outside the searched area, so the first pixel found replaces them all.
  // If none is found they stay and the checks below fail.
  int left = 640, right = -1, top = 480;
  // Finds the box around the pixels of colour 9 in the lower left, x 0 to 329 from y 370 down. The
  // # and the 4 checked below lie to the right of this area.
  for (int y = 370; y < kScreenHeight; ++y)
    for (int x = 0; x < 330; ++x)
      if (Pixel(f, x, y) == 9) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y);
  EXPECT_EQ(left, 128);
  EXPECT_EQ(right, 245);
  EXPECT_EQ(top, 380);
  EXPECT_EQ(Pixel(f, 360, 400), 9) << "the # starts at its coordinates";
  EXPECT_EQ(Pixel(f, 445, 430), 9) << "the 4's corner";
}

TEST(Golden, ScreensMatchTheirPictures) {
  Steps s;
  Click(s, script::kTextSave);
  Click(s, script::kHome);
  Click(s, script::kMusic);
  Click(s, script::kHome);
  script::ClickEntry(s, 1);
  Click(s, script::kNext);
  const auto run = RunReader(s);
  // title, contents, notice, contents, music, contents, article page 1, page 2
  ASSERT_EQ(run->shown.size(), 8u);
  // Indices 3 and 5 are the contents after a return and 6 is the article's first page; these are
  // not compared. The picture "contents" is thus the first showing, with the thick grid.
  EXPECT_TRUE(MatchesGolden(run->shown[0].frame, "title"));
  EXPECT_TRUE(MatchesGolden(run->shown[1].frame, "contents"));
  EXPECT_TRUE(MatchesGolden(run->shown[2].frame, "notice"));
  EXPECT_TRUE(MatchesGolden(run->shown[4].frame, "music"));
  EXPECT_TRUE(MatchesGolden(run->shown[7].frame, "article-01-02"));
}

// The English edition: the same screens, in the same fonts and places, with
// English words.
TEST(EnglishEdition, TheContentsOpenTheEnglishArticlesAndTheScreensSpeakEnglish) {
  Steps s;
  script::Click(s, 400, 299);  // "Goldeneye", right column
  Click(s, script::kNext);
  Click(s, script::kHome);
  Click(s, script::kTextSave);
  Click(s, script::kHome);
  Click(s, script::kMusic);
  const auto run = RunReader(s, true, Language::kEnglish);
  // title, contents, page 1, page 2, contents, notice, contents, music
  ASSERT_EQ(run->shown.size(), 8u);
  EXPECT_EQ(run->shown[0].frame, RunReader({}, false)->shown[0].frame) << "the title picture stays as it is";
  EXPECT_TRUE(TextAt(run->shown[1].frame, kTriplexFont, 2, 4, 278, 17, "Contents", 200, 10, 440, 50));
  EXPECT_TRUE(Title(run->shown[2].frame, Entry(36, Language::kEnglish)));
  EXPECT_TRUE(Indicator(run->shown[2].frame, "1/3", 307));
  EXPECT_TRUE(Indicator(run->shown[3].frame, "2/3", 307));
  const Frame& notice = run->shown[5].frame;
  EXPECT_TRUE(TextAt(notice, kTriplexFont, 2, 4, 265, 17, "Text saving", 200, 10, 440, 50));
  EXPECT_TRUE(TextAt(notice, kDefaultFont, 1, 15, 10, 87,
                     "Sorry, we ran out of coding time, so this one got left out...", 0, 87, 639, 94));
  const Frame& music = run->shown[7].frame;
  EXPECT_TRUE(TextAt(music, kTriplexFont, 3, 4, 254, 15, "Music setup", 200, 10, 440, 50));
  EXPECT_TRUE(TextAt(music, kDefaultFont, 1, 15, 230, 203, "   1 : Tune one", 230, 203, 400, 210));
  EXPECT_TRUE(TextAt(music, kDefaultFont, 1, 15, 230, 216, "   2 : Tune two", 230, 216, 400, 223));
  EXPECT_TRUE(TextAt(music, kDefaultFont, 1, 15, 230, 229, "   3 : No music", 230, 229, 400, 236));
}

// Every contents row, in both languages, fits the row's hot area and ends
// before the author tag; the headings stay within their column.
TEST(Contents, EveryTitleFitsItsHotAreaInBothLanguages) {
  constexpr int kCell = 8;
  constexpr int kTagColumn = 28;  // the '/' of the author tag
  for (Language language : {Language::kHungarian, Language::kEnglish}) {
    int entry = 0;
    for (int column = 0; column < 2; ++column) {
      for (const ContentsGroup& group : ContentsColumns()[static_cast<std::size_t>(column)]) {
        const std::string_view heading = group.heading.In(language);
        EXPECT_LE(static_cast<int>(heading.size()) * kCell, 300) << platform::Cp437ToUtf8(heading);
        for (const ContentsEntry& e : group.entries) {
          const std::string_view title = e.title.In(language);
          const HotRect area = ContentsEntryArea(++entry);
          SCOPED_TRACE("entry " + std::to_string(entry) + " \"" + platform::Cp437ToUtf8(title) + "\"");
          EXPECT_FALSE(title.empty());
          EXPECT_LT(static_cast<int>(title.size()), kTagColumn) << "runs into the author tag";
          EXPECT_LT(area.x1 + static_cast<int>(title.size()) * kCell, area.x2) << "leaves its hot area";
        }
      }
    }
    EXPECT_EQ(entry, kArticleCount);
  }
}

TEST(Golden, EnglishScreensMatchTheirPictures) {
  Steps s;
  script::ClickEntry(s, 1);
  Click(s, script::kNext);
  Click(s, script::kHome);
  script::ClickEntry(s, 25);
  for (int i = 0; i < 9; ++i) Click(s, script::kNext);
  const auto run = RunReader(s, true, Language::kEnglish);
  // title, contents, 1/2, 2/2, contents, 25's pages 1 to 10
  ASSERT_EQ(run->shown.size(), 15u);
  EXPECT_TRUE(MatchesGolden(run->shown[1].frame, "en-contents"));
  EXPECT_TRUE(MatchesGolden(run->shown[3].frame, "en-article-01-02"));
  EXPECT_TRUE(MatchesGolden(run->shown[14].frame, "en-article-25-10"));
}

}  // namespace
