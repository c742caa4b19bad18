#include "platform/render/module_render.h"

#include <xmp.h>

namespace platform {

namespace {

struct LoadedModule {
  xmp_context context = xmp_create_context();
  bool loaded = false;
  ~LoadedModule() {
    if (loaded) xmp_release_module(context);  // ends the player first if it runs
    if (context) xmp_free_context(context);
  }
};

}  // namespace

std::optional<RenderedModule> RenderModuleOnce(std::span<const std::uint8_t> module, const RenderOptions& options,
                                               const RenderSink& sink, std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  LoadedModule m;
  if (!m.context) return fail("out of memory");
  m.loaded = xmp_load_module_from_memory(m.context, module.data(), static_cast<long>(module.size())) == 0;
  if (!m.loaded) return fail("cannot read the module");
  xmp_module_info info{};
  xmp_get_module_info(m.context, &info);
  RenderedModule rendered;
  if (info.mod) rendered.title = info.mod->name;
  while (!rendered.title.empty() && rendered.title.back() == ' ') rendered.title.pop_back();

  if (xmp_start_player(m.context, options.rate_hz, 0) != 0) return fail("cannot play the module");
  if (!options.only_channels.empty()) {
    for (int c = 0; c < XMP_MAX_CHANNELS; ++c) xmp_channel_mute(m.context, c, 1);
    for (int c : options.only_channels) xmp_channel_mute(m.context, c, 0);
  }
  const long longest = static_cast<long>(options.longest_seconds * options.rate_hz);
  // A channel strikes a note when, on a row that holds one, its sample
  // starts again from (near) its beginning: it stands there, or further back
  // than a tick before, where a sounding sample always moves on (a roll may
  // have struck it on the tick before). A looped sample that wraps comes
  // back to its loop start, further into the sample than any offset used.
  constexpr unsigned kNearStart = 1024;
  static_assert(XMP_MAX_CHANNELS <= 64);
  unsigned last_position[XMP_MAX_CHANNELS] = {};
  unsigned last_period[XMP_MAX_CHANNELS] = {};
  xmp_frame_info frame{};
  while (rendered.frames < longest && xmp_play_frame(m.context) == 0) {
    xmp_get_frame_info(m.context, &frame);
    rendered.estimated_seconds = frame.total_time / 1000.0;
    if (frame.loop_count > 0) {  // back at the start: one pass is done
      rendered.position_after_end = frame.pos;
      rendered.row_after_end = frame.row;
      break;
    }
    RenderedBuffer buffer{static_cast<const std::int16_t*>(frame.buffer), frame.buffer_size / 4, frame.pos, frame.row,
                          frame.frame};
    for (int c = 0; c < XMP_MAX_CHANNELS; ++c) {
      const xmp_channel_info& channel = frame.channel_info[c];
      const bool note_row = channel.event.note >= 1 && channel.event.note <= XMP_MAX_KEYS;
      const bool restarted = channel.period != 0 && channel.position <= kNearStart &&
                             (channel.position <= last_position[c] || last_period[c] == 0);
      if (note_row && restarted) buffer.struck_channels |= std::uint64_t{1} << c;
      last_position[c] = channel.position;
      last_period[c] = channel.period;
    }
    if (!sink(rendered, buffer)) return std::nullopt;
    rendered.frames += buffer.frames;
  }
  return rendered;
}

}  // namespace platform
