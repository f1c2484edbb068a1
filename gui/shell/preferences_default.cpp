// Default chart preferences and legend keys of the six plot kinds.
#include "shell/vexa_init.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_init {

using namespace vexa_parameters;

namespace {

constexpr int red = 255, green = 65280, blue = 16711680, magenta = 16711935, yellow = 65535,
              black = 0;
constexpr int times_roman = 103, courier = 101;
constexpr int solid = 0, dotted = 1, dashed = 2;
constexpr int circle = 14, triangle = 4, square = 3, cross = 2;

constexpr curve_style_type eos_line(int colour, int style) {
  return {1, colour, style, 1, 0, colour, cross, 3};
}
constexpr curve_style_type group_marker(int colour, int kind) {
  return {0, colour, solid, 1, 1, colour, kind, 3};
}

}  // namespace

void preferences_default() {
  // The kit's text sizes as ratios of the character size.
  if (kit_calls.text_options) kit_calls.text_options(3, 2);

  for (auto& p : genpref) {
    p.title.clear();
    p.title_typed = false;
    p.title_just = "C ";
    p.title_colour = red;
    p.title_font = times_roman;
    p.title_style = 3;
    p.title_size = 7;

    p.xlabel.clear();
    p.xlabel_typed = false;
    p.xlabel_just = "C ";
    p.xlabel_colour = blue;
    p.xlabel_font = times_roman;
    p.xlabel_style = 1;
    p.xlabel_size = 5;

    p.ylabel.clear();
    p.ylabel_typed = false;
    p.ylabel_just = "C9";
    p.ylabel_colour = blue;
    p.ylabel_font = times_roman;
    p.ylabel_style = 1;
    p.ylabel_size = 5;

    // The user limits of the scales stay as they are.
    p.xscale_colour = p.yscale_colour = black;
    p.xscale_decimals = p.yscale_decimals = -1;
    p.xscale_font = p.yscale_font = courier;
    p.xscale_style = p.yscale_style = 1;
    p.xscale_size = p.yscale_size = 5;

    p.eos_style = {{eos_line(black, solid), eos_line(blue, dotted), eos_line(red, dashed)}};
    p.group_style = {{group_marker(black, circle), group_marker(red, triangle),
                      group_marker(green, square), group_marker(magenta, cross),
                      group_marker(yellow, cross)}};
  }

  // Keys one under the other from 0.82 of the plot area: a key's text of
  // size 4 is 0.02 of the window high, about 0.03 of the plot area, so the
  // keys stand 0.04 apart (at 0.01 apart, as first laid out, they overlap).
  for (int kind = 1; kind <= 6; ++kind)
    for (int e = 1; e <= 8; ++e)
      keypref(e, kind) = key_pref_type{0.83f, 0.82f - 0.04f * static_cast<float>(e - 1), "", 4};
  iactive_key.fill(0);
}

}  // namespace vexa_init
