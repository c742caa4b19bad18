#pragma once
// Pictures of a tune for the README: its short-term loudness over one pass
// and its spectrogram, with the sections of its form marked by name, drawn
// by the program's own graphics library in its palette; and the figures the
// loudness is drawn from, as text, so that a test can tell when a committed
// picture is stale.

#include <string>
#include <vector>

#include "measures.h"
#include "tools/png/indexed_png.h"

namespace measures {

// The two tunes as the README shows them: each one's title, the name of its
// module without ".s3m", and the piece.
struct ReadmeTune {
  std::string title, file;
  tunes::Piece piece;
};
std::vector<ReadmeTune> ReadmeTunes();

// The figures behind the loudness picture: a heading, the start of every
// section, then every value of the curve, one a line.
std::string LoudnessFigures(const std::string& title, const LoudnessCurve& curve);

// Draws the picture at the top of the graphics library's frame, which it
// clears, and gives the part of the frame it takes.
IndexedPicture DrawLoudness(const std::string& title, const LoudnessCurve& curve);

// The spectrogram's cells from a render: one column a pixel, one band a row.
std::vector<std::vector<double>> SpectrogramCells(const Render& render);

// Draws the spectrogram as DrawLoudness draws its picture, with the same
// time axis and sections.
IndexedPicture DrawSpectrogram(const std::string& title, const LoudnessCurve& curve,
                               const std::vector<std::vector<double>>& cells);

}  // namespace measures
