#pragma once
// What a listener would notice about a tune, measured on libxmp's render:
// length, loudness (EBU R128), stereo width, section levels, how much of it
// repeats, and whether a sample can fold over at the notes it plays.

#include <string>
#include <vector>

#include "module_writer.h"
#include "tunes.h"

namespace measures {

inline constexpr int kRenderRate = 44100;

// One pass of the song through libxmp, 16-bit stereo at 44.1 kHz.
struct Render {
  std::vector<float> left, right;  // -1..1
  long clipped = 0;                // frames that hit full scale
  double total_time_s = 0;         // libxmp's own estimate of the length
  int pos_after_end = -1;          // where the player went after the last order
  int row_after_end = -1;
  std::vector<std::size_t> bar_starts;  // frame where each bar (16 rows) begins
  std::vector<int> bar_orders;          // the order that bar belongs to
  double seconds() const { return static_cast<double>(left.size()) / kRenderRate; }
};

// `only` names the channels to hear; empty hears them all.
Render RenderPass(const std::vector<std::uint8_t>& module, const std::vector<int>& only = {});

struct Loudness {
  double integrated_lufs = 0;
  double range_lu = 0;
  double true_peak_dbfs = 0;
};
Loudness MeasureLoudness(const Render& render);

// Pearson correlation of left and right over the whole pass.
double Correlation(const Render& render);

double RmsDb(const std::vector<float>& left, const std::vector<float>& right, std::size_t from, std::size_t to);

// RMS level of each section of the form, in order of first appearance.
struct SectionLevel {
  std::string name;
  double rms_db = 0;
  bool full = false;
};
std::vector<SectionLevel> SectionLevels(const tunes::Piece& piece, const Render& render);

// Share of the bars, in play order, that repeat an earlier bar cell for cell,
// over the channels from `first_channel` on.
double RepeatedBarShare(const modwriter::Song& song, int first_channel = 0);

// How much deeper a render's level falls in the half second after a bar
// line than in the half second from the middle of the bar before, in dB
// (negative is a fall): a sound struck anew at every bar falls there, one
// that is held does not. Bar lines where the part rests are skipped.
double DeepestDipAtBarLines(const Render& render);

// The highest note each sample is played at, counting arpeggio steps;
// -1 for a sample no cell plays.
std::vector<int> HighestNotes(const modwriter::Song& song);

// The energy of a sample that would sound above `limit_hz` when it plays
// note `note` (C-4 = 48 plays at the C2 speed), against what the rounding
// to 8 bits alone leaves there, in dB: about 0 for a sample whose partials
// all stay below, far above 0 for one whose partials fold over.
double FoldOverDb(const modwriter::Sample& sample, int note, double limit_hz);

// Energy of the band `low_hz`..`high_hz` against the 250 Hz..2 kHz mids, in dB.
double BandAgainstMidsDb(const Render& render, double low_hz, double high_hz);

}  // namespace measures
