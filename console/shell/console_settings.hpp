#pragma once
// tov_console: the settings file .korvan7c (lines "KEY  value"), and the
// user temperature scale.

#include <array>
#include <string>
#include <string_view>

namespace tov_console {

inline std::array<std::string, 21> initparms;  // settings lines 1..20
inline char tscale = 'K';

void init_params();
// value left-adjusted; status 0 when a non-blank value was found, else 1.
void get_param(std::string_view key, std::string& value, int& status);
void save_param(std::string_view key, std::string_view value);

void init_tscale();
void run_tscale();
void write_tscale();

// "in": user scale to kelvin; "out": kelvin to user scale.
float tconvert(float t, std::string_view direction);

// A temperature range in the user scale, returned in kelvin.
void get_input_trange(std::string_view prompt, float& low, float& high, float* step = nullptr);

}  // namespace tov_console
