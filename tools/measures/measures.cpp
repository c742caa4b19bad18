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

}  // namespace

Render RenderPass(const std::vector<std::uint8_t>& module, const std::vector<int>& only) {
  Render render;
  const platform::RenderOptions options{kRenderRate, 600, only};
  auto sink = [&](const platform::RenderedModule&, const platform::RenderedBuffer& buffer) {
    if (buffer.tick == 0 && buffer.row % 16 == 0) {
      render.bar_starts.push_back(render.left.size());
      render.bar_orders.push_back(buffer.position);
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

Loudness MeasureLoudness(const Render& render) {
  std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> state(
      ebur128_init(2, kRenderRate, EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK),
      [](ebur128_state* s) { ebur128_destroy(&s); });
  std::vector<float> frames(2 * 4096);
  for (std::size_t at = 0; at < render.left.size(); at += 4096) {
    const std::size_t count = std::min<std::size_t>(4096, render.left.size() - at);
    for (std::size_t i = 0; i < count; ++i) {
      frames[2 * i] = render.left[at + i];
      frames[2 * i + 1] = render.right[at + i];
    }
    ebur128_add_frames_float(state.get(), frames.data(), count);
  }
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
  std::map<std::string, std::pair<double, double>> energy;  // name -> (sum of squares, frames)
  for (std::size_t bar = 0; bar < render.bar_starts.size(); ++bar) {
    const std::size_t from = render.bar_starts[bar];
    const std::size_t to = bar + 1 < render.bar_starts.size() ? render.bar_starts[bar + 1] : render.left.size();
    const std::string& name = piece.order_sections.at(static_cast<std::size_t>(render.bar_orders[bar]));
    if (energy.count(name) == 0) levels.push_back({name, 0, piece.full_sections.count(name) != 0});
    const double db = RmsDb(render.left, render.right, from, to);
    auto& [sum, frames] = energy[name];
    sum += std::pow(10.0, db / 10) * static_cast<double>(to - from);
    frames += static_cast<double>(to - from);
  }
  for (SectionLevel& level : levels) level.rms_db = Db(energy[level.name].first / energy[level.name].second);
  return levels;
}

double RepeatedBarShare(const modwriter::Song& song, int first_channel) {
  std::map<std::string, int> seen;
  int bars = 0, repeats = 0;
  for (std::uint8_t order : song.orders) {
    const modwriter::Pattern& pattern = song.patterns.at(order);
    for (int first = 0; first < modwriter::kRowsPerPattern; first += 16) {
      std::string key;
      for (int row = first; row < first + 16; ++row) {
        for (int c = first_channel; c < pattern.channels; ++c) {
          const modwriter::Cell& cell = pattern.at(row, c);
          key += {static_cast<char>(cell.note), static_cast<char>(cell.instrument), static_cast<char>(cell.volume),
                  cell.effect, static_cast<char>(cell.param)};
        }
      }
      ++bars;
      if (seen[key]++ > 0) ++repeats;
    }
  }
  return bars == 0 ? 0 : static_cast<double>(repeats) / bars;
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
  constexpr std::size_t kSpan = 8192;
  std::vector<double> sum(kSpan / 2 + 1);
  for (std::size_t at = 0; at + kSpan <= render.left.size(); at += 4 * kSpan) {
    std::vector<double> x(kSpan);
    for (std::size_t i = 0; i < kSpan; ++i) x[i] = 0.5 * (double(render.left[at + i]) + render.right[at + i]);
    const auto power = PowerSpectrum(x);
    for (std::size_t k = 0; k < sum.size(); ++k) sum[k] += power[k];
  }
  const double bin_hz = double(kRenderRate) / kSpan;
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
