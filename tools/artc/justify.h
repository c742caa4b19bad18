#pragma once
// Justifying paragraphs of UTF-8 text to a width in columns (characters):
// a greedy fill, then the spare columns of every full line go into its gaps,
// one each from the left, and the last line stays ragged. The first line of
// a paragraph is indented by two spaces.

#include <cstddef>
#include <iosfwd>

// Paragraphs are parted by empty lines in the input and come out parted the
// same way. Returns the exit status.
int Justify(std::size_t width, std::istream& in, std::ostream& out);
