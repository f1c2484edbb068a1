// Console output: screen, log and open units; warnings, titles, banner, LOG.
#include "console/shell/console_output.hpp"

#include <ctime>
#include <filesystem>

#include "console/shell/console_io.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/tov_utilities.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/text.hpp"

namespace tov_console {

namespace {

// Text for the screen, the log or an open unit passes through write_out, which chooses its
// destinations from the control words, splits the text into lines and hands each one on. Warnings,
// titles and the banner only build text and send it the same way. The log lives in the shared
// record logfile, which open_log_file opens after checking the name against the settings and macro
// files, and which write_log_line closes when a write fails.
constexpr std::size_t max_line = max_out_line;

// The integer of the I5 field after the word, or nothing when it cannot be
// read.  The field ends at the blank after the number, so further control
// words may follow ("UNIT=21 NOLOG").
bool read_after(const std::string& upper_control, std::string_view word, int& value) {
  const std::size_t at = upper_control.find(word);
  if (at == std::string::npos) return false;
  // For "UNIT=21 NOLOG" the five characters after the word are "21 NO"; cutting at the blank
  // behind the digits leaves "21", padded again to five for the read.
  std::string field = tarn::fit(upper_control.substr(at + word.size()), 5);
  const std::size_t digits = field.find_first_not_of(' ');
  if (digits != std::string::npos) {
    const std::size_t blank = field.find(' ', digits);
    if (blank != std::string::npos) field = tarn::fit(field.substr(0, blank), 5);
  }
  return tarn::read_i(field, value) == tarn::read_status::ok;
}

}  // namespace

std::string date_time_text() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own structure, so no static buffer is shared with other users
  // of the C time functions.
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%d-%b-%Y %H:%M", &local);
  return buffer;
}

void write_out(std::string_view text, std::string_view control) {
  const std::string lines = tarn::trim(text);
  const std::string ctl = tarn::upper(control);
  std::ostream* unit_out = nullptr;
  bool to_screen = true;
  bool to_log = true;
  if (ctl.find("UNIT=") != std::string::npos) {
    int unit = 0;
    // A unit number that cannot be read, or a unit that is not open, drops the text silently; it
    // does not fall back to the screen or the log.
    if (!read_after(ctl, "UNIT=", unit)) return;
    unit_out = unit_stream(unit);
    if (unit_out == nullptr) return;
    to_screen = to_log = false;
  } else if (ctl.find("NOLOG") != std::string::npos) {
    to_log = false;
  } else if (ctl.find("LOGONLY") != std::string::npos) {
    to_screen = false;
  }
  // The body runs once before the end test, so empty text still writes one empty line, which
  // write_out_blank relies on. "a|b|" gives "a", "b" and an empty third line.
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = lines.find('|', start);
    std::string piece = lines.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (piece.size() > max_line) piece.resize(max_line);
    piece = tarn::trim(piece);
    if (unit_out) *unit_out << piece << '\n';
    if (to_screen) write_out_console(piece);
    if (to_log) write_log_line(piece);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
}

void write_log_line(std::string_view line) {
  if (!logfile.is_open || log_suspended) return;
  std::fstream* log = unit_stream(logfile.unit);
  if (log == nullptr) return;
  *log << line << '\n';
  // The stream buffers its output, so without the flush a full disk would show up only at some
  // later line, and lines could be lost if the program stopped.
  log->flush();
  if (*log) return;
  // Reported once: the log is closed, so nothing more is tried on it.
  const std::string name = tarn::trim(logfile.name);
  // The close has to come before the warning: warning goes through write_out back into this
  // function, and a record still open would fail again without end.
  close_file(logfile);
  warning("Log file " + name + " could not be written: the log is closed");
}

bool same_file(std::string_view a, std::string_view b) {
  std::error_code ec;
  // The error_code form does not throw; names that cannot be compared, such as two files that do
  // not exist, count as different.
  const bool same = std::filesystem::equivalent(tarn::trim(a), tarn::trim(b), ec);
  return !ec && same;
}

std::string pending_file_name(const console_file_type& file) {
  if (inlen == 0) return {};
  return with_default_extension(file, tarn::trim(instring));
}

bool refuse_shared_file(std::string_view name, const console_file_type& file,
                        const console_file_type& other) {
  // A blank name is no refusal: a command without arguments passes here, and the name is checked
  // again once it is known.
  if (tarn::is_blank(name)) return false;
  const std::string use = " and cannot be used as the " + tarn::trim(file.label);
  std::string why;
  if (same_file(name, settings_path())) why = " is the settings file";
  else if (other.is_open && same_file(name, other.name))
    why = " is already open as the " + tarn::trim(other.label);
  if (why.empty()) return false;
  warning("File " + tarn::trim(name) + why + use);
  return true;
}

void write_out_blank(int n) {
  for (int i = 0; i < n; ++i) write_out("");
}

void warning(std::string_view text, std::string_view control) {
  write_out_blank(1);
  write_out("*****WARNING: " + tarn::trim(text), control);
  write_out_blank(1);
}

std::string title_line(std::string_view text) {
  const int w = tov_utilities::screenw;
  std::string line(static_cast<std::size_t>(std::max(w, 0)), '*');
  if (tarn::is_blank(text)) return line;
  const int k = tarn::len_trim(text);
  // p counts columns from 1. With w = 80 and a text of 10 characters p is 35: the text fills
  // columns 35 to 44 and the blank goes into column 45.
  int p = (w - k) / 2;
  if (p < 1 || p + k > 255) p = 1;
  // A text wider than the screen starts at column 1 and lengthens the line, with one place more
  // for the blank written after it.
  if (static_cast<int>(line.size()) < p + k) line.resize(static_cast<std::size_t>(p + k), ' ');
  line.replace(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(k), text.substr(0, static_cast<std::size_t>(k)));
  line[static_cast<std::size_t>(p + k - 1)] = ' ';
  return line;
}

void announce(std::string_view text, std::string_view control) {
  write_out_blank(1);
  write_out(title_line(text), control);
  write_out_blank(1);
}

void write_header(std::string_view control) {
  using tov_utilities::program_comment;
  const std::string ctl = tarn::upper(control);
  int w = tov_utilities::screenw;
  int asked = 0;
  // Widths that cannot hold the box layout fall back to the screen width.
  if (read_after(ctl, "WIDTH=", asked) && asked >= 11 && asked <= 255) w = asked;
  // An asked width is at least 11, so the unsigned width - 2 cannot wrap and w - 10 leaves room
  // for the date line; at most 255 keeps write_out from cutting the border.
  const auto width = static_cast<std::size_t>(w);
  const std::string border(width, '*');
  const std::string box = "*" + std::string(width - 2, ' ') + "*";
  // Lays the text over a copy of the empty box line from a column counted from 1, cut at the right
  // edge: at width 40, column 10 leaves room for 31 characters.
  auto placed = [&](std::string_view s, int column) {
    std::string line = box;
    const auto at = static_cast<std::size_t>(column - 1);
    if (at < width) line.replace(at, std::min(s.size(), width - at), s.substr(0, width - at));
    return line;
  };
  std::vector<std::string> lines;
  lines.push_back(border);
  lines.push_back(box);
  const std::string name = tarn::trim(tov_utilities::program_name);
  const int n = static_cast<int>(name.size());
  lines.push_back(placed(name + " ", std::max((w - n) / 2, 1)));
  lines.push_back(box);
  lines.push_back(placed("     Authors: " + tarn::trim(tov_utilities::program_author), 10));
  lines.push_back(placed("Version date: " + tarn::trim(tov_utilities::version_date), 10));
  lines.push_back(placed("     Version: " + tarn::edit_f(tov_utilities::version_no, 5, 2), 10));
  lines.push_back(box);
  lines.push_back(box);
  for (const auto& comment : program_comment)
    lines.push_back(tarn::is_blank(comment) ? box : placed(tarn::cut(comment, w - 2), 10));
  lines.push_back(box);
  lines.push_back(box);
  // Fitted to w - 10 characters from column 10, the text ends at column w - 1 and the closing
  // asterisk stays.
  lines.push_back(placed(tarn::fit("Current date and time: " + date_time_text(), w - 10), 10));
  lines.push_back(box);
  lines.push_back(border);
  for (const auto& line : lines) write_out(line, control);
}

void open_log_file() {
  // Never the settings file, nor the macro file: a log written into a
  // replayed macro would feed the replay without end.
  if (refuse_shared_file(pending_file_name(logfile), logfile, macrofile)) return;
  const std::string remembered = tarn::trim(logfile.name);
  // The check is handed to open_file as well, because a name typed at its prompt is not known when
  // the test above runs.
  open_file(logfile, "append", [](const std::string& name) {
    return refuse_shared_file(name, logfile, macrofile);
  });
  if (!logfile.is_open) return;
  // The banner goes in only when the name has changed, so reopening the same log in append mode
  // does not repeat it.
  if (tarn::trim(logfile.name) != remembered) write_header("logonly");
}

}  // namespace tov_console
