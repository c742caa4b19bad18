// Drawing cost of a page: the frame, and 24 body lines in the 8 x 8 font.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/graphics.h"
#include "screen/body_grid.h"
#include "screen/page_frame.h"
#include "testing/test_machine.h"

namespace {

void OpenScreen() {
  static platform::TestMachine machine;
  platform::InstallMachine(&machine);
  platform::ResetGraphics();
  std::int16_t driver = kDriverVga, mode = kModeVgaHi;
  InitGraph(driver, mode, "");
}

void BM_DrawPageFrame(benchmark::State& state) {
  OpenScreen();
  for (auto _ : state) {
    DrawPageFrame();
    benchmark::DoNotOptimize(platform::CurrentFrame().data());
  }
}
BENCHMARK(BM_DrawPageFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawFullPageOfBodyLines(benchmark::State& state) {
  OpenScreen();
  const std::string line = "  A  Goldeneye  egy  olyan  film,  amit  mindenkinek  látnia  kell,  aki  szereti";
  const std::string text = line.substr(0, 77);
  for (auto _ : state) {
    DrawPageFrame();
    SetTextStyle(kDefaultFont, kHorizDir, 1);
    SetColor(15);
    for (int row = 1; row <= kBodyRows; ++row) OutTextXY(10, BodyRowY(row), text);
    benchmark::DoNotOptimize(platform::CurrentFrame().data());
  }
}
BENCHMARK(BM_DrawFullPageOfBodyLines)->Unit(benchmark::kMicrosecond);

}  // namespace
