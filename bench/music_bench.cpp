// The player's cost: processor time to mix one minute of a module at
// 44100 Hz, stereo, 16-bit. It should stay well under 1% of that minute.
//
// Plays rix4_1.s3m from the current directory when there is one, otherwise
// an 8-channel module made here with every channel sounding throughout.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/sdl/sound_kit_probe.h"
#include "tools/modwriter/small_modules.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

void MixOneMinute(benchmark::State& state) {
  const fs::path previous = fs::current_path();
  fs::path made;
  if (!fs::exists("rix4_1.s3m")) {
    std::string pattern = (fs::temp_directory_path() / "rix4-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      state.SkipWithError("no temporary directory");
      return;
    }
    made = pattern;
    fs::current_path(made);
    std::ofstream("rix4_1.s3m", std::ios::binary)
        << modwriter::SmallS3m({.channels = 8, .rows = 64, .speed = 6, .sample_bytes = 400000});
  }

  SdlSoundKit kit;
  kit.switches.BpmTempos = 1;
  kit.switches.PanningOn = 1;
  const DeviceValues values{};
  ModuleHandle module = nullptr;
  const auto device = SoundDeviceId::kNoSound;
  const auto player = ModulePlayerId::kS3m;
  bool ready = kit.TimerStart() == 0 &&
               kit.DeviceStart(device, values, 44100, output_mode::kStereo | output_mode::k16Bit) == 0 &&
               kit.PlayerAttach(player, device) == 0 && kit.PlayerLoad(player, "rix4_1.s3m", device, module) == 0;
  ready = ready && kit.DeviceOpenChannels(device, module->channel_count) == 0 &&
          kit.PlayerStart(player, module, 0, module->channel_count, 0, 0x7FFF) == 0;
  if (!ready) {
    state.SkipWithError("the module did not start");
  } else {
    constexpr std::size_t kMinuteBytes = 44100 * 60 * 4;
    std::vector<std::uint8_t> buffer(4096);
    for (auto _ : state) {
      for (std::size_t done = 0; done < kMinuteBytes; done += buffer.size()) {
        platform::SdlSoundKitProbe(kit).Mix(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
      }
    }
    // Time spent per second of music: 10 ms is the 1% limit.
    state.counters["per_second_of_music"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 60.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    kit.PlayerHalt(player);
    kit.PlayerFree(player, module, device);
    kit.PlayerDetach(player);
    kit.DeviceCloseChannels(device);
    kit.DeviceStop(device);
    kit.TimerStop();
  }
  if (!made.empty()) {
    fs::current_path(previous);
    fs::remove_all(made);
  }
}

BENCHMARK(MixOneMinute)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
