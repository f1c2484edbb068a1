// The line buffer and first placement of the fitting-information window.
#include <algorithm>
#include <cmath>

#include "numerics/text.hpp"
#include "shell/vexa_init.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_init {

using namespace vexa_parameters;

void buffer_log_line(std::string_view line) {
  // Once the buffer is full the count stays at max_log_lines, so each further line overwrites the
  // last one and the earlier lines survive.
  nlogline = std::min(nlogline + 1, max_log_lines);
  wloglines(nlogline) = tarn::cut(tarn::trim(line), log_line_length);
}

void place_log_window(int screen_width, int screen_height) {
  // Only a coordinate below 1 is replaced, so a remembered position survives reopening; a 1920 by
  // 1080 screen gives 480, 648.
  if (iposx_log < 1) iposx_log = static_cast<int>(std::lround(screen_width * 0.25));
  if (iposy_log < 1) iposy_log = static_cast<int>(std::lround(screen_height * 0.6));
}

}  // namespace vexa_init
