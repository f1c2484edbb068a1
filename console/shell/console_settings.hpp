#pragma once
// tov_console: the settings file .korvan7c (lines "KEY  value"), and the
// user temperature scale.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "eos/eos_messages.hpp"

namespace tov_console {

inline std::array<std::string, 21> initparms;  // settings lines 1..20
// The user temperature scale, 'K' or 'C': the library's scale of the
// states its messages name.
inline char& tscale = tarn_eos::message_tscale;

// The settings file is read up to this many bytes.
inline constexpr std::size_t settings_max_size = 65536;
// The file's text after the line stored as the 20th, written back as it
// was while all 20 lines are in use.
inline std::string settings_tail;
// Set when the file was not read in full (too large, or a read error): it
// is then never rewritten.
inline bool settings_read_only = false;
// Set while the last save of the settings failed.
inline bool settings_unsaved = false;

void init_params();
// value left-adjusted; status 0 when a non-blank value was found, else 1.
void get_param(std::string_view key, std::string& value, int& status);
void save_param(std::string_view key, std::string_view value);
// Rewrites the settings file from the lines in memory; when it cannot be,
// a warning ends with the text (": the setting X was not saved").
void rewrite_settings(std::string_view not_saved);

void init_tscale();
void run_tscale();
void write_tscale();

// "in": user scale to kelvin; "out": kelvin to user scale.
float tconvert(float t, std::string_view direction);

// A temperature range in the user scale, returned in kelvin.
void get_input_trange(std::string_view prompt, float& low, float& high, float* step = nullptr);

}  // namespace tov_console
