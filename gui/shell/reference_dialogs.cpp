// The "Define Vo" and "Define do" dialogs.
#include "shell/vexa_dialog_data.hpp"

namespace vexa_dialog_data {

void setting_v0_dialog(int) {}
void setting_d0_dialog() {}

}  // namespace vexa_dialog_data
