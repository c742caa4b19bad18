#pragma once
// A module played once through, off line, for what keeps or measures a
// recording of a tune: the same libxmp player the kit plays with, without an
// audio output.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct RenderedModule {
  std::string title;             // the module's own title, trailing spaces dropped
  long frames = 0;               // sample frames rendered, at the rate asked for
  double estimated_seconds = 0;  // the player's own estimate of the song's length
  // Where the player went after the last order, once it came round.
  int position_after_end = -1;
  int row_after_end = -1;
};

// One buffer as the player mixed it, and where in the song it stands.
struct RenderedBuffer {
  const std::int16_t* samples = nullptr;  // interleaved 16-bit stereo
  int frames = 0;
  int position = 0;  // in the order list
  int row = 0;       // in the pattern
  int tick = 0;      // in the row
  // Bit c: channel c strikes a note at the start of this buffer (a note
  // delay or a roll strikes on a later tick of its row; a slide to a new
  // pitch strikes nothing).
  std::uint64_t struck_channels = 0;
};

struct RenderOptions {
  int rate_hz = 44100;
  // A module that never comes back to its start ends here.
  double longest_seconds = 15 * 60;
  // The channels to hear; empty hears them all.
  std::vector<int> only_channels;
};

// Hands every buffer to a sink, with what was rendered before it; the sink
// returns false to stop.
using RenderSink = std::function<bool(const RenderedModule& so_far, const RenderedBuffer& buffer)>;

// Plays the module from its start to where it would start again. nullopt
// when libxmp cannot load or play it (with a message in *error, to be
// followed by the module's name) or the sink stopped it.
std::optional<RenderedModule> RenderModuleOnce(std::span<const std::uint8_t> module, const RenderOptions& options,
                                               const RenderSink& sink, std::string* error);

}  // namespace platform
