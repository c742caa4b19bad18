// The README's pictures of the tunes (docs/img/) are drawn from the tunes as
// they are now: the figures beside each loudness picture are what the render
// measures, and the pictures are what the render draws. A change to a tune
// that leaves them stale fails here.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "module_writer.h"
#include "plots.h"

namespace {

constexpr const char* kRewrite = "write the README's pictures again with: cmake --build build --target readme-pictures";

// The first line where the file differs from `expected`, in words; empty
// when it holds exactly that text.
std::string FirstDifference(const std::string& path, const std::string& expected) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "cannot read " + path;
  std::stringstream in_file(std::string(std::istreambuf_iterator<char>(file), {})), measured(expected);
  std::string committed, now;
  for (int line = 1;; ++line) {
    const bool more_committed = static_cast<bool>(std::getline(in_file, committed));
    const bool more_now = static_cast<bool>(std::getline(measured, now));
    if (!more_committed && !more_now) return {};
    if (more_committed != more_now || committed != now)
      return path + ", line " + std::to_string(line) + ": \"" + (more_committed ? committed : "") +
             "\", where the tune now measures \"" + (more_now ? now : "") + "\"";
  }
}

TEST(ReadmePlots, DrawTheLoudnessTheTunesHaveNow) {
  for (const measures::ReadmeTune& tune : measures::ReadmeTunes()) {
    SCOPED_TRACE(tune.title);
    const measures::Render render = measures::RenderPass(modwriter::WriteS3M(tune.piece.song));
    const measures::LoudnessCurve curve = measures::ShortTermLoudness(tune.piece, render);
    const std::string stem = std::string(RIX4_SOURCE_DIR) + "/docs/img/" + tune.file + "-loudness";
    EXPECT_EQ(FirstDifference(stem + ".txt", measures::LoudnessFigures(tune.title, curve)), "") << kRewrite;
    EXPECT_EQ(DifferencesFromPng(stem + ".png", measures::DrawLoudness(tune.title, curve)), "") << kRewrite;
    // The spectrogram's figures are its pixels: each one band's level in a
    // column, in steps of the palette's ramp.
    const std::string spectrogram = std::string(RIX4_SOURCE_DIR) + "/docs/img/" + tune.file + "-spectrogram.png";
    EXPECT_EQ(DifferencesFromPng(spectrogram,
                                 measures::DrawSpectrogram(tune.title, curve, measures::SpectrogramCells(render))),
              "")
        << kRewrite;
  }
}

// The curve follows the form: the quiet breakdown sits well below the
// choruses around it, and every section the piece plays is marked once
// where it begins.
TEST(ReadmePlots, TheCurveRisesAndFallsWithTheSections) {
  const tunes::Piece piece = tunes::Lively();
  const measures::Render render = measures::RenderPass(modwriter::WriteS3M(piece.song));
  const measures::LoudnessCurve curve = measures::ShortTermLoudness(piece, render);
  ASSERT_EQ(curve.sections.size(), 8u);
  EXPECT_EQ(curve.sections.front().start_s, 0);
  EXPECT_EQ(curve.sections[4].name, "break");
  EXPECT_NEAR(curve.AtS(curve.lufs.size() - 1), render.seconds(), curve.step_s);
  // Short-term loudness at the end of a section: the last 3 s lie inside it.
  const auto at_end_of = [&](std::size_t k) {
    const double end = k + 1 < curve.sections.size() ? curve.sections[k + 1].start_s : curve.seconds;
    return curve.lufs.at(static_cast<std::size_t>((end - measures::LoudnessCurve::kFirstS) / curve.step_s) - 1);
  };
  EXPECT_LT(at_end_of(4), at_end_of(3) - 4) << "the breakdown against the chorus";
  EXPECT_LT(at_end_of(4), at_end_of(6) - 4) << "the breakdown against the last chorus";
}

}  // namespace
