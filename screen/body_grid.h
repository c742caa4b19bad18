#pragma once
// The body grid that every page of text is laid out on, the contents screen
// and the article pages alike: 24 rows, 1 to 9 from y 87 and, after a gap a
// pixel narrower, 10 to 24 from y 203, 13 pixels apart.

inline constexpr int kBodyRows = 24;

// The text y of body row 1..24.
constexpr int BodyRowY(int row) { return row <= 9 ? 87 + 13 * (row - 1) : 203 + 13 * (row - 10); }
