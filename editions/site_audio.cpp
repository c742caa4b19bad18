#include "editions/site_audio.h"

#include <opus/opusenc.h>

#include <memory>
#include <string>

#include "platform/render/module_render.h"

namespace {

constexpr int kRate = 48000;  // Opus works at 48 kHz; the player mixes at it directly
// A tune that never comes back to its start still ends here.
constexpr double kLongestSeconds = 15 * 60;

struct EncoderDeleter {
  void operator()(OggOpusEnc* enc) const { ope_encoder_destroy(enc); }
};
struct CommentsDeleter {
  void operator()(OggOpusComments* c) const { ope_comments_destroy(c); }
};

}  // namespace

std::optional<EncodedTune> EncodeTune(std::span<const std::uint8_t> module, const std::string& name, int bitrate_bps,
                                      std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  std::unique_ptr<OggOpusComments, CommentsDeleter> comments(ope_comments_create());
  if (!comments) return fail("out of memory");
  ope_comments_add(comments.get(), "ALBUM", "RIX #4");
  EncodedTune tune;
  const OpusEncCallbacks to_memory = {
      [](void* ogg, const unsigned char* data, opus_int32 length) {
        static_cast<std::string*>(ogg)->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
        return 0;
      },
      [](void*) { return 0; },
  };
  std::unique_ptr<OggOpusEnc, EncoderDeleter> enc;
  std::string sink_error;

  // The encoder is made at the first buffer, once the module has been read
  // and its title is known.
  auto sink = [&](const platform::RenderedModule& so_far, const platform::RenderedBuffer& buffer) {
    if (!enc) {
      if (!so_far.title.empty()) ope_comments_add(comments.get(), "TITLE", so_far.title.c_str());
      int status = 0;
      enc.reset(ope_encoder_create_callbacks(&to_memory, &tune.ogg, comments.get(), kRate, 2, 0, &status));
      if (!enc) {
        sink_error = std::string("cannot start the Opus encoder: ") + ope_strerror(status);
        return false;
      }
      ope_encoder_ctl(enc.get(), OPUS_SET_BITRATE(bitrate_bps));
      ope_encoder_ctl(enc.get(), OPUS_SET_SIGNAL(OPUS_SIGNAL_MUSIC));
      ope_encoder_ctl(enc.get(), OPUS_SET_COMPLEXITY(10));
    }
    const int status = ope_encoder_write(enc.get(), buffer.samples, buffer.frames);
    if (status == OPE_OK) return true;
    sink_error = "cannot encode " + name + ": " + ope_strerror(status);
    return false;
  };
  std::string render_error;
  const auto rendered = platform::RenderModuleOnce(module, {kRate, kLongestSeconds, {}}, sink, &render_error);
  if (!rendered) return fail(sink_error.empty() ? render_error + " " + name : sink_error);
  if (!enc) return fail(name + " holds no music");
  if (const int status = ope_encoder_drain(enc.get()); status != OPE_OK)
    return fail("cannot encode " + name + ": " + ope_strerror(status));
  tune.title = rendered->title;
  tune.seconds = static_cast<double>(rendered->frames) / kRate;
  return tune;
}
