// What the screens report to the machine after drawing themselves: the
// screen and page shown, where a click acts, and the lines drawn. Read back
// from the test machine, which keeps every report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "app/shell.h"
#include "articles/article.h"
#include "platform/cp437.h"
#include "screen/page_frame.h"
#include "testing/headless.h"

using namespace platform::literals;
using platform::AreaAction;
using platform::RecordedScreen;
using platform::ScreenKind;

namespace {

using Steps = std::vector<platform::ScriptStep>;

platform::TestMachine RunAfterTitle(const Steps& after_title) {
  platform::TestMachine machine;
  machine.keep_screens = true;
  script::Key(machine.script);
  machine.script.insert(machine.script.end(), after_title.begin(), after_title.end());
  RunHeadless(machine);
  return machine;
}

std::string NameOf(const RecordedScreen& s) {
  switch (s.kind) {
    case ScreenKind::kTitle: return "title";
    case ScreenKind::kContents: return "contents";
    case ScreenKind::kTextSaveNotice: return "notice";
    case ScreenKind::kMusicSettings: return "music";
    case ScreenKind::kArticlePage: break;
  }
  char name[32];
  std::snprintf(name, sizeof name, "article-%02d-%02d", s.entry, s.page);
  return name;
}

std::vector<AreaAction> Actions(const RecordedScreen& s) {
  std::vector<AreaAction> actions;
  for (const RecordedScreen::Area& a : s.areas) actions.push_back(a.action);
  return actions;
}

bool Holds(const RecordedScreen::Area& a, const HotRect& r) {
  return a.x1 == r.x1 && a.x2 == r.x2 && a.y1 == r.y1 && a.y2 == r.y2;
}

// One step strictly inside the area: where a keyboard reader's click lands.
void ClickCentre(Steps& s, const RecordedScreen::Area& a) { script::Click(s, (a.x1 + a.x2) / 2, (a.y1 + a.y2) / 2); }

TEST(ScreenReport, EveryScreenOfTheTourIsReportedOnceBeforeItWaitsWithThePageAsStored) {
  const Tour tour = MakeTour();
  platform::TestMachine machine;
  machine.keep_screens = true;
  machine.script = tour.steps;
  RunHeadless(machine);

  std::vector<std::string> expected, reported;
  for (std::size_t i = 0; i < tour.names.size(); ++i)
    if (!tour.names[i].empty()) expected.push_back(tour.names[i] + " at step " + std::to_string(i));
  ASSERT_EQ(machine.screens.size(), machine.screens_at_step.size());
  for (std::size_t i = 0; i < machine.screens.size(); ++i)
    reported.push_back(NameOf(machine.screens[i]) + " at step " + std::to_string(machine.screens_at_step[i]));
  // The contents screen is drawn again after every article and every return.
  std::erase_if(reported, [&](const std::string& r) {
    return r.starts_with("contents") && std::find(expected.begin(), expected.end(), r) == expected.end();
  });
  EXPECT_EQ(reported, expected);

  for (const RecordedScreen& s : machine.screens) {
    if (s.kind != ScreenKind::kArticlePage) continue;
    SCOPED_TRACE(NameOf(s));
    const Article& article = ArticleCatalogue[static_cast<std::size_t>(s.entry - 1)];
    EXPECT_EQ(s.title, article.title);
    EXPECT_EQ(s.pages, static_cast<int>(article.pages.size()));
    std::vector<RecordedScreen::Line> stored;
    for (const ArticleLine& l : article.pages[static_cast<std::size_t>(s.page - 1)].lines)
      stored.push_back({l.x, l.y, l.color, l.font, l.size, std::string(l.text)});
    EXPECT_EQ(s.lines, stored);
    std::vector<AreaAction> live;
    if (s.page > 1) live.push_back(AreaAction::kPreviousPage);
    if (s.page < s.pages) live.push_back(AreaAction::kNextPage);
    live.push_back(AreaAction::kHome);
    EXPECT_EQ(Actions(s), live) << "the arrows only where they act";
  }
}

TEST(ScreenReport, TheContentsNameItsEntriesWithLabelAuthorAndGroup) {
  const platform::TestMachine machine = RunAfterTitle({});
  ASSERT_EQ(machine.screens.size(), 2u);
  EXPECT_EQ(machine.screens[0].kind, ScreenKind::kTitle);
  EXPECT_TRUE(machine.screens[0].areas.empty()) << "any button or key ends the title";
  const RecordedScreen& contents = machine.screens[1];
  EXPECT_EQ(contents.kind, ScreenKind::kContents);
  EXPECT_EQ(contents.title, "Tartalomjegyzék"_cp437);
  ASSERT_EQ(contents.areas.size(), 3u + kArticleCount);
  EXPECT_TRUE(Holds(contents.areas[0], kExitButton) && contents.areas[0].action == AreaAction::kExit);
  EXPECT_TRUE(Holds(contents.areas[1], kTextSaveButton) && contents.areas[1].action == AreaAction::kTextSave);
  EXPECT_TRUE(Holds(contents.areas[2], kMusicButton) && contents.areas[2].action == AreaAction::kMusic);
  for (int k = 1; k <= kArticleCount; ++k) {
    const RecordedScreen::Area& a = contents.areas[static_cast<std::size_t>(2 + k)];
    EXPECT_TRUE(a.action == AreaAction::kEntry && a.number == k && Holds(a, ContentsEntryArea(k))) << k;
    EXPECT_FALSE(a.label.empty() || a.author.empty() || a.group.empty()) << k;
  }
  struct Words {
    int entry;
    std::string_view label, author, group;
  };
  const Words table[] = {
      {1, "Bevezetô"_cp437, "MR.WEMB", "RIX Project"},
      {9, "Stábfotó"_cp437, "SZERK.", "RIX Project"},  // the last row above the next heading
      {10, "DD-bôL HD"_cp437, "MR.WEMB", "Komoly dolgok"},
      {23, "Cool BBS", "MR.WEMB", "SCENE"},               // the heading shares its row with the left one
      {31, "A hónap mondása"_cp437, "MR.WEMB", "Humor"},  // a row of its own, beside "Komoly dolgok"
      {32, "PC-ABC \"rulez\"", "PULVO", "Humor"},
      {36, "Goldeneye", "MR.WEMB", "Szórakozás"_cp437},
      {41, "Endsequence", "SZERK.", "Endsequence"},
  };
  for (const Words& w : table) {
    const RecordedScreen::Area& a = contents.areas[static_cast<std::size_t>(2 + w.entry)];
    EXPECT_EQ(a.label, w.label) << w.entry;
    EXPECT_EQ(a.author, w.author) << w.entry;
    EXPECT_EQ(a.group, w.group) << w.entry;
  }
  // The texts as drawn: a heading, then each entry's title, '/' and tag.
  ASSERT_EQ(contents.lines.size(), 7u + 3u * kArticleCount);
  const auto line = [&](std::size_t i) {
    const RecordedScreen::Line& l = contents.lines[i];
    return std::to_string(l.x) + "," + std::to_string(l.y) + "," + std::to_string(l.color) + " " + l.text;
  };
  EXPECT_EQ(line(0), "5,87,14 RIX Project");
  EXPECT_EQ(line(1), "10,100,15 " + std::string("Bevezetô"_cp437));
  EXPECT_EQ(line(2), "234,100,15 /");
  EXPECT_EQ(line(3), "242,100,15 MR.WEMB");
}

// A click in the middle of every area the contents and the music screen
// report does what the area says: the areas are where the screens act.
TEST(ScreenReport, AClickInTheMiddleOfEachReportedAreaDoesWhatItsActionSays) {
  const RecordedScreen contents = RunAfterTitle({}).screens.at(1);
  const auto area = [&](AreaAction action, int number = 0) {
    return *std::find_if(contents.areas.begin(), contents.areas.end(),
                         [&](const auto& a) { return a.action == action && a.number == number; });
  };

  Steps s;
  for (int k = 1; k <= kArticleCount; ++k) {
    ClickCentre(s, area(AreaAction::kEntry, k));
    script::Click(s, script::kHome[0], script::kHome[1]);
  }
  ClickCentre(s, area(AreaAction::kTextSave));
  script::Click(s, script::kHome[0], script::kHome[1]);
  ClickCentre(s, area(AreaAction::kMusic));
  const platform::TestMachine first = RunAfterTitle(s);
  std::vector<std::string> seen, expected;
  for (const RecordedScreen& r : first.screens) seen.push_back(NameOf(r));
  expected = {"title", "contents"};
  for (int k = 1; k <= kArticleCount; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "article-%02d-01", k);
    expected.insert(expected.end(), {name, "contents"});
  }
  expected.insert(expected.end(), {"notice", "contents", "music"});
  EXPECT_EQ(seen, expected);

  const RecordedScreen& music = first.screens.back();
  ASSERT_EQ(Actions(music), (std::vector{AreaAction::kHome, AreaAction::kMusicChoice, AreaAction::kMusicChoice,
                                         AreaAction::kMusicChoice}));
  EXPECT_EQ(music.title, "Zene beállítás"_cp437);
  EXPECT_EQ(music.areas[1].label, "1 : Elsô zene"_cp437);
  EXPECT_EQ(music.areas[3].label, "3 : Nincs zene");

  // Then each music choice, the house, and the exit of the contents.
  Steps m = s;
  for (int choice : {2, 3, 1}) ClickCentre(m, music.areas[static_cast<std::size_t>(choice)]);
  ClickCentre(m, music.areas[0]);
  ClickCentre(m, area(AreaAction::kExit));
  platform::TestMachine machine;
  platform::RecordingKit kit;
  AddFakeModules(kit);
  machine.keep_screens = true;
  script::Key(machine.script);
  machine.script.insert(machine.script.end(), m.begin(), m.end());
  EXPECT_EQ(RunHeadless(machine, &kit).exit_code, 0) << "the exit area ends the program";
  std::vector<std::string> loads;
  for (const std::string& call : kit.calls)
    if (call.starts_with("PlayerLoad")) loads.push_back(call);
  EXPECT_EQ(loads, (std::vector<std::string>{"PlayerLoad(0, rix4_1.s3m(1), 4)", "PlayerLoad(0, rix4_2.s3m(1), 4)",
                                             "PlayerLoad(0, rix4_1.s3m(1), 4)"}));
  EXPECT_EQ(NameOf(machine.screens.back()), "contents") << "the house led back";
}

TEST(ScreenReport, TheNoticeReportsItsWordsAndItsHouse) {
  Steps s;
  script::Click(s, script::kTextSave[0], script::kTextSave[1]);
  const RecordedScreen notice = *RunAfterTitle(s).last_screen;
  EXPECT_EQ(notice.kind, ScreenKind::kTextSaveNotice);
  EXPECT_EQ(notice.title, "Szövegmentés"_cp437);
  ASSERT_EQ(notice.areas.size(), 1u);
  EXPECT_TRUE(notice.areas[0].action == AreaAction::kHome && Holds(notice.areas[0], kHomeButton));
  ASSERT_EQ(notice.lines.size(), 2u);
  EXPECT_EQ(notice.lines[0].text, "Bocs, de a programozási idô szûkössége miatt ez a pont kimaradt..."_cp437);
  EXPECT_EQ(notice.lines[1].font, kScriptFont);
}

// The English edition reports what it draws: its own titles, rows, choices
// and pages, the same areas in the same places.
TEST(ScreenReport, TheEnglishEditionReportsItsEnglishWords) {
  const Tour tour = MakeTour(Language::kEnglish);
  platform::TestMachine machine;
  machine.environment["RIX4_LANG"] = "en";
  machine.keep_screens = true;
  machine.script = tour.steps;
  RunHeadless(machine);
  const platform::TestMachine hungarian = [] {
    platform::TestMachine m;
    m.keep_screens = true;
    m.script = MakeTour().steps;
    RunHeadless(m);
    return m;
  }();
  ASSERT_EQ(machine.screens.size(), hungarian.screens.size());

  int pages = 0;
  for (std::size_t i = 0; i < machine.screens.size(); ++i) {
    const RecordedScreen& s = machine.screens[i];
    SCOPED_TRACE(NameOf(s));
    ASSERT_EQ(NameOf(s), NameOf(hungarian.screens[i]));
    ASSERT_EQ(s.areas.size(), hungarian.screens[i].areas.size());
    for (std::size_t a = 0; a < s.areas.size(); ++a) {
      const auto& h = hungarian.screens[i].areas[a];
      EXPECT_TRUE(s.areas[a].action == h.action && s.areas[a].number == h.number &&
                  Holds(s.areas[a], {h.x1, h.x2, h.y1, h.y2}));
    }
    if (s.kind != ScreenKind::kArticlePage) continue;
    ++pages;
    const Article& article = EnglishArticleCatalogue[static_cast<std::size_t>(s.entry - 1)];
    EXPECT_EQ(s.title, article.title);
    ASSERT_EQ(s.lines.size(), article.pages[static_cast<std::size_t>(s.page - 1)].lines.size());
    EXPECT_EQ(s.lines.front().text, article.pages[static_cast<std::size_t>(s.page - 1)].lines.front().text);
  }
  EXPECT_EQ(pages, 108);

  const auto first = [&](ScreenKind kind) {
    return *std::find_if(machine.screens.begin(), machine.screens.end(),
                         [&](const RecordedScreen& r) { return r.kind == kind; });
  };
  const RecordedScreen contents = first(ScreenKind::kContents);
  EXPECT_EQ(contents.title, "Contents");
  const RecordedScreen::Area& matav = contents.areas[2 + 16];
  EXPECT_EQ(matav.label, "Matáv rates"_cp437);
  EXPECT_EQ(matav.author, "MR.WEMB");
  EXPECT_EQ(matav.group, "Serious stuff");
  EXPECT_EQ(contents.lines[0].text, "RIX Project");
  EXPECT_EQ(contents.lines[1].text, "Foreword");
  const RecordedScreen music = first(ScreenKind::kMusicSettings);
  EXPECT_EQ(music.title, "Music setup");
  EXPECT_EQ(music.areas[1].label, "1 : Tune one");
  EXPECT_EQ(music.areas[3].label, "3 : No music");
  const RecordedScreen notice = first(ScreenKind::kTextSaveNotice);
  EXPECT_EQ(notice.title, "Text saving");
  EXPECT_EQ(notice.lines[0].text, "Sorry, we ran out of coding time, so this one got left out...");
}

}  // namespace
