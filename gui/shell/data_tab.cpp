// The Data tab: the observations in a grid, use boxes, sort order, groups.
#include "shell/vexa_dialog_data.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_dialog_data {

void write_data_dialog() {}
void write_data_grid() {}
void e_fc_data() {}
void sorting_data(const std::string&, int) {}
void define_group(const std::string&, int) {}
void read_group_data() {}
void push_show_all() {}
void push_set_group() {}

}  // namespace vexa_dialog_data
