#include "score.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace score {
namespace {

using modwriter::Cell;

[[noreturn]] void Bad(std::string_view token, const char* why) {
  throw std::invalid_argument("bad token \"" + std::string(token) + "\": " + why);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads decimal digits at `pos`; at least one.
int Decimal(std::string_view token, std::size_t& pos) {
  // Leaves `pos` on the first character that is not a digit, which is how "v48:4" reads 48 and
  // then goes on to the length.
  const std::size_t start = pos;
  int value = 0;
  while (pos < token.size() && std::isdigit(static_cast<unsigned char>(token[pos])))
    value = value * 10 + (token[pos++] - '0');
  if (pos == start) Bad(token, "number expected");
  return value;
}

// The token must not be empty, since its first character is read unchecked. "A-5v48:4" appends
// four cells: note 5 * 12 + 9 = 69 at volume 48, then three without note, instrument or volume.
void ParseToken(std::string_view token, int instrument, Track& out) {
  Cell cell;
  std::size_t pos = 0;
  if (token.substr(0, 2) == "^^") {
    cell.note = modwriter::kNoteCut;
    pos = 2;
  } else if (token[0] == '.') {
    pos = 1;
  } else {
    if (token.size() < 3) Bad(token, "a note is three characters");
    cell.note = static_cast<std::uint8_t>(NoteNumber(token.substr(0, 3)));
    cell.instrument = static_cast<std::uint8_t>(instrument);
    pos = 3;
  }
  int rows = 1;
  while (pos < token.size()) {
    const char c = token[pos++];
    if (c == '@') {
      // This also works after '.', giving a cell with an instrument but no note.
      cell.instrument = static_cast<std::uint8_t>(Decimal(token, pos));
    } else if (c == 'v') {
      const int volume = Decimal(token, pos);
      // Checked before the cast to a byte, where 300 would wrap to a valid-looking 44.
      if (volume > 64) Bad(token, "volume above 64");
      cell.volume = static_cast<std::uint8_t>(volume);
    } else if (c == ':') {
      rows = Decimal(token, pos);
      // The first cell is pushed whatever the length, so ":0" would still take up a row if it were
      // let through.
      if (rows < 1) Bad(token, "length below one row");
    } else if (c >= 'A' && c <= 'Z') {
      // `pos` is already past the letter. The bounds test comes first so that the digit tests stay
      // inside the token, and both digits must pass because HexDigit gives -1 for anything else.
      // "H24" yields 2 * 16 + 4 = 36.
      if (pos + 2 > token.size() || HexDigit(token[pos]) < 0 || HexDigit(token[pos + 1]) < 0)
        Bad(token, "an effect takes two hex digits");
      cell.effect = c;
      cell.param = static_cast<std::uint8_t>(HexDigit(token[pos]) * 16 + HexDigit(token[pos + 1]));
      pos += 2;
    } else {
      Bad(token, "unknown modifier");
    }
  }
  out.push_back(cell);
  for (int r = 1; r < rows; ++r) {
    Cell held;
    held.effect = cell.effect;
    held.param = cell.param;
    out.push_back(held);
  }
}

}  // namespace

// Octaves start at C, which is why A and B have the highest offsets: "Bb4" is 4 * 12 + 11 - 1 =
// 58. An accidental may cross the octave, so "Cb4" equals "B-3", but "Cb0" (-1) and "B#9" (120)
// are refused.
int NoteNumber(std::string_view name) {
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() != 3 || name[0] < 'A' || name[0] > 'G' || !std::isdigit(static_cast<unsigned char>(name[2])))
    throw std::invalid_argument("bad note \"" + std::string(name) + "\"");
  int semitone = kSemitones[name[0] - 'A'];
  if (name[1] == '#') ++semitone;
  else if (name[1] == 'b') --semitone;
  else if (name[1] != '-') throw std::invalid_argument("bad note \"" + std::string(name) + "\"");
  const int note = (name[2] - '0') * 12 + semitone;
  if (note < 0 || note >= 120) throw std::invalid_argument("note out of range \"" + std::string(name) + "\"");
  return note;
}

Track Parse(std::string_view text, int instrument) {
  Track out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && (std::isspace(static_cast<unsigned char>(text[pos])) || text[pos] == '|')) ++pos;
    std::size_t end = pos;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '|') ++end;
    // Separators at the end of the text leave an empty span, which must not reach ParseToken.
    if (end > pos) ParseToken(text.substr(pos, end - pos), instrument, out);
    pos = end;
  }
  return out;
}

std::string Join(int times, const std::string& text) {
  std::string out;
  // The space keeps the last token of one copy apart from the first of the next; "C-4C-4" would be
  // read as a note followed by a broken C effect.
  for (int i = 0; i < times; ++i) out += (i == 0 ? "" : " ") + text;
  return out;
}

Track Rest(int rows) { return Track(static_cast<std::size_t>(rows)); }

Track operator+(Track a, const Track& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Track Repeat(const Track& track, int times) {
  Track out;
  for (int i = 0; i < times; ++i) out = out + track;
  return out;
}

Track Echo(const Track& track, int delay_rows, double gain, const std::vector<modwriter::Sample>& samples) {
  Track out(track.size());
  const std::size_t delay = static_cast<std::size_t>(delay_rows);
  for (std::size_t row = 0; row + delay < track.size(); ++row) {
    Cell cell = track[row];
    int volume = -1;
    if (cell.volume != modwriter::kNoVolume) volume = cell.volume;
    else if (cell.instrument != 0) volume = samples.at(cell.instrument - 1u).volume;
    if (volume >= 0) cell.volume = static_cast<std::uint8_t>(std::lround(volume * gain));
    out[row + delay] = cell;
  }
  // A note the track lets go of too late for its echo still stops the echo
  // at the end, instead of leaving it to ring on into whatever follows.
  for (std::size_t row = track.size(); row-- > track.size() - std::min(delay, track.size());) {
    if (track[row].note == modwriter::kNoNote) continue;
    if (track[row].note == modwriter::kNoteCut && out.back().note == modwriter::kNoNote) out.back() = track[row];
    break;
  }
  return out;
}

Score::Score(std::string title, int channels, int speed, int tempo) {
  song_.title = std::move(title);
  song_.channels = channels;
  song_.initial_speed = static_cast<std::uint8_t>(speed);
  song_.initial_tempo = static_cast<std::uint8_t>(tempo);
}

int Score::Add(modwriter::Sample sample) {
  song_.samples.push_back(std::move(sample));
  // The size after the push is a number counted from 1; Echo subtracts 1 to index the samples and
  // takes 0 as no instrument.
  return static_cast<int>(song_.samples.size());
}

// The checks come before the first change to the song, so a rejected section leaves it as it was.
void Score::Section(const std::string& name, const std::vector<Track>& tracks) {
  if (sections_.count(name) != 0) throw std::invalid_argument("section twice: " + name);
  if (tracks.size() > static_cast<std::size_t>(song_.channels)) throw std::invalid_argument("too many tracks: " + name);
  std::size_t rows = 0;
  for (const Track& t : tracks) rows = std::max(rows, t.size());
  if (rows == 0 || rows % modwriter::kRowsPerPattern != 0)
    throw std::invalid_argument("section not whole patterns long: " + name);
  for (std::size_t c = 0; c < tracks.size(); ++c)
    if (!tracks[c].empty() && tracks[c].size() != rows)
      throw std::invalid_argument("track " + std::to_string(c) + " of " + name + " is " +
                                  std::to_string(tracks[c].size()) + " rows, not " + std::to_string(rows));
  std::vector<std::uint8_t> patterns;
  for (std::size_t first = 0; first < rows; first += modwriter::kRowsPerPattern) {
    modwriter::Pattern pattern(song_.channels);
    for (std::size_t c = 0; c < tracks.size(); ++c) {
      if (tracks[c].empty()) continue;
      for (int r = 0; r < modwriter::kRowsPerPattern; ++r)
        pattern.at(r, static_cast<int>(c)) = tracks[c][first + static_cast<std::size_t>(r)];
    }
    // Taken before the push, so it is the index the new pattern is about to get.
    patterns.push_back(static_cast<std::uint8_t>(song_.patterns.size()));
    song_.patterns.push_back(std::move(pattern));
  }
  sections_[name] = patterns;
}

void Score::Play(const std::string& name) {
  const auto it = sections_.find(name);
  if (it == sections_.end()) throw std::invalid_argument("no section " + name);
  song_.orders.insert(song_.orders.end(), it->second.begin(), it->second.end());
  // One name per order keeps this list in step with the orders: a section of two patterns adds two
  // of each.
  form_.insert(form_.end(), it->second.size(), name);
}

void Score::Pan(std::vector<std::uint8_t> panning) { song_.panning = std::move(panning); }

modwriter::Song Score::Finish() const { return song_; }

}  // namespace score
