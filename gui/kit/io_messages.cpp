// The GUI face of the library's message module: message boxes with an
// optional echo to a channel, and the scroll-text window that collects lines.
#include "numerics/io_messages.hpp"

#include <cmath>
#include <cstdlib>
#include <ostream>

#include "kit/winteracter.hpp"
#include "numerics/channels.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace tarn_io_messages {

namespace {

// Writes records to the channel with the edit list (1X,A).
void echo(std::optional<int> channel, std::initializer_list<std::string> lines) {
  // An absent channel means no echo at all; a channel without a stream is passed over just as
  // quietly below.
  if (!channel) return;
  std::ostream* out = tarn::unit_ostream(*channel);
  if (out == nullptr) return;
  // The 1X edit puts one blank before each record, so "****" is written as " ****".
  for (const std::string& line : lines) *out << tarn::fformat("(1X,A)", {line}) << '\n';
  out->flush();
}

// An 80-character title, blank when absent.
std::string title80(const std::optional<std::string>& title) {
  std::string t = title ? *title : std::string();
  // Pads a short title with blanks and cuts a longer one, so the result has exactly 80 characters.
  t.resize(80, ' ');
  return t;
}

}  // namespace

void info_message(const std::string& text, std::optional<int> channel) {
  winkit::WMessageBox(0, 4, 1, text, "Information Message");
  echo(channel, {" ", " " + tarn::trim(text), " "});
}

void warning_message(const std::string& text, std::optional<int> channel) {
  winkit::WMessageBox(0, 3, 1, text, "Warning Message");
  echo(channel, {"****", "**** WARNING: " + tarn::trim(text), "****"});
}

void error_message(const std::string& text, std::optional<int> channel,
                   std::optional<std::string> routine, std::optional<bool> fatal) {
  winkit::WMessageBox(0, 3, 1, text, "Error Message");
  if (!channel) return;
  echo(channel, {"****", "**** ERROR: " + tarn::trim(text), "****", " "});
  if (routine) echo(channel, {"**** Subroutine: " + tarn::trim(*routine)});
  // An absent flag counts as false. The exit does not depend on the stream: with no stream for the
  // channel only the closing line is dropped.
  if (fatal && *fatal) {
    if (std::ostream* out = tarn::unit_ostream(*channel))
      *out << tarn::fformat("(/,1X,A)", {std::string("**** The Program Will Stop Here.")})
           << '\n' << std::flush;
    // The program stops because of an error: a failure status.
    std::exit(1);
  }
}

void question_message(const std::string& text, std::optional<std::string> title) {
  winkit::WMessageBox(3, 2, 1, text, title80(title));
}

void stop_message(const std::string& text, std::optional<std::string> title) {
  winkit::WMessageBox(3, 1, 1, text, title80(title));
}

// The window is opened by the first call and kept between calls; wscroll records that it is open,
// so mode matters only on the call that opens it.
void write_scroll_text(const std::string& text, std::optional<int> mode) {
  static std::string terminator;
  if (!wscroll) {
    terminator = std::string("\n ");
    // Half the reported value, with halves rounded up: 1081 gives 540.5 and so 541.
    int height = static_cast<int>(std::lround(winkit::WInfoScreen(2) / 2.0));
    winkit::WindowOpenChild(win_console, 0, -1, -1, 0, height, "Info Window");
    int m = mode ? *mode : 0;
    // A mode other than 0 or 1 starts no editor here, yet the window still counts as open.
    if (m == 0) winkit::WEditFile("", 8388652, 4);
    if (m == 1) winkit::WEditFile("", 8388644, 4);
    wscroll = true;
  }
  winkit::WindowSelect(win_console);
  // The text goes in one position past the value reported: 120 gives 121.
  int position = winkit::WInfoEditor(win_console, 2) + 1;
  winkit::WEditPutTextPart(tarn::trim(text) + terminator, position);
  winkit::WindowSelect(0);
}

void close_scroll_window() {
  if (wscroll) winkit::WindowCloseChild(win_console);
  // Clearing the flag makes the next write_scroll_text open a new window; calling this with none
  // open is harmless.
  wscroll = false;
  win_console = -1;
}

}  // namespace tarn_io_messages
