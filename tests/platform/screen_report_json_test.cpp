// A screen's report as the web page receives it.

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/screen_report.h"

using namespace platform::literals;

namespace {

TEST(ScreenReportJson, CarriesTheReportWithTheWordsAsAReaderReadsThem) {
  const platform::ReportedArea areas[] = {
      {.action = platform::AreaAction::kNextPage, .x1 = 100, .x2 = 140, .y1 = 420, .y2 = 460},
      {.action = platform::AreaAction::kEntry,
       .number = 32,
       .x1 = 330,
       .x2 = 620,
       .y1 = 229,
       .y2 = 239,
       .label = "PC-ABC \"rulez\"",
       .author = "PULVO",
       .group = "Humor"},
  };
  const std::string first = std::string("tûz és víz, ô \\ "_cp437) + "\x01" + std::string(" ÖRÖM"_cp437);
  const platform::TextLine lines[] = {
      {.x = 10, .y = 87, .text = first},
      {.x = 10, .y = 100, .color = 14, .font = 7, .text = "  Mr. WemB"},
  };
  const platform::ScreenReport report{.kind = platform::ScreenKind::kArticlePage,
                                      .title = "  Lemezekrôl "_cp437,
                                      .entry = 17,
                                      .page = 2,
                                      .pages = 2,
                                      .areas = areas,
                                      .lines = lines};
  EXPECT_EQ(platform::ScreenReportJson(report),
            R"({"screen":"article","title":"Lemezekről","entry":17,"page":2,"pages":2,"areas":[)"
            R"({"action":"next","number":0,"x1":100,"x2":140,"y1":420,"y2":460,"label":"","author":"","group":""},)"
            R"({"action":"entry","number":32,"x1":330,"x2":620,"y1":229,"y2":239,)"
            R"("label":"PC-ABC \"rulez\"","author":"PULVO","group":"Humor"}],"lines":[)"
            R"({"x":10,"y":87,"color":15,"font":0,"text":"tűz és víz, ő \\ \u0001 ÖRÖM"},)"
            R"({"x":10,"y":100,"color":14,"font":7,"text":"  Mr. WemB"}]})");
}

TEST(ScreenReportJson, NamesEveryScreenAndAnEmptyOne) {
  const std::pair<platform::ScreenKind, const char*> kinds[] = {
      {platform::ScreenKind::kTitle, "title"},           {platform::ScreenKind::kContents, "contents"},
      {platform::ScreenKind::kTextSaveNotice, "notice"}, {platform::ScreenKind::kMusicSettings, "music"},
      {platform::ScreenKind::kArticlePage, "article"},
  };
  for (const auto& [kind, name] : kinds)
    EXPECT_EQ(
        platform::ScreenReportJson({.kind = kind}),
        std::string(R"({"screen":")") + name + R"(","title":"","entry":0,"page":1,"pages":1,"areas":[],"lines":[]})");
}

}  // namespace
