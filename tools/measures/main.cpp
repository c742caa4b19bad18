// Prints what the two tunes measure on libxmp's render: the figures a
// composer checks before a tune goes into the magazine. With file names it
// measures those modules instead, as far as a file alone tells; a file name
// followed by ":N" also measures how channel N holds its level at bar lines.
// With --pictures DIR it draws the README's pictures of the tunes instead.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "measures.h"
#include "module_writer.h"
#include "plots.h"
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
  std::printf(
      "  2-4 kHz against the mids %.1f dB, spectral centroid %.0f Hz, above 8 kHz %.1f dB, above 16 kHz %.1f dB\n",
      measures::BandAgainstMidsDb(all, 2000, 4000), measures::SpectralCentroidHz(all),
      measures::ShareAboveDb(all, 8000), measures::ShareAboveDb(all, 16000));
  const auto flams = measures::Flams(all);
  std::printf("  swing: the first of two sixteenths takes %.0f %%; flams (notes of one row struck 5-60 ms apart): %zu",
              100 * measures::SwingShare(all), flams.size());
  if (!flams.empty()) {
    double widest = 0;
    for (const auto& flam : flams) widest = std::max(widest, flam.gap_ms);
    std::printf(", up to %.0f ms, the first at order %d row %d (channels %d and %d)", widest, flams[0].order,
                flams[0].row, flams[0].early_channel, flams[0].late_channel);
  }
  std::printf("\n");
  if (pad >= 0)
    std::printf("  deepest dip of channel %d at a bar line: %.1f dB\n", pad,
                measures::DeepestDipAtBarLines(measures::RenderPass(bytes, {pad})));
  if (piece == nullptr) return;
  // The first four channels are the drums.
  std::printf("  %d channels, repeated bars %.0f %% (%.0f %% without the drums)\n", piece->song.channels,
              100 * measures::RepeatedBarShare(piece->song), 100 * measures::RepeatedBarShare(piece->song, 4));
  const auto lead = measures::PlaceNotes(piece->song, piece->lead_channel);
  std::printf("  lead: %d notes, %d on the beat, %d on the eighths between, %d on odd sixteenths\n", lead.total(),
              lead.on_beat, lead.on_eighth, lead.on_odd_sixteenth);
  std::printf("  bars whose chord changes inside the bar: %.0f %%\n",
              100 * measures::BarsChangingInside(piece->song, piece->pad_channels));
  std::printf("  sections (RMS, loudness):");
  for (const auto& level : measures::SectionLevels(*piece, all))
    std::printf(" %s%s %.1f dB %.1f LUFS", level.name.c_str(), level.full ? "*" : "", level.rms_db, level.lufs);
  std::printf("\n  bars (LUFS):");
  const auto bars = measures::BarLoudness(all);
  for (std::size_t b = 0; b < bars.size(); ++b) {
    const std::string& name = piece->order_sections.at(static_cast<std::size_t>(all.bar_orders[b]));
    if (b == 0 || name != piece->order_sections.at(static_cast<std::size_t>(all.bar_orders[b - 1])))
      std::printf("\n    %-10s", name.c_str());
    std::printf(" %5.1f", bars[b]);
  }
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

namespace {

// The README's pictures of both tunes: DIR/rix4_N-loudness.png, beside it
// the figures it is drawn from, DIR/rix4_N-loudness.txt, and
// DIR/rix4_N-spectrogram.png.
int WritePictures(const std::filesystem::path& dir) {
  for (const measures::ReadmeTune& tune : measures::ReadmeTunes()) {
    const measures::Render render = measures::RenderPass(modwriter::WriteS3M(tune.piece.song));
    const measures::LoudnessCurve curve = measures::ShortTermLoudness(tune.piece, render);
    const std::filesystem::path stem = dir / (tune.file + "-loudness");
    std::string error;
    if (!WriteIndexedPng(stem.string() + ".png", measures::DrawLoudness(tune.title, curve), {}, &error)) {
      std::fprintf(stderr, "rix4-tune-measures: %s\n", error.c_str());
      return 1;
    }
    const std::string spectrogram = (dir / (tune.file + "-spectrogram.png")).string();
    if (!WriteIndexedPng(spectrogram, measures::DrawSpectrogram(tune.title, curve, measures::SpectrogramCells(render)),
                         {}, &error)) {
      std::fprintf(stderr, "rix4-tune-measures: %s\n", error.c_str());
      return 1;
    }
    std::ofstream figures(stem.string() + ".txt", std::ios::binary);
    figures << measures::LoudnessFigures(tune.title, curve);
    if (!figures.flush()) {
      std::fprintf(stderr, "rix4-tune-measures: cannot write %s.txt\n", stem.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--pictures") return WritePictures(argv[2]);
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
