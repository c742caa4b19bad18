#include "measures.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>

#include "platform/render/module_render.h"

namespace measures {
namespace {

constexpr double kPi = 3.141592653589793;

void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * kPi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
        const auto u = a[i + k];
        const auto v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Power in each bin 0..n/2 of a Hann-windowed stretch.
std::vector<double> PowerSpectrum(const std::vector<double>& x) {
  std::size_t n = 1;
  while (n < x.size()) n <<= 1;
  std::vector<std::complex<double>> a(n);
  for (std::size_t i = 0; i < x.size(); ++i)
    a[i] = x[i] * (0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / static_cast<double>(x.size())));
  Fft(a);
  std::vector<double> power(n / 2 + 1);
  for (std::size_t k = 0; k < power.size(); ++k) power[k] = std::norm(a[k]);
  return power;
}

double Db(double power_ratio) { return 10 * std::log10(std::max(power_ratio, 1e-30)); }

// The power spectrum of the pass summed to mono, averaged over stretches of
// 8192 frames taken every fourth stretch: bins 0..4096 up to half the rate.
std::vector<double> AverageSpectrum(const Render& render) {
  constexpr std::size_t kSpan = 8192;
  std::vector<double> sum(kSpan / 2 + 1);
  for (std::size_t at = 0; at + kSpan <= render.left.size(); at += 4 * kSpan) {
    std::vector<double> x(kSpan);
    for (std::size_t i = 0; i < kSpan; ++i) x[i] = 0.5 * (double(render.left[at + i]) + render.right[at + i]);
    const auto power = PowerSpectrum(x);
    for (std::size_t k = 0; k < sum.size(); ++k) sum[k] += power[k];
  }
  return sum;
}

}  // namespace

Render RenderPass(const std::vector<std::uint8_t>& module, const std::vector<int>& only) {
  Render render;
  const platform::RenderOptions options{kRenderRate, 600, only};
  // A roll strikes a channel again inside its row; the row's onset is the first.
  std::vector<int> struck_on(64, -1);
  int pass_row = -1;
  auto sink = [&](const platform::RenderedModule&, const platform::RenderedBuffer& buffer) {
    if (buffer.tick == 0) ++pass_row;
    if (buffer.tick == 0 && buffer.row % 16 == 0) {
      render.bar_starts.push_back(render.left.size());
      render.bar_orders.push_back(buffer.position);
    }
    for (int c = 0; c < 64; ++c) {
      if ((buffer.struck_channels >> c & 1u) == 0 || struck_on[static_cast<std::size_t>(c)] == pass_row) continue;
      render.onsets.push_back({pass_row, buffer.position, buffer.row, c, render.left.size()});
      struck_on[static_cast<std::size_t>(c)] = pass_row;
    }
    for (int i = 0; i < buffer.frames; ++i) {
      const std::int16_t l = buffer.samples[2 * i], r = buffer.samples[2 * i + 1];
      if (std::abs(l) >= 32767 || std::abs(r) >= 32767) ++render.clipped;
      render.left.push_back(l / 32768.0f);
      render.right.push_back(r / 32768.0f);
    }
    return true;
  };
  std::string error;
  const auto rendered = platform::RenderModuleOnce(module, options, sink, &error);
  if (!rendered) throw std::runtime_error("libxmp: " + error);
  render.total_time_s = rendered->estimated_seconds;
  render.pos_after_end = rendered->position_after_end;
  render.row_after_end = rendered->row_after_end;
  return render;
}

namespace {

using Meter = std::unique_ptr<ebur128_state, void (*)(ebur128_state*)>;

Meter NewMeter(int mode) {
  return Meter(ebur128_init(2, kRenderRate, mode), [](ebur128_state* s) { ebur128_destroy(&s); });
}

// Feeds the frames `from`..`to` of the render to the meter.
void Feed(ebur128_state* meter, const Render& render, std::size_t from, std::size_t to) {
  std::vector<float> frames(2 * 4096);
  to = std::min(to, render.left.size());
  for (std::size_t at = from; at < to; at += 4096) {
    const std::size_t count = std::min<std::size_t>(4096, to - at);
    for (std::size_t i = 0; i < count; ++i) {
      frames[2 * i] = render.left[at + i];
      frames[2 * i + 1] = render.right[at + i];
    }
    ebur128_add_frames_float(meter, frames.data(), count);
  }
}

double Integrated(ebur128_state* meter) {
  double lufs = -70;
  if (ebur128_loudness_global(meter, &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs)) return -70;
  return std::max(lufs, -70.0);
}

// Where bar `bar` of the render ends.
std::size_t BarEnd(const Render& render, std::size_t bar) {
  return bar + 1 < render.bar_starts.size() ? render.bar_starts[bar + 1] : render.left.size();
}

}  // namespace

Loudness MeasureLoudness(const Render& render) {
  const Meter state = NewMeter(EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
  Feed(state.get(), render, 0, render.left.size());
  Loudness loudness;
  ebur128_loudness_global(state.get(), &loudness.integrated_lufs);
  ebur128_loudness_range(state.get(), &loudness.range_lu);
  double peak = 0;
  for (unsigned channel = 0; channel < 2; ++channel) {
    double p = 0;
    ebur128_true_peak(state.get(), channel, &p);
    peak = std::max(peak, p);
  }
  loudness.true_peak_dbfs = 20 * std::log10(std::max(peak, 1e-9));
  return loudness;
}

double Correlation(const Render& render) {
  double lr = 0, ll = 0, rr = 0;
  for (std::size_t i = 0; i < render.left.size(); ++i) {
    lr += double(render.left[i]) * render.right[i];
    ll += double(render.left[i]) * render.left[i];
    rr += double(render.right[i]) * render.right[i];
  }
  return lr / std::sqrt(std::max(ll * rr, 1e-30));
}

double RmsDb(const std::vector<float>& left, const std::vector<float>& right, std::size_t from, std::size_t to) {
  double sum = 0;
  to = std::min(to, left.size());
  for (std::size_t i = from; i < to; ++i) sum += 0.5 * (double(left[i]) * left[i] + double(right[i]) * right[i]);
  return Db(sum / static_cast<double>(std::max<std::size_t>(1, to - from)));
}

std::vector<SectionLevel> SectionLevels(const tunes::Piece& piece, const Render& render) {
  std::vector<SectionLevel> levels;
  struct Sums {
    double energy = 0, frames = 0;  // sum of squares, frames
    Meter meter = NewMeter(EBUR128_MODE_I);
  };
  std::map<std::string, Sums> sums;
  for (std::size_t bar = 0; bar < render.bar_starts.size(); ++bar) {
    const std::size_t from = render.bar_starts[bar];
    const std::size_t to = BarEnd(render, bar);
    const std::string& name = piece.order_sections.at(static_cast<std::size_t>(render.bar_orders[bar]));
    if (sums.count(name) == 0) levels.push_back({name, 0, 0, piece.full_sections.count(name) != 0});
    const double db = RmsDb(render.left, render.right, from, to);
    Sums& section = sums[name];
    section.energy += std::pow(10.0, db / 10) * static_cast<double>(to - from);
    section.frames += static_cast<double>(to - from);
    Feed(section.meter.get(), render, from, to);
  }
  for (SectionLevel& level : levels) {
    Sums& section = sums[level.name];
    level.rms_db = Db(section.energy / section.frames);
    level.lufs = Integrated(section.meter.get());
  }
  return levels;
}

LoudnessCurve ShortTermLoudness(const tunes::Piece& piece, const Render& render, double step_s) {
  LoudnessCurve curve;
  curve.step_s = step_s;
  curve.seconds = render.seconds();
  for (std::size_t bar = 0; bar < render.bar_starts.size(); ++bar) {
    const std::string& name = piece.order_sections.at(static_cast<std::size_t>(render.bar_orders[bar]));
    if (curve.sections.empty() || curve.sections.back().name != name)
      curve.sections.push_back({static_cast<double>(render.bar_starts[bar]) / kRenderRate, name});
  }
  const Meter meter = NewMeter(EBUR128_MODE_S);
  const auto step = static_cast<std::size_t>(std::lround(step_s * kRenderRate));
  for (std::size_t at = 0; at + step <= render.left.size(); at += step) {
    Feed(meter.get(), render, at, at + step);
    if (static_cast<double>(at + step) < LoudnessCurve::kFirstS * kRenderRate - 0.5) continue;
    double lufs = -70;
    if (ebur128_loudness_shortterm(meter.get(), &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs)) lufs = -70;
    curve.lufs.push_back(std::max(lufs, -70.0));
  }
  return curve;
}

std::vector<std::vector<double>> Spectrogram(const Render& render, int columns, int bands, double low_hz,
                                             double high_hz) {
  constexpr std::size_t kSpan = 8192;
  const double bin_hz = double(kRenderRate) / kSpan;
  std::vector<std::vector<double>> power(static_cast<std::size_t>(columns), std::vector<double>(bands));
  double loudest = 1e-30;
  for (int c = 0; c < columns; ++c) {
    const double centre = (c + 0.5) / columns * static_cast<double>(render.left.size());
    const auto from = static_cast<std::ptrdiff_t>(centre) - static_cast<std::ptrdiff_t>(kSpan / 2);
    std::vector<double> x(kSpan);
    for (std::size_t i = 0; i < kSpan; ++i) {
      const std::ptrdiff_t at = from + static_cast<std::ptrdiff_t>(i);
      if (at >= 0 && static_cast<std::size_t>(at) < render.left.size())
        x[i] = 0.5 * (double(render.left[static_cast<std::size_t>(at)]) + render.right[static_cast<std::size_t>(at)]);
    }
    const std::vector<double> bins = PowerSpectrum(x);
    for (int b = 0; b < bands; ++b) {
      // The band's mean power a bin; a band narrower than a bin takes the bin
      // its centre falls in.
      const double low = low_hz * std::pow(high_hz / low_hz, double(b) / bands);
      const double high = low_hz * std::pow(high_hz / low_hz, double(b + 1) / bands);
      double sum = 0;
      int count = 0;
      for (auto k = static_cast<std::size_t>(std::ceil(low / bin_hz)); k < bins.size() && k * bin_hz < high; ++k)
        sum += bins[k], ++count;
      if (count == 0) sum = bins.at(static_cast<std::size_t>(std::lround(std::sqrt(low * high) / bin_hz))), count = 1;
      double& cell = power[static_cast<std::size_t>(c)][static_cast<std::size_t>(b)];
      cell = sum / count;
      loudest = std::max(loudest, cell);
    }
  }
  for (auto& column : power)
    for (double& cell : column) cell = Db(cell / loudest);
  return power;
}

std::vector<double> BarLoudness(const Render& render) {
  std::vector<double> bars;
  for (std::size_t bar = 0; bar < render.bar_starts.size(); ++bar) {
    const Meter meter = NewMeter(EBUR128_MODE_I);
    Feed(meter.get(), render, render.bar_starts[bar], BarEnd(render, bar));
    bars.push_back(Integrated(meter.get()));
  }
  return bars;
}

std::vector<Flam> Flams(const Render& render, double min_ms, double max_ms) {
  std::vector<Flam> flams;
  const double ms_per_frame = 1000.0 / kRenderRate;
  for (std::size_t first = 0; first < render.onsets.size();) {
    std::size_t end = first;
    while (end < render.onsets.size() && render.onsets[end].pass_row == render.onsets[first].pass_row) ++end;
    for (std::size_t a = first; a < end; ++a) {
      for (std::size_t b = a + 1; b < end; ++b) {
        const Onset& early = render.onsets[a];
        const Onset& late = render.onsets[b];
        const double gap_ms = static_cast<double>(late.frame - early.frame) * ms_per_frame;
        if (gap_ms > min_ms && gap_ms < max_ms)
          flams.push_back({early.order, early.row, early.channel, late.channel, gap_ms});
      }
    }
    first = end;
  }
  return flams;
}

double SwingShare(const Render& render) {
  // The first strike of each row, then the length of every row whose
  // next row strikes too.
  std::map<int, std::pair<int, std::size_t>> rows;  // pass row -> (pattern row, frame)
  for (const Onset& onset : render.onsets) rows.emplace(onset.pass_row, std::make_pair(onset.row, onset.frame));
  double lengths[2] = {0, 0};
  int counts[2] = {0, 0};
  for (const auto& [pass_row, at] : rows) {
    const auto next = rows.find(pass_row + 1);
    if (next == rows.end()) continue;
    const int odd = at.first % 2;
    lengths[odd] += static_cast<double>(next->second.second - at.second);
    ++counts[odd];
  }
  if (counts[0] == 0 || counts[1] == 0) return 0.5;
  const double even = lengths[0] / counts[0];
  const double odd = lengths[1] / counts[1];
  return even / (even + odd);
}

double SpectralCentroidHz(const Render& render) {
  const std::vector<double> power = AverageSpectrum(render);
  const double bin_hz = double(kRenderRate) / (2.0 * static_cast<double>(power.size() - 1));
  double weighted = 0, total = 0;
  for (std::size_t k = 1; k < power.size(); ++k) {
    weighted += power[k] * static_cast<double>(k) * bin_hz;
    total += power[k];
  }
  return total > 0 ? weighted / total : 0;
}

double ShareAboveDb(const Render& render, double hz) {
  const std::vector<double> power = AverageSpectrum(render);
  const double bin_hz = double(kRenderRate) / (2.0 * static_cast<double>(power.size() - 1));
  double above = 0, total = 0;
  for (std::size_t k = 1; k < power.size(); ++k) {
    if (static_cast<double>(k) * bin_hz >= hz) above += power[k];
    total += power[k];
  }
  return Db(above / std::max(total, 1e-30));
}

namespace {

// Each of the song's bars in play order, as the cells of `channels`, a
// note's volume filled in from its sample where the note gives none.
std::vector<std::vector<modwriter::Cell>> BarsInPlayOrder(const modwriter::Song& song,
                                                          const std::vector<int>& channels) {
  std::vector<std::vector<modwriter::Cell>> bars;
  for (std::uint8_t order : song.orders) {
    const modwriter::Pattern& pattern = song.patterns.at(order);
    for (int first = 0; first < modwriter::kRowsPerPattern; first += 16) {
      std::vector<modwriter::Cell> bar;
      for (int row = first; row < first + 16; ++row) {
        for (int c : channels) {
          modwriter::Cell cell = pattern.at(row, c);
          if (cell.volume == modwriter::kNoVolume && cell.note < 120 && cell.instrument != 0)
            cell.volume = song.samples.at(cell.instrument - 1u).volume;
          bar.push_back(cell);
        }
      }
      bars.push_back(std::move(bar));
    }
  }
  return bars;
}

bool SameToTheEar(const std::vector<modwriter::Cell>& a, const std::vector<modwriter::Cell>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    const modwriter::Cell& x = a[i];
    const modwriter::Cell& y = b[i];
    if (x.note != y.note || x.instrument != y.instrument || x.effect != y.effect || x.param != y.param) return false;
    if ((x.volume == modwriter::kNoVolume) != (y.volume == modwriter::kNoVolume)) return false;
    if (x.volume != modwriter::kNoVolume && std::abs(x.volume - y.volume) > kUnheardVolumeSteps) return false;
  }
  return true;
}

}  // namespace

std::vector<bool> RepeatsOfEarlierBars(const modwriter::Song& song, const std::vector<int>& channels) {
  std::vector<int> heard = channels;
  if (heard.empty())
    for (int c = 0; c < song.channels; ++c) heard.push_back(c);
  const auto bars = BarsInPlayOrder(song, heard);
  std::vector<bool> repeats(bars.size(), false);
  for (std::size_t b = 0; b < bars.size(); ++b)
    for (std::size_t earlier = 0; earlier < b && !repeats[b]; ++earlier)
      repeats[b] = SameToTheEar(bars[b], bars[earlier]);
  return repeats;
}

double RepeatedBarShare(const modwriter::Song& song, int first_channel) {
  std::vector<int> channels;
  for (int c = first_channel; c < song.channels; ++c) channels.push_back(c);
  const auto repeats = RepeatsOfEarlierBars(song, channels);
  if (repeats.empty()) return 0;
  return static_cast<double>(std::count(repeats.begin(), repeats.end(), true)) / static_cast<double>(repeats.size());
}

NotePlacement PlaceNotes(const modwriter::Song& song, int channel) {
  NotePlacement placement;
  for (std::uint8_t order : song.orders) {
    const modwriter::Pattern& pattern = song.patterns.at(order);
    for (int row = 0; row < modwriter::kRowsPerPattern; ++row) {
      if (pattern.at(row, channel).note >= 120) continue;
      if (row % 4 == 0) ++placement.on_beat;
      else if (row % 2 == 0) ++placement.on_eighth;
      else ++placement.on_odd_sixteenth;
    }
  }
  return placement;
}

double BarsChangingInside(const modwriter::Song& song, const std::vector<int>& channels) {
  int bars = 0, changing = 0;
  for (std::uint8_t order : song.orders) {
    const modwriter::Pattern& pattern = song.patterns.at(order);
    for (int first = 0; first < modwriter::kRowsPerPattern; first += 16) {
      ++bars;
      bool inside = false;
      for (int row = first + 1; row < first + 16; ++row)
        for (int c : channels) inside = inside || pattern.at(row, c).note < 120;
      if (inside) ++changing;
    }
  }
  return bars == 0 ? 0 : static_cast<double>(changing) / bars;
}

double DeepestDipAtBarLines(const Render& render) {
  const std::size_t window = kRenderRate / 50;
  const std::size_t span = kRenderRate / 2;
  auto level = [&](std::size_t from, std::size_t to) { return RmsDb(render.left, render.right, from, to); };
  // The quietest 20 ms in the half second from `at`.
  auto lowest = [&](std::size_t at) {
    double low = 0;
    for (std::size_t i = at; i + window <= at + span; i += window / 2) low = std::min(low, level(i, i + window));
    return low;
  };
  double deepest = 0;
  for (std::size_t bar = 0; bar + 1 < render.bar_starts.size(); ++bar) {
    const std::size_t line = render.bar_starts[bar + 1];
    const std::size_t middle = (render.bar_starts[bar] + line) / 2;
    if (line + span > render.left.size()) continue;
    // A part that rests or ends here has no level to keep.
    if (level(middle, line) < -50 || level(line + span, line + 2 * span) < -50) continue;
    const double dip = lowest(line) - lowest(middle);
    deepest = std::min(deepest, dip);
  }
  return deepest;
}

std::vector<int> HighestNotes(const modwriter::Song& song) {
  std::vector<int> highest(song.samples.size(), -1);
  for (const modwriter::Pattern& pattern : song.patterns) {
    std::vector<int> instrument(static_cast<std::size_t>(pattern.channels), 0);
    for (int row = 0; row < modwriter::kRowsPerPattern; ++row) {
      for (int c = 0; c < pattern.channels; ++c) {
        const modwriter::Cell& cell = pattern.at(row, c);
        if (cell.instrument != 0) instrument[static_cast<std::size_t>(c)] = cell.instrument;
        if (cell.note >= 120 || instrument[static_cast<std::size_t>(c)] == 0) continue;
        int top = cell.note;
        if (cell.effect == 'J') top += std::max(cell.param >> 4, cell.param & 15);
        int& h = highest.at(static_cast<std::size_t>(instrument[static_cast<std::size_t>(c)] - 1));
        h = std::max(h, top);
      }
    }
  }
  return highest;
}

double FoldOverDb(const modwriter::Sample& sample, int note, double limit_hz) {
  const std::vector<double> x(sample.data.begin(), sample.data.end());
  const std::vector<double> power = PowerSpectrum(x);
  const double rate = sample.c2_speed * std::pow(2.0, (note - 48) / 12.0);
  const std::size_t bins = power.size() - 1;  // bin k is k / (2 bins) of the rate
  double above = 0;
  std::size_t above_bins = 0;
  for (std::size_t k = 1; k <= bins; ++k) {
    if (static_cast<double>(k) * rate / (2.0 * static_cast<double>(bins)) > limit_hz) above += power[k], ++above_bins;
  }
  if (above_bins == 0) return -100;
  // Rounding leaves white noise of 1/12 of a step squared in every sample;
  // through the window and the transform that is this much in each bin.
  double window_energy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / static_cast<double>(x.size()));
    window_energy += w * w;
  }
  const double floor_per_bin = window_energy / 12.0;
  return Db(above / (floor_per_bin * static_cast<double>(above_bins)));
}

double BandAgainstMidsDb(const Render& render, double low_hz, double high_hz) {
  const std::vector<double> sum = AverageSpectrum(render);
  const double bin_hz = double(kRenderRate) / (2.0 * static_cast<double>(sum.size() - 1));
  double band = 0, mids = 0;
  for (std::size_t k = 0; k < sum.size(); ++k) {
    const double hz = static_cast<double>(k) * bin_hz;
    if (hz >= low_hz && hz < high_hz) band += sum[k];
    if (hz >= 250 && hz < 2000) mids += sum[k];
  }
  // Per hertz, so that bands of different widths compare.
  return Db((band / (high_hz - low_hz)) / (mids / 1750.0));
}

}  // namespace measures
