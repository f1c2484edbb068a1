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

constexpr int kMargin = 7, kGap = 4, kRow = 14, kCharWidth = 4;

int text_width(const std::string& s) { return static_cast<int>(s.size()) * kCharWidth; }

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

// A field's natural size.
void natural_size(const field_def& f, int& w, int& h) {
  h = kRow;
  switch (f.kind) {
    case fk_label: w = std::max(text_width(f.caption), 8); h = 10; break;
    case fk_picture: w = 40; h = 40; break;
    case fk_check:
    case fk_radio: w = text_width(f.caption) + 14; h = 10; break;
    case fk_push: w = std::max(text_width(f.caption) + 12, (f.style & fs_image) ? 16 : 40); break;
    case fk_option: w = 80; break;
    case fk_string: w = std::max(80, 4 * std::min(f.length, 40)); break;
    default: w = std::max(50, format_width(f.format) * kCharWidth + 8); break;
  }
}

// The least height a field needs (grids and tab controls: room for one row).
int natural_height(const field_def& f) {
  if (is_wide(f.kind)) return 30;
  int w, h;
  natural_size(f, w, h);
  return h;
}

void layout_columns(dialog_def& d) {
  int x = 0;
  for (auto& f : d.fields) {
    if (f.placed) continue;
    const int chars = std::max({static_cast<int>(f.caption.size()), format_width(f.format), 4});
    f.x = x;
    f.y = 0;
    f.width = chars * kCharWidth + 8;
    f.height = 16;
    x += f.width;
  }
}

// Places the fields of one dialog; false when some did not fit.
bool layout_dialog(dialog_def& d) {
  if (d.style == ds_grid_columns) {
    layout_columns(d);
    return true;
  }
  const bool popup = d.style == ds_popup_close || d.style == ds_popup_noclose;
  auto is_exit = [&](const field_def& f) { return popup && f.kind == fk_push && (f.id == 1 || f.id == 2); };
  // Left and right edge of the current frame's contents, the row cursor.
  int left = kMargin, right = d.width - kMargin;
  int x = left, y = kMargin, row_h = 0;
  field_def* frame = nullptr;
  auto new_row = [&] {
    if (x != left) y += row_h + kGap;
    x = left;
    row_h = 0;
  };
  auto close_frame = [&] {
    if (!frame) return;
    new_row();
    frame->height = std::max(y - frame->y + 2, 20);
    y = frame->y + frame->height + kGap;
    left = kMargin;
    right = d.width - kMargin;
    x = left;
    frame = nullptr;
  };
  const int n = static_cast<int>(d.fields.size());
  for (int i = 0; i < n; ++i) {
    field_def& f = d.fields[static_cast<std::size_t>(i)];
    if (f.placed || is_exit(f)) continue;
    if (f.kind == fk_group) {
      close_frame();
      new_row();
      frame = &f;
      f.x = kMargin;
      f.y = y;
      f.width = d.width - 2 * kMargin;
      left = f.x + 6;
      right = f.x + f.width - 6;
      x = left;
      y += 12;
      continue;
    }
    int w, h;
    natural_size(f, w, h);
    if (is_wide(f.kind)) {
      new_row();
      // A run of grids and tab controls that ends the dialog shares the height left.
      int wide = 0;
      bool ends = true;
      for (int k = i; k < n && ends; ++k) {
        const field_def& g = d.fields[static_cast<std::size_t>(k)];
        if (g.placed || is_exit(g)) continue;
        if (is_wide(g.kind)) ++wide;
        else ends = false;
      }
      const int bottom = d.height - kMargin - (popup ? kRow + kGap : 0) - (frame ? 4 : 0);
      w = right - left;
      h = ends ? std::max((bottom - y - kGap * (wide - 1)) / wide, 30) : 80;
    } else if (f.kind == fk_label || !is_flowing(f.kind)) {
      const bool follows_label = i > 0 && d.fields[static_cast<std::size_t>(i - 1)].kind == fk_label &&
                                 f.kind != fk_label;
      if (!follows_label || x + w > right) new_row();
    } else if (x + w > right || (i > 0 && !is_flowing(d.fields[static_cast<std::size_t>(i - 1)].kind))) {
      new_row();
    }
    w = std::min(w, right - x);
    f.x = x;
    f.y = y;
    f.width = std::max(w, 1);
    f.height = h;
    x += f.width + kGap;
    row_h = std::max(row_h, h);
  }
  close_frame();
  // Exit buttons: bottom right, OK left of Cancel.
  int bx = d.width - kMargin;
  for (int k = n - 1; k >= 0; --k) {
    field_def& f = d.fields[static_cast<std::size_t>(k)];
    if (f.placed || !is_exit(f)) continue;
    f.width = 40;
    f.height = kRow;
    bx -= f.width;
    f.x = bx;
    f.y = d.height - kMargin - f.height;
    bx -= kGap;
  }
  // Nothing may stick out of the dialog.
  bool fits = true;
  for (auto& f : d.fields) {
    if (f.placed) continue;
    if (f.x + f.width > d.width || f.y + f.height > d.height || f.height < natural_height(f))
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
    if (!layout_dialog(d)) overflows.push_back("dialog " + std::to_string(d.id) + ": the fields do not fit");
}

void layout_catalogue(catalogue_source& cat) {
  std::vector<std::string> overflows;
  layout_catalogue(cat, overflows);
}

}  // namespace winkit::rc
