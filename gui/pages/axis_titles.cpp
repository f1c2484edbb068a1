// Axis titles of an EoS page's chart: fixed texts chosen by the X and Y
// items; the strain and normalised-pressure titles only when the set of the
// chart's EoS tab has a finite-strain form (Birch-Murnaghan, Vinet, Natural
// Strain).
#include <string>

#include "numerics/text.hpp"
#include "pages/page_chart.hpp"
#include "shell/vexa_parameters.hpp"
#include "shell/vexa_procedures.hpp"

namespace vexa_pages_family {

using namespace vexa_parameters;

namespace {

bool finite_strain_set(const page_descriptor& p) {
  const int tab = chart_tab(p);
  return tab >= 1 && finite_strain_model(edat.eos(p.offset + tab).imodel);
}

const tarn_eos::eos_type* chart_set(const page_descriptor& p) {
  const int tab = chart_tab(p);
  return tab >= 1 ? &edat.eos(p.offset + tab) : nullptr;
}

// The pressure unit of a set, or of the data when the set names none.
std::string pressure_unit(const tarn_eos::eos_type* set) {
  return vexa_procedures::shown_unit(set != nullptr ? set->pscale_name : "", dat.pscale_name);
}

// ... of the chart's set.
std::string pressure_unit(const page_descriptor& p) { return pressure_unit(chart_set(p)); }

// The unit of the page's quantity (volume on the Volume page, length on the
// others): that of the chart's set or of the data, the page's own (Å³ or Å)
// when neither names one or it is Angstrom.
std::string quantity_unit(const page_descriptor& p, const tarn_eos::eos_type* set) {
  const std::string own = chart_of(p).quantity_title;
  const std::string unit = vexa_procedures::shown_unit(set != nullptr ? set->vscale_name : "",
                                                       p.volume ? dat.vscale_name : dat.lscale_name);
  const std::string key = tarn::upper(unit);
  if (key.empty() || key == "A^3" || key == "A3" || key == "A" || key == "ANG" || key == "ANG^3") {
    const std::size_t open = own.find(" (");
    return open == std::string::npos ? std::string() : own.substr(open + 2, own.size() - open - 3);
  }
  return unit;
}

std::string quantity_unit(const page_descriptor& p) { return quantity_unit(p, chart_set(p)); }

// The page's quantity with its unit.
std::string quantity_title(const page_descriptor& p) {
  const std::string own = chart_of(p).quantity_title;
  return vexa_procedures::with_unit(own.substr(0, own.find(" (")), quantity_unit(p));
}

std::string x_title(const page_descriptor& p) {
  const page_chart_descriptor& c = chart_of(p);
  switch (x_item(p, c_axis_x)) {
    case chart_item::pressure: return vexa_procedures::with_unit("Pressure", pressure_unit(p));
    case chart_item::temperature: return vexa_procedures::temperature_title();
    case chart_item::strain: return finite_strain_set(p) ? "Strain (f)" : "";
    case chart_item::page: return quantity_title(p);
    case chart_item::ratio: return c.ratio_title;
    case chart_item::number: return "Num. Data";
    default: return {};
  }
}

std::string y_title(const page_descriptor& p) {
  using vexa_procedures::with_unit;
  const page_chart_descriptor& c = chart_of(p);
  const std::string m = p.modulus;
  const std::string unit = pressure_unit(p);
  switch (y_item(p, c_axis_y)) {
    case chart_item::pressure: return with_unit("Pressure", unit);
    case chart_item::page: return quantity_title(p);
    case chart_item::ratio: return c.ratio_title;
    case chart_item::modulus: return with_unit(m, unit);
    case chart_item::modulus_p: return m + "p";
    case chart_item::modulus_pp: return with_unit(m + "pp", unit.empty() ? unit : unit + "^-1");
    case chart_item::norm_pressure:
      return finite_strain_set(p) ? with_unit("Normalized Pressure (F)", unit) : "";
    case chart_item::p_residual: return with_unit("P(obs-calc)", unit);
    case chart_item::alpha: return with_unit("Alpha", "K^-1");
    case chart_item::residual: return with_unit(p.residual_text, quantity_unit(p));
    case chart_item::cp: return "Heat capacity Cp";
    case chart_item::cv: return "Heat capacity Cv";
    default: return {};
  }
}

}  // namespace

std::string parameter_title(const page_descriptor& p, const tarn_eos::eos_type& set, int j) {
  const std::string name = tarn::trim(set.parname(j));
  if (name.empty()) return name;  // a parameter the set's models do not use
  const std::string pu = pressure_unit(&set);
  // A unit made of the pressure unit, none when the pressure has none.
  const auto of_p = [&pu](const std::string& before, const std::string& after) {
    return pu.empty() ? std::string() : before + pu + after;
  };
  std::string unit;
  switch (j) {
    case 1: unit = quantity_unit(p, &set); break;                       // V0, L0
    case 2: case 30: unit = pu; break;                                   // K0, M0, G0
    case 4: case 32: unit = of_p("", "^-1"); break;                      // Kpp, d2G/dP2
    case 33: unit = of_p("", "^-2"); break;                              // d3G/dP3
    case 8: if (name != "delta") unit = of_p("", "/K"); break;          // dK/dT, dM/dT
    case 34: unit = of_p("", "/K"); break;                               // dG/dT
    case 10: unit = "K^-1"; break;                                       // alph0, p1
    case 11:
      // alph1 of the Fei and Salje models, else a temperature.
      unit = set.itherm == 1 || set.itherm == 2 ? "K^-2" : set.itherm == 3 ? "K^-1/2" : "K";
      break;
    case 12: unit = "K"; break;                                          // alph2
    case 21: unit = name == "Ptr" ? pu : "K"; break;                     // Ptr, Ttr
    case 22: unit = of_p("K/", ""); break;                               // Ttr-P
    case 23: unit = of_p("K/", "^2"); break;                             // TtrP2
    default: break;                                                      // without units
  }
  return vexa_procedures::with_unit(name, unit);
}

void preparing_legends_page(const page_descriptor& p) {
  g_label_x = x_title(p);
  g_label_y = y_title(p);
}

}  // namespace vexa_pages_family
