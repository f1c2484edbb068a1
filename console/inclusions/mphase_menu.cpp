// The MPHASE sub-menu: its phase list and per-entry tables, the command
// table and dispatcher, the one-entry commands, the listing, the
// consistency check, the host choice and the header of the mixture tables.
#include <cmath>
#include <string>

#include "console/cells/eoscells.hpp"
#include "console/data/eos_calcs.hpp"
#include "console/data/eos_file_commands.hpp"
#include "console/data/imports.hpp"
#include "console/inclusions/mphase.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/eos_editors.hpp"
#include "console/shell/input_eos.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_init.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/text.hpp"

namespace mphase {

using tarn_eos::eos_type;
using tov_console::write_out;
using tov_console::write_out_blank;

namespace {

// An entry has no number of its own: its place in the table, counted from 1, is the command number
// that execute_mphase and run_on_entry test.
struct mphase_entry {
  const char* word;
  const char* description;
  int group;
  bool reserved;
};

// The order is part of the program's logic. INPUT is 1, HOST is 27 and NEWPRESS is 32, so a row
// inserted or moved here shifts every later number and the switches below must change with it.
constexpr mphase_entry mphase_table[] = {
    {"INPUT", "Input EoS parameters", 1, false},
    {"LOAD", "Load EoS file", 1, false},
    {"SAVE", "Save EoS file", 1, false},
    {"IMPORT", "Import Eos parameters from other file types", 1, false},
    {"CLEAR", "Clear an Eos", 1, false},
    {"PARAMS", "List EoS parameters", 1, false},
    {"DOCUMENT", "Load or clear comments for an EoS", 1, false},
    {"LOG", "Open the normal log file", 1, false},
    {"LIST", "List all EoS available", 1, false},
    {"PROPS", "Calculate properties at P & T", 2, false},
    {"PCALC", "Calculate pressure at V & T", 2, false},
    {"PVCAL", "Output a PV list", 2, false},
    {"TVCAL", "Output a TV list", 2, false},
    {"ISOC", "Output a list of isochors", 2, false},
    {"CHECK", "Check consistency of multiple EoS", 3, false},
    {"STOICH", "Set the stoichiometry factors", 3, false},
    {"SOLN", "Set up solutions", 3, false},
    {"SETVF", "Set V fractions of mixture", 3, false},
    {"MIXEOS", "Calculate EoS parameters of mixture", 3, true},
    {"VOL", "Calculate properties of mixture at P & T", 3, true},
    {"MIXPROPS", "Calculate Properties of a mixture", 3, false},
    {"MIXVCAL", "Output a list of V of mixture", 3, false},
    {"DELV", "Calculate deltaV of reaction at P & T", 3, false},
    {"DVCAL", "Output a list of delV of reaction", 3, false},
    {"PMIX", "Calculate P of mixture at V & T", 3, false},
    {"MIXCHOR", "Isochors of a mixture", 3, false},
    {"HOST", "Set the Host EoS", 4, false},
    {"PINC", "Calculate Pinc from entrapment conditions", 4, false},
    {"PTRAP", "Calculate entrapment isomeke from Pinc", 4, false},
    {"MIXMEKE", "Isomekes of a mixture with host", 4, false},
    {"OLDPRESS", "Use old version get_mpressure", 1, true},
    {"NEWPRESS", "Use new version get_mpressure", 1, true},
};
constexpr int n_mphase = static_cast<int>(std::size(mphase_table));

constexpr const char* no_eos_message = "    There are no EoS loaded in MPHASE";
constexpr const char* rule90 =
    "__________________________________________________________________________________________";

void set_all_types(char c) {
  for (char& x : cout) x = c;
}

// The per-entry tables at capacity n, cleared.
void allocate_tables(int n) {
  // This cout is the table of type flags, one row per entry with columns for PV, VT and PVT, and
  // not the standard stream. The assignments here replace the old tables, so extend_mphase has to
  // save what it wants to keep.
  cout = tarn::dmatrix<char>(n, 3, 'N');
  eos_to_soln = tarn::darray<int>(n, 0);
  soln_to_eos = tarn::dmatrix<int>(3, n, 0);
  vfract = tarn::dmatrix<float>(n, 2, 0.0f);
}

// The entry number typed for the selection question (format I0); false
// when the answer is not one integer.
bool read_entry_number(int& k) {
  const std::string typed =
      tarn::strip(tov_console::instring.substr(0, static_cast<std::size_t>(tov_console::inlen)));
  // The test for blanks and commas turns away answers such as "1 2" or "1,2", which hold more than
  // one number.
  return tarn::read_i(typed, k) == tarn::read_status::ok && !typed.empty() &&
         typed.find_first_of(" ,") == std::string::npos;
}

// Clears entry k of the list and its solution membership.
void clear_entry(int k, eos_type& copy) {
  tarn_eos::init_eos_type(copy);
  // Only the last entry can be removed without renumbering the others. Clearing entry 4 of 4
  // leaves three entries, whereas clearing entry 2 leaves four, with number 2 as an empty
  // placeholder.
  if (k == n_eos) {
    --n_eos;
  } else {
    copy.title = "EoS cleared by user: no parameters";
  }
  // With a zero stoichiometry check_meos passes over the entry when it compares models and counts
  // PVT forms.
  copy.stoich = 0.0f;
  m_eos.eos(k) = copy;
  for (int s = 1; s <= 3; ++s) soln_to_eos(s, k) = 0;
  eos_to_soln(k) = 0;
  // A cleared host ends the host choice, so that no later entry in its
  // place becomes the host unasked.
  if (ihost == k) ihost = 0;
  write_out(tarn::fformat("(A,I2,A)", {std::string("  All parameters and settings for EoS"), k,
                                       std::string(" have been deleted")}));
}

// Algorithms step 4.8: the whole list back to defaults, no solutions, no host.
void clear_all() {
  // Runs over the whole capacity, not just the n_eos entries in use, so no old parameters stay in
  // the spare slots.
  for (int i = 1; i <= m_eos.n; ++i) {
    tarn_eos::init_eos_type(m_eos.eos(i));
    m_eos.eos(i).stoich = 0.0f;
  }
  n_eos = 0;
  eos_to_soln.fill(0);
  soln_to_eos.v.assign(soln_to_eos.v.size(), 0);
  for (int s = 1; s <= 3; ++s) soln_name(s).clear();
  ihost = 0;
  list_meos();
}

// A new entry for INPUT and IMPORT: its number, with room made for it.
int new_entry() {
  // extend_mphase adds its argument to n_eos, so ten entries in a full list give a capacity of 21,
  // which leaves spare slots for later additions. The returned number is not yet counted in n_eos;
  // run_on_entry does that once the entry holds a model.
  if (n_eos >= m_eos.n) extend_mphase(n_eos + 1);
  return n_eos + 1;
}

// LOAD (Algorithms step 4.3); k = 0 appends every set of the file.
void load_entries(int k) {
  tarn_eos::eos_list_type read;
  bool loaded = false;
  korvan_data::load_meos_file(read, loaded);
  if (!loaded || read.n < 1) {
    write_out("     No EoS loaded from file");
    return;
  }
  if (k == 0) {
    const int c = read.n;
    // Room is made before anything is copied, because entries n_eos + 1 to n_eos + c must exist.
    // With 3 entries loaded and 2 read, the new ones become 4 and 5.
    if (n_eos + c > m_eos.n) extend_mphase(n_eos + c);
    for (int j = 1; j <= c; ++j) m_eos.eos(n_eos + j) = read.eos(j);
    n_eos += c;
  } else {
    // When an entry number was given only the first set of the file is used, and the number of
    // entries stays the same.
    m_eos.eos(k) = read.eos(1);
    write_out(tarn::fformat("('     EoS',I2,' Replaced by new EoS from file')", {k}));
  }
}

// Runs one-entry command icmd on entry k (k = 0: a new entry).
void run_on_entry(int icmd, int k) {
  // INPUT, IMPORT and LOAD come first because they may create an entry, for which k = 0 is
  // allowed. The commands in the second switch need an existing entry and work on a copy of it.
  switch (icmd) {
    case 1:  // INPUT
    case 4: {  // IMPORT
      const bool is_new = k == 0;
      if (is_new) k = new_entry();
      if (icmd == 1) {
        tov_console::input_eos(m_eos.eos(k), tarn::edit_i(k, 2));
      } else {
        korvan_data::run_import(m_eos.eos(k));
      }
      // An input that was abandoned without a model is not counted, so its slot lies beyond n_eos
      // and the next new entry uses it again.
      if (is_new && eosmodelpresent(m_eos.eos(k))) ++n_eos;
      return;
    }
    case 2:
      load_entries(k);
      return;
    default:
      break;
  }
  eos_type copy = m_eos.eos(k);
  switch (icmd) {
    case 3:
      korvan_data::save_eos_file(copy);
      return;
    case 5:
      clear_entry(k, copy);
      return;
    case 6:
      korvan_data::output_eos(copy);
      return;
    case 7:
      tov_console::set_doc_eos(copy);
      break;
    case 10:
      korvan_data::get_props(copy);
      break;
    case 11:
      korvan_data::get_press(copy);
      break;
    case 12:
      korvan_data::pvcal(copy);
      break;
    case 13:
      korvan_data::tvcal(copy);
      break;
    case 14:
      eoscells::run_isochor(copy);
      break;
    case 16:
      tov_console::set_stoich(copy);
      break;
    default:
      return;
  }
  // Reached only by the cases that break, so changes to comments, stoichiometry or other settings
  // are stored. SAVE and PARAMS return earlier and leave the list alone, and CLEAR has by then
  // stored its own result.
  m_eos.eos(k) = copy;
}

// Algorithms step 3.4: the entry-selection protocol of the one-entry commands.
void one_entry_command(int icmd) {
  // INPUT, LOAD and IMPORT accept 0 for a new entry and can start from an empty list; the other
  // commands need an entry that exists.
  const bool may_create = icmd == 1 || icmd == 2 || icmd == 4;
  if (!may_create && n_eos == 0) {
    write_out(no_eos_message);
    return;
  }
  int k = 0;
  bool found = false;
  tov_console::get_num_instring(k, found);
  if (!may_create && k == 0) found = false;
  // A number on the command line means one run and then back to the menu. Without it the command
  // keeps asking for entries until a blank answer.
  bool from_line = found;
  bool first = true;
  while (true) {
    // With nothing loaded there is no entry to choose, so the first pass goes straight to a new
    // one without asking.
    if (first && may_create && n_eos == 0) {
      k = 0;
    } else if (!(first && found)) {
      from_line = false;
      list_meos();
      write_out_blank(1);
      while (true) {
        tov_console::get_input(may_create ? "     Input EoS number, blank to exit, 0 for new:"
                                          : "     Input EoS number, blank to exit:");
        if (tov_console::inlen == 0) return;
        if (read_entry_number(k)) break;
        write_out("     Error reading input, try again:");
        write_out_blank(1);
      }
    }
    // The rest of a command line (a file name) stays pending; an answer
    // does not.
    if (!(first && found)) tov_console::clear_input();
    first = false;
    // Zero passes only for the commands that may create an entry. A bad number from the command
    // line also ends the single-run mode, so the user is then asked for another.
    if (!(k == 0 && may_create) && (k < 1 || k > n_eos)) {
      write_out("     Invalid EoS number input, try again");
      from_line = false;
      tov_console::clear_input();
      continue;
    }
    run_on_entry(icmd, k);
    if (from_line) {
      if (may_create) list_meos();
      return;
    }
    // CLEAR may just have removed the last entry, which leaves nothing to ask about.
    if (n_eos == 0 && !may_create) {
      write_out(no_eos_message);
      return;
    }
  }
}

// CHECK (Algorithms 9).
void run_check() {
  if (n_eos == 0) {
    write_out(no_eos_message);
    return;
  }
  if (n_eos == 1) {
    write_out("    There is only one EoS loaded in MPHASE");
    return;
  }
  if (!check_meos()) {
    tov_console::warning("EoS are not all consistent");
    return;
  }
  write_out("     All EoS are consistent");
  // Relies on eosc as check_meos has just left it: imodel or itherm is zero there when some
  // contributing phase lacks that part of the model.
  if (eosc.imodel == 0) {
    write_out("     For multiple EoS only V-T calculations can be performed");
  } else if (eosc.itherm == 0) {
    write_out("     For multiple EoS only P-V calculations can be performed");
  }
}

// HOST (Algorithms 10).
void run_host() {
  tov_console::announce("Selection of the Host phase EoS");
  list_meos();
  while (true) {
    float value = 0.0f;
    tov_console::get_input_values("     Input Eos number of host phase (<CR> for no change): ",
                                  value);
    if (tov_console::inlen == 0) break;
    // The answer is read as a real number and rounded, so 1.6 selects entry 2. Zero is accepted
    // and means no host.
    const long k = std::lround(value);
    if (k >= 0 && k <= n_eos) {
      ihost = static_cast<int>(k);
      break;
    }
    write_out("*****Invalid EoS number");
  }
  report_host();
  // The host must not count as one of the inclusion's phases, so its own stoichiometry is removed.
  // This is also done when a blank answer keeps the existing host.
  if (ihost >= 1 && ihost <= n_eos) m_eos.eos(ihost).stoich = 0.0f;
}

// The arguments hold the word ALL (any case) as a word of its own, so that
// a file name containing the letters is not taken for it.
bool argument_all() {
  std::string words =
      tarn::upper(tov_console::instring.substr(0, static_cast<std::size_t>(tov_console::inlen)));
  // Commas separate words just as blanks do, so "ALL,name" is recognised as well.
  for (char& c : words)
    if (c == ',') c = ' ';
  std::size_t at = 0;
  // Goes on searching after a match inside a longer word. In "SMALL ALL" the first hit follows an
  // M and is passed over, and the second one counts.
  while ((at = words.find("ALL", at)) != std::string::npos) {
    const bool starts = at == 0 || words[at - 1] == ' ';
    const bool ends = at + 3 == words.size() || words[at + 3] == ' ';
    if (starts && ends) return true;
    at += 3;
  }
  return false;
}

// One line of the listing and of the file header: the solution column only
// in the listing.
std::string entry_line(int i, bool with_soln) {
  const eos_type& e = m_eos.eos(i);
  // The items must follow the format string in number and order. The solution number is therefore
  // added only when the format with the extra I5 is chosen.
  std::vector<tarn::fvalue> items{i, std::string(": "), tarn::fit(e.title, 30), e.stoich,
                                  e.density0};
  if (with_soln) items.emplace_back(eos_to_soln(i));
  for (int c = 1; c <= 3; ++c) items.emplace_back(std::string(1, cout(i, c)));
  items.emplace_back(tarn::strip(e.pscale_name));
  items.emplace_back(" " + tarn::strip(e.vscale_name));
  return tarn::fformat(with_soln ? "(I5,A,A,3X,2F6.3,I5,3(5X,A1),T80,A,T91,A)"
                                 : "(I5,A,A,3X,2F6.3,3(5X,A1),T80,A,T91,A)",
                       items);
}

}  // namespace

// Sizes the list and its side tables together, so that one entry number is valid in all of them.
// The side tables come out cleared.
void allocate_mphase(int n) {
  tarn_eos::allocate_eos_list(n, m_eos);
  allocate_tables(n);
}

void init_mphase() {
  allocate_mphase(nstart);
  n_eos = 0;
  ihost = 0;
  for (int s = 1; s <= 3; ++s) soln_name(s).clear();
  tarn_eos::init_eos_type(eosc);
  molarv = false;
  err_mphase = false;
  err_mphase_mess.clear();
  oldpress = false;
}

// Enlarges the storage by k places beyond the entries in use. Allocation clears the tables, so the
// entries and their solution membership are saved first and copied back. The type flags and volume
// fractions are not carried over: set_meos_types derives the flags anew, and the fractions start
// from zero.
void extend_mphase(int k) {
  const tarn_eos::eos_list_type saved = m_eos;
  const tarn::darray<int> saved_eos_to_soln = eos_to_soln;
  const tarn::dmatrix<int> saved_soln_to_eos = soln_to_eos;
  const int capacity = n_eos + k;
  tarn_eos::allocate_eos_list(capacity, m_eos);
  allocate_tables(capacity);
  for (int i = 1; i <= n_eos && i <= saved.n; ++i) {
    m_eos.eos(i) = saved.eos(i);
    eos_to_soln(i) = saved_eos_to_soln(i);
    for (int s = 1; s <= 3; ++s) soln_to_eos(s, i) = saved_soln_to_eos(s, i);
  }
}

// Derives the flags from the models each time, so they cannot lag behind an edited entry. PVT
// needs both parts: an entry with only a thermal model shows N, Y, N.
void set_meos_types() {
  set_all_types('N');
  for (int i = 1; i <= n_eos; ++i) {
    const eos_type& e = m_eos.eos(i);
    if (e.imodel != 0) cout(i, 1) = 'Y';
    if (e.itherm != 0) cout(i, 2) = 'Y';
    if (cout(i, 1) == 'Y' && cout(i, 2) == 'Y') cout(i, 3) = 'Y';
  }
}

// The flags are refreshed before the lines are built, because entry_line only prints what the
// table holds.
void list_meos() {
  write_out_blank(1);
  write_out(rule90);
  set_meos_types();
  if (n_eos < 1) {
    write_out(no_eos_message);
  } else {
    write_out(
        "    The loaded EoS are:                Stoich Density0 SOLN  PV    VT    PVT   PSCALE      "
        "VSCALE");
    for (int i = 1; i <= n_eos; ++i) write_out(entry_line(i, true));
  }
  write_out(rule90);
  write_out_blank(1);
  if (n_eos > 1) {
    list_solutions();
    write_out(rule90);
  }
  report_host();
  write_out(rule90);
}

// Checks that the phases can be used together and leaves their common description in eosc and
// molarv, which other calculations read. It returns true without comparing anything when there are
// fewer than two entries or none has a stoichiometry.
bool check_meos() {
  // Steps 1-2.
  set_all_types('N');
  err_mphase = false;
  if (n_eos < 2) return true;
  // Steps 3-5.
  tarn_eos::init_eos_type(eosc);
  molarv = false;
  int r = 0;
  // The reference is the first entry with a non-zero stoichiometry. The absolute value lets the
  // negative factors of a reaction count as well.
  for (int i = 1; i <= n_eos && r == 0; ++i)
    if (std::fabs(m_eos.eos(i).stoich) > tiny) r = i;
  if (r == 0) return true;
  eosc = m_eos.eos(r);
  // Set in advance so that every return of false below leaves the error flag up; only the end of
  // the function clears it.
  err_mphase = true;
  // Step 6.
  for (int i = 1; i <= n_eos; ++i) {
    const eos_type& e = m_eos.eos(i);
    if (std::fabs(e.stoich) > tiny && e.linear != eosc.linear) {
      write_out("*****Problem: Mixture of linear and volume type EoS");
      return false;
    }
  }
  // Steps 7-9.
  int n = 0, npv = 0, nvt = 0;
  for (int i = 1; i <= n_eos; ++i) {
    const eos_type& e = m_eos.eos(i);
    if (std::fabs(e.stoich) <= tiny) continue;
    ++n;
    if (e.imodel != 0) ++npv;
    if (e.itherm != 0) ++nvt;
  }
  set_meos_types();
  // A part of the model survives only if every contributing phase has it. With three phases that
  // all have PV but only two with VT, imodel is kept and itherm becomes 0, which limits the
  // mixture to P-V work.
  eosc.imodel = npv == n ? m_eos.eos(r).imodel : 0;
  eosc.itherm = nvt == n ? m_eos.eos(r).itherm : 0;
  if (eosc.imodel == 0 && eosc.itherm == 0) {
    write_out("*****Problem: The EoS are not of consistent PVT forms");
    list_meos();
    return false;
  }
  // Step 10: pressure names must be the same name, not merely contain it.
  if (tarn::is_blank(eosc.pscale_name)) {
    // If the reference has no pressure name, the first one found anywhere in the list stands in
    // for it, so that the other entries are still compared with each other.
    for (int i = 1; i <= n_eos; ++i) {
      if (!tarn::is_blank(m_eos.eos(i).pscale_name)) {
        eosc.pscale_name = tarn::strip(m_eos.eos(i).pscale_name);
        break;
      }
    }
  }
  if (!tarn::is_blank(eosc.pscale_name)) {
    const std::string ref = tarn::upper(tarn::strip(eosc.pscale_name));
    for (int i = 1; i <= n_eos; ++i) {
      const std::string& name = m_eos.eos(i).pscale_name;
      // An entry without a name passes, and letter case is ignored.
      if (tarn::is_blank(name) || tarn::upper(tarn::strip(name)) == ref) continue;
      write_out(tarn::fformat("(A,I2,A,I2,A)", {std::string("*****Problem: The P scales in Eos "),
                                                r, std::string(" and "), i,
                                                std::string(" have different names")}));
      return false;
    }
  }
  // Step 11: a volume name passes when it contains the reference name.
  auto counts_for_v = [](int i) {
    const eos_type& e = m_eos.eos(i);
    // The host may use a different volume scale: in the isomeke balance its stoichiometry is
    // divided by its own volume, so its unit cancels. Phases with no stoichiometry add no volume
    // and are left out too.
    return i != ihost && !tarn::is_blank(e.vscale_name) && std::fabs(e.stoich) > tiny;
  };
  if (tarn::is_blank(eosc.vscale_name)) {
    for (int i = 1; i <= n_eos; ++i) {
      if (counts_for_v(i)) {
        eosc.vscale_name = tarn::strip(m_eos.eos(i).vscale_name);
        break;
      }
    }
  }
  if (!tarn::is_blank(eosc.vscale_name)) {
    const std::string ref = tarn::strip(eosc.vscale_name);
    for (int i = 1; i <= n_eos; ++i) {
      // The comparison works in one direction. With the reference "cm3" the name "cm3/mol" passes,
      // but with "cm3/mol" as the reference a plain "cm3" does not.
      if (!counts_for_v(i) || tov_utilities::indexall(m_eos.eos(i).vscale_name, ref) > 0)
        continue;
      write_out(tarn::fformat("(A,I2,A,I2,A)", {std::string("*****Problem: The V scales in Eos "),
                                                r, std::string(" and "), i,
                                                std::string(" have different names")}));
      return false;
    }
  }
  // Step 12.
  molarv = tov_utilities::indexall(eosc.vscale_name, "mol") > 0;
  err_mphase = false;
  return true;
}

// Decides whether a new entry is counted in n_eos. Any non-zero imodel is enough, but itherm has
// to be positive.
bool eosmodelpresent(const eos_type& eos) { return eos.imodel != 0 || eos.itherm > 0; }

void report_host() {
  if (ihost >= 1 && ihost <= n_eos) {
    write_out("     Selected host phase is: " + tarn::strip(m_eos.eos(ihost).title));
  } else {
    write_out("     No host phase has been selected");
  }
}

void report_mpressure() {
  // The message appears only when priv is set; the switch of method itself takes effect either
  // way.
  if (!tov_console::priv) return;
  tov_console::warning(oldpress ? "Now using OLD version of get_mpressure with iteration loop"
                                : "Now using NEW version of get_mpressure with interpolation");
}

// Writes the loaded entries as a header to an output unit, which is passed to write_out as a
// control string. The type flags are refreshed first, as for the screen listing.
void write_meos_header(int unit) {
  if (n_eos < 1) return;
  set_meos_types();
  const std::string control = "UNIT=" + tarn::edit_i(unit, 2);
  for (int i = 0; i < 3; ++i) write_out("", control);
  write_out("     Output from MPHASE Utility in Korvan", control);
  for (int i = 0; i < 2; ++i) write_out("", control);
  write_out(tarn::fformat(
                "('    The loaded EoS are:',15X,'Stoich Density0   PV    VT    PVT      PSCALE     "
                "    VSCALE')",
                {}),
            control);
  for (int i = 1; i <= n_eos; ++i) write_out(entry_line(i, false), control);
  for (int i = 0; i < 4; ++i) write_out("", control);
}

void set_clist_mphase() {
  // The command list is shared with the rest of the console, so the entries of another menu must
  // go before these are filled in.
  tov_console::clear_clist();
  for (int i = 1; i <= n_mphase; ++i) {
    // Command numbers start at 1 and the array at 0, hence the shift. The group titles set below
    // are indexed by the group value of each entry.
    const mphase_entry& e = mphase_table[i - 1];
    tov_console::set_clist_entry(i, e.word, e.description, e.group, e.reserved);
  }
  tov_console::n_comm = n_mphase;
  tov_console::clist_group_title[1] = "EoS Input and Output";
  tov_console::clist_group_title[2] = "Calculations for one EoS";
  tov_console::clist_group_title[3] = "Calculations for multiple EoS";
  tov_console::clist_group_title[4] = "Host-inclusion calculations";
  tov_console::n_clist_groups = 4;
}

// Sends a command number to its function. SAVE and CLEAR with the word ALL act on the whole list
// and must be caught first, since they would otherwise reach the one-entry commands, which expect
// a number.
void execute_mphase(int icmd) {
  // Steps 3.1-3.2.
  if (icmd == 3 && argument_all()) {
    // Removes the word ALL from the pending input, so that it is not taken as the answer to the
    // next question.
    tov_console::clear_input();
    tarn_eos::eos_list_type used;
    // The list to be saved is sized to the entries in use, which keeps the spare capacity out of
    // the file.
    tarn_eos::allocate_eos_list(n_eos, used);
    for (int i = 1; i <= n_eos; ++i) used.eos(i) = m_eos.eos(i);
    korvan_data::save_meos_file(used);
    return;
  }
  if (icmd == 5 && argument_all()) {
    tov_console::clear_input();
    clear_all();
    return;
  }
  switch (icmd) {
    case 8:
      tov_console::open_log_file();
      return;
    case 9:
      list_meos();
      return;
    case 15:
      run_check();
      return;
    case 17:
      run_soln();
      return;
    case 18:
      run_scal();
      return;
    case 19:
      run_mixeos();
      return;
    case 20:
      // One function serves four commands. The first flag selects the volume change of a reaction
      // and the second a list instead of a single point: DELV is true, false and MIXVCAL is false,
      // true.
      run_mix_vcals(false, false);
      return;
    case 21:
      run_mixprops();
      return;
    case 22:
      run_mix_vcals(false, true);
      return;
    case 23:
      run_mix_vcals(true, false);
      return;
    case 24:
      run_mix_vcals(true, true);
      return;
    case 27:
      run_host();
      return;
    case 31:
    case 32:
      oldpress = icmd == 31;
      report_mpressure();
      return;
    case 25:
      run_pmix();
      return;
    case 26:
      run_mix_isochors();
      return;
    case 28:
      run_pinc_from_ptrap();
      return;
    case 29:
      run_ptrap_from_pinc();
      return;
    case 30:
      run_mix_isomekes();
      return;
    default:
      break;
  }
  // These numbers must agree with the cases in run_on_entry. Anything that matches neither this
  // test nor the switch above gets the message below.
  if ((icmd >= 1 && icmd <= 7) || (icmd >= 10 && icmd <= 14) || icmd == 16) {
    one_entry_command(icmd);
    return;
  }
  write_out(" This command not yet available");
}

void run_mphase() {
  tov_console::announce("Multiphase Calculations");
  // The list is set up on the first visit only, so the entries, solutions and host choice are
  // still there when the user leaves the menu and comes back.
  if (firstcall) {
    firstcall = false;
    init_mphase();
    write_out_blank(1);
    write_out("    Most commands in MPHASE can take an EoS number as argument");
    write_out_blank(1);
    write_out(
        "         Remember that meaningful results depend on the P and V of all EoS being in the "
        "same units!");
    write_out_blank(1);
  }
  while (true) {
    // The prompt and command list are set again before every command, because a command may have
    // changed them for its own use.
    tov_console::cmd_prompt = "MPHASE>";
    set_clist_mphase();
    int icmd = 0;
    tov_console::command(icmd);
    // A command number below 1 is the way out of the menu.
    if (icmd < 1) return;
    execute_mphase(icmd);
  }
}

}  // namespace mphase
