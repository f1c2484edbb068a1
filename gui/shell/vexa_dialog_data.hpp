#pragma once
// vexa_dialog_data: the Data tab (grid of the observations, use boxes, sort
// order, data groups) and the reference values per data group (Vo, ao, bo,
// co and do with their esds, estimated or typed).
#include <map>
#include <optional>
#include <string>

namespace vexa_dialog_data {

// ---- Data tab (dialog 119)

// Group numbers typed into the grid's G column and not yet read by Set, by
// observation: the rewrites of the grid that sorting causes show them where
// their observations go.  Read and emptied by read_group_data; emptied
// when the data are opened or closed.
inline std::map<int, std::string> typed_groups;
// Set when the data are opened or closed: the next showing of the tab then
// starts with an empty selection and no group chosen.
inline bool entries_of_other_data = true;

// Fills the whole tab from the GUI state.
void write_data_dialog();
// The tab written again as a page switch shows it: the selection text and
// the group chosen under it stay as the user left them.
void show_data_dialog_again();
// Values of rows 1..n in display order.
void write_data_grid();
// Field-changed handler of dialog 119.
void e_fc_data();
// Display order nsort by the column of a sort-menu text; direction 1
// descending, any other ascending.
void sorting_data(const std::string& field, int direction);
// The five group numbers of the rows of a selection such as "1, 3, 6-8".
void define_group(const std::string& selection, int group);
// The group column read back; grp_active, dat_grp and the "Group:" menus.
void read_group_data();
// The grid as text on channel 12 (nothing when no stream is attached to
// it): a blank line, the titles of the present columns, a rule, the rows in
// display order.
void write_data_log();
// Push buttons "Show All"/"Show Input" (1034) and "Set" (1108).
void push_show_all();
void push_set_group();

// ---- Reference values per data group

// Weighted straight line y = a + b x through m points with esds s:
// intercept a, slope b and their esds, and when asked the reduced
// chi-square (0 for two points); false (nothing set) when the points do
// not fix a line (D = 0).
bool linearfit(int m, const float* x, const float* y, const float* s, float& a, float& b,
               float& sa, float& sb, float* chi2 = nullptr);
// Vo, ao, bo, co of every group along pressure ("P", towards the reference
// pressure, default 0) or temperature ("T").
void define_v0(const std::string& axis, std::optional<float> reference = std::nullopt);
// Length or d-spacing, and esd, of every observation for d-spacing EoS
// neos_d.
void calc_vec_d();
// do of the three d-spacing EoS along pressure or temperature.
void define_d0_uvw(const std::string& axis, std::optional<float> reference = std::nullopt);
// The "Define Vo" dialog for quantity k (1 Vo, 2 ao, 3 bo, 4 co) and the
// "Define do" dialog.
void setting_v0_dialog(int k);
void setting_d0_dialog();

}  // namespace vexa_dialog_data
