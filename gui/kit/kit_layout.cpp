// What a user would find wrong with the look of a dialog the kit shows: a
// field outside the dialog, a caption or an entry's text wider than its
// field, two fields on top of each other, a grid that hides rows or columns
// behind scroll bars.  The test driver's step "layout" reports these faults.
#include <Xm/FileSB.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>

#include "kit/kit_script.hpp"
#include "kit/kit_state.hpp"
#include "numerics/text.hpp"

namespace winkit {
namespace detail {
namespace {

// A rectangle in pixels. The x and y that Xt reports are relative to the widget's parent, so two
// boxes can be compared only when their widgets share a parent, or when one is the parent's own
// area written as 0, 0, width, height.
struct box {
  int x = 0, y = 0, w = 0, h = 0;
};

// Xt stores each value through the pointer in the resource's own size, so the locals must be
// Position and Dimension. They are widened to int on return, which keeps later sums such as x + w
// from wrapping at 16 bits.
box geometry(Widget w) {
  Position x = 0, y = 0;
  Dimension width = 0, height = 0;
  XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
  return {x, y, width, height};
}

std::string text_of(const box& b) {
  return std::to_string(b.w) + " x " + std::to_string(b.h) + " at " + std::to_string(b.x) + ", " +
         std::to_string(b.y);
}

// The comparisons are strict, so fields that only touch do not overlap: a box at x 0 with width 10
// and one at x 10 give 10 < 10, which is false.
bool overlap(const box& a, const box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Shared edges count as inside, so a box that fills the outer one exactly passes.
bool inside(const box& a, const box& outer) {
  return a.x >= outer.x && a.y >= outer.y && a.x + a.w <= outer.x + outer.w &&
         a.y + a.h <= outer.y + outer.h;
}

// Without a render table or a string the width is 0, which the callers' "wider than the room"
// tests read as no fault.
int text_width(Widget w, XmString s) {
  XmRenderTable table = nullptr;
  XtVaGetValues(w, XmNrenderTable, &table, nullptr);
  return table && s ? XmStringWidth(table, s) : 0;
}

// The room a label, button or toggle gives its caption.
int caption_room(Widget w) {
  // The zeros matter: a resource the widget class does not have leaves its variable untouched and
  // then takes nothing off. With width 100, margin 2, shadow 2 and highlight 1 the room is 100 -
  // 10 = 90. The result is signed because a very narrow widget can give less than zero.
  Dimension width = 0, margin = 0, left = 0, right = 0, shadow = 0, highlight = 0;
  XtVaGetValues(w, XmNwidth, &width, XmNmarginWidth, &margin, XmNmarginLeft, &left,
                XmNmarginRight, &right, XmNshadowThickness, &shadow, XmNhighlightThickness,
                &highlight, nullptr);
  return static_cast<int>(width) - 2 * (margin + shadow + highlight) - left - right;
}

// A caption cut by its widget; "" when it fits or the widget shows a picture.
std::string cut_caption(Widget w) {
  unsigned char type = XmSTRING;
  XmString s = nullptr;
  XtVaGetValues(w, XmNlabelType, &type, XmNlabelString, &s, nullptr);
  std::string fault;
  if (type == XmSTRING && s) {
    const std::string text = string_of(s);
    XmRenderTable table = nullptr;
    Dimension height = 0, shadow = 0, highlight = 0;
    XtVaGetValues(w, XmNrenderTable, &table, XmNheight, &height, XmNshadowThickness, &shadow,
                  XmNhighlightThickness, &highlight, nullptr);
    // Room for a default button's frame is kept inside every push button
    // that may show one, as Motif draws them.
    Dimension frame = 0;
    // A thickness of 0 means no frame and no allowance. A thickness of 1 takes 2 * (1 + 2) = 6
    // pixels off the height below, and the same off the width in the test further down.
    if (XmIsPushButton(w)) XtVaGetValues(w, XmNdefaultButtonShadowThickness, &frame, nullptr);
    // Motif clips a caption at the shadows, not at the margins.
    const int room_h = static_cast<int>(height) - 2 * (shadow + highlight) -
                       (frame > 0 ? 2 * (frame + 2) : 0);
    // Toggles with an indicator lose the descenders' last rows; push-like
    // ones draw their caption as push buttons do.
    unsigned char indicator = XmINDICATOR_NONE;
    if (XmIsToggleButton(w)) XtVaGetValues(w, XmNindicatorOn, &indicator, nullptr);
    const int text_h = (table ? XmStringHeight(table, s) : 0) +
                       (XmIsToggleButton(w) && indicator != XmINDICATOR_NONE ? 4 : 0);
    // A blank caption is never a fault, however small its widget. The frame is taken off here
    // because caption_room does not know about it; a caption exactly as wide as the room still
    // fits.
    if (!tarn::is_blank(text) && (text_width(w, s) > caption_room(w) - (frame > 0 ? 2 * (frame + 2) : 0) ||
                                  text_h > room_h))
      fault = "caption \"" + text + "\" is cut";
  }
  // Motif hands out a copy of the label string, so it is freed here whatever was found, also when
  // the widget shows a picture and the string was not looked at.
  XmStringFree(s);
  return fault;
}

}  // namespace
}  // namespace detail

// Works in two passes. The first checks each shown field by itself and records its box; the second
// compares the recorded boxes in pairs. An empty result means no fault was found, while a dialog
// that is missing or not realized gives the single entry "not shown".
std::vector<std::string> layout_faults(int dialog) {
  using namespace detail;
  std::vector<std::string> faults;
  kit_dialog* d = find_dialog(dialog);
  if (d == nullptr || d->board == nullptr || !XtIsRealized(d->board)) {
    faults.push_back("not shown");
    return faults;
  }
  pump();
  const box board = geometry(d->board);
  // Fields are placed relative to the board, so the area they must stay in starts at 0, 0 and not
  // at the board's own position.
  const box all{0, 0, board.w, board.h};
  // A check box or radio button can add two of these, for the box and for its text, both under one
  // name. The pair pass uses the name to tell parts of one field from different fields.
  struct placed {
    std::string name;
    box where;
    bool frame;
  };
  std::vector<placed> fields;
  for (kit_field& f : d->fields) {
    const std::string name = "field " + std::to_string(f.id);
    // The text beside a box is a widget of its own, named "f12text" for field 12, so hiding the
    // box does not by itself hide the text. This has to come before the next test, which skips
    // hidden fields.
    if (f.widget != nullptr && f.state == Hidden && (f.kind == FieldCheckBox || f.kind == FieldRadioButton))
      if (Widget text = XtNameToWidget(d->board, ("f" + std::to_string(f.id) + "text").c_str());
          text && XtIsManaged(text))
        faults.push_back(name + ": the text of the hidden box is shown");
    if (f.widget == nullptr || f.state == Hidden || !XtIsManaged(f.widget)) continue;
    // Empty texts are dropped, so the result of cut_caption can be passed on without a test.
    auto note = [&](const std::string& fault) {
      if (!fault.empty()) faults.push_back(name + ": " + fault);
    };
    std::vector<Widget> parts{f.widget};
    if (f.kind == FieldCheckBox || f.kind == FieldRadioButton)
      if (Widget text = XtNameToWidget(d->board, ("f" + std::to_string(f.id) + "text").c_str()))
        parts.push_back(text);
    for (Widget w : parts) {
      const box b = geometry(w);
      if (!inside(b, all))
        note("lies outside the dialog (" + text_of(b) + " in " + std::to_string(all.w) + " x " +
             std::to_string(all.h) + ")");
      // Recorded even when the box lies outside the dialog, so one field can be reported both for
      // that and for an overlap.
      fields.push_back({name, b, f.kind == FieldGroup});
    }
    switch (f.kind) {
      case FieldLabel:
      case FieldPushButton:
      case FieldCheckBox:
      case FieldRadioButton:
        for (Widget w : parts) note(cut_caption(w));
        break;
      case FieldGroup:
        // The title is a child of the group, so its right edge is compared with the group's width
        // alone: x 10 and width 95 end at 105, too far for a group 100 wide. This is a separate
        // test because a title can have room for its caption and still run past the group.
        if (Widget t = XtNameToWidget(f.widget, "title")) {
          note(cut_caption(t));
          if (geometry(t).x + geometry(t).w > geometry(f.widget).w) note("title is cut");
        }
        break;
      case FieldString:
      case FieldInteger:
      case FieldReal:
      case FieldDouble: {
        // The text field returns an allocated copy, which is released with XtFree once the fault
        // text has been built from it.
        char* t = XmTextFieldGetString(f.widget);
        XmString s = XmStringCreateLocalized(t ? t : const_cast<char*>(""));
        Dimension width = 0, height = 0, margin = 0, margin_h = 0, shadow = 0, highlight = 0;
        XmRenderTable table = nullptr;
        XtVaGetValues(f.widget, XmNwidth, &width, XmNheight, &height, XmNmarginWidth, &margin,
                      XmNmarginHeight, &margin_h, XmNshadowThickness, &shadow, XmNhighlightThickness,
                      &highlight, XmNrenderTable, &table, nullptr);
        // The entry's line must fit its height whatever is typed: the
        // height is measured on a line with an ascender and a descender.
        XmString line = XmStringCreateLocalized(const_cast<char*>("0gj"));
        const int line_h = table ? XmStringHeight(table, line) : 0;
        XmStringFree(line);
        // Unlike captions, entries lose their margins in height too. With height 30, margin 5,
        // shadow 2 and highlight 1 there are 30 - 16 = 14 pixels left, so a line of 15 is cut.
        if (text_width(f.widget, s) > static_cast<int>(width) - 2 * (margin + shadow + highlight) ||
            line_h > static_cast<int>(height) - 2 * (margin_h + shadow + highlight))
          note("text \"" + to_latin1(t ? t : "") + "\" is cut");
        XmStringFree(s);
        XtFree(t);
        break;
      }
      case FieldMenu:
        if (Widget cascade = XmOptionButtonGadget(f.widget)) {
          // The widest item, beside the menu's indicator.
          Dimension width = 0;
          XtVaGetValues(cascade, XmNwidth, &width, nullptr);
          // Every item is measured, not just the one now chosen, since the button has to show
          // whichever is picked. With 24 pixels kept for the indicator, an item 80 wide needs a
          // button of at least 104.
          for (const std::string& item : f.texts) {
            XmString s = make_string(item);
            if (text_width(cascade, s) + 24 > static_cast<int>(width)) note("item \"" + item + "\" is cut");
            XmStringFree(s);
          }
        }
        break;
      case FieldTab: {
        // The furthest right edge is taken over all buttons, so their order does not matter; with
        // no buttons it stays 0 and nothing is reported.
        int right = 0;
        for (Widget b : f.tab_buttons) right = std::max(right, geometry(b).x + geometry(b).w);
        if (right > geometry(f.widget).w) note("tabs do not fit");
        for (Widget b : f.tab_buttons) note(cut_caption(b));
        break;
      }
      case FieldGrid:
        for (const std::string& fault : grid_layout_faults(f)) note(fault);
        break;
      default:
        break;
    }
  }
  // Fields on top of each other; a field that meets a frame lies inside it.
  for (std::size_t i = 0; i < fields.size(); ++i)
    for (std::size_t j = i + 1; j < fields.size(); ++j) {
      const placed& a = fields[i];
      const placed& b = fields[j];
      // Parts of one field may overlap each other. As j starts after i, each pair is looked at
      // once.
      if (a.name == b.name || !overlap(a.where, b.where)) continue;
      // Two frames may be nested or apart; only a partial crossing is a fault.
      if (a.frame && b.frame) {
        if (!inside(a.where, b.where) && !inside(b.where, a.where))
          faults.push_back(a.name + " and " + b.name + " overlap");
      } else if (a.frame || b.frame) {
        // Sorts out which of the two is the frame, as either can come first in the list. A field
        // at x 90 with width 20 ends at 110 and so crosses a frame that ends at 100.
        const placed& frame = a.frame ? a : b;
        const placed& other = a.frame ? b : a;
        if (!inside(other.where, frame.where))
          faults.push_back(other.name + " crosses the frame of " + frame.name);
      } else {
        faults.push_back(a.name + " and " + b.name + " overlap (" + text_of(a.where) + " and " +
                         text_of(b.where) + ")");
      }
    }
  return faults;
}

// Handles the chooser now open: kind 3 is checked for its buttons, kind 2 for the width of its
// lists, and anything else gives "no file chooser open". Only the lists use path_chars, which must
// not be negative because it becomes an unsigned string length.
std::vector<std::string> chooser_layout_faults(int path_chars) {
  using namespace detail;
  std::vector<std::string> faults;
  if (open_answer != nullptr && open_answer->kind == 3) {
    // The colour chooser: its form fills its window, which must hold the
    // buttons below the scales.
    pump();
    // For this kind the member called shell holds the form, and the window is its parent. Since
    // the form fills the window, button positions in the form can be compared with the window's
    // size.
    Widget form = open_answer->shell;
    Widget shell = XtParent(form);
    const box window = geometry(shell);
    const box all{0, 0, window.w, window.h};
    for (const char* name : {"OK", "Cancel"}) {
      Widget b = XtNameToWidget(form, name);
      if (b == nullptr) continue;
      const box where = geometry(b);
      if (!inside(where, all))
        faults.push_back(std::string(name) + " lies outside the chooser (" + text_of(where) + " in " +
                         std::to_string(all.w) + " x " + std::to_string(all.h) + ")");
      const std::string cut = cut_caption(b);
      if (!cut.empty()) faults.push_back(cut);
    }
    return faults;
  }
  if (open_answer == nullptr || open_answer->kind != 2) {
    faults.push_back("no file chooser open");
    return faults;
  }
  pump();
  Widget fsb = open_answer->shell;
  // The letter n repeated stands in for a path, so the width needed follows the list's own font.
  // At 7 pixels a letter, 60 characters need 420, and a list 400 wide is reported.
  const std::string path(static_cast<std::size_t>(path_chars), 'n');
  for (const auto& [child, name] :
       {std::pair{XmDIALOG_DIR_LIST, "Directories"}, std::pair{XmDIALOG_LIST, "Files"}}) {
    Widget list = XmFileSelectionBoxGetChild(fsb, child);
    if (list == nullptr) continue;
    XmString s = make_string(path);
    XmRenderTable table = nullptr;
    XtVaGetValues(list, XmNrenderTable, &table, nullptr);
    const int needed = table ? XmStringWidth(table, s) : 0;
    XmStringFree(s);
    Dimension width = 0;
    XtVaGetValues(list, XmNwidth, &width, nullptr);
    if (static_cast<int>(width) < needed)
      faults.push_back(std::string(name) + " list is " + std::to_string(width) + " pixels wide, " +
                       std::to_string(needed) + " needed for a path of " +
                       std::to_string(path_chars) + " characters");
  }
  return faults;
}

// Checks the bar against the main form, then each part against the bar, as each is placed relative
// to its parent. A bar that is absent, unmanaged or without parts gives just "no status bar".
std::vector<std::string> status_layout_faults() {
  using namespace detail;
  std::vector<std::string> faults;
  kit_state& k = kit();
  if (k.status_bar == nullptr || !XtIsManaged(k.status_bar) || k.status_parts.empty()) {
    faults.push_back("no status bar");
    return faults;
  }
  pump();
  const box form = geometry(k.main_form);
  const box bar = geometry(k.status_bar);
  if (!inside(bar, {0, 0, form.w, form.h}))
    faults.push_back("the bar lies outside the window (" + text_of(bar) + " in " + std::to_string(form.w) +
                     " x " + std::to_string(form.h) + ")");
  for (std::size_t i = 0; i < k.status_parts.size(); ++i) {
    Widget part = k.status_parts[i];
    const std::string name = "part " + std::to_string(i + 1);
    const box where = geometry(part);
    if (!inside(where, {0, 0, bar.w, bar.h})) faults.push_back(name + " lies outside the bar");
    // Measured on a line with an ascender and a descender, whatever it shows.
    XmRenderTable table = nullptr;
    Dimension margin = 0, shadow = 0, highlight = 0;
    XtVaGetValues(part, XmNrenderTable, &table, XmNmarginHeight, &margin, XmNshadowThickness, &shadow,
                  XmNhighlightThickness, &highlight, nullptr);
    XmString line = XmStringCreateLocalized(const_cast<char*>("0gj"));
    const int line_h = table ? XmStringHeight(table, line) : 0;
    XmStringFree(line);
    // The margins count here as they do for entries: a part 20 high with margin 2 and shadow 1
    // leaves 20 - 6 = 14 pixels, so a line of 15 is reported.
    if (line_h > where.h - 2 * (margin + shadow + highlight))
      faults.push_back(name + " is " + std::to_string(where.h) + " pixels high, its text " +
                       std::to_string(line_h));
  }
  return faults;
}

}  // namespace winkit
