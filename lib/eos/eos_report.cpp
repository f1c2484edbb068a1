// tarn_eos: the text report of a parameter set: identification, units and
// models, then one block of parameter lines per model part.

#include "eos/eos_report.hpp"

#include <cmath>
#include <iostream>
#include <string>
#include <string_view>

#include "eos/eos_names.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

using tarn::trim;

namespace {

// A null unit selects std::cout. write_info_eos resolves its stream once and passes its address to
// the block writers, so a whole report ends up in one place.
std::ostream& stream(std::ostream* unit) { return unit ? *unit : std::cout; }

void line(std::ostream& out, std::string_view text) { out << text << '\n'; }

// The separator line holds one space and is not empty.
void blank(std::ostream& out) { line(out, " "); }

// A heading: the title and the hyphen rule under it.
void heading(std::ostream& out, std::string_view title, int hyphens) {
  // The rule length comes from the caller and is not derived from the title, so a changed title
  // does not change its rule.
  line(out, title);
  line(out, std::string(static_cast<std::size_t>(hyphens), '-'));
}

// The lines of the parameters first..last in use.  The ":" at column 30
// overwrites a value text that reaches it.  Only the fixed mark is written
// when implied is false.
void parameter_lines(std::ostream& out, const eos_type& eos, int first, int last,
                     bool implied = true) {
  for (int i = first; i <= last; ++i) {
    // A use flag of 0 drops the parameter from the report, so a block can be shorter than its
    // index range, or empty.
    if (eos.iuse(i) == 0) continue;
    std::string value(30, ' ');
    // Value and esd are multiplied by the same factor, which keeps the uncertainty in the units of
    // the printed number.
    tarn_string_utilities::setnum_std(eos.params(i) * eos.factor(i), eos.esd(i) * eos.factor(i),
                                      value);
    std::string mark;
    // A flag of 2 or 3 gets a mark; another nonzero flag, such as 1, prints without one.
    if (eos.iuse(i) == 2)
      mark = " [FIXED VALUE]";
    else if (eos.iuse(i) == 3 && implied)
      mark = " [IMPLIED VALUE]";
    // Three blanks, a five-character name and ': ' fill columns 1 to 10, so the value starts at
    // column 11. A value of up to 19 characters ends by column 29 and stays clear of the colon.
    line(out, tarn::fformat("(3X,A5,': ',A,T30,':',A)",
                            {trim(eos.parname(i)), trim(value), trim(eos.parcomment(i)) + mark}));
  }
}

void model_line(std::ostream& out, std::string_view model) {
  line(out, "   Model: " + trim(model));
}

// A block of one model part under a heading with a rule of 27 hyphens: the
// model name, then the parameter lines first..last.
void model_block(std::ostream& out, const eos_type& eos, std::string_view title,
                 std::string_view model, int first, int last) {
  blank(out);
  blank(out);
  heading(out, title, 27);
  blank(out);
  model_line(out, model);
  parameter_lines(out, eos, first, last);
  blank(out);
}

// "label" at column 27 followed by value as F8.3.
void column27_line(std::ostream& out, std::string_view label, float value) {
  // The number takes columns 27 to 34. A label may therefore have at most 26 characters, which '
  // Pressure of reference: ' uses in full; T27 would move back into a longer one and the number
  // would overwrite its end.
  line(out, tarn::fformat("(A,T27,F8.3)", {std::string(label), value}));
}

// The polynomial of one angle (1 alpha, 2 beta, 3 gamma).
void angle_line(std::ostream& out, const eos_type& eos, int i) {
  // The row is the second index of angle_poly less one (powers of P, powers of T, mixed terms) and
  // the column the third less one, so coefficient (i, 3, 2) is printed with P^2T. The constant
  // term is held apart at (i, 0, 1).
  static constexpr std::string_view variable[3][3] = {
      {"P", "P^2", "P^3"}, {"T", "T^2", "T^3"}, {"PT", "P^2T", "PT^2"}};
  // Step 1.
  std::string text = "     " + tarn::fit(celllabel(3 + i), 5) + "=" +
                     trim(tarn_string_utilities::rformat(eos.angle_poly(i, 0, 1), 7));
  // Step 2.
  if (eos.iangle == 1) {
    for (int j = 1; j <= 3; ++j) {
      for (int k = 1; k <= 3; ++k) {
        const float c = eos.angle_poly(i, j, k);
        // Written as a negated comparison, the test skips a NaN coefficient as well as a
        // negligible one.
        if (!(std::fabs(c) > tiny_sp)) continue;
        text += ' ';
        // The plus sign is added here for zero and positive coefficients, so that the terms read
        // as a sum.
        if (c >= 0.0f) text += '+';
        text += trim(tarn::adjustl(tarn_string_utilities::rformat(c, 8)));
        text += variable[j - 1][k - 1];
      }
    }
  }
  // Step 3.
  line(out, tarn::cut(text, 180));
}

}  // namespace

// Prints identification, class, scales and the P-V model itself, then hands over to the block
// writers. The tests before those calls matter most for the thermal and group-scale writers, which
// have no check of their own and would print a heading for an absent model.
void write_info_eos(const eos_type& eos, std::ostream* unit) {
  std::ostream& out = stream(unit);
  // Step 1.
  blank(out);
  blank(out);
  heading(out, "  EOS Information", 19);
  blank(out);
  // Steps 2-4.
  line(out, "    Title: " + trim(eos.title));
  line(out, "Eos Saved: " + trim(eos.savedate));
  for (int i = 1; i <= 20; ++i)
    if (!tarn::is_blank(eos.comment(i))) line(out, "  Comment: " + trim(eos.comment(i)));
  // Step 5.
  blank(out);
  line(out, "   System: " + trim(eos.system));
  // Step 6.
  bool models = true;
  // Linear is tested before the angle flag, so a linear record that also holds angle polynomials
  // is reported as Linear.
  if (eos.linear) {
    line(out, "    Class: Linear");
    if (!tarn::is_blank(eos.direction))
      line(out, "Direction: " + tarn::strip(eos.direction));
    else
      line(out, "Direction: Unknown");
    // This flag decides whether the scale names and P-V details are printed. A linear set needs a
    // P-V model or angle polynomials for that, a volume set needs a P-V model, and an angle record
    // keeps the initial true.
    models = eos.imodel != 0 || eos.iangle != 0;
  } else if (eos.iangle != 0) {
    line(out, "    Class: Angles");
  } else {
    line(out, "    Class: Volume");
    models = eos.imodel != 0;
  }
  if (models) {
    // Step 7.
    if (!tarn::is_blank(eos.pscale_name)) line(out, "   Pscale: " + trim(eos.pscale_name));
    // Step 8.
    if (eos.imodel != 0) {
      // The enclosing test is for nonzero, so a P-V table (model -1) also gets its scale,
      // stoichiometry and model name. Order, reference pressure and parameters 1 to 5 follow for
      // positive models.
      if (!tarn::is_blank(eos.vscale_name)) line(out, "   Vscale: " + trim(eos.vscale_name));
      column27_line(out, "   Stoichiometry: ", eos.stoich);
      if (eos.density0 > tiny_sp) column27_line(out, "   Reference density: ", eos.density0);
      blank(out);
      heading(out, "  Compressibility", 19);
      blank(out);
      line(out, "    Model: " + trim(eos.pmodel));
    }
    // Step 9.
    if (eos.imodel > 0) {
      line(out, "    Order: " + tarn::edit_i(eos.iorder, 2));
      column27_line(out, "   Pressure of reference: ", eos.pref);
      blank(out);
      parameter_lines(out, eos, 1, 5);
      blank(out);
    }
  }
  // Step 10.
  if (eos.itherm > 0) write_info_eos_thermal(eos, &out);
  if (eos.iosc(1) > 0) write_info_eos_oscillator(eos, &out);
  if (eos.icross > 0) write_info_eos_cross(eos, &out);
  if (eos.itran > 0) write_info_eos_transition(eos, &out);
  if (eos.ishear > 0) write_info_eos_shear(eos, &out);
  int groups = 0;
  // The use flags are summed to find out whether a group scale is in use; the total is compared
  // with zero and not printed.
  for (int i = 51; i <= 59; ++i) groups += eos.iuse(i);
  if (groups > 0) write_info_eos_groupscales(eos, &out);
  if (eos.iangle > 0) write_info_angle_poly(eos, std::nullopt, &out);
  // Step 11.
  blank(out);
}

// Parameter lines normally start at 10, because write_info_eos has already listed 1 to 5 with the
// P-V model. Without a P-V model nothing has printed them, so the list then starts at 1.
void write_info_eos_thermal(const eos_type& eos, std::ostream* unit) {
  std::ostream& out = stream(unit);
  // Step 1.
  blank(out);
  heading(out, "  Thermal Expansion", 19);
  blank(out);
  model_line(out, eos.tmodel);
  // Step 2.
  if (eos.osc_allowed && eos.params(14) > 0.5f)
    line(out, eos.itherm == 6 ? "           (this is a q-compromise EoS)"
                              : "           with q-compromise");
  // Step 3.
  blank(out);
  line(out, "   Temperature of reference: " + tarn::edit_f(eos.tref, 8, 2) + " K");
  blank(out);
  // Step 4.
  parameter_lines(out, eos, eos.imodel == 0 ? 1 : 10, 19);
  // Step 5: the share of the modes left to the main oscillator.
  if (eos.osc_allowed && eos.iosc(1) + eos.iosc(2) >= 1) {
    blank(out);
    // Parameters 40 and 45 are the mode fractions of the two extra oscillators. With 0.3 and 0.2
    // the main oscillator is reported as modelling 0.500 of the modes.
    const float share = 1.0f - eos.params(40) - eos.params(45);
    line(out, "   This oscillator models " + tarn::edit_f(share, 6, 3) + " of the total modes");
  }
}

void write_info_eos_oscillator(const eos_type& eos, std::ostream* unit) {
  if (eos.iosc(1) == 0 || !eos.osc_allowed) return;
  std::ostream& out = stream(unit);
  blank(out);
  heading(out, "  Additional Oscillators", 26);
  // Oscillators 2 and 3 are the extra ones, iosc(1) and iosc(2).
  for (int k = 2; k <= 3; ++k) {
    blank(out);
    line(out, "Oscillator " + tarn::edit_i(k, 1) + ": " + trim(eos.oscmodel(k - 1)));
    blank(out);
    // Oscillator 2 owns parameters 40 to 44 and oscillator 3 owns 45 to 49.
    const int first = k == 2 ? 40 : 45;
    parameter_lines(out, eos, first, first + 4);
  }
}

void write_info_eos_cross(const eos_type& eos, std::ostream* unit) {
  if (eos.icross == 0) return;
  model_block(stream(unit), eos, "      P-T cross-terms", eos.crossmodel, 8, 9);
}

void write_info_eos_transition(const eos_type& eos, std::ostream* unit) {
  if (eos.itran == 0) return;
  std::ostream& out = stream(unit);
  blank(out);
  blank(out);
  heading(out, "  Phase Transition ", 19);
  blank(out);
  // Written out instead of using model_block, because this block has a 19-hyphen rule, a blank
  // line after the model name and none at the end.
  model_line(out, eos.tranmodel);
  blank(out);
  parameter_lines(out, eos, 20, 29);
}

void write_info_eos_shear(const eos_type& eos, std::ostream* unit) {
  if (eos.ishear == 0) return;
  model_block(stream(unit), eos, "  Shear modulus Information", eos.shearmodel, 30, 39);
}

void write_info_eos_groupscales(const eos_type& eos, std::ostream* unit) {
  std::ostream& out = stream(unit);
  blank(out);
  heading(out, "  Scale factors for data groups", 33);
  // Passing false suppresses the implied mark, so a scale with flag 3 prints like a refined one.
  parameter_lines(out, eos, 51, 59, false);
}

void write_info_angle_poly(const eos_type& eos, std::optional<int> angle, std::ostream* unit) {
  if (eos.iangle == 0) return;
  // An index outside 1 to 3 returns silently, before it can be used to address the coefficients or
  // the cell label.
  if (angle && (*angle < 1 || *angle > 3)) return;
  std::ostream& out = stream(unit);
  const int first = angle ? *angle : 1;
  const int last = angle ? *angle : 3;
  for (int i = first; i <= last; ++i) angle_line(out, eos, i);
}

void write_info_eos_cell_type(eos_cell_type& cell, std::ostream* unit) {
  // Must stay ahead of the reads of the system, the loaded states and the flags below, so that the
  // report shows the set as this call leaves it.
  set_cell_types(cell);
  std::ostream& out = stream(unit);
  const std::string rule(110, '_');
  const eos_type& angles = cell.angle_eos;
  const bool polynomial = angles.iangle >= 1;
  // The angle label of the report, five characters with its trailing blanks.
  const auto angle_label = [](int i) { return tarn::fit(celllabel(3 + i), 5); };

  line(out, rule);
  line(out, "     The crystal system is " + trim(cell.system));
  const std::string code = detail::cell_system_code(cell);
  if (code == "MONO") {
    // The axis number indexes obtuse and the angle labels in the branches below, so a value
    // outside 1 to 3 has to be caught first.
    if (cell.unique < 1 || cell.unique > 3) {
      line(out, "     Monoclinic unique axis has not been set");
    } else if (!polynomial) {
      line(out, "     Monoclinic angle defined eos of cell edges and volume:");
      const bool obtuse = cell.obtuse(cell.unique);
      line(out, "     Monoclinic angle " + angle_label(cell.unique) +
                    (obtuse ? " is set obtuse (>90deg)" : " is set acute (<90deg)"));
    } else {
      line(out, "     Monoclinic angle defined by polynomial:");
      // The polynomial of the unique angle alone is printed; the triclinic branch prints all
      // three.
      write_info_angle_poly(angles, cell.unique, &out);
    }
  } else if (code == "TRIC") {
    if (!polynomial) {
      line(out, "     Triclinic angles defined by eos of cell edges, volume, and d-spacings:");
      for (int i = 1; i <= 3; ++i) {
        line(out, "     Triclinic angle " + angle_label(i) +
                      (cell.obtuse(i) ? " is set obtuse (>90deg)" : " is set acute  (<90deg)"));
      }
    } else {
      line(out, "     Triclinic angles defined by polynomials:");
      for (int i = 1; i <= 3; ++i) write_info_angle_poly(angles, i, &out);
    }
  } else if (polynomial) {
    // Reached for the remaining crystal systems. Loaded polynomials cause a notice there, and
    // without them nothing is written about angles.
    line(out,
         "     Polynomials for angles have been loaded but the crystal system has fixed angles");
    line(out,
         "     The angle polynomials will be ignored unless you change the system to triclinic "
         "or monoclinic");
  }

  line(out, rule);
  line(out, "  The loaded EoS are:                                         PV    VT    PVT  PSCALE"
            "      VSCALE");
  for (int i = 0; i <= cell.n; ++i) {
    const std::string label = tarn::fformat("(2X,A4)", {tarn::fit(axislabel(i), 4)});
    switch (cell.loaded(i)) {
      case axis_loaded: {
        const eos_type& e = cell.eos(i);
        const auto& flags = cell.cout(i);
        // The three one-character flags land in columns 64, 70 and 76, the pressure scale starts
        // at column 80 and the volume scale at 92. The title is fitted to 47 characters so that
        // its length cannot shift them.
        line(out, tarn::fformat("(2X,A4,': ',A47,3X,3(5X,A1),T80,A,T91,1X,A)",
                                {tarn::fit(axislabel(i), 4), tarn::fit(e.title, 47),
                                 std::string(1, flags(1)), std::string(1, flags(2)),
                                 std::string(1, flags(3)), trim(e.pscale_name),
                                 trim(e.vscale_name)}));
        break;
      }
      case axis_symmetry:
        line(out, label + ":  No eos loaded but set by symmetry");
        break;
      case axis_calculated:
        line(out, label + ":  No eos loaded but will be calculated from others");
        break;
      case axis_unique:
        line(out, label + ":  Monoclinic unique axis");
        break;
      // Any state not named above is reported as having no EoS, so a newly added state needs its
      // own case.
      default:
        line(out, label + ":  No eos loaded");
        break;
    }
  }
  line(out, rule);
  blank(out);
}

}  // namespace tarn_eos
