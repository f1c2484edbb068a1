// The fitting-information window and the "Working..." dialog.
#include <algorithm>
#include <cmath>

#include "kit/winteracter.hpp"
#include "numerics/text.hpp"
#include "resources/resid.hpp"
#include "shell/fit_info.hpp"
#include "shell/vexa_init.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_init {

using namespace vexa_parameters;
using namespace winkit;

namespace {
// The Stop button of the "Working..." dialog pushed since it was shown.
bool stop_pushed = false;

// The text at the end of the window's editor, with a CR LF line end.
void append_line(const std::string& text) {
  WindowSelect(iwlog);
  const int position = WInfoEditor(iwlog, 2) + 1;
  WEditPutTextPart(tarn::trim(text) + "\r\n", position);
}
}  // namespace

void open_window_ref() {
  place_log_window(WInfoScreen(1), WInfoScreen(2));
  if (iwlog < 0) {
    WindowOpenChild(iwlog, 384, iposx_log, iposy_log, 800, 300, "Fitting Information Window");
    WEditFile(" ", 8388644, 4, 10);
  }
  for (int i = 1; i <= nlogline && iwlog > 0; ++i) append_line(wloglines(i));
}

void close_window_ref() {
  // Closed already: the remembered place stays.
  if (iwlog < 1) return;
  WindowSelect(iwlog);
  iposx_log = WInfoWindow(5);
  iposy_log = WInfoWindow(6);
  WindowCloseChild(iwlog);
  iwlog = -1;
}

void write_output_console(const std::string& text) {
  if (iwlog < 1) return;
  append_line(text);
}

void show_working_in_progress(bool pass_messages) {
  stop_pushed = false;
  WDialogLoad(resid::id_working);
  WDialogSelect(resid::id_working);
  WDialogShow(-1, -1, 0, SemiModeless);
  int kind = 0;
  win_message message;
  for (int i = 0; i < 25; ++i) {
    if (pass_messages) WMessagePeek(kind, message);
    WFlushBuffer();
  }
}

bool working_progress(int done, int total, const std::string& text) {
  if (stop_pushed) return true;
  WDialogSelect(resid::id_working);
  WDialogRangeProgressBar(resid::id_working_bar, 0, std::max(total, 1));
  WDialogPutProgressBar(resid::id_working_bar, done);
  WDialogPutString(resid::id_working_count, text);
  stop_pushed = WMessagePeekButton(resid::id_working, resid::id_working_stop);
  return stop_pushed;
}

void close_working_in_progress(bool pass_messages) {
  int kind = 0;
  win_message message;
  if (pass_messages) WMessagePeek(kind, message);
  WFlushBuffer();
  WDialogSelect(resid::id_working);
  WDialogUnload();
}

}  // namespace vexa_init
