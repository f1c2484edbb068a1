// The settings file .korvan7c and the user temperature scale.
#include "console/shell/console_settings.hpp"

#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "numerics/text.hpp"

namespace tov_console {

namespace {

constexpr int n_lines = 20;
constexpr int ini_unit = 99;

// The settings line holding the key as its first word (without regard to
// case; comment lines never match), and its value; 0 when none.
int find_key(std::string_view key, std::string& value) {
  const std::string want = tarn::lower(tarn::strip(key));
  value.clear();
  if (want.empty()) return 0;
  for (int i = 1; i <= n_lines; ++i) {
    const std::string line = tarn::adjustl(initparms[static_cast<std::size_t>(i)]);
    if (tarn::is_blank(line) || line.front() == '!') continue;
    const std::size_t blank = line.find(' ');
    if (tarn::lower(line.substr(0, blank)) != want) continue;
    if (blank != std::string::npos) value = tarn::trim(tarn::adjustl(line.substr(blank)));
    return i;
  }
  return 0;
}

}  // namespace

void init_params() {
  for (auto& line : initparms) line.clear();
  int status = 1;
  open_ini(status);
  if (status != 0) return;
  std::fstream* in = unit_stream(ini_unit);
  std::string line;
  int stored = 0;
  while (in != nullptr && stored < n_lines && read_line(*in, line)) {
    if (tarn::is_blank(line)) continue;
    initparms[static_cast<std::size_t>(++stored)] = tarn::cut(line, 255);
  }
  close_unit(ini_unit);
}

void get_param(std::string_view key, std::string& value, int& status) {
  find_key(key, value);
  value = tarn::cut(value, 512);
  status = tarn::is_blank(value) ? 1 : 0;
}

void save_param(std::string_view key, std::string_view value) {
  const std::string k = tarn::trim(key);
  if (k.size() == 4 && k.find(' ') == std::string::npos) {
    std::string old;
    // The line holding the key is replaced, also when its value is blank:
    // a second line would never be found behind the first.
    int slot = find_key(k, old);
    for (int i = 1; i <= n_lines && slot == 0; ++i)
      if (tarn::is_blank(initparms[static_cast<std::size_t>(i)])) slot = i;
    if (slot != 0)
      initparms[static_cast<std::size_t>(slot)] = tarn::cut(k + "  " + tarn::strip(value), 255);
  }
  int status = 1;
  open_ini(status, true);
  if (status != 0) return;
  if (std::fstream* out = unit_stream(ini_unit)) {
    for (int i = 1; i <= n_lines; ++i) {
      const std::string& line = initparms[static_cast<std::size_t>(i)];
      if (!tarn::is_blank(line)) *out << tarn::fit(line, 255) << '\n';
    }
  }
  close_unit(ini_unit);
}

namespace {

void write_scale_line() {
  write_out(tscale == 'C' ? "     The Temperature scale for console i/o is Celsius"
                          : "     The Temperature scale for console i/o is Kelvin");
}

}  // namespace

void write_tscale() {
  write_out_blank(1);
  write_scale_line();
}

void init_tscale() {
  std::string value;
  int status = 1;
  get_param("TSCA", value, status);
  tscale = 'K';
  if (status == 0 && value.find('C') != std::string::npos) {
    tscale = 'C';
    write_tscale();
  }
}

void run_tscale() {
  write_tscale();
  const char choice = get_answer("Input choice of Tscale", 'K', 'C', "K");
  tscale = choice == 'C' ? 'C' : 'K';
  save_param("TSCA", std::string(1, tscale));
}

float tconvert(float t, std::string_view direction) {
  const std::string d = tarn::lower(direction);
  if (d.find("in") != std::string::npos) return tscale == 'C' ? t + 273.15f : t;
  if (d.find("out") != std::string::npos) return tscale == 'C' ? t - 273.15f : t;
  return t;
}

void get_input_trange(std::string_view prompt, float& low, float& high, float* step) {
  get_input_range(tarn::trim(prompt) + "(" + std::string(1, tscale) + "):", low, high, step);
  low = tconvert(low, "in");
  high = tconvert(high, "in");
  if (low < 1.1754944e-38f) low = 0.0f;
  if (step) *step = std::abs(*step);
}

}  // namespace tov_console
