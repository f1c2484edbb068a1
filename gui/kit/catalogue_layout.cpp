// Cross-checks and the layout pass of the catalogue compiler. The layout is a
// simple flow in dialog units: fields in tab order, in rows inside a margin; a
// group box frames the fields after it up to the next group box; a label and
// the control after it share a row; runs of check boxes, radio buttons and
// push buttons flow left to right and wrap; grids and tab controls take the
// frame's width (and the height left when they end the dialog); OK and Cancel
// sit bottom right. Fields with an explicit position keep it.

#include <algorithm>
#include <cctype>
#include <map>
#include <cstdlib>
#include <set>

#include "kit/catalogue_source.hpp"

namespace winkit::rc {

bool check_catalogue(catalogue_source& cat, std::string& error) {
  std::map<int, const dialog_def*> by_id;
  for (const auto& d : cat.dialogs) {
    if (!by_id.emplace(d.id, &d).second) {
      error = "dialog " + std::to_string(d.id) + " is declared twice";
      return false;
    }
  }
  for (auto& d : cat.dialogs) {
    std::set<int> ids;
    for (auto& f : d.fields) {
      const std::string where =
          "dialog " + std::to_string(d.id) + ", field " + std::to_string(f.id) + ": ";
      if (!ids.insert(f.id).second) {
        error = where + "the identifier is used twice in the dialog";
        return false;
      }
      if (f.has_menu && f.initial > static_cast<int>(f.items.size())) {
        error = where + "initial item beyond the list";
        return false;
      }
      if (f.kind == fk_tab) {
        for (const auto& p : f.pages)
          if (!by_id.count(p.dialog)) {
            error = where + "tab page " + std::to_string(p.dialog) + " is not declared";
            return false;
          }
        if (!f.pages.empty() && (f.first_page < 1 || f.first_page > static_cast<int>(f.pages.size()))) {
          error = where + "first page beyond the pages";
          return false;
        }
      }
      if (f.kind == fk_grid) {
        const auto it = by_id.find(f.column_dialog);
        if (it == by_id.end()) {
          error = where + "column dialog " + std::to_string(f.column_dialog) + " is not declared";
          return false;
        }
        if (f.columns < 0) f.columns = static_cast<int>(it->second->fields.size());
        if (static_cast<int>(f.row_labels.size()) > f.rows) {
          error = where + "more row labels than rows";
          return false;
        }
      }
      if (f.font > static_cast<int>(cat.fonts.size())) {
        error = where + "font " + std::to_string(f.font) + " is not listed";
        return false;
      }
    }
  }
  return true;
}

namespace {

constexpr int kMargin = 7, kGap = 4, kRow = 14, kTitle = 12, kInset = 6;
// The exit buttons of a pop-up are taller and wider: the default button's
// frame takes room inside them.
constexpr int kExitRow = 18, kExitFrame = 6;

// Advance widths of DejaVu Sans, the kit's dialog font, in 1/2048 em, for
// the characters 32-126; other characters take the width of "M".
constexpr int kAdvance[95] = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799,  690,  799,  1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253,
    1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};

// Em of the dialog font in dialog units: 9 points at 100 dots an inch (the
// test display's; 12.5 pixels) over 1.5 pixels a unit; listed fonts scale
// with their size, bold ones are an eighth wider.
double em_units(const catalogue_source& cat, int font) {
  double points = 9.0, bold = 1.0;
  if (font >= 1 && font <= static_cast<int>(cat.fonts.size())) {
    points = cat.fonts[static_cast<std::size_t>(font - 1)].size;
    if (cat.fonts[static_cast<std::size_t>(font - 1)].style % 2 == 1) bold = 1.13;
  }
  return points * 100.0 / 72.0 / 1.5 * bold;
}

// Width of a text in dialog units, rounded up.
int text_width(const catalogue_source& cat, const std::string& s, int font = -1) {
  long sum = 0;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    sum += (c >= 32 && c <= 126) ? kAdvance[c - 32] : 1767;
  }
  // A twentieth more for the rounding of each glyph to whole pixels.
  return static_cast<int>(sum * em_units(cat, font) * 1.05 / 2048.0 + 0.999);
}

// Width of an edit format's field, e.g. 10 for "(f10.4)"; 0 when there is none.
int format_width(const std::string& fmt) {
  int w = 0;
  for (std::size_t i = 0; i < fmt.size(); ++i)
    if (std::isdigit(static_cast<unsigned char>(fmt[i]))) {
      while (i < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[i])))
        w = w * 10 + (fmt[i++] - '0');
      break;
    }
  return w;
}

bool is_flowing(int kind) { return kind == fk_check || kind == fk_radio || kind == fk_push; }
bool is_wide(int kind) { return kind == fk_grid || kind == fk_tab; }

// A layout hint "name" or "name:value" of a field or dialog; the value is in
// dialog units, or a percentage of the full width when it ends in "%".
bool has_hint(const std::vector<std::string>& hints, const std::string& name) {
  return std::find(hints.begin(), hints.end(), name) != hints.end();
}
int hint_value(const std::vector<std::string>& hints, const std::string& name, int full, int none) {
  for (const auto& h : hints)
    if (h.rfind(name + ":", 0) == 0) {
      const std::string v = h.substr(name.size() + 1);
      const int n = std::atoi(v.c_str());
      return (!v.empty() && v.back() == '%') ? full * n / 100 : n;
    }
  return none;
}

// Room a digit takes in an entry: the widest digit of the dialog font.
int digit_width(const catalogue_source& cat) { return text_width(cat, "0"); }

// A field's natural size.
void natural_size(const catalogue_source& cat, const field_def& f, int& w, int& h) {
  h = kRow;
  switch (f.kind) {
    case fk_label: w = std::max(text_width(cat, f.caption, f.font) + 3, 8);
                   h = std::max(10, static_cast<int>(em_units(cat, f.font) * 1.3 + 0.999)); break;
    case fk_picture: w = 40; h = 40; break;
    case fk_check:
    case fk_radio: w = text_width(cat, f.caption, f.font) + 15; h = 12;
                   if (f.style & fs_pushlike) { w = text_width(cat, f.caption, f.font) + 14; h = kRow; }
                   break;
    case fk_push: w = (f.style & fs_image) ? 20 : std::max(text_width(cat, f.caption, f.font) + 14, 30);
                  if (f.style & fs_image) h = 16;
                  break;
    case fk_option: {
      int widest = 0;
      for (const auto& item : f.items) widest = std::max(widest, text_width(cat, item));
      w = std::min(std::max(widest + 20, 44), 108);
      break;
    }
    case fk_string: w = std::max(80, 4 * std::min(f.length, 40)); break;
    default: w = std::max(40, format_width(f.format) * digit_width(cat) + 10); break;
  }
}

// The least height a field needs (grids and tab controls: room for one row).
int natural_height(const catalogue_source& cat, const field_def& f) {
  if (is_wide(f.kind)) return 30;
  int w, h;
  natural_size(cat, f, w, h);
  return h;
}

void layout_columns(const catalogue_source& cat, dialog_def& d) {
  int x = 0;
  for (auto& f : d.fields) {
    if (f.placed) continue;
    int w = std::max(text_width(cat, f.caption) + 10, 16);
    if (!f.format.empty()) w = std::max(w, format_width(f.format) * digit_width(cat) + 10);
    for (const auto& item : f.items) w = std::max(w, text_width(cat, item) + 24);
    if (f.kind == fk_string && f.length > 0) w = std::max(w, 4 * std::min(f.length, 30));
    f.x = x;
    f.y = 0;
    f.width = w;
    f.height = 16;
    x += f.width;
  }
}

// Places the fields of one dialog, growing the grids and tab controls that
// fill the height left by extra units each; returns the lowest bottom edge
// of the fields other than the exit buttons.
int place_fields(const catalogue_source& cat, dialog_def& d, int extra) {
  const bool popup = d.style == ds_popup_close || d.style == ds_popup_noclose;
  auto is_exit = [&](const field_def& f) { return popup && f.kind == fk_push && (f.id == 1 || f.id == 2); };
  const int margin = hint_value(d.hints, "margin", 0, kMargin);
  const int gap = hint_value(d.hints, "gap", 0, kGap);
  const int inner = d.width - 2 * margin;
  // Left and right edge of the current frame's contents, the row cursor.
  int left = margin, right = d.width - margin;
  int x = left, y = margin, row_h = 0, lowest = margin;
  // Frames side by side form a band of one height.
  field_def* frame = nullptr;
  std::vector<field_def*> band;
  int band_top = margin, band_bottom = margin;
  int column = left;  // where the controls after row-leading labels start
  const int n = static_cast<int>(d.fields.size());
  // The column of a frame: its widest label that leads a row and is followed
  // by a control.
  auto label_column = [&](int from) {
    int widest = 0;
    for (int k = from; k + 1 < n; ++k) {
      const field_def& g = d.fields[static_cast<std::size_t>(k)];
      if (g.kind == fk_group) break;
      // A label beside another field does not lead a row; a "free" one keeps out.
      if (has_hint(g.hints, "beside") || has_hint(g.hints, "free")) continue;
      const field_def& next = d.fields[static_cast<std::size_t>(k + 1)];
      if (g.kind == fk_label && next.kind != fk_label && next.kind != fk_group &&
          !is_wide(next.kind) && !has_hint(next.hints, "newrow")) {
        int w, h;
        natural_size(cat, g, w, h);
        widest = std::max(widest, w);
      }
    }
    return widest > 0 ? widest + gap : 0;
  };
  auto new_row = [&] {
    if (x != left) y += row_h + gap;
    x = left;
    row_h = 0;
  };
  auto close_frame = [&] {
    if (!frame) return;
    const int bottom = x != left ? y + row_h : y - gap;
    new_row();
    frame->height = std::max(bottom - frame->y + 4, 20);
    band_bottom = std::max(band_bottom, frame->y + frame->height);
    frame = nullptr;
  };
  auto close_band = [&] {
    close_frame();
    new_row();
    for (field_def* b : band) b->height = band_bottom - b->y;
    if (!band.empty()) y = band_bottom + gap;
    band.clear();
    left = margin;
    right = d.width - margin;
    x = left;
    row_h = 0;
    column = left + label_column(0);
  };
  column = left + label_column(0);
  for (int i = 0; i < n; ++i) {
    field_def& f = d.fields[static_cast<std::size_t>(i)];
    if (f.placed || is_exit(f)) continue;
    const bool beside = has_hint(f.hints, "beside");
    if (f.kind == fk_group) {
      const field_def* previous = band.empty() ? nullptr : band.back();
      close_frame();
      if (beside && previous) {
        f.x = previous->x + previous->width + gap;
        f.y = band_top;
      } else {
        close_band();
        band_top = band_bottom = y;
        f.x = margin;
        f.y = y;
      }
      f.width = std::min(hint_value(f.hints, "width", inner, d.width - margin - f.x),
                         d.width - margin - f.x);
      band.push_back(&f);
      frame = &f;
      left = f.x + kInset;
      right = f.x + f.width - kInset;
      x = left;
      y = f.y + kTitle;
      row_h = 0;
      column = left + label_column(i + 1);
      continue;
    }
    if (has_hint(f.hints, "close")) {
      close_band();
      column = left;
    }
    int w, h;
    natural_size(cat, f, w, h);
    const bool follows_label = i > 0 && d.fields[static_cast<std::size_t>(i - 1)].kind == fk_label &&
                               f.kind != fk_label && !has_hint(f.hints, "newrow");
    const bool follows_flow = i > 0 && is_flowing(d.fields[static_cast<std::size_t>(i - 1)].kind);
    if (has_hint(f.hints, "newrow")) {
      new_row();
    } else if (is_wide(f.kind)) {
      if (!beside) new_row();
    } else if (f.kind == fk_label) {
      if (!beside || x + w > right) new_row();
    } else if (follows_label) {
      // A control after a row-leading label starts in the frame's column.
      const field_def& label = d.fields[static_cast<std::size_t>(i - 1)];
      if (label.x == left && !has_hint(label.hints, "free") && column > x &&
          column + std::min(w, right - column) <= right)
        x = column;
      if (x + w > right && x > left) new_row();
    } else if (is_flowing(f.kind)) {
      if ((!follows_flow && !beside) || x + w > right) new_row();
    } else if (!beside || x + w > right) {
      new_row();
    }
    // A pop-up's push buttons keep room for the default frame (the kit gives
    // each one a default shadow), whether or not they are the default.
    if (popup && f.kind == fk_push) {
      w += kExitFrame;
      h = std::max(h, kExitRow);
    }
    w = hint_value(f.hints, "width", inner, w);
    h = hint_value(f.hints, "height", 0, h);
    if (is_wide(f.kind)) {
      if (hint_value(f.hints, "width", inner, -1) < 0) w = right - x;
      // A grid or tab control without a height takes the height left: the
      // first pass gives it the least, the second the rest.
      if (hint_value(f.hints, "height", 0, -1) < 0) h = 30 + extra;
    }
    if (has_hint(f.hints, "right")) x = std::max(x, right - w);
    w = std::min(w, right - x);
    f.x = x;
    f.y = y;
    f.width = std::max(w, 1);
    f.height = h;
    x += f.width + gap;
    row_h = std::max(row_h, h);
    lowest = std::max(lowest, f.y + f.height);
  }
  close_band();
  for (const auto& f : d.fields)
    if (!f.placed && !is_exit(f)) lowest = std::max(lowest, f.y + f.height);
  // Exit buttons: bottom right, OK left of Cancel; with the dialog's hint
  // "exitcolumn" one above the other at the top right, beside the fields.
  if (has_hint(d.hints, "exitcolumn")) {
    int widest = 40, by = margin;
    for (auto& f : d.fields)
      if (!f.placed && is_exit(f)) {
        natural_size(cat, f, f.width, f.height);
        widest = std::max(widest, f.width + kExitFrame);
      }
    for (auto& f : d.fields) {
      if (f.placed || !is_exit(f)) continue;
      f.width = widest;
      f.height = std::max(f.height, kExitRow);
      f.x = d.width - margin - widest;
      f.y = by;
      by += f.height + gap;
    }
    return lowest;
  }
  int bx = d.width - margin;
  for (int k = n - 1; k >= 0; --k) {
    field_def& f = d.fields[static_cast<std::size_t>(k)];
    if (f.placed || !is_exit(f)) continue;
    natural_size(cat, f, f.width, f.height);
    f.width = std::max(f.width + kExitFrame, 40);
    f.height = std::max(f.height, kExitRow);
    bx -= f.width;
    f.x = bx;
    f.y = d.height - margin - f.height;
    bx -= gap;
  }
  return lowest;
}

// Places the fields of one dialog; false when some did not fit.
bool layout_dialog(const catalogue_source& cat, dialog_def& d) {
  if (d.style == ds_grid_columns) {
    layout_columns(cat, d);
    return true;
  }
  const bool popup = d.style == ds_popup_close || d.style == ds_popup_noclose;
  const int margin = hint_value(d.hints, "margin", 0, kMargin);
  int fills = 0;  // rows of grids and tab controls that take the height left
  {
    std::set<int> rows;
    place_fields(cat, d, 0);
    for (const auto& f : d.fields)
      if (!f.placed && is_wide(f.kind) && hint_value(f.hints, "height", 0, -1) < 0) rows.insert(f.y);
    fills = static_cast<int>(rows.size());
  }
  // The exit buttons' row stays free below the grids.
  bool has_exits = false;
  for (const auto& f : d.fields)
    if (popup && f.kind == fk_push && (f.id == 1 || f.id == 2)) has_exits = true;
  int lowest = place_fields(cat, d, 0);
  if (fills > 0) {
    const int bottom =
        d.height - margin - (has_exits && !has_hint(d.hints, "exitcolumn") ? kExitRow + kGap : 0);
    const int extra = (bottom - lowest) / fills;
    if (extra > 0) lowest = place_fields(cat, d, extra);
  }
  // Nothing may stick out of the dialog.
  bool fits = true;
  for (auto& f : d.fields) {
    if (f.placed) continue;
    if (f.x + f.width > d.width || f.y + f.height > d.height || f.height < natural_height(cat, f))
      fits = false;
    f.x = std::clamp(f.x, 0, std::max(d.width - 1, 0));
    f.y = std::clamp(f.y, 0, std::max(d.height - 1, 0));
    f.width = std::max(1, std::min(f.width, d.width - f.x));
    f.height = std::max(1, std::min(f.height, d.height - f.y));
  }
  return fits;
}

}  // namespace

void layout_catalogue(catalogue_source& cat, std::vector<std::string>& overflows) {
  overflows.clear();
  for (auto& d : cat.dialogs)
    if (!layout_dialog(cat, d)) overflows.push_back("dialog " + std::to_string(d.id) + ": the fields do not fit");
}

void layout_catalogue(catalogue_source& cat) {
  std::vector<std::string> overflows;
  layout_catalogue(cat, overflows);
}

}  // namespace winkit::rc
