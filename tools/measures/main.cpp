// Prints what the two tunes measure on libxmp's render: the figures a
// composer checks before a tune goes into the magazine. With file names it
// measures those modules instead, as far as a file alone tells; a file name
// followed by ":N" also measures how channel N holds its level at bar lines.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "measures.h"
#include "module_writer.h"
#include "tunes.h"

namespace {

void Report(const char* title, const std::vector<std::uint8_t>& bytes, const tunes::Piece* piece, int pad = -1) {
  const measures::Render all = measures::RenderPass(bytes);
  const measures::Loudness loudness = measures::MeasureLoudness(all);
  const int minutes = static_cast<int>(all.seconds()) / 60;
  std::printf("%s: %zu bytes, %d:%04.1f (libxmp says %.1f s)\n", title, bytes.size(), minutes,
              all.seconds() - 60 * minutes, all.total_time_s);
  std::printf("  integrated %.1f LUFS, range %.1f LU, true peak %.1f dBFS, L/R correlation %.2f, clipped %ld\n",
              loudness.integrated_lufs, loudness.range_lu, loudness.true_peak_dbfs, measures::Correlation(all),
              all.clipped);
  std::printf("  2-4 kHz against the mids %.1f dB\n", measures::BandAgainstMidsDb(all, 2000, 4000));
  if (pad >= 0)
    std::printf("  deepest dip of channel %d at a bar line: %.1f dB\n", pad,
                measures::DeepestDipAtBarLines(measures::RenderPass(bytes, {pad})));
  if (piece == nullptr) return;
  // The first four channels are the drums.
  std::printf("  %d channels, repeated bars %.0f %% (%.0f %% without the drums)\n", piece->song.channels,
              100 * measures::RepeatedBarShare(piece->song), 100 * measures::RepeatedBarShare(piece->song, 4));
  std::printf("  sections:");
  for (const auto& level : measures::SectionLevels(*piece, all))
    std::printf(" %s%s %.1f dB", level.name.c_str(), level.full ? "*" : "", level.rms_db);
  std::printf("\n  deepest dip of the pad at a bar line: %.1f dB\n",
              measures::DeepestDipAtBarLines(measures::RenderPass(bytes, piece->pad_channels)));
  const auto highest = measures::HighestNotes(piece->song);
  std::printf("  above half the mixing rate at the highest note, against the 8-bit floor:");
  for (std::size_t k = 0; k < highest.size(); ++k)
    if (highest[k] >= 0)
      std::printf(" %s %.0f", piece->song.samples[k].name.c_str(),
                  measures::FoldOverDb(piece->song.samples[k], highest[k], measures::kRenderRate / 2.0));
  std::printf(" dB\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) {
      std::string name = argv[i];
      int pad = -1;
      if (const auto colon = name.rfind(':'); colon != std::string::npos) {
        pad = std::stoi(name.substr(colon + 1));
        name.resize(colon);
      }
      std::ifstream file(name, std::ios::binary);
      if (!file) {
        std::fprintf(stderr, "rix4-tune-measures: cannot read %s\n", argv[i]);
        return 1;
      }
      const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      Report(name.c_str(), bytes, nullptr, pad);
    }
    return 0;
  }
  const tunes::Piece lively = tunes::Lively();
  const tunes::Piece calm = tunes::Calm();
  Report("Napos oldal", modwriter::WriteS3M(lively.song), &lively);
  Report("Esti part", modwriter::WriteS3M(calm.song), &calm);
  return 0;
}
