#pragma once
// Justifying paragraphs of UTF-8 text to a width in columns (characters):
// a greedy fill, then the spare columns of every full line are spread
// evenly along its gaps, and the last line stays ragged. The first line of
// a paragraph is indented by two spaces.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

// Paragraphs are parted by empty lines in the input and come out parted the
// same way. Returns the exit status.
int Justify(std::size_t width, std::istream& in, std::ostream& out);

// One full line: the words after `indent` spaces, their gaps widened until
// the line is `width` columns. The spare columns go to the gaps nearest to
// evenly spaced points along the line (one spare column: the first gap at
// or right of the middle), never piled at one end.
std::string JustifyLine(const std::vector<std::string>& words, std::size_t indent, std::size_t width);

// Rewrites, in place, every full line of the article sources (a plain text
// line of exactly `width` columns whose gaps are widened evenly, not a table
// row or a list whose columns line up)
// with its spaces spread by JustifyLine. Returns the exit status.
int Rejustify(std::size_t width, const std::vector<std::string>& paths);
