// The fitting-information window and the "Working..." dialog.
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

void show_working_in_progress() {
  WDialogLoad(resid::id_working);
  WDialogSelect(resid::id_working);
  WDialogShow(-1, -1, 0, SemiModeless);
  int kind = 0;
  win_message message;
  for (int i = 0; i < 25; ++i) {
    WMessagePeek(kind, message);
    WFlushBuffer();
  }
}

void close_working_in_progress() {
  int kind = 0;
  win_message message;
  WMessagePeek(kind, message);
  WFlushBuffer();
  WDialogSelect(resid::id_working);
  WDialogUnload();
}

}  // namespace vexa_init
