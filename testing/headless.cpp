#include "testing/headless.h"

#include <cstdio>

#include "app/shell.h"
#include "articles/article.h"
#include "platform/process.h"
#include "tools/modwriter/small_modules.h"

void AddFakeModules(platform::RecordingKit& kit) {
  kit.files["rix4_1.s3m"] = modwriter::SmallS3m({.channels = 4});
  kit.files["rix4_2.s3m"] = modwriter::SmallS3m({.channels = 6});
}

HeadlessRun RunHeadless(platform::TestMachine& machine, platform::SoundKit* kit) {
  platform::RecordingKit default_kit;
  if (!kit) {
    AddFakeModules(default_kit);
    kit = &default_kit;
  }
  platform::InstallMachine(&machine);
  platform::InstallSoundKit(kit);
  HeadlessRun run;
  try {
    MagazineMain();
  } catch (const platform::ProgramExit& exit) {
    run.exit_code = exit.code;
  } catch (const platform::ScriptEnded&) {
  }
  // Whatever ended the run, leave nothing open for the next one.
  ResetProgramGlobals();
  platform::InstallSoundKit(nullptr);
  return run;
}

namespace script {

platform::ScriptStep Sample(int buttons, int x, int y) {
  return {{static_cast<std::int16_t>(buttons), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}};
}

void Click(std::vector<platform::ScriptStep>& s, int x, int y) {
  s.push_back(Sample(1, x, y));
  s.push_back(Sample(0, x, y));
}

void RightClick(std::vector<platform::ScriptStep>& s, int x, int y) {
  s.push_back(Sample(2, x, y));
  s.push_back(Sample(0, x, y));
}

void Key(std::vector<platform::ScriptStep>& s) {
  platform::ScriptStep step = Sample(0, 320, 240);
  step.key = true;
  s.push_back(step);
}

void CloseWindow(std::vector<platform::ScriptStep>& s) {
  platform::ScriptStep step = Sample(0, 320, 240);
  step.quit = true;
  s.push_back(step);
}

void ClickEntry(std::vector<platform::ScriptStep>& s, int entry) {
  const HotRect r = ContentsEntryArea(entry);
  Click(s, r.x1 + 50, r.y1 + 5);
}

}  // namespace script

Tour MakeTour(Language language) {
  Tour tour;
  // A picture drawn in answer to the last step is shown when the program
  // reads the step after it; after a click, that is the click's release.
  auto name_shown = [&](std::string name, bool after_click) {
    const std::size_t at = tour.steps.size() - (after_click ? 1 : 0);
    tour.names.resize(tour.steps.size() + 1);
    tour.names[at] = std::move(name);
  };
  auto click = [&](const int(&at)[2]) { script::Click(tour.steps, at[0], at[1]); };

  name_shown("title", false);
  script::Key(tour.steps);
  name_shown("contents", false);
  click(script::kTextSave);
  name_shown("notice", true);
  click(script::kHome);
  click(script::kMusic);
  name_shown("music", true);
  click(script::kHome);
  for (int entry = 1; entry <= kArticleCount; ++entry) {
    script::ClickEntry(tour.steps, entry);
    const int pages = static_cast<int>(CatalogueIn(language)[static_cast<std::size_t>(entry - 1)].pages.size());
    for (int page = 1; page <= pages; ++page) {
      char name[32];
      std::snprintf(name, sizeof name, "article-%02d-%02d", entry, page);
      name_shown(name, true);  // the entry's click, or the next-page arrow's
      if (page < pages) click(script::kNext);
    }
    click(script::kHome);
  }
  click(script::kExit);
  tour.names.resize(tour.steps.size() + 1);
  return tour;
}
