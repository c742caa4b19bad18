#pragma once
// What a listener would notice about a tune, measured on libxmp's render:
// length, loudness (EBU R128), stereo width, section and bar levels, where the
// energy of the spectrum lies, whether notes written together sound together,
// how much of it repeats, where the melody's notes fall and the chords change,
// and whether a sample can fold over at the notes it plays.

#include <string>
#include <vector>

#include "module_writer.h"
#include "tunes.h"

namespace measures {

inline constexpr int kRenderRate = 44100;

// A note that starts to sound: the pattern's row, and the moment the player
// struck it, which a note delay or a slower row moves later. A note that
// only slides the sounding one to a new pitch (tone portamento) strikes
// nothing and is not an onset.
struct Onset {
  int pass_row = 0;  // rows counted from the start of the pass
  int order = 0;
  int row = 0;
  int channel = 0;
  std::size_t frame = 0;  // where it starts in the render
};

// One pass of the song through libxmp, 16-bit stereo at 44.1 kHz.
struct Render {
  std::vector<float> left, right;  // -1..1
  long clipped = 0;                // frames that hit full scale
  double total_time_s = 0;         // libxmp's own estimate of the length
  int pos_after_end = -1;          // where the player went after the last order
  int row_after_end = -1;
  std::vector<std::size_t> bar_starts;  // frame where each bar (16 rows) begins
  std::vector<int> bar_orders;          // the order that bar belongs to
  std::vector<Onset> onsets;            // in the order they sound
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

// RMS level and loudness (EBU R128, gated) of each section of the form, in
// order of first appearance.
struct SectionLevel {
  std::string name;
  double rms_db = 0;
  double lufs = 0;
  bool full = false;
};
std::vector<SectionLevel> SectionLevels(const tunes::Piece& piece, const Render& render);

// Short-term loudness (EBU R128: the last 3 s) every `step_s` of the pass
// from its third second on, when the first 3 s have been heard, in LUFS
// (-70 for silence); and where the form moves to another section.
struct LoudnessCurve {
  static constexpr double kFirstS = 3;
  double step_s = 0.5;
  std::vector<double> lufs;  // at kFirstS, kFirstS + step_s, ... up to the pass's end
  double AtS(std::size_t i) const { return kFirstS + static_cast<double>(i) * step_s; }
  struct Section {
    double start_s = 0;
    std::string name;  // as the piece names it
  };
  std::vector<Section> sections;  // in play order
  double seconds = 0;             // the pass's length
};
LoudnessCurve ShortTermLoudness(const tunes::Piece& piece, const Render& render, double step_s = 0.5);

// The spectrum of the pass summed to mono, over time: `columns` stretches of
// 8192 frames centred evenly along the pass, each in `bands` bands spaced
// evenly in pitch from `low_hz` to `high_hz` (the lowest first), as power in
// dB against the pass's loudest band.
std::vector<std::vector<double>> Spectrogram(const Render& render, int columns, int bands, double low_hz,
                                             double high_hz);

// Loudness (EBU R128, gated) of each bar of the pass, in LUFS; -70 for a
// silent one.
std::vector<double> BarLoudness(const Render& render);

// Two notes that the pattern puts on one row, on different channels, but
// that the player strikes `min_ms` to `max_ms` apart: too close to be heard
// as two, too far apart to be heard as one, a flam. Less is one note; more
// is a deliberate figure.
struct Flam {
  int order = 0, row = 0;
  int early_channel = 0, late_channel = 0;
  double gap_ms = 0;
};
std::vector<Flam> Flams(const Render& render, double min_ms = 5, double max_ms = 60);

// How the pass divides a pair of sixteenths, from when its rows' notes
// strike: the share of the pair that the first, on the beat's side, takes.
// 0.5 is straight, 7:5 gives 0.58, a triplet swing 0.67.
double SwingShare(const Render& render);

// Where the energy of the whole pass lies: the power-weighted mean
// frequency of its spectrum, and the share of the power above `hz` in dB.
double SpectralCentroidHz(const Render& render);
double ShareAboveDb(const Render& render, double hz);

// Two volumes a listener cannot tell apart in a mix: what a random touch of
// +-3 on every hit leaves between two copies of a bar.
inline constexpr int kUnheardVolumeSteps = 6;

// For each bar in play order, whether it repeats an earlier bar: the same
// notes, instruments and effects on every row of `channels` (empty: all),
// and volumes (a sample's own where a note gives none) no more than
// kUnheardVolumeSteps apart.
std::vector<bool> RepeatsOfEarlierBars(const modwriter::Song& song, const std::vector<int>& channels = {});

// The share of those bars, over the channels from `first_channel` on.
double RepeatedBarShare(const modwriter::Song& song, int first_channel = 0);

// Where the notes of one channel fall in the bar, counted over the song in
// play order: on a beat, on the eighth between two beats, or on one of the
// odd sixteenths, the ones that swing. Note cuts do not count.
struct NotePlacement {
  int on_beat = 0, on_eighth = 0, on_odd_sixteenth = 0;
  int total() const { return on_beat + on_eighth + on_odd_sixteenth; }
};
NotePlacement PlaceNotes(const modwriter::Song& song, int channel);

// Share of the bars, in play order, in which one of `channels` takes a new
// note after the bar's first row: on the chord channels, the bars whose
// chord changes inside the bar.
double BarsChangingInside(const modwriter::Song& song, const std::vector<int>& channels);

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
