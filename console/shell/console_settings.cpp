// The settings file .korvan7c and the user temperature scale.
#include "console/shell/console_settings.hpp"

#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "numerics/text.hpp"

namespace tov_console {

namespace {

// Lines are used at index 1..20 of initparms, which has 21 elements; raising this count needs a
// larger array.
constexpr int n_lines = 20;
constexpr int ini_unit = 99;

// The settings line holding the key as its first word (without regard to
// case; comment lines never match), and its value; 0 when none.
int find_key(std::string_view key, std::string& value) {
  const std::string want = tarn::lower(tarn::strip(key));
  value.clear();
  if (want.empty()) return 0;
  // The first matching line wins. A key standing alone still returns its line number, with an
  // empty value, which lets save_param reuse that line.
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
  settings_tail.clear();
  settings_read_only = false;
  int status = 1;
  open_ini(status);
  if (status != 0) return;
  std::string text;
  bool too_large = false;
  bool unreadable = false;
  if (std::fstream* in = unit_stream(ini_unit)) {
    // One byte more than the limit is requested: 65536 bytes read are accepted, 65537 show that
    // the file is too large.
    text.resize(settings_max_size + 1);
    in->read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in->gcount()));
    // Taken before the unit is closed. Reaching the end early sets eof and fail but not bad, so an
    // ordinary short file is not taken for unreadable.
    unreadable = in->bad();
    too_large = text.size() > settings_max_size;
  }
  close_unit(ini_unit);
  if (too_large) {
    // Used as far as read, without the line cut at the limit.
    text.resize(settings_max_size);
    const std::size_t last = text.rfind('\n');
    text.resize(last == std::string::npos ? 0 : last + 1);
  }
  // Rewriting from a partial read would lose the rest of the file, so saving is blocked for as
  // long as this is set.
  settings_read_only = too_large || unreadable;
  if (too_large)
    warning("Settings file " + settings_path() +
            " is larger than 64 kB: only its first 64 kB are used, and it is not rewritten");
  else if (unreadable)
    warning("Settings file " + settings_path() + " could not be read in full: it is not rewritten");

  std::size_t pos = 0;
  int stored = 0;
  // Blank lines are skipped and take no slot. A last line without a newline is still stored, and
  // the '\r' of a CR LF ending is removed.
  while (pos < text.size() && stored < n_lines) {
    const std::size_t end = text.find('\n', pos);
    std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (tarn::is_blank(line)) continue;
    initparms[static_cast<std::size_t>(++stored)] = tarn::cut(line, 255);
  }
  // pos now stands just behind the 20th stored line, so everything after it is kept unparsed.
  if (stored == n_lines) settings_tail = text.substr(pos);
}

void get_param(std::string_view key, std::string& value, int& status) {
  // The line number is not needed: a key with a blank value is reported as status 1, the same as a
  // missing key.
  find_key(key, value);
  value = tarn::cut(value, 512);
  status = tarn::is_blank(value) ? 1 : 0;
}

void save_param(std::string_view key, std::string_view value) {
  const std::string k = tarn::trim(key);
  // Only keys of exactly four characters without a blank, such as TSCA, are stored.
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
  rewrite_settings(": the setting " + tarn::trim(tarn::adjustl(k)) + " was not saved");
}

void rewrite_settings(std::string_view not_saved) {
  // The change stays in initparms and holds for this session, although the file is left alone.
  if (settings_read_only) {
    settings_unsaved = true;
    warning("Settings file " + settings_path() + " is not rewritten" + std::string(not_saved));
    return;
  }
  std::string text;
  for (int i = 1; i <= n_lines; ++i) {
    const std::string& line = initparms[static_cast<std::size_t>(i)];
    if (!tarn::is_blank(line)) text += tarn::fit(line, 255) + '\n';
  }
  // The lines beyond the 20 in use stay as they were.
  if (!tarn::is_blank(initparms[n_lines])) text += settings_tail;
  // Set anew by every attempt, so a later successful save clears an earlier failure.
  settings_unsaved = !replace_settings_file(text);
  if (settings_unsaved)
    warning("Settings file " + settings_path() + " could not be written" + std::string(not_saved));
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
  // Kelvin is the fallback for a missing key and for any value without a capital C; the test minds
  // the case, so "c" gives kelvin.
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
  // "in" is looked for before "out", and any other direction returns t unchanged. With scale C, 25
  // becomes 298.15 on the way in and 25 again on the way out.
  if (d.find("in") != std::string::npos) return tscale == 'C' ? t + 273.15f : t;
  if (d.find("out") != std::string::npos) return tscale == 'C' ? t - 273.15f : t;
  return t;
}

void get_input_trange(std::string_view prompt, float& low, float& high, float* step) {
  // The limits arrive in ascending order, and adding the same offset to both keeps it.
  get_input_range(tarn::trim(prompt) + "(" + std::string(1, tscale) + "):", low, high, step);
  low = tconvert(low, "in");
  high = tconvert(high, "in");
  // Anything below the smallest normal float becomes exactly zero, negative kelvin included: -300
  // C gives -26.85 and is returned as 0.
  if (low < 1.1754944e-38f) low = 0.0f;
  // A step is a difference of temperatures, equal in both scales, so it gets no offset.
  if (step) *step = std::abs(*step);
}

}  // namespace tov_console
