#include "plots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/graphics.h"

namespace measures {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 272;
// The plotting area, inside its box.
constexpr int kLeft = 56, kRight = 624, kTop = 60, kBottom = 240;
constexpr double kTopLufs = -10, kBottomLufs = -35;

constexpr int kPaper = 15, kInk = 0, kGrid = 7, kMarks = 8, kCurve = 4;  // white, black, greys, the title's red
// The spectrogram: one band a row, one stretch a column, in steps of 8 dB
// from black (48 dB and more below the loudest) to white.
constexpr int kPlotColumns = kRight - kLeft - 1, kPlotRows = kBottom - kTop - 1;
constexpr double kLowHz = 40, kHighHz = 16000;
constexpr double kRampStepDb = 8;
constexpr int kRamp[7] = {0, 1, 5, 4, 12, 14, 15};

// The composer names some sections by letter; the README calls them so.
std::string ShownName(const std::string& name) {
  static const std::map<std::string, std::string> kNames = {{"A", "verse"},        {"B", "build"},
                                                            {"C", "chorus"},       {"break", "breakdown"},
                                                            {"C2", "last chorus"}, {"return", "verse again"}};
  const auto found = kNames.find(name);
  return found == kNames.end() ? name : found->second;
}

std::string Clock(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

int XAt(double seconds, double length_s) {
  return kLeft + static_cast<int>(std::lround(seconds / length_s * (kRight - kLeft)));
}

int YAt(double lufs) {
  const double clamped = std::clamp(lufs, kBottomLufs, kTopLufs);
  return kTop + static_cast<int>(std::lround((kTopLufs - clamped) / (kTopLufs - kBottomLufs) * (kBottom - kTop)));
}

// One pixel in two, so that grid and marks stay behind the curve.
void Dotted(int x1, int y1, int x2, int y2) {
  for (int x = x1; x <= x2; x += 2)
    for (int y = y1; y <= y2; y += 2) Line(x, y, x, y);
}

// A label of the scale, right-aligned to the left of the box.
void LeftLabel(const std::string& label, int y) { OutTextXY(kLeft - 8 - TextWidth(label), y - 3, label); }

// White paper with the title and, under the box, the time every 30 s.
void StartPicture(const std::string& heading) {
  platform::ResetGraphics();
  SetLineStyle(kSolidLine, 0, kNormWidth);
  SetFillStyle(kSolidFill, kPaper);
  Bar(0, 0, kWidth - 1, kHeight - 1);
  SetTextStyle(kDefaultFont, kHorizDir, 1);
  SetColor(kInk);
  OutTextXY(kLeft, 8, heading);
}

// Each section's name above the box, where it begins, on the first of the
// rows where it does not run into the name before it; a line down from it
// to `down_to`.
void MarkSections(const LoudnessCurve& curve, int down_to) {
  constexpr int kRows[] = {28, 42};
  int row_end[] = {-100, -100};
  struct Label {
    int x, y;
    std::string name;
  };
  std::vector<Label> labels;
  for (const auto& section : curve.sections) {
    const std::string name = ShownName(section.name);
    const int x = XAt(section.start_s, curve.seconds);
    const int row = x < row_end[0] + 8 ? 1 : 0;
    row_end[row] = x + 3 + TextWidth(name);
    SetColor(kMarks);
    if (x > kLeft) Dotted(x, kRows[row], x, down_to);
    labels.push_back({x, kRows[row], name});
  }
  // The names over the lines of the other row.
  for (const Label& label : labels) {
    SetFillStyle(kSolidFill, kPaper);
    Bar(label.x + 1, label.y - 1, label.x + 4 + TextWidth(label.name), label.y + 8);
    SetColor(kInk);
    OutTextXY(label.x + 3, label.y, label.name);
  }
  for (int s = 0; s <= curve.seconds; s += 30) {
    const int x = XAt(s, curve.seconds);
    SetColor(kInk);
    Line(x, kBottom, x, kBottom + 4);
    const std::string label = Clock(s);
    OutTextXY(x - TextWidth(label) / 2, kBottom + 10, label);
  }
}

// The box round the plotting area, and the part of the frame the picture takes.
IndexedPicture FinishPicture() {
  SetColor(kInk);
  Line(kLeft, kTop, kRight, kTop);
  Line(kLeft, kBottom, kRight, kBottom);
  Line(kLeft, kTop, kLeft, kBottom);
  Line(kRight, kTop, kRight, kBottom);
  return {platform::CurrentFrame().data(), kWidth, kHeight, kScreenWidth};
}

}  // namespace

std::vector<ReadmeTune> ReadmeTunes() {
  return {{"Napos oldal", "rix4_1", tunes::Lively()}, {"Esti part", "rix4_2", tunes::Calm()}};
}

std::string LoudnessFigures(const std::string& title, const LoudnessCurve& curve) {
  char line[160];
  std::snprintf(line, sizeof line,
                ": short-term loudness (EBU R128, the last 3 s) in LUFS, every %g s of one pass from %g s\n",
                curve.step_s, LoudnessCurve::kFirstS);
  std::string text = title + line;
  std::snprintf(line, sizeof line, "length %.1f s\n", curve.seconds);
  text += line;
  for (const auto& section : curve.sections) {
    std::snprintf(line, sizeof line, "section %.1f %s\n", section.start_s, ShownName(section.name).c_str());
    text += line;
  }
  for (std::size_t i = 0; i < curve.lufs.size(); ++i) {
    std::snprintf(line, sizeof line, "%.1f %.1f\n", curve.AtS(i), curve.lufs[i]);
    text += line;
  }
  return text;
}

IndexedPicture DrawLoudness(const std::string& title, const LoudnessCurve& curve) {
  StartPicture(title + ": short-term loudness over one pass, in LUFS");
  // The loudness scale, every 5 LU.
  for (double lufs = kTopLufs; lufs >= kBottomLufs; lufs -= 5) {
    const int y = YAt(lufs);
    SetColor(kGrid);
    Dotted(kLeft + 2, y, kRight - 1, y);
    SetColor(kInk);
    LeftLabel(std::to_string(static_cast<int>(lufs)), y);
  }
  MarkSections(curve, kBottom - 1);
  SetColor(kCurve);
  for (std::size_t i = 1; i < curve.lufs.size(); ++i) {
    const int x1 = XAt(curve.AtS(i - 1), curve.seconds);
    const int x2 = XAt(curve.AtS(i), curve.seconds);
    const int y1 = YAt(curve.lufs[i - 1]), y2 = YAt(curve.lufs[i]);
    Line(x1, y1, x2, y2);
    Line(x1, y1 + 1, x2, y2 + 1);
  }
  return FinishPicture();
}

std::vector<std::vector<double>> SpectrogramCells(const Render& render) {
  return Spectrogram(render, kPlotColumns, kPlotRows, kLowHz, kHighHz);
}

IndexedPicture DrawSpectrogram(const std::string& title, const LoudnessCurve& curve,
                               const std::vector<std::vector<double>>& cells) {
  StartPicture(title + ": spectrogram, Hz");
  // The ramp, and what it stands for.
  const int ramp_right = kRight - TextWidth("0 dB") - 4;
  const int ramp_left = ramp_right - 8 * 7;
  SetColor(kInk);
  OutTextXY(ramp_left - 4 - TextWidth("-48 dB"), 8, "-48 dB");
  OutTextXY(ramp_right + 4, 8, "0 dB");
  for (int level = 0; level < 7; ++level) {
    SetFillStyle(kSolidFill, kRamp[level]);
    Bar(ramp_left + 8 * level, 7, ramp_left + 8 * level + 7, 15);
  }
  for (int c = 0; c < kPlotColumns; ++c)
    for (int r = 0; r < kPlotRows; ++r) {
      const double db = cells[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
      const int level = std::clamp(static_cast<int>(std::floor(db / kRampStepDb)) + 7, 0, 6);
      SetColor(kRamp[level]);
      Line(kLeft + 1 + c, kBottom - 1 - r, kLeft + 1 + c, kBottom - 1 - r);
    }
  for (const double hz : {50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0}) {
    const int y =
        kBottom - 1 - static_cast<int>(std::lround(std::log(hz / kLowHz) / std::log(kHighHz / kLowHz) * kPlotRows));
    SetColor(kInk);
    Line(kLeft - 4, y, kLeft, y);
    LeftLabel(hz >= 1000 ? std::to_string(static_cast<int>(hz / 1000)) + "k" : std::to_string(static_cast<int>(hz)), y);
  }
  MarkSections(curve, kTop);
  return FinishPicture();
}

}  // namespace measures
