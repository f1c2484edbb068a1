// The chart parts of the five page descriptors: key letters, data columns,
// message texts, and where each page finds its quantity and reference.
#include "fit/vexa_plot.hpp"
#include "numerics/string_utilities.hpp"
#include "pages/page_chart.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_pages_family {

namespace {

using namespace vexa_parameters;

// Reads the reference of data group g from one row of v0g and its esd from the same row of sv0g.
// The table below binds rows 1 to 4 to the volume, a, b and c pages. The unnamed second argument
// is the EoS tab, which has no influence here.
template <int row>
void v0_of(int g, int, float& value, float& esd) {
  value = v0g(row, g);
  esd = sv0g(row, g);
}

// For the d page the reference depends on the tab as well as the group, so m picks the row.
void d0_of(int g, int m, float& value, float& esd) {
  value = esd = 0.0f;
  // chart_tab can return 0 before a tab has been current; value and esd then stay 0 and the arrays
  // are not indexed.
  if (m < 1 || m > 3) return;
  value = d0_vec(m, g);
  esd = sd0_vec(m, g);
}

// Rows stand in the order of page kind, 1 to 5, and are filled by position, so a new field must go
// into all five. A hex escape takes in every hex digit behind it: a letter a to f straight after
// \xC5 would change the character.
const page_chart_descriptor charts[5] = {
    {"VOL", "V/V", "V(O", "Volume (\xC5\xB3)", "V/Vo", 8, 8, 8,
     "Data for Pressure is not available!", "Data for Temperature is not available!",
     "Data for volume is not available!", "Data for volume is not available!",
     "Data for calculate Normalized Pressure not available!", "Data for volume is not available!",
     v0_of<1>},
    {"A", "A/A", "A(O", "a (\xC5)", "a/ao", 10, 10, 10, "Data for Pressure is not available!",
     "Data for Temperature is not available!", "Data for a is not available!",
     "Data for a is not available!", "Data for calculate Normalized Pressure not available!",
     "Data for a is not available!", v0_of<2>},
    {"B", "B/B", "B(O", "b (\xC5)", "b/bo", 12, 12, 12, "Pressure not available!",
     "Temperature not available!", "b or EoS Model not available!", "b not available!",
     "Normalized Pressure not available!", "Data for b is not available!", v0_of<3>},
    {"C", "C/C", "C(O", "c (\xC5)", "c/co", 14, 14, 14, "Pressure not available!",
     "Temperature not available!", "c or EoS Model not available!", "c not available!",
     "Normalized Pressure not available!", "Data for c is not available!", v0_of<4>},
    {"D", "D/D", "D(O", "d (\xC5)", "d/do", 0, 8, 10, "Pressure not available!",
     "Temperature not available!", "d or EoS Model not available!", "d not available!",
     "Normalized Pressure not available!", "Cell parameters were not defined!", d0_of},
};

}  // namespace

// The kind must be 1 to 5, as no range check is made; kind 5 reads charts[4].
const page_chart_descriptor& chart_of(const page_descriptor& p) { return charts[p.kind - 1]; }

namespace {

bool ratio_item(const page_chart_descriptor& c, const std::string& key, const std::string& text) {
  // With key "VOL", the text "Volume/Vo" counts as a ratio through its slash, while "Volume" does
  // not.
  return key == c.ratio_key || (key == c.quantity_key && text.find('/') != std::string::npos);
}

}  // namespace

chart_item x_item(const page_descriptor& p, const std::string& text) {
  const page_chart_descriptor& c = chart_of(p);
  const std::string key = vexa_plot::axis_key(text);
  if (key == "PRE") return chart_item::pressure;
  if (key == "TEM") return chart_item::temperature;
  if (key == "STR") return chart_item::strain;
  // Tested before the plain quantity key, which would otherwise claim a ratio text that shares
  // that key.
  if (ratio_item(c, key, text)) return chart_item::ratio;
  if (key == c.quantity_key) return chart_item::page;
  if (key == "NUM") return chart_item::number;
  return chart_item::none;
}

chart_item y_item(const page_descriptor& p, const std::string& text) {
  const page_chart_descriptor& c = chart_of(p);
  const std::string key = vexa_plot::axis_key(text);
  // The modulus "K" gives the keys K, KP and KPP, and "M" gives M, MP and MPP. Whole keys are
  // compared, so KP is never taken for K.
  const std::string m = tarn_string_utilities::u_case(p.modulus);
  if (key == "PRE") return chart_item::pressure;
  if (ratio_item(c, key, text)) return chart_item::ratio;
  if (key == c.quantity_key) return chart_item::page;
  if (key == m) return chart_item::modulus;
  if (key == m + "P") return chart_item::modulus_p;
  if (key == m + "PP") return chart_item::modulus_pp;
  if (key == "NOR") return chart_item::norm_pressure;
  if (key == "P(O") return chart_item::p_residual;
  if (key == c.residual_key) return chart_item::residual;
  if (key == "ALP") return chart_item::alpha;
  // On a page without heat capacities these two keys fall through to none.
  if (p.heat_capacities && key == "CP") return chart_item::cp;
  if (p.heat_capacities && key == "CV") return chart_item::cv;
  return chart_item::none;
}

}  // namespace vexa_pages_family
