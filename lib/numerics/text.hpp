#pragma once
// Text helpers for fixed-length texts.  A text of a declared length is a
// std::string of that many characters, padded with blanks; these helpers
// apply a declared length explicitly, where it matters.  Record fields keep a
// text of declared length in its cut form (see cut): at most that many
// characters and no trailing blanks, which compares alike with eq_trim.

#include <string>
#include <string_view>

namespace tarn {

// The text truncated on the right, or padded with blanks, to n characters.
std::string fit(std::string_view s, int n);

// The text truncated on the right to at most n characters, without its
// trailing blanks: how a record field of declared length n stores a text.
std::string cut(std::string_view s, int n);

// Position of the last non-blank character, 0 for an all-blank text.
int len_trim(std::string_view s);

// The text without its trailing blanks.
std::string trim(std::string_view s);

// The text without leading and trailing blanks.
std::string strip(std::string_view s);

// Leading blanks moved to the end; the length is kept.
std::string adjustl(std::string_view s);

// Trailing blanks moved to the front; the length is kept.
std::string adjustr(std::string_view s);

// Equality of two texts after padding the shorter with blanks, as texts of
// different declared lengths compare.
bool eq_trim(std::string_view a, std::string_view b);

// ASCII upper and lower case; every other byte is kept.
std::string upper(std::string_view s);
std::string lower(std::string_view s);
// Whether upper(s) contains part, without building upper(s).
bool upper_contains(std::string_view s, std::string_view part);

// Whether the text holds only blanks (an empty text does).
bool is_blank(std::string_view s);

}  // namespace tarn
