// The pointer read-out of the plot pane: the plot coordinates under the
// pointer, named by the axis items of the tab shown, in the status bar; on
// a finite-strain axis also the pressure of the point.
#include <string>

#include "eos/eos_normpressure.hpp"
#include "fit/vexa_plot.hpp"
#include "kit/winteracter.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"
#include "resources/resid.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_plot {

using namespace vexa_parameters;
using namespace winkit;

namespace {

// Module texts of the read-out, rewritten on every use.
std::string LINE, LINEP, LINEX, LINEY;

std::string menu_text(int field) {
  int item = 0;
  std::string text;
  WDialogGetMenu(field, item, text);
  return tarn::cut(text, 40);
}

// The normalised quantity named on the Y axis of the Norm. Param tab.
std::string norm_y_name() {
  int set = 0;
  for (int i = 1; i <= 7; ++i) set += norm_plot(i) != 0 ? 1 : 0;
  if (set >= 2) return "Norm. Params";
  static const char* const names[4] = {"V/Vo", "a/ao", "b/bo", "c/co"};
  for (int i = 1; i <= 4; ++i)
    if (norm_plot(i) != 0) return names[i - 1];
  return "";
}

}  // namespace

void show_cursor_values() {
  // 1.
  float x = 0.0f, y = 0.0f;
  IPgUnitsFromGrUnits(mensaje.gx, mensaje.gy, x, y);
  WindowSelect(nwin(2));
  // 2.
  if (x < g_lim_x(1) || x > g_lim_x(2) || y < g_lim_y(1) || y > g_lim_y(2)) {
    WindowOutStatusBar(1, " ");
    return;
  }
  // 3. The axis names of the tab shown.
  WDialogSelect(resid::id_main);
  int tab = 0;
  WDialogGetTab(resid::id_main_tab, tab);
  WDialogSelect(tab);
  LINEX.clear();
  LINEY.clear();
  int kind = 0;
  for (int k = 1; k <= 5; ++k)
    if (resid::eos_pages[static_cast<std::size_t>(k)].page == tab) kind = k;
  if (kind > 0) {
    const resid::eos_page_ids& page = resid::eos_pages[static_cast<std::size_t>(kind)];
    int sub = 0;
    WDialogGetTab(page.tab, sub);
    if (sub == page.vcv_tab) {
      const resid::vcv_tab_ids& vcv = resid::vcv_tabs[static_cast<std::size_t>(kind)];
      WDialogSelect(page.vcv_tab);
      LINEX = menu_text(vcv.x_menu);
      LINEY = menu_text(vcv.y_menu);
    } else {
      LINEX = menu_text(page.x_menu);
      LINEY = menu_text(page.y_menu);
    }
  } else if (tab == resid::id_norm) {
    int axis = 0;
    WDialogGetRadioButton(1069, axis);
    LINEX = axis == 1 ? "Pressure" : "Temperature";
    LINEY = norm_y_name();
  }
  // 4.
  LINEX = tarn::trim(LINEX) + ":";
  LINEY = tarn::trim(LINEY) + ":";
  // 5. The pressure of a point in the f-F plane, from the set of the
  // page's EoS tab shown (none while its V-CV tab is shown).
  LINEP.clear();
  if (kind > 0 && (LINEX.find("Strain") != std::string::npos ||
                   LINEY.find("Strain") != std::string::npos)) {
    const int sub = page_subtab(kind);
    if (sub >= 1 && sub <= 3) {
      const float p = tarn_eos::pressure_f(y, x, edat.eos(sub + 3 * (kind - 1)));
      LINEP = "Pressure: " + tarn::strip(tarn::fformat("(F8.2)", {p}));
    }
  }
  // 6.
  LINE = tarn::cut(tarn::trim(LINEP) + "  " + tarn::trim(LINEX) +
                       tarn::fformat("(F10.3)", {x}) + "     " + tarn::trim(LINEY) +
                       tarn::fformat("(F10.3)", {y}),
                   80);
  // 7.
  WindowSelect(nwin(2));
  WindowOutStatusBar(1, tarn::trim(LINE));
}

}  // namespace vexa_plot
