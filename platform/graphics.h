#pragma once
// The BGI-style graphics library: one 640 x 480 screen of 16 palette colours
// and a global drawing state. Drawing goes into an in-memory frame; the
// machine binding only shows that frame.

#include <array>
#include <cstdint>
#include <string_view>

// Screen size in pixels.
inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// Graphics driver and mode numbers as DetectGraph reports them.
inline constexpr std::int16_t kDriverVga = 9;
inline constexpr std::int16_t kModeVgaHi = 2;  // 640 x 480, 16 colours
inline constexpr std::int16_t kGraphicsNotDetected = -2;

// Font numbers.
inline constexpr int kDefaultFont = 0;  // 8 x 8 bitmap
inline constexpr int kTriplexFont = 1;
inline constexpr int kSmallFont = 2;
inline constexpr int kScriptFont = 7;  // triplex script
inline constexpr int kHorizDir = 0;
inline constexpr int kVertDir = 1;
inline constexpr int kSolidLine = 0;
inline constexpr int kNormWidth = 1;
inline constexpr int kThickWidth = 3;
inline constexpr int kSolidFill = 1;

using Frame = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;

void DetectGraph(std::int16_t& driver, std::int16_t& mode);
// Display drivers and stroked fonts are compiled in; these register them by
// name ("CGA", "EGAVGA", "HERC", "ATT", "PC3270"; "LITT", "TRIP", "TSCR").
// The result is the driver or font number, or negative when the name is unknown.
int RegisterBGIdriver(std::string_view name);
int RegisterBGIfont(std::string_view name);
void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view path);
void CloseGraph();

void ClearDevice();
void SetBkColor(int colour);
void SetColor(int colour);
void SetLineStyle(int style, unsigned pattern, int thickness);
void SetFillStyle(int pattern, int colour);
void Line(int x1, int y1, int x2, int y2);
void Bar(int x1, int y1, int x2, int y2);
void Circle(int x, int y, int radius);
void Ellipse(int x, int y, int start_angle, int end_angle, int x_radius, int y_radius);
void FillEllipse(int x, int y, int x_radius, int y_radius);
void SetTextStyle(int font, int direction, int size);
// text is CP437.
void OutTextXY(int x, int y, std::string_view text);
// How far OutTextXY would advance along the text in the font, direction and
// size in force, in pixels.
int TextWidth(std::string_view text);

// --- outside the BGI: for the machine bindings, tests and tools --------------

namespace platform {

struct DrawingState {
  int colour = 15;
  int bk_colour = 0;
  int line_style = kSolidLine;
  int thickness = kNormWidth;
  int fill_pattern = kSolidFill;
  int fill_colour = 15;
  int font = kDefaultFont;
  int direction = kHorizDir;
  int char_size = 1;
};

const Frame& CurrentFrame();
const DrawingState& CurrentDrawingState();
bool GraphicsOpen();
// Increases on every change to the frame, so a binding can tell whether the
// display is out of date.
std::uint64_t FrameGeneration();
// Back to the state of a freshly started program: graphics closed, frame
// black, drawing state fresh.
void ResetGraphics();

// What registering a display driver or stroked font the program carries
// returns: its number, or negative for a name it does not carry.
int BuiltInDriverNumber(std::string_view name);
int BuiltInFontNumber(std::string_view name);

// The standard 16-colour VGA palette as 0xRRGGBB.
extern const std::array<std::uint32_t, 16> kPalette;

}  // namespace platform
