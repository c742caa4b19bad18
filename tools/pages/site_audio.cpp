#include "tools/pages/site_audio.h"

#include <opus/opusenc.h>
#include <xmp.h>

#include <memory>

namespace {

constexpr int kRate = 48000;  // Opus works at 48 kHz; libxmp mixes at it directly
// A tune that never reaches its loop point still ends here.
constexpr double kLongestSeconds = 15 * 60;

struct ContextDeleter {
  void operator()(xmp_context* ctx) const {
    xmp_release_module(*ctx);
    xmp_free_context(*ctx);
    delete ctx;
  }
};
struct EncoderDeleter {
  void operator()(OggOpusEnc* enc) const { ope_encoder_destroy(enc); }
};
struct CommentsDeleter {
  void operator()(OggOpusComments* c) const { ope_comments_destroy(c); }
};

bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

std::optional<EncodedTune> EncodeTune(const std::string& path, const std::string& opus_path, int bitrate_bps,
                                      std::string* error) {
  xmp_context raw = xmp_create_context();
  if (!raw) return Fail(error, "out of memory"), std::nullopt;
  if (xmp_load_module(raw, const_cast<char*>(path.c_str())) != 0) {
    xmp_free_context(raw);
    return Fail(error, "cannot read the module " + path), std::nullopt;
  }
  std::unique_ptr<xmp_context, ContextDeleter> ctx(new xmp_context(raw));
  xmp_module_info info{};
  xmp_get_module_info(raw, &info);
  EncodedTune tune;
  tune.title = info.mod ? info.mod->name : "";
  while (!tune.title.empty() && tune.title.back() == ' ') tune.title.pop_back();

  if (xmp_start_player(raw, kRate, 0) != 0) return Fail(error, "cannot play " + path), std::nullopt;

  std::unique_ptr<OggOpusComments, CommentsDeleter> comments(ope_comments_create());
  if (!comments) return Fail(error, "out of memory"), std::nullopt;
  if (!tune.title.empty()) ope_comments_add(comments.get(), "TITLE", tune.title.c_str());
  ope_comments_add(comments.get(), "ALBUM", "RIX #4");
  int status = 0;
  std::unique_ptr<OggOpusEnc, EncoderDeleter> enc(
      ope_encoder_create_file(opus_path.c_str(), comments.get(), kRate, 2, 0, &status));
  if (!enc) return Fail(error, "cannot create " + opus_path + ": " + ope_strerror(status)), std::nullopt;
  ope_encoder_ctl(enc.get(), OPUS_SET_BITRATE(bitrate_bps));
  ope_encoder_ctl(enc.get(), OPUS_SET_SIGNAL(OPUS_SIGNAL_MUSIC));
  ope_encoder_ctl(enc.get(), OPUS_SET_COMPLEXITY(10));

  long frames = 0;
  for (;;) {
    if (xmp_play_frame(raw) != 0) break;
    xmp_frame_info fi{};
    xmp_get_frame_info(raw, &fi);
    if (fi.loop_count > 0) break;  // back at the loop point: one pass is done
    const int samples = fi.buffer_size / 4;  // 16-bit stereo
    if (ope_encoder_write(enc.get(), static_cast<const opus_int16*>(fi.buffer), samples) != OPE_OK)
      return Fail(error, "cannot write " + opus_path), std::nullopt;
    frames += samples;
    if (frames > static_cast<long>(kLongestSeconds * kRate)) break;
  }
  xmp_end_player(raw);
  if (ope_encoder_drain(enc.get()) != OPE_OK) return Fail(error, "cannot write " + opus_path), std::nullopt;
  tune.seconds = static_cast<double>(frames) / kRate;
  return tune;
}
