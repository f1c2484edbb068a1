#pragma once
// File-name parts, and finding, counting and replacing substrings.
//
// Texts: a std::string_view stands for a text of a declared length equal to
// its size.  The name parts are returned as texts that end where the name
// ends (its trailing blanks included); a caller with a field of its own
// length fits them to it.

#include <string>
#include <string_view>

#include "numerics/arrays.hpp"

namespace tarn_string_utilities {

// The part of the name after the last occurrence of the trimmed separator
// (after the whole separator, when it is longer than one character); the
// whole name when the separator does not occur.
std::string get_basename(std::string_view filename, std::string_view separator);

// The part of the name before its last "/" (blank when the name starts with
// its only "/"); the whole name when it holds no "/".
std::string get_dirname(std::string_view filename);

// The name from its last "." to its end, with the point unless with_dot is
// false; blank when the name holds no ".".
std::string get_extension(std::string_view filename, bool with_dot = true);

// Every position at which the trimmed substring starts within the trimmed
// text, overlapping occurrences included; a blank substring matches at every
// position of the trimmed text.  count receives the number of matches; only
// the first pos.size() positions are stored.
void get_substring_positions(std::string_view text, std::string_view substring,
                             tarn::aview<int> pos, int& count);

// The number of occurrences of the trimmed substring in the trimmed text,
// counted left to right without overlap; 0 for a blank substring.
int string_count(std::string_view text, std::string_view substring);

// Replaces the occurrences of the substring (of its full length) in the text,
// which keeps its length.  When the replacement does not contain the
// substring, the first occurrence is replaced again and again until none is
// left; otherwise the occurrences are replaced once, left to right, through
// pieces of at most 1024 characters, and the warning receives a message when
// two successive occurrences lie more than 1024 characters apart.  The
// warning is empty otherwise.  An empty substring leaves the text unchanged.
void sstring_replace(std::string& text, std::string_view substring, std::string_view replacement,
                     std::string& warning);

}  // namespace tarn_string_utilities
