// Helpers of the end-to-end test, which drives the real program in a real X
// window and needs a few things that a shell script cannot do well:
//
//   rix4_e2e_tool compare SHOT.xwd REF.png SCALE
//       Scales a window screenshot down by SCALE and compares it pixel for
//       pixel with a 640 x 480 reference frame. In a window larger than the
//       picture at that scale the picture lies in the middle, and all around
//       it is black. Exit 0: equal; 1: different (a summary goes to stdout);
//       2: unreadable input.
//   rix4_e2e_tool contents-again OUT.png
//       Renders the contents screen as it looks after coming back from an
//       article (its frame is drawn with the thin line, unlike the first),
//       in the language RIX4_LANG gives.
//   rix4_e2e_tool tunes DIR
//       Writes two small audible modules, rix4_1.s3m and rix4_2.s3m.
//   rix4_e2e_tool close WINDOW AUDIO
//       Asks a window to close, as a window manager's close button does
//       (WM_DELETE_WINDOW; the test display has no window manager), and
//       checks that the sound device let go of its output file AUDIO
//       before the window went. Exit 0: in that order; 1: not.
//   rix4_e2e_tool pcm FILE OFFSET
//       Prints how many bytes FILE holds from OFFSET on, and how many of
//       them are not zero (the disk audio driver writes silence as zeros).
//   rix4_e2e_tool icon ICO EXE PNG_DIR
//       Checks each picture of the Windows icon file ICO against the icon
//       PNG_DIR/rix4-SIZE.png of its size, and that the program EXE
//       carries it. Prints the sizes; exit 0: all agree, 1: not.
//
// Timings for the benchmark script, watched straight from the X server:
//   rix4_e2e_tool time-title TITLE.png SCALE RIX4 [ARG...]
//       Starts RIX4 and prints the milliseconds until its window shows the
//       title picture; then ends it with SIGTERM. Exit 1: never shown.
//   rix4_e2e_tool time-click WINDOW FROM.png TO.png SCALE X Y
//       With the display showing FROM, presses the left button at picture
//       point (X, Y) and prints the milliseconds until the window shows TO.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <png.h>

#include "testing/frame_png.h"
#include "testing/headless.h"
#include "tools/modwriter/module_writer.h"

#ifdef RIX4_E2E_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#endif
#ifdef RIX4_E2E_HAVE_XTEST
#include <X11/extensions/XTest.h>
#endif

namespace {

#ifdef RIX4_E2E_HAVE_X11
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
#endif

std::uint32_t Be32(const std::vector<unsigned char>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// A ZPixmap XWD file of a true-colour window, as xwd writes it.
struct Screenshot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB
};

bool ReadXwd(const std::string& path, Screenshot& shot, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 100) return error = "too short for an XWD file", false;
  const std::uint32_t header_size = Be32(b, 0), version = Be32(b, 4), format = Be32(b, 8);
  const std::uint32_t width = Be32(b, 16), height = Be32(b, 20), byte_order = Be32(b, 28);
  const std::uint32_t bits_per_pixel = Be32(b, 44), bytes_per_line = Be32(b, 48);
  const std::uint32_t red_mask = Be32(b, 56), green_mask = Be32(b, 60), blue_mask = Be32(b, 64);
  const std::uint32_t ncolors = Be32(b, 76);
  if (version != 7 || format != 2) return error = "not a ZPixmap XWD file", false;
  if (bits_per_pixel != 32 && bits_per_pixel != 24) return error = "not a true-colour screenshot", false;
  const std::size_t data = std::size_t{header_size} + std::size_t{ncolors} * 12;
  if (b.size() < data + std::size_t{bytes_per_line} * height) return error = "pixel data cut short", false;

  auto channel = [](std::uint32_t pixel, std::uint32_t mask) {
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    return ((pixel >> shift) & mask) * 255 / (mask ? mask : 1);
  };
  const std::size_t bytes = bits_per_pixel / 8;
  shot.width = static_cast<int>(width);
  shot.height = static_cast<int>(height);
  shot.rgb.resize(std::size_t{width} * height);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = &b[data + std::size_t{y} * bytes_per_line + x * bytes];
      std::uint32_t pixel = 0;
      for (std::size_t k = 0; k < bytes; ++k)
        pixel |= std::uint32_t{p[k]} << (8 * (byte_order == 0 ? k : bytes - 1 - k));
      shot.rgb[std::size_t{y} * width + x] =
          (channel(pixel, red_mask) << 16) | (channel(pixel, green_mask) << 8) | channel(pixel, blue_mask);
    }
  return true;
}

int Compare(const std::string& shot_path, const std::string& ref_path, int scale) {
  Screenshot shot;
  std::string error;
  if (!ReadXwd(shot_path, shot, error)) {
    std::printf("%s: %s\n", shot_path.c_str(), error.c_str());
    return 2;
  }
  const std::optional<Frame> ref = ReadFramePng(ref_path, &error);
  if (!ref) {
    std::printf("%s: %s\n", ref_path.c_str(), error.c_str());
    return 2;
  }
  const int left = (shot.width - kScreenWidth * scale) / 2, top = (shot.height - kScreenHeight * scale) / 2;
  if (left < 0 || top < 0) {
    std::printf("the window is %d x %d, too small for 640 x 480 at scale %d\n", shot.width, shot.height, scale);
    return 1;
  }
  long border = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const bool inside = x >= left && x < left + kScreenWidth * scale && y >= top && y < top + kScreenHeight * scale;
      if (!inside && shot.rgb[static_cast<std::size_t>(y * shot.width + x)] != 0) ++border;
    }
  if (border > 0) {
    std::printf("%ld pixels around the picture in the %d x %d window are not black\n", border, shot.width, shot.height);
    return 1;
  }
  // A picture pixel counts only if its whole scale x scale block has the
  // reference colour, so a blurred or shifted scaling shows as well.
  long wrong = 0;
  int x0 = kScreenWidth, y0 = kScreenHeight, x1 = -1, y1 = -1;
  std::uint32_t first_seen = 0, first_wanted = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint32_t want = platform::kPalette[(*ref)[static_cast<std::size_t>(y * kScreenWidth + x)] & 15];
      bool ok = true;
      std::uint32_t seen = 0;
      for (int dy = 0; dy < scale && ok; ++dy)
        for (int dx = 0; dx < scale && ok; ++dx) {
          seen = shot.rgb[static_cast<std::size_t>((top + y * scale + dy) * shot.width + left + x * scale + dx)];
          ok = seen == want;
        }
      if (ok) continue;
      if (wrong++ == 0) first_seen = seen, first_wanted = want;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  if (wrong == 0) return 0;
  std::printf("%ld pixels differ from %s, within (%d,%d)-(%d,%d); first: %06X where %06X belongs\n", wrong,
              ref_path.c_str(), x0, y0, x1, y1, static_cast<unsigned>(first_seen), static_cast<unsigned>(first_wanted));
  return 1;
}

// The reader's road of the test, up to the contents screen drawn again
// after an article: a key on the title, "Goldeneye", home; in the language
// that RIX4_LANG asks the magazine for.
int ContentsAgain(const std::string& out) {
  platform::TestMachine machine;
  if (const char* language = std::getenv("RIX4_LANG")) machine.environment["RIX4_LANG"] = language;
  script::Key(machine.script);
  script::ClickEntry(machine.script, 36);
  script::Click(machine.script, script::kHome[0], script::kHome[1]);
  RunHeadless(machine);
  std::string error;
  if (!machine.last_shown || !WriteFramePng(out, *machine.last_shown, &error)) {
    std::fprintf(stderr, "contents-again: %s\n", machine.last_shown ? error.c_str() : "nothing was shown");
    return 1;
  }
  return 0;
}

// A looped square wave and a note on every beat: sound from the first row
// to the end, so any stretch of playback is audible. The wave is long
// enough that the file outgrows the 1084 bytes a module header is read as.
modwriter::Song Tune(int root) {
  modwriter::Song song;
  song.title = "e2e tune";
  song.channels = 4;
  modwriter::Sample wave;
  wave.name = "square";
  for (int i = 0; i < 2048; ++i) wave.data.push_back(static_cast<std::int8_t>(i % 64 < 32 ? 90 : -90));
  wave.loop = true;
  wave.loop_start = 0;
  wave.loop_end = 2048;
  song.samples.push_back(wave);
  modwriter::Pattern pattern(song.channels);
  constexpr int kSteps[] = {0, 4, 7, 12};
  for (int row = 0; row < modwriter::kRowsPerPattern; row += 4) {
    modwriter::Cell& cell = pattern.at(row, (row / 4) % 2);
    cell.note = static_cast<std::uint8_t>(root + kSteps[(row / 4) % 4]);
    cell.instrument = 1;
  }
  song.patterns.push_back(pattern);
  song.orders = {0};
  return song;
}

int Tunes(const std::string& dir) {
  const int roots[] = {48, 53};
  for (int k = 0; k < 2; ++k) {
    const std::vector<std::uint8_t> bytes = modwriter::WriteS3M(Tune(roots[k]));
    const std::string path = dir + "/rix4_" + std::to_string(k + 1) + ".s3m";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "tunes: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

// Sends the close request and watches what goes first: the audio output
// file being closed (the sound device stopped) or the window going away.
// Both notices come from the kernel and the X server as they happen; when
// one wake-up finds both, the order cannot be told and is not held against
// the program.
int Close(const std::string& window_id, const std::string& audio_file) {
#ifdef RIX4_E2E_HAVE_X11
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "close: no display\n");
    return 2;
  }
  const int watch = inotify_init1(IN_NONBLOCK);
  if (watch < 0 || inotify_add_watch(watch, audio_file.c_str(), IN_CLOSE_WRITE) < 0) {
    std::fprintf(stderr, "close: cannot watch %s\n", audio_file.c_str());
    return 2;
  }
  const Window window = std::strtoul(window_id.c_str(), nullptr, 0);
  XSelectInput(display, window, StructureNotifyMask);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  if (!XSendEvent(display, window, False, NoEventMask, &e)) {
    std::fprintf(stderr, "close: the request could not be sent\n");
    return 2;
  }
  XFlush(display);

  bool audio_closed = false, window_gone = false, window_first = false;
  const Clock::time_point start = Clock::now();
  while (!(audio_closed && window_gone) && MsSince(start) < 10000) {
    pollfd fds[2] = {{watch, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
    poll(fds, 2, 100);
    char buffer[4096];
    const bool closed_now = read(watch, buffer, sizeof buffer) > 0;
    bool gone_now = false;
    while (XPending(display)) {
      XNextEvent(display, &e);
      gone_now = gone_now || e.type == UnmapNotify || e.type == DestroyNotify;
    }
    if (gone_now && !window_gone && !audio_closed && !closed_now) window_first = true;
    audio_closed = audio_closed || closed_now;
    window_gone = window_gone || gone_now;
  }
  XCloseDisplay(display);
  close(watch);
  if (!window_gone) return std::printf("the window did not close\n"), 1;
  if (!audio_closed) return std::printf("the audio output was not closed\n"), 1;
  if (window_first) return std::printf("the window closed while the sound was still playing\n"), 1;
  return 0;
#else
  (void)window_id;
  (void)audio_file;
  std::fprintf(stderr, "close: built without X11\n");
  return 3;
#endif
}

#ifdef RIX4_E2E_HAVE_X11

// The pixels of a reference picture that a grab has to show.
struct Watch {
  int x0 = kScreenWidth, y0 = kScreenHeight, x1 = -1, y1 = -1;  // picture bounding box
  std::vector<std::pair<int, int>> points;                      // picture points
  std::vector<std::uint32_t> colours;
};

// Grabs the watched box of the window and tells whether every watched
// point shows its colour (the top-left pixel of each scaled block).
bool Shows(Display* display, Window window, const Watch& watch, int scale) {
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XImage* image = XGetImage(display, window, watch.x0 * scale, watch.y0 * scale,
                            static_cast<unsigned>((watch.x1 - watch.x0 + 1) * scale),
                            static_cast<unsigned>((watch.y1 - watch.y0 + 1) * scale), AllPlanes, ZPixmap);
  XSync(display, False);
  XSetErrorHandler(previous);
  if (!image) return false;
  bool all = true;
  for (std::size_t i = 0; i < watch.points.size() && all; ++i) {
    const unsigned long pixel =
        XGetPixel(image, (watch.points[i].first - watch.x0) * scale, (watch.points[i].second - watch.y0) * scale);
    all = (pixel & 0xFFFFFF) == watch.colours[i];
  }
  XDestroyImage(image);
  return all;
}

void AddPoint(Watch& watch, const Frame& frame, int x, int y) {
  watch.points.emplace_back(x, y);
  watch.colours.push_back(platform::kPalette[frame[static_cast<std::size_t>(y * kScreenWidth + x)] & 15]);
  watch.x0 = std::min(watch.x0, x), watch.y0 = std::min(watch.y0, y);
  watch.x1 = std::max(watch.x1, x), watch.y1 = std::max(watch.y1, y);
}

// The window the program opens, found by its title among the root's children.
Window FindWindow(Display* display) {
  Window root_return, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    XWindowAttributes attributes;
    if (XFetchName(display, children[i], &name) && name) {
      if (std::string(name) == "RIX #4" && XGetWindowAttributes(display, children[i], &attributes) &&
          attributes.map_state == IsViewable)
        found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

int TimeTitle(const std::string& ref_path, int scale, char** command) {
  std::string error;
  const std::optional<Frame> ref = ReadFramePng(ref_path, &error);
  if (!ref) return std::fprintf(stderr, "%s: %s\n", ref_path.c_str(), error.c_str()), 2;
  // The whole title appears in one present; a band through the ellipse,
  // the vertical texts and the diagonal line stands for it.
  Watch watch;
  for (int y = 196; y < 204; y += 2)
    for (int x = 0; x < kScreenWidth; x += 3) AddPoint(watch, *ref, x, y);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::fprintf(stderr, "time-title: no display\n"), 2;

  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execv(command[0], command);
    _exit(127);
  }
  double shown_ms = -1;
  Window window = 0;
  while (MsSince(start) < 10000) {
    if (!window) window = FindWindow(display);
    if (window && Shows(display, window, watch, scale)) {
      shown_ms = MsSince(start);
      break;
    }
    int status;
    if (waitpid(child, &status, WNOHANG) == child) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  if (shown_ms < 0) return std::fprintf(stderr, "time-title: the title was not shown\n"), 1;
  std::printf("%.2f\n", shown_ms);
  return 0;
}

#ifdef RIX4_E2E_HAVE_XTEST
int TimeClick(const std::string& window_id, const std::string& from_path, const std::string& to_path, int scale, int x,
              int y) {
  std::string error;
  const std::optional<Frame> from = ReadFramePng(from_path, &error);
  const std::optional<Frame> to = from ? ReadFramePng(to_path, &error) : std::nullopt;
  if (!to) return std::fprintf(stderr, "time-click: %s\n", error.c_str()), 2;
  // Watch the pixels that change, away from the arrow under the pointer.
  // A picture reaches the window in one piece, so the first few rows of
  // change stand for all of it and keep each grab small and quick.
  Watch before, after;
  int first_row = -1;
  for (int py = 0; py < kScreenHeight; ++py)
    for (int px = 0; px < kScreenWidth; ++px) {
      const std::size_t i = static_cast<std::size_t>(py * kScreenWidth + px);
      const bool under_arrow = px >= x && px < x + 12 && py >= y && py < y + 18;
      if ((*from)[i] == (*to)[i] || under_arrow) continue;
      if (first_row < 0) first_row = py;
      if (py >= first_row + 8) continue;
      AddPoint(before, *from, px, py);
      AddPoint(after, *to, px, py);
    }
  if (after.points.empty()) return std::fprintf(stderr, "time-click: the two pictures are the same\n"), 2;

  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::fprintf(stderr, "time-click: no display\n"), 2;
  const Window window = std::strtoul(window_id.c_str(), nullptr, 0);
  int root_x = 0, root_y = 0;
  Window child;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), x * scale + scale / 2, y * scale + scale / 2,
                        &root_x, &root_y, &child);
  XTestFakeMotionEvent(display, -1, root_x, root_y, CurrentTime);
  XSync(display, False);
  // Let the arrow settle at its new place before the press.
  const Clock::time_point settle = Clock::now();
  while (!Shows(display, window, before, scale)) {
    if (MsSince(settle) > 5000) {
      XCloseDisplay(display);
      return std::fprintf(stderr, "time-click: the display does not show %s\n", from_path.c_str()), 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  const Clock::time_point start = Clock::now();
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XFlush(display);
  double shown_ms = -1;
  while (MsSince(start) < 5000) {
    if (Shows(display, window, after, scale)) {
      shown_ms = MsSince(start);
      break;
    }
  }
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
  if (shown_ms < 0) return std::fprintf(stderr, "time-click: %s was not shown\n", to_path.c_str()), 1;
  std::printf("%.2f\n", shown_ms);
  return 0;
}
#endif
#endif

int Pcm(const std::string& path, long offset) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::printf("0 0\n");
    return 0;
  }
  in.seekg(offset);
  long total = 0, loud = 0;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) loud += buffer[i] != 0;
    total += in.gcount();
  }
  std::printf("%ld %ld\n", total, loud);
  return 0;
}

std::vector<unsigned char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned Le16(const std::vector<unsigned char>& b, std::size_t at) { return b[at] | (unsigned{b[at + 1]} << 8); }
std::uint32_t Le32(const std::vector<unsigned char>& b, std::size_t at) {
  return Le16(b, at) | (std::uint32_t{Le16(b, at + 2)} << 16);
}

// Why a bitmap picture of the icon file differs from the PNG icon, or "".
std::string CompareIconBitmap(const std::vector<unsigned char>& dib, int size, const std::string& png_path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, png_path.c_str())) return "cannot read " + png_path;
  png.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) return "cannot decode " + png_path;
  if (static_cast<int>(png.width) != size || static_cast<int>(png.height) != size) return png_path + " is another size";
  if (dib.size() < 40 + 64 || Le32(dib, 0) != 40 || static_cast<int>(Le32(dib, 4)) != size ||
      static_cast<int>(Le32(dib, 8)) != 2 * size || Le16(dib, 14) != 4)
    return "not a 4-bit bitmap of the size its entry gives";
  const std::size_t colour_row = static_cast<std::size_t>((size * 4 + 31) / 32 * 4);
  const std::size_t mask_row = static_cast<std::size_t>((size + 31) / 32 * 4);
  const std::size_t colours = 40 + 64, mask = colours + colour_row * static_cast<std::size_t>(size);
  if (dib.size() < mask + mask_row * static_cast<std::size_t>(size)) return "the bitmap is cut short";
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const std::size_t row = static_cast<std::size_t>(size - 1 - y);  // bottom-up
      const unsigned char pair = dib[colours + row * colour_row + static_cast<std::size_t>(x / 2)];
      const unsigned index = x % 2 == 0 ? pair >> 4 : pair & 15;
      const bool transparent = dib[mask + row * mask_row + static_cast<std::size_t>(x / 8)] & (0x80 >> (x % 8));
      const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * size + static_cast<std::size_t>(x)) * 4];
      const std::uint32_t palette = Le32(dib, 40 + 4 * index) & 0xFFFFFF;
      const std::uint32_t want = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
      if (transparent != (p[3] == 0) || (!transparent && palette != want))
        return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") differs";
    }
  return "";
}

int Icon(const std::string& ico_path, const std::string& exe_path, const std::string& png_dir) {
  const std::vector<unsigned char> ico = ReadAll(ico_path), exe = ReadAll(exe_path);
  if (ico.size() < 6 || Le16(ico, 0) != 0 || Le16(ico, 2) != 1)
    return std::printf("%s: not an icon file\n", ico_path.c_str()), 1;
  const unsigned count = Le16(ico, 4);
  if (ico.size() < 6 + 16 * std::size_t{count}) return std::printf("%s: cut short\n", ico_path.c_str()), 1;
  std::string sizes;
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * std::size_t{i};
    const int size = ico[entry] == 0 ? 256 : ico[entry];
    const std::size_t bytes = Le32(ico, entry + 8), offset = Le32(ico, entry + 12);
    if (offset + bytes > ico.size()) return std::printf("the %d-pixel picture is cut short\n", size), 1;
    const std::vector<unsigned char> picture(ico.begin() + static_cast<std::ptrdiff_t>(offset),
                                             ico.begin() + static_cast<std::ptrdiff_t>(offset + bytes));
    const std::string png_path = png_dir + "/rix4-" + std::to_string(size) + ".png";
    constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const bool is_png =
        picture.size() > 8 && std::equal(std::begin(kPngSignature), std::end(kPngSignature), picture.begin());
    // The PNG picture is the icon's own file, byte for byte.
    const std::string wrong = is_png ? (picture == ReadAll(png_path) ? "" : "the PNG picture is not " + png_path)
                                     : CompareIconBitmap(picture, size, png_path);
    if (!wrong.empty()) return std::printf("the %d-pixel picture: %s\n", size, wrong.c_str()), 1;
    if (std::search(exe.begin(), exe.end(), picture.begin(), picture.end()) == exe.end())
      return std::printf("%s does not carry the %d-pixel picture\n", exe_path.c_str(), size), 1;
    sizes += (sizes.empty() ? "" : " ") + std::to_string(size);
  }
  std::printf("%s\n", sizes.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "compare" && argc == 5) return Compare(argv[2], argv[3], std::atoi(argv[4]));
  if (command == "contents-again" && argc == 3) return ContentsAgain(argv[2]);
  if (command == "tunes" && argc == 3) return Tunes(argv[2]);
  if (command == "close" && argc == 4) return Close(argv[2], argv[3]);
  if (command == "pcm" && argc == 4) return Pcm(argv[2], std::atol(argv[3]));
  if (command == "icon" && argc == 5) return Icon(argv[2], argv[3], argv[4]);
#ifdef RIX4_E2E_HAVE_X11
  if (command == "time-title" && argc >= 5) return TimeTitle(argv[2], std::atoi(argv[3]), argv + 4);
#endif
#ifdef RIX4_E2E_HAVE_XTEST
  if (command == "time-click" && argc == 8)
    return TimeClick(argv[2], argv[3], argv[4], std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]));
#endif
  std::fprintf(
      stderr,
      "usage: rix4_e2e_tool compare SHOT.xwd REF.png SCALE | contents-again OUT.png | tunes DIR |"
      " close WINDOW AUDIO | pcm FILE OFFSET | icon ICO EXE PNG_DIR | time-title TITLE.png SCALE RIX4 [ARG...] |"
      " time-click WINDOW FROM.png TO.png SCALE X Y\n");
  return 2;
}
