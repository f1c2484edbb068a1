// Dialogs built from the catalogue: loading, showing, the field puts and
// gets.  Field calls act on the dialog last selected; a field that dialog
// lacks is a no-op, and a put posts no message.
#include <Xm/BulletinB.h>
#include <Xm/CascadeB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/MwmUtil.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Scale.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>

#include "kit/catalogue.hpp"
#include "kit/kit_state.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace winkit {
using namespace detail;

namespace detail {

// Returns a pointer into the dialog table, or null for an id that is not loaded. destroy_dialog
// erases the entry, so a pointer kept across a call that may unload the dialog has to be looked up
// again by id.
kit_dialog* find_dialog(int id) {
  auto& d = kit().dialogs;
  auto it = d.find(id);
  return it == d.end() ? nullptr : &it->second;
}

// Accepts a null dialog, so that callers can chain it straight onto find_dialog. The first field
// with the id wins if two share it.
kit_field* find_field(kit_dialog* d, int field) {
  if (d == nullptr) return nullptr;
  for (kit_field& f : d->fields)
    if (f.id == field) return &f;
  return nullptr;
}

// The lookup behind the field puts and gets. It yields null both when no dialog is selected and
// when the selected dialog lacks the field, so one null test in the caller covers both cases.
kit_field* selected_field(int field) { return find_field(find_dialog(kit().current_dialog), field); }

// A pop-up answers with its own shell. A child page has none, so the widget tree is climbed from
// its board to the shell it was placed in. The result is null for a dialog that is loaded but not
// built yet.
Widget shell_of_dialog(kit_dialog& d) {
  if (d.shell) return d.shell;
  if (d.board == nullptr) return nullptr;
  Widget w = d.board;
  while (w && !XtIsShell(w)) w = XtParent(w);
  return w;
}

Pixmap image_pixmap(const rc_image& image, int x0, int width, int height);

}  // namespace detail

namespace {

// Catalogue units to pixels, rounded to the nearest for sizes and positions from zero up.
// kit_text_units divides by the same factor to go the other way.
int px(int units) { return static_cast<int>(units * dialog_unit + 0.5); }

// The four kinds that build_field makes as a text entry. The XmTextField calls elsewhere rely on
// this test, so a new kind added here must also be built as that widget.
bool is_text(const kit_field& f) {
  return f.kind == FieldString || f.kind == FieldInteger || f.kind == FieldReal ||
         f.kind == FieldDouble;
}

// The text entered in a field, as ISO 8859-1.
std::string text_of(const kit_field& f) {
  if (!is_text(f) || f.widget == nullptr) return {};
  // Motif hands out a copy that the caller owns, hence the XtFree once the text is converted.
  char* t = XmTextFieldGetString(f.widget);
  std::string out = to_latin1(t ? t : "");
  XtFree(t);
  return out;
}

// Puts a text from the program, not from the user. It becomes the accepted text too, so
// take_real_edit later sees no difference and does not test it, even if it is not a number. The
// field's widget must already exist.
void set_text(kit_field& f, const std::string& text) {
  // Motif calls the value-changed callback from inside the set, and text_changed returns at once
  // while this flag is up. Without it a put would mark the field as edited and could post a
  // message.
  f.putting = true;
  XmTextFieldSetString(f.widget, const_cast<char*>(to_utf8(text).c_str()));
  f.putting = false;
  f.edited = false;
  f.accepted = text;
}

bool is_real_entry(const kit_field& f) { return f.kind == FieldReal || f.kind == FieldDouble; }

// The end of an edit of a real entry: a refused text gives its box and the
// entry shows the text it had before; true when the typed text stands.
bool take_real_edit(kit_field& f, bool box_now) {
  if (!is_real_entry(f) || f.widget == nullptr) return true;
  const std::string typed = text_of(f);
  if (typed == f.accepted) return true;
  // An empty reason means accepted. A blank entry counts as accepted here, so a user may clear a
  // real field.
  const std::string why = refused_real(typed, f.kind == FieldDouble, "field");
  if (why.empty()) {
    f.accepted = typed;
    return true;
  }
  // Also clears the edited flag, so the refused edit is not reported a second time when the focus
  // moves.
  set_text(f, f.accepted);
  if (box_now)
    WMessageBox(0, 3, 1, why, "Error Message");
  else
    show_refusal_later(why);
  return false;
}

// An empty caption is set as a single space. The label keeps its own copy of the string, so the
// one made here is freed straight away.
void set_caption(Widget w, const std::string& text) {
  XmString s = make_string(text.empty() ? std::string(" ") : text);
  XtVaSetValues(w, XmNlabelString, s, nullptr);
  XmStringFree(s);
}

// The caption of a group box: its frame asks to fit the new title (it has
// no other child), so its catalogue size is put back after the change.
void set_group_caption(kit_field& f, const std::string& text) {
  Widget title = XtNameToWidget(f.widget, "title");
  if (title == nullptr) return;
  // The size is read before the caption changes, because afterwards the frame may already have
  // taken its new one.
  Dimension width = 0, height = 0;
  XtVaGetValues(f.widget, XmNwidth, &width, XmNheight, &height, nullptr);
  set_caption(title, text);
  XtVaSetValues(f.widget, XmNwidth, width, XmNheight, height, nullptr);
}

std::string caption_of(Widget w) {
  XmString s = nullptr;
  // Reading a label string gives a copy that belongs to the caller, so it is freed after the
  // conversion.
  XtVaGetValues(w, XmNlabelString, &s, nullptr);
  std::string out = string_of(s);
  XmStringFree(s);
  return out;
}

// ---- the catalogue's fonts and colours on a field

// The render table of a catalogue font (0: the dialog font), made once.
XmRenderTable font_table(int font) {
  // The tables stay in this map for the life of the program and are shared by the fields that use
  // the same font, so callers must not free what they get.
  static std::map<int, XmRenderTable> tables;
  if (auto it = tables.find(font); it != tables.end()) return it->second;
  int style = 0, size = 9;
  // Font 0 skips the catalogue. A font the catalogue does not know gets the same plain style at
  // size 9, and that result is kept under its number as well.
  if (font > 0 && !yyrcfontlist(font, style, size)) style = 0, size = 9;
  // Style codes: bit 1 bold, bit 2 italic.
  const char* styles[] = {"Book", "Bold", "Oblique", "Bold Oblique"};
  Arg a[4];
  int n = 0;
  XtSetArg(a[n], XmNfontType, XmFONT_IS_XFT); ++n;
  XtSetArg(a[n], XmNfontName, const_cast<char*>("DejaVu Sans")); ++n;
  XtSetArg(a[n], XmNfontSize, size); ++n;
  // The mask keeps the index within the four names: style 3 has both bits set and picks "Bold
  // Oblique", style 0 picks "Book".
  XtSetArg(a[n], XmNfontStyle, const_cast<char*>(styles[style & 3])); ++n;
  XmRendition r = XmRenditionCreate(kit().top, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), a, n);
  XmRenderTable t = XmRenderTableAddRenditions(nullptr, &r, 1, XmMERGE_REPLACE);
  // The table holds its own reference to the rendition, so the local one can be released here.
  XmRenditionFree(r);
  tables[font] = t;
  return t;
}

// A kit colour (red + 256 green + 65536 blue) as a pixel of the screen.
bool colour_pixel(int colour, Pixel& pixel) {
  // A negative colour means that the catalogue gives none; apply_look starts both of its colours
  // at -1 for that reason. The pixel is left unset whenever the result is false, so it must not be
  // used then.
  if (colour < 0) return false;
  kit_state& k = kit();
  XColor c{};
  // X colours have 16 bits per part, and 257 spreads 0 to 255 over the full range, since 255 * 257
  // = 65535. For example colour 33023 is 255 + 256 * 128: red becomes 65535, green 128 * 257 =
  // 32896 and blue 0.
  c.red = static_cast<unsigned short>((colour & 255) * 257);
  c.green = static_cast<unsigned short>(((colour >> 8) & 255) * 257);
  c.blue = static_cast<unsigned short>(((colour >> 16) & 255) * 257);
  c.flags = DoRed | DoGreen | DoBlue;
  if (!XAllocColor(k.display, DefaultColormap(k.display, DefaultScreen(k.display)), &c)) return false;
  pixel = c.pixel;
  return true;
}

// The font and colours the catalogue gives a field.
void apply_look(int dialog, int field, Widget w) {
  if (const int font = yyrcfieldfont(dialog, field); font > 0)
    XtVaSetValues(w, XmNrenderTable, font_table(font), nullptr);
  int fg = -1, bg = -1;
  if (yyrcfieldcolour(dialog, field, fg, bg)) {
    Pixel p;
    if (colour_pixel(fg, p)) XtVaSetValues(w, XmNforeground, p, nullptr);
    if (colour_pixel(bg, p)) XtVaSetValues(w, XmNbackground, p, nullptr);
  }
}

// ---- callbacks: the user's actions become messages

void field_changed(const kit_field& f, int left, int entered) {
  kit_dialog* d = find_dialog(f.dialog);
  if (d == nullptr || d->show_type == Modal) return;
  win_message m;
  m.win = f.dialog;
  m.value1 = left;
  m.value2 = entered;
  post(FieldChanged, m);
}

// Runs on each change of the text. It normally just marks the field, and the report waits for
// Return or a move of the focus; a field with report_edits set through WDialogFieldOption posts at
// once instead.
void text_changed(Widget, XtPointer data, XtPointer) {
  auto* f = static_cast<kit_field*>(data);
  if (f->putting) return;
  f->edited = true;
  if (f->report_edits) field_changed(*f, f->id, f->id);
}

// Return ends an edit. A refused real has already got its old text back and posts nothing. A field
// that reports its edits has posted them while they were typed, so it is not reported again here.
void text_activated(Widget, XtPointer data, XtPointer) {
  auto* f = static_cast<kit_field*>(data);
  if (f->edited && !take_real_edit(*f, false)) return;
  if (f->edited && !f->report_edits) field_changed(*f, f->id, f->id);
  f->edited = false;
}

// The first click into a numeric entry since it got the focus selects its
// text when the button comes up, so that typed keys replace the number, as
// in a grid cell; a further click places the caret.
void entry_clicked(Widget w, XtPointer data, XEvent* event, Boolean*) {
  auto* f = static_cast<kit_field*>(data);
  if (event->xbutton.button != Button1) return;
  if (event->type == ButtonPress) {
    f->clicked_in = !f->clicked;
    f->clicked = true;
  } else if (event->type == ButtonRelease && f->clicked_in) {
    f->clicked_in = false;
    XmTextFieldSetSelection(w, 0, XmTextFieldGetLastPosition(w), event->xbutton.time);
  }
}

// The focus moves: an edited field that loses it reports (left, entered).
void focus_gained(Widget, XtPointer data, XtPointer) {
  auto* f = static_cast<kit_field*>(data);
  f->clicked = false;
  kit_dialog* d = find_dialog(f->dialog);
  if (d == nullptr) return;
  int left = d->focus_field;
  // Recorded before the tests below, so the next move knows where it came from even when nothing
  // is reported now. A left value of 0 means that no entry had the focus before.
  d->focus_field = f->id;
  if (left == 0 || left == f->id) return;
  kit_field* lf = find_field(d, left);
  if (lf && lf->edited) {
    // Cleared before the check, so that the same edit cannot be reported again should another
    // focus event arrive.
    lf->edited = false;
    if (take_real_edit(*lf, false) && !lf->report_edits) field_changed(*lf, left, f->id);
  }
}

// A modal dialog is only marked as closed, and the loop in WDialogShow then returns. Other dialogs
// stay open and the program gets a PushButton message with the button's id in value1.
void end_modal_or_post(kit_dialog& d, int button) {
  if (d.show_type == Modal) {
    end_dialog(d, button);
    return;
  }
  win_message m;
  m.win = d.id;
  m.value1 = button;
  post(PushButton, m);
}

// A button takes the text still being edited in a grid of its dialog or of
// the dialog's tab pages, as a move out of the cell would.
void commit_grid_edits(kit_dialog& d) {
  for (kit_field& f : d.fields) {
    if (f.kind == FieldGrid) commit_grid_edit(f);
    if (f.kind == FieldTab)
      for (int page : f.pages)
        if (kit_dialog* p = find_dialog(page)) commit_grid_edits(*p);
  }
}

void button_pushed(Widget, XtPointer data, XtPointer) {
  auto* f = static_cast<kit_field*>(data);
  kit_dialog* d = find_dialog(f->dialog);
  if (d == nullptr) return;
  // Done before the message or the end of the modal loop, so that the program finds the last typed
  // cell in the grid when it handles the button.
  commit_grid_edits(*d);
  if ((d = find_dialog(f->dialog)) != nullptr) end_modal_or_post(*d, f->id);
}

void toggle_changed(Widget w, XtPointer data, XtPointer) {
  auto* f = static_cast<kit_field*>(data);
  kit_dialog* d = find_dialog(f->dialog);
  // The putting test ignores changes that come from the program or from the radio handling below.
  if (d == nullptr || f->putting) return;
  if (f->kind == FieldRadioButton) {
    // Radio groups: one button of the run is selected; the user cannot
    // clear the selected one.
    if (!XmToggleButtonGetState(w)) {
      f->putting = true;
      XmToggleButtonSetState(w, True, False);
      f->putting = false;
      return;
    }
    // Buttons of the same run share radio_first, which load_dialog worked out. The others are
    // cleared with notification off, so one click gives one FieldChanged message.
    for (kit_field& o : d->fields)
      if (&o != f && o.kind == FieldRadioButton && o.radio_first == f->radio_first) {
        o.putting = true;
        XmToggleButtonSetState(o.widget, False, False);
        o.putting = false;
      }
  }
  field_changed(*f, f->id, f->id);
}

// What a menu item's callback needs: its field and its place in the list, where 0 is the blank
// entry. One is allocated for each item button in WDialogPutMenu and freed by menu_item_gone when
// that button is destroyed, so rebuilding a menu does not leave them behind.
struct menu_item_data {
  kit_field* field;
  int item;
};

// The choice is stored in the field, and WDialogGetMenu answers from there without asking the
// widget.
void menu_chosen(Widget, XtPointer data, XtPointer) {
  auto* mi = static_cast<menu_item_data*>(data);
  mi->field->item = mi->item;
  if (!mi->field->putting) field_changed(*mi->field, mi->field->id, mi->field->id);
}

void menu_item_gone(Widget, XtPointer data, XtPointer) { delete static_cast<menu_item_data*>(data); }

void show_page(kit_field& f, int page);

// The button's place in tab_buttons gives the page at the same place in pages. A press on the tab
// already shown still goes through show_page, which sets its toggle on again after Motif switched
// it off, but posts no message because left and entered are equal.
void tab_pressed(Widget w, XtPointer data, XtPointer) {
  auto* f = static_cast<kit_field*>(data);
  int index = -1;
  for (std::size_t i = 0; i < f->tab_buttons.size(); ++i)
    if (f->tab_buttons[i] == w) index = static_cast<int>(i);
  if (index < 0) return;
  int entered = f->pages[index];
  // Must be read before show_page, which overwrites current with the new page.
  int left = f->current;
  show_page(*f, entered);
  if (left != entered && !f->putting) {
    kit_dialog* d = find_dialog(f->dialog);
    if (d == nullptr || d->show_type == Modal) return;
    win_message m;
    m.win = f->dialog;
    m.value1 = left;
    m.value2 = entered;
    post(TabChanged, m);
  }
}

// Goes over the pages and shows the one asked for, hiding the others. The toggles are set with
// notification off, so tab_pressed is not called from here. A page that is not loaded still has
// its button updated.
void show_page(kit_field& f, int page) {
  for (std::size_t i = 0; i < f.pages.size(); ++i) {
    kit_dialog* p = find_dialog(f.pages[i]);
    bool on = (f.pages[i] == page);
    if (p && p->board) {
      if (on)
        XtManageChild(p->board);
      else
        XtUnmanageChild(p->board);
      p->shown = on;
    }
    XmToggleButtonSetState(f.tab_buttons[i], on ? True : False, False);
  }
  f.current = page;
}

// F1 (Motif's help key) in any field of a dialog, or of a tab page inside
// one, is the help request of the outermost dialog: push button 9.  A
// modal dialog keeps its own loop and asks no help.
void help_requested(Widget, XtPointer data, XtPointer) {
  // The callback data is the dialog's id packed into a pointer, not an address, so a dialog that
  // has since been unloaded is simply not found.
  kit_dialog* d = find_dialog(static_cast<int>(reinterpret_cast<std::intptr_t>(data)));
  while (d != nullptr && d->owner != 0 && find_dialog(d->owner) != nullptr) d = find_dialog(d->owner);
  if (d == nullptr || d->show_type == Modal) return;
  win_message m;
  m.win = d->id;
  m.value1 = 9;
  post(PushButton, m);
}

// Lets the window's close box act as a button press. If the dialog has neither a push button 2 nor
// a default button, a modal one ends with button 0 and a pop-up of another type is just hidden,
// without a message.
void dialog_close_box(Widget, XtPointer data, XtPointer) {
  kit_dialog* d = find_dialog(static_cast<int>(reinterpret_cast<std::intptr_t>(data)));
  if (d == nullptr) return;
  // The close box is the dialog's button 2, else its default button.
  int button = 0;
  if (kit_field* f = find_field(d, 2); f && f->kind == FieldPushButton) button = 2;
  if (button == 0)
    for (kit_field& f : d->fields)
      if (f.kind == FieldPushButton && (f.style & fs_default)) button = f.id;
  if (button != 0) {
    end_modal_or_post(*d, button);
  } else if (d->show_type == Modal) {
    end_dialog(*d, 0);
  } else if (d->shell) {
    XtPopdown(d->shell);
    d->shown = false;
  }
}

// ---- building

void build_field(kit_dialog& d, kit_field& f, const rc_field& rf, Widget board) {
  // Four places are filled for every kind; the fifth is for the push button, which adds its
  // default frame below.
  Arg geometry[5];
  int n = 0;
  // XtSetArg is a macro that uses its first argument twice, so the counter is raised in a
  // statement of its own.
  XtSetArg(geometry[n], XmNx, px(rf.x)); ++n;
  XtSetArg(geometry[n], XmNy, px(rf.y)); ++n;
  // The floor of 4 pixels covers a record with no width or height: X does not accept a window of
  // size zero.
  XtSetArg(geometry[n], XmNwidth, std::max(px(rf.width), 4)); ++n;
  XtSetArg(geometry[n], XmNheight, std::max(px(rf.height), 4)); ++n;
  std::string name = "f" + std::to_string(f.id);
  auto data = static_cast<XtPointer>(&f);
  switch (f.kind) {
    case FieldLabel:
    case FieldPicture:
    default: {
      f.widget = XtCreateManagedWidget(name.c_str(), xmLabelWidgetClass, board, geometry, n);
      // With recomputeSize off a later caption does not change the label's size from the one in
      // the catalogue.
      XtVaSetValues(f.widget, XmNalignment, XmALIGNMENT_BEGINNING, XmNrecomputeSize, False,
                    nullptr);
      set_caption(f.widget, rf.caption);
      if (f.kind == FieldPicture) {
        rc_image image;
        // The picture replaces the caption only when it is found, loads and gives a pixmap;
        // otherwise the label goes on showing its text.
        int record = yyrcimagecheck(f.id, 2, px(rf.width), px(rf.height));
        if (record > 0 && yyrcimageload(record, image))
          if (Pixmap pm = image_pixmap(image, 0, image.width, image.height))
            XtVaSetValues(f.widget, XmNlabelType, XmPIXMAP, XmNlabelPixmap, pm, nullptr);
      }
      break;
    }
    case FieldProgress: {
      // A scale that the user cannot move, filled from its left end up to
      // the value (Motif's thermometer).
      f.widget = XtCreateManagedWidget(name.c_str(), xmScaleWidgetClass, board, geometry, n);
      // The limits and the start value come from the field's defaults. WDialogRangeProgressBar and
      // WDialogPutProgressBar change them later.
      XtVaSetValues(f.widget, XmNorientation, XmHORIZONTAL, XmNslidingMode, XmTHERMOMETER,
                    XmNeditable, False, XmNshowValue, False, XmNminimum, f.progress_low,
                    XmNmaximum, f.progress_high, XmNvalue, f.progress, XmNhighlightThickness, 0,
                    XmNscaleHeight, std::max(px(rf.height), 4), XmNsliderVisual, XmFOREGROUND_COLOR,
                    nullptr);
      // The last number is the size of the colour name in bytes with its closing zero: 9 letters
      // and 1. It must change with the name.
      XtVaSetValues(f.widget, XtVaTypedArg, XmNforeground, XmRString, "SteelBlue", 10, nullptr);
      break;
    }
    case FieldGroup: {
      f.widget = XtCreateManagedWidget(name.c_str(), xmFrameWidgetClass, board, geometry, n);
      XtVaSetValues(f.widget, XmNshadowType, XmSHADOW_ETCHED_IN, nullptr);
      // The name "title" is how set_group_caption, WDialogGetString and the look of the field find
      // this label again.
      Widget title = XtVaCreateManagedWidget("title", xmLabelWidgetClass, f.widget,
                                             XmNchildType, XmFRAME_TITLE_CHILD, nullptr);
      set_caption(title, rf.caption);
      break;
    }
    case FieldString:
    case FieldInteger:
    case FieldReal:
    case FieldDouble: {
      f.widget = XtCreateManagedWidget(name.c_str(), xmTextFieldWidgetClass, board, geometry, n);
      XtVaSetValues(f.widget, XmNmarginHeight, 0, XmNmarginWidth, 2, XmNhighlightThickness, 1, nullptr);
      if (f.max_length > 0) XtVaSetValues(f.widget, XmNmaxLength, f.max_length, nullptr);
      if (rf.style & fs_readonly) XtVaSetValues(f.widget, XmNeditable, False, nullptr);
      // The catalogue's caption serves as the entry's first text. It goes in before the callbacks
      // are added and counts as accepted, so it is not taken for an edit.
      if (!rf.caption.empty()) set_text(f, rf.caption);
      // The entry keeps the catalogue's size, not one of its own columns.
      XtVaSetValues(f.widget, XmNcolumns, 1, XmNresizeWidth, False, nullptr);
      // Setting the columns makes the entry work out a new width, so position and size are put
      // back afterwards. The order of these two calls matters.
      XtSetValues(f.widget, geometry, n);
      XtAddCallback(f.widget, XmNvalueChangedCallback, text_changed, data);
      XtAddCallback(f.widget, XmNactivateCallback, text_activated, data);
      XtAddCallback(f.widget, XmNfocusCallback, focus_gained, data);
      // String entries keep Motif's ordinary clicks; only numbers are selected as a whole.
      if (f.kind != FieldString)
        XtAddEventHandler(f.widget, ButtonPressMask | ButtonReleaseMask, False, entry_clicked, data);
      break;
    }
    case FieldPushButton: {
      // Pop-ups: a thin default frame, whose room comes out of the button's
      // own size, which the catalogue fixes; child pages have none.
      XtSetArg(geometry[n], XmNdefaultButtonShadowThickness, d.style != ds_child ? 1 : 0); ++n;
      f.widget = XtCreateManagedWidget(name.c_str(), xmPushButtonWidgetClass, board, geometry, n);
      set_caption(f.widget, rf.caption);
      if (rf.style & fs_image) {
        rc_image image;
        // A button's image is asked for at 16 by 16, not at the button's size as for a picture
        // field. Without one the caption stays.
        int record = yyrcimagecheck(f.id, 2, 16, 16);
        if (record > 0 && yyrcimageload(record, image))
          if (Pixmap pm = image_pixmap(image, 0, image.width, image.height))
            XtVaSetValues(f.widget, XmNlabelType, XmPIXMAP, XmNlabelPixmap, pm, nullptr);
      }
      // The default button acts in pop-up dialogs only: on a child page (a
      // pane or a tab) Return ends the edit of an entry and presses nothing.
      if ((rf.style & fs_default) && d.style != ds_child) {
        XtVaSetValues(f.widget, XmNshowAsDefault, 1, nullptr);
        XtVaSetValues(board, XmNdefaultButton, f.widget, nullptr);
      }
      XtAddCallback(f.widget, XmNactivateCallback, button_pushed, data);
      break;
    }
    case FieldCheckBox:
    case FieldRadioButton: {
      // A push-like toggle has no separate box, so the text-left style is ignored for it.
      const bool text_left = (rf.style & fs_text_left) && !(rf.style & fs_pushlike);
      if (text_left) {
        // Text on the left: a label with the text, the bare box at the right end.
        const int box = std::min(px(12), std::max(px(rf.width), 4));
        // Named after the field with "text" at the end. WDialogFieldState builds the same name to
        // find this label, so both places must agree.
        Widget text = XtVaCreateManagedWidget(
            (name + "text").c_str(), xmLabelWidgetClass, board, XmNx, px(rf.x), XmNy, px(rf.y),
            XmNwidth, std::max(px(rf.width) - box, 1), XmNheight, std::max(px(rf.height), 4),
            XmNalignment, XmALIGNMENT_END, XmNrecomputeSize, False, nullptr);
        set_caption(text, rf.caption);
        apply_look(d.id, f.id, text);
        f.widget = XtVaCreateManagedWidget(
            name.c_str(), xmToggleButtonWidgetClass, board, XmNx, px(rf.x + rf.width) - box,
            XmNy, px(rf.y), XmNwidth, box, XmNheight, std::max(px(rf.height), 4), nullptr);
        set_caption(f.widget, "");
      } else {
        f.widget = XtCreateManagedWidget(name.c_str(), xmToggleButtonWidgetClass, board, geometry, n);
        set_caption(f.widget, rf.caption);
      }
      XtVaSetValues(f.widget, XmNalignment, XmALIGNMENT_BEGINNING, XmNrecomputeSize, False,
                    XmNindicatorType, f.kind == FieldRadioButton ? XmONE_OF_MANY : XmN_OF_MANY,
                    nullptr);
      if (rf.style & fs_pushlike)
        XtVaSetValues(f.widget, XmNindicatorOn, XmINDICATOR_NONE, XmNshadowThickness, 2,
                      XmNalignment, XmALIGNMENT_CENTER, nullptr);
      else if (f.kind == FieldCheckBox)
        // A ticked box shows a tick on white, as the grids' boxes do: Motif's
        // own look only fills the box with a grey close to the background's,
        // which reads as a disabled, unticked box.
        XtVaSetValues(f.widget, XmNindicatorOn, XmINDICATOR_CHECK_BOX, XmNselectColor,
                      WhitePixelOfScreen(XtScreen(f.widget)), nullptr);
      // The first state is set without notification and before the callback is added, so loading a
      // dialog sends no message.
      if (yyrcfieldcheckbox(d.id, f.id) == 1) XmToggleButtonSetState(f.widget, True, False);
      XtAddCallback(f.widget, XmNvalueChangedCallback, toggle_changed, data);
      break;
    }
    case FieldMenu: {
      Arg a[1];
      XtSetArg(a[0], XmNtearOffModel, XmTEAR_OFF_DISABLED);
      // The pull-down comes first because the option menu takes it as its submenu. Its items are
      // filled in at the end of this case.
      f.pulldown = XmCreatePulldownMenu(board, const_cast<char*>((name + "items").c_str()), a, 1);
      Arg o[6];
      int m = 0;
      XtSetArg(o[m], XmNsubMenuId, f.pulldown); ++m;
      XtSetArg(o[m], XmNx, px(rf.x)); ++m;
      XtSetArg(o[m], XmNy, px(rf.y) - 3); ++m;
      XtSetArg(o[m], XmNmarginHeight, 0); ++m;
      XtSetArg(o[m], XmNmarginWidth, 0); ++m;
      f.widget = XmCreateOptionMenu(board, const_cast<char*>(name.c_str()), o, m);
      XtManageChild(f.widget);
      Widget label = XmOptionLabelGadget(f.widget);
      // The option menu brings a label of its own to the left of the button. It is hidden, so that
      // the button starts at the field's place.
      if (label) XtUnmanageChild(label);
      Widget cascade = XmOptionButtonGadget(f.widget);
      if (cascade)
        XtVaSetValues(cascade, XmNwidth, std::max(px(rf.width), 20), XmNrecomputeSize, False,
                      XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
      std::vector<std::string> items;
      int count = 0, initial = 0;
      yyrcfieldmenucheck(d.id, f.id, count, initial);
      if (count > 0) yyrcfieldmenuload(d.id, f.id, items);
      // WDialogPutMenu works on the selected dialog, which need not be this one while it is being
      // built. realise_dialog puts the former selection back at the end.
      WDialogSelect(d.id);
      // Needs f.widget and f.pulldown, so it must stay after both are made. It is called even with
      // an empty list, which gives the menu its blank item 0.
      WDialogPutMenu(f.id, items, static_cast<int>(items.size()), initial > 0 ? initial : 0);
      break;
    }
    case FieldTab: {
      f.widget = XtCreateManagedWidget(name.c_str(), xmFormWidgetClass, board, geometry, n);
      Widget row = XtVaCreateManagedWidget(
          "tabs", xmRowColumnWidgetClass, f.widget, XmNorientation, XmHORIZONTAL, XmNspacing, 0,
          XmNmarginHeight, 0, XmNmarginWidth, 0, XmNtopAttachment, XmATTACH_FORM,
          XmNleftAttachment, XmATTACH_FORM, nullptr);
      // The area under the tab buttons becomes the parent of the page boards, which load_pages
      // makes after the fields are built.
      f.page_area = XtVaCreateManagedWidget(
          "pages", xmFormWidgetClass, f.widget, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
          row, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
          XmNrightAttachment, XmATTACH_FORM, XmNshadowThickness, 1, XmNshadowType,
          XmSHADOW_ETCHED_IN, nullptr);
      std::vector<rc_tab_page> pages;
      int count = 0, first = 0;
      yyrcfieldtabcheck(d.id, f.id, count, first);
      if (count > 0) yyrcfieldtabload(d.id, f.id, pages);
      for (const rc_tab_page& p : pages) {
        XmString s = make_string(p.label);
        Widget b = XtVaCreateManagedWidget(
            ("tab" + std::to_string(p.dialog)).c_str(), xmToggleButtonWidgetClass, row,
            XmNindicatorOn, XmINDICATOR_NONE, XmNshadowThickness, 2, XmNlabelString, s,
            XmNfillOnSelect, False, nullptr);
        XmStringFree(s);
        XtAddCallback(b, XmNvalueChangedCallback, tab_pressed, data);
        // pages, tab_buttons and tab_states run in parallel, one entry per tab. The lookups
        // elsewhere use one index for the three, so they have to grow together. State 1 is an
        // enabled tab, as in WDialogTabState.
        f.pages.push_back(p.dialog);
        f.tab_buttons.push_back(b);
        f.tab_states.push_back(1);
      }
      break;
    }
    case FieldGrid:
      build_grid(d, f, px(rf.x), px(rf.y), std::max(px(rf.width), 4), std::max(px(rf.height), 4),
                 board);
      break;
  }
  // A group's look belongs to its title, not to the frame. Grids and tab controls are left out
  // here.
  if (f.kind == FieldGroup) {
    if (Widget t = XtNameToWidget(f.widget, "title")) apply_look(d.id, f.id, t);
  } else if (f.kind != FieldGrid && f.kind != FieldTab) {
    apply_look(d.id, f.id, f.widget);
  }
  f.state = Enabled;
  if (rf.style & fs_disabled) {
    // A catalogue record can start out disabled; WDialogFieldState can enable it later.
    XtSetSensitive(f.widget, False);
    f.state = Disabled;
  }
}

// A page whose attributes are (2, 0, grid) gives that grid the height the
// tab control leaves below the page: the grid grows by it and the fields
// under the grid move down, so that no empty band stays at the bottom.
void fill_page_height(kit_field& tab, kit_dialog& page) {
  rc_dialog rd;
  // Attribute 0 must be 2 for the page to ask for this, and attribute 2 then names the grid's
  // field. Other pages keep their catalogue height.
  if (!yyrcdialogload(page.id, rd) || rd.attributes[0] != 2) return;
  kit_field* grid = find_field(&page, rd.attributes[2]);
  if (grid == nullptr || grid->kind != FieldGrid || grid->widget == nullptr) return;
  Dimension tab_h = 0;
  XtVaGetValues(tab.widget, XmNheight, &tab_h, nullptr);
  XtWidgetGeometry row{};
  if (Widget tabs = XtNameToWidget(tab.widget, "tabs")) XtQueryGeometry(tabs, nullptr, &row);
  // What is left of the tab control after the button row, 4 pixels and the page itself. With a
  // control of 400, a row of 28 and a page of 300, extra is 400 - 28 - 4 - 300 = 68: the grid
  // grows by 68 and the page becomes 368 high. The sum is done in signed numbers, since a page
  // taller than the room gives a negative result.
  const int extra = static_cast<int>(tab_h) - static_cast<int>(row.height) - 4 - page.height;
  if (extra <= 0) return;
  Position gy = 0;
  Dimension gh = 0;
  XtVaGetValues(grid->widget, XmNy, &gy, XmNheight, &gh, nullptr);
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(page.board, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i) {
    Position y = 0;
    XtVaGetValues(children[i], XmNy, &y, nullptr);
    // Widgets that start at or below the grid's old bottom edge move down; those beside or above
    // it stay. The edge is taken from the height read before the grid grows.
    if (y >= gy + static_cast<int>(gh)) XtVaSetValues(children[i], XmNy, y + extra, nullptr);
  }
  grow_grid(*grid, extra);
  page.height += extra;
  XtVaSetValues(page.board, XmNheight, page.height, nullptr);
}

// Height of a widget's caption in its font, descenders included.
int caption_height(Widget w) {
  XmRenderTable table = nullptr;
  XmString s = nullptr;
  XtVaGetValues(w, XmNrenderTable, &table, XmNlabelString, &s, nullptr);
  const int h = table && s ? XmStringHeight(table, s) : 0;
  XmStringFree(s);
  return h;
}

// Loads the pages of a dialog's tab controls into their page areas.
void load_pages(kit_dialog& d) {
  for (kit_field& f : d.fields) {
    if (f.kind != FieldTab) continue;
    for (int page : f.pages) {
      WDialogLoad(page);
      kit_dialog* p = find_dialog(page);
      if (p == nullptr) continue;
      // The owner has to be set before the page is realised: realise_dialog leaves the board of an
      // owned page unmanaged, and show_page then decides which one is visible. It is also the link
      // that help_requested climbs.
      p->owner = d.id;
      p->owner_field = f.id;
      realise_dialog(*p, f.page_area);
      XtVaSetValues(p->board, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                    XmATTACH_FORM, nullptr);
      fill_page_height(f, *p);
    }
    int first = 0, count = 0;
    yyrcfieldtabcheck(d.id, f.id, count, first);
    if (!f.pages.empty()) {
      // The catalogue counts its first page from 1. With pages 310 and 320 a value of 2 shows 320;
      // a value of 0 or 3 is out of range and shows 310.
      int shown = (first >= 1 && first <= static_cast<int>(f.pages.size())) ? f.pages[first - 1]
                                                                          : f.pages[0];
      f.putting = true;
      show_page(f, shown);
      f.putting = false;
    }
  }
}

// Removes a dialog with its pages, widgets and table entry. The pages go first, while the field
// list that names them still exists. Nothing happens for an id that is not loaded.
void destroy_dialog(int id) {
  kit_state& k = kit();
  kit_dialog* d = find_dialog(id);
  if (d == nullptr) return;
  for (kit_field& f : d->fields)
    if (f.kind == FieldTab)
      for (int page : f.pages) destroy_dialog(page);
  // Found again by id, as the calls above have been erasing entries from the same table.
  d = find_dialog(id);
  if (d == nullptr) return;
  for (kit_field& f : d->fields)
    if (f.kind == FieldGrid) close_grid_items(f);
  // Destroying the shell takes the board and its children with it. A page without a shell has its
  // board destroyed directly.
  if (d->shell)
    XtDestroyWidget(d->shell);
  else if (d->board)
    XtDestroyWidget(d->board);
  k.modal_stack.erase(std::remove(k.modal_stack.begin(), k.modal_stack.end(), id),
                      k.modal_stack.end());
  k.dialogs.erase(id);
  // Leaves no dialog selected rather than the id of one that is gone, so later field calls find
  // nothing and do nothing.
  if (k.current_dialog == id) k.current_dialog = 0;
}

}  // namespace

namespace detail {

// Builds the widgets of a loaded dialog: in a shell of its own when parent is null, else inside
// the parent given. A dialog that already has a board is left as it is, so a second call does
// nothing.
void realise_dialog(kit_dialog& d, Widget parent) {
  kit_state& k = kit();
  if (d.board != nullptr) return;
  // Building menus and loading tab pages both change the selection, so the caller's one is kept
  // here and restored on the last line.
  int selected = k.current_dialog;
  if (parent == nullptr) {
    std::string t = to_utf8(d.title);
    d.shell = XtVaCreatePopupShell(("dialog" + std::to_string(d.id)).c_str(),
                                   transientShellWidgetClass, k.top, XmNtitle, t.c_str(),
                                   XmNtransientFor, k.top, XmNallowShellResize, False,
                                   XmNwidth, d.width, XmNheight, d.height, nullptr);
    // This style gets a title and a border that can be moved, but no close function from the
    // window manager.
    if (d.style == ds_popup_noclose)
      XtVaSetValues(d.shell, XmNmwmFunctions, MWM_FUNC_MOVE, XmNmwmDecorations,
                    MWM_DECOR_BORDER | MWM_DECOR_TITLE, nullptr);
    on_close(d.shell, dialog_close_box, reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(d.id)));
    parent = d.shell;
  }
  // Created unmanaged, so the board is laid out once with its fields in place instead of after
  // each one. Margins of zero and no resizing keep the catalogue's coordinates and size.
  d.board = XtVaCreateWidget(("board" + std::to_string(d.id)).c_str(), xmBulletinBoardWidgetClass,
                             parent, XmNwidth, d.width, XmNheight, d.height, XmNmarginWidth, 0,
                             XmNmarginHeight, 0, XmNresizePolicy, XmRESIZE_NONE,
                             XmNnoResize, True, XmNdefaultButtonShadowThickness, 1, nullptr);
  XtAddCallback(d.board, XmNhelpCallback, help_requested,
                reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(d.id)));
  std::vector<rc_field> records;
  // Read from the catalogue a second time. The records are matched to d.fields by index, so they
  // must come in the same order and number as when load_dialog read them.
  yyrcfieldload(d.id, records);
  // Group boxes last: Xt realises children from the last one, so they lie
  // beneath the fields they frame.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < records.size(); ++i)
      if ((records[i].kind == FieldGroup) == (pass == 1))
        build_field(d, d.fields[i], records[i], d.board);
  // A board with a default button gives every push button room for the
  // default frame, which grows them past the catalogue's size (and the exit
  // buttons past the dialog's edge): the frame's room comes out of the
  // button's own margins instead, and the catalogue's size holds.
  // Toggles and option menus likewise grow to their own liking: they keep
  // the catalogue's height, with thinner margins.
  for (std::size_t i = 0; i < records.size(); ++i) {
    const rc_field& r = records[i];
    Widget w = d.fields[i].widget;
    if (w == nullptr) continue;
    if (r.kind == FieldPushButton)
      XtVaSetValues(w, XmNrecomputeSize, False, XmNmarginTop, 0, XmNmarginBottom, 0,
                    XmNmarginHeight, 0, XmNhighlightThickness, 1, XmNx, px(r.x), XmNy, px(r.y), XmNwidth,
                    std::max(px(r.width), 4), XmNheight, std::max(px(r.height), 4), nullptr);
    else if ((r.kind == FieldCheckBox || r.kind == FieldRadioButton) && !(r.style & fs_text_left))
      XtVaSetValues(w, XmNmarginHeight, 0, XmNhighlightThickness, 1, XmNy, px(r.y), XmNheight,
                    std::max(px(r.height), caption_height(w) + 6), nullptr);
    else if (r.kind == FieldMenu)
      if (Widget cascade = XmOptionButtonGadget(w))
        XtVaSetValues(cascade, XmNmarginHeight, 0, XmNhighlightThickness, 1, nullptr);
  }
  load_pages(d);
  // A page owned by a tab control stays unmanaged until show_page shows it. A pop-up's board, or
  // one placed by a caller without an owner, is managed now.
  if (d.shell || d.owner == 0) XtManageChild(d.board);
  k.current_dialog = selected;
}

// Only records the result. The shell is popped down in WDialogShow once its loop sees the closed
// flag.
void end_dialog(kit_dialog& d, int button) {
  kit_state& k = kit();
  d.exit_button = button;
  d.closed = true;
  k.last_modal_exit = button;
}

}  // namespace detail

void WDialogLoad(int dialog) { load_dialog(dialog, true); }

// Copies a dialog's records from the catalogue into the table and selects it. Loading one that is
// already there destroys it first, with whatever its fields held. With build_popup false no
// widgets are made yet; realise_dialog can make them later.
bool detail::load_dialog(int dialog, bool build_popup) {
  kit_state& k = kit();
  if (!k.started) return false;
  if (find_dialog(dialog) != nullptr) destroy_dialog(dialog);
  rc_dialog rd;
  std::vector<rc_field> records;
  if (!yyrcdialogload(dialog, rd) || !yyrcfieldload(dialog, records)) {
    // Reached when the catalogue lacks the dialog or its fields. The selection is not moved to the
    // failed id.
    k.system_error = 1;
    return false;
  }
  kit_dialog& d = k.dialogs[dialog];
  d.id = dialog;
  d.width = px(rd.width);
  d.height = px(rd.height);
  d.style = rd.style;
  d.title = rd.title;
  // The one place that sizes the list, before a widget or callback has taken the address of a
  // field.
  d.fields.resize(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    kit_field& f = d.fields[i];
    f.dialog = dialog;
    f.id = records[i].id;
    f.kind = records[i].kind;
    f.style = records[i].style;
    if (yyrcfieldformatcheck(dialog, f.id) > 0) yyrcfieldformatload(dialog, f.id, f.format);
    f.max_length = yyrcfieldlength(dialog, f.id);
    f.has_range = yyrcfieldrange(dialog, f.id, f.lowest, f.highest);
  }
  // Radio groups: runs of consecutive radio buttons.
  int first = 0;
  bool in_run = false;
  for (kit_field& f : d.fields) {
    if (f.kind != FieldRadioButton) {
      in_run = false;
      continue;
    }
    if (!in_run || (f.style & fs_group_start)) first = f.id;
    in_run = true;
    f.radio_first = first;
  }
  k.current_dialog = dialog;
  // Pop-ups are built now and shown later; child pages are built where they
  // are placed (a pane or a tab control), else in a pop-up of their own.
  if (build_popup && d.style != ds_child) realise_dialog(d, nullptr);
  return true;
}

// An id of 0 or below means the selected dialog. The final pump lets the toolkit handle the events
// that the removal causes.
void WDialogUnload(int dialog) {
  kit_state& k = kit();
  int id = dialog > 0 ? dialog : k.current_dialog;
  kit_dialog* d = find_dialog(id);
  if (d == nullptr) return;
  if (d->shell) XtPopdown(d->shell);
  destroy_dialog(id);
  pump();
}

void WDialogSelect(int dialog) {
  kit_state& k = kit();
  // The selection is changed even when the dialog is not loaded; field calls then find nothing and
  // are no-ops, and system_error tells the program.
  k.current_dialog = dialog;
  if (find_dialog(dialog) == nullptr) k.system_error = 1;
}

namespace {
bool dialog_closed(void* data) { return static_cast<kit_dialog*>(data)->closed; }
}  // namespace

// Shows the selected dialog. A modal one does not return until a button or the close box has ended
// it; the others return once pending events are handled. For a dialog without a shell, such as a
// tab page, only the shown flag is set.
void WDialogShow(int x, int y, int focus, int type) {
  kit_state& k = kit();
  kit_dialog* d = find_dialog(k.current_dialog);
  if (d == nullptr) return;
  // A child page that was loaded but not placed has no board yet and gets a pop-up of its own
  // here.
  if (d->board == nullptr) realise_dialog(*d, nullptr);
  if (d->shell == nullptr) {
    d->shown = true;
    return;
  }
  // A negative coordinate centres the dialog in that direction: a width of 400 on a screen of 1280
  // gives (1280 - 400) / 2 = 440.
  if (x < 0) x = (WInfoScreen(1) - d->width) / 2;
  if (y < 0) y = (WInfoScreen(2) - d->height) / 2;
  XtVaSetValues(d->shell, XmNx, x, XmNy, y, nullptr);
  // A type outside 1 to 3 is shown as modeless. The flags below are reset before the shell
  // appears, so the result of an earlier showing cannot end this one at once.
  d->show_type = (type >= 1 && type <= 3) ? type : Modeless;
  d->closed = false;
  d->exit_button = 0;
  d->shown = true;
  XtPopup(d->shell, d->show_type == Modeless ? XtGrabNone : XtGrabExclusive);
  if (kit_field* f = find_field(d, focus); f && f->widget) XmProcessTraversal(f->widget, XmTRAVERSE_CURRENT);
  pump();
  if (d->show_type != Modal) return;
  int id = d->id;
  k.modal_stack.push_back(id);
  run_until(dialog_closed, d);
  k.modal_stack.pop_back();
  if (kit_dialog* again = find_dialog(id)) {
    XtPopdown(again->shell);
    again->shown = false;
    again->show_type = 0;
  }
  k.current_dialog = id;
  pump();
}

void WDialogHide() {
  kit_dialog* d = find_dialog(kit().current_dialog);
  if (d && d->shell) {
    XtPopdown(d->shell);
    d->shown = false;
  }
}

// The title is stored even if the dialog has no shell yet, and realise_dialog uses the stored one
// when it makes it.
void WDialogTitle(const std::string& title) {
  kit_dialog* d = find_dialog(kit().current_dialog);
  if (d == nullptr) return;
  d->title = title;
  if (d->shell) {
    std::string t = to_utf8(title);
    XtVaSetValues(d->shell, XmNtitle, t.c_str(), nullptr);
  }
}

void WDialogFieldState(int field, int state) {
  kit_field* f = selected_field(field);
  // States outside 0 to 3 are ignored, and the field keeps the one it had.
  if (f == nullptr || f->widget == nullptr || state < 0 || state > 3) return;
  f->state = state;
  // A box with its text on the left: the text beside it follows the box.
  Widget text = nullptr;
  if (f->kind == FieldCheckBox || f->kind == FieldRadioButton)
    text = XtNameToWidget(XtParent(f->widget), ("f" + std::to_string(f->id) + "text").c_str());
  // Hiding unmanages the widget and leaves its sensitivity as it was. The way back goes through
  // the lines below, which manage it again and set the sensitivity anew.
  if (state == Hidden) {
    XtUnmanageChild(f->widget);
    if (text) XtUnmanageChild(text);
    return;
  }
  XtManageChild(f->widget);
  XtSetSensitive(f->widget, state == Disabled ? False : True);
  if (text) {
    XtManageChild(text);
    XtSetSensitive(text, state == Disabled ? False : True);
  }
  if (is_text(*f))
    XtVaSetValues(f->widget, XmNeditable,
                  (state == Enabled && !(f->style & fs_readonly)) ? True : False,
                  XmNcursorPositionVisible, state == Enabled ? True : False, nullptr);
}

void WDialogFieldOption(int field, int option, int value) {
  kit_field* f = selected_field(field);
  // Option 3 is the one handled: a non-zero value makes each change of the text post a message,
  // zero goes back to a report at the end of the edit.
  if (f == nullptr || option != 3) return;
  f->report_edits = (value != 0);
}

void WDialogClearField(int field) {
  kit_field* f = selected_field(field);
  if (f == nullptr || f->widget == nullptr) return;
  if (is_text(*f)) {
    set_text(*f, "");
  } else if (f->kind == FieldLabel || f->kind == FieldPushButton || f->kind == FieldCheckBox ||
             f->kind == FieldRadioButton) {
    set_caption(f->widget, "");
  } else if (f->kind == FieldMenu) {
    // Replaces the list by the blank item alone, so the menu loses its items and not just its
    // choice.
    WDialogPutMenu(field, {}, 0, 0);
  } else if (f->kind == FieldGroup) {
    set_group_caption(*f, "");
  } else if (f->kind == FieldGrid) {
    clear_grid(*f);
  }
}

void WDialogPutString(int field, const std::string& text) {
  kit_field* f = selected_field(field);
  if (f == nullptr || f->widget == nullptr) return;
  if (is_text(*f)) {
    std::string t = text;
    // Cut while the text still has one byte per character. After the conversion to UTF-8 the
    // length in bytes could differ and the cut could fall inside a character.
    if (f->max_length > 0 && static_cast<int>(t.size()) > f->max_length) t.resize(f->max_length);
    set_text(*f, t);
  } else if (f->kind == FieldGroup) {
    set_group_caption(*f, text);
  } else if (f->kind == FieldLabel || f->kind == FieldPushButton || f->kind == FieldCheckBox ||
             f->kind == FieldRadioButton) {
    set_caption(f->widget, text);
  }
}

// Leaves the caller's text as it was when the field is missing or is a tab control or a grid. A
// menu gives the text of the chosen item, and an empty string for the blank item 0.
void WDialogGetString(int field, std::string& text) {
  kit_field* f = selected_field(field);
  if (f == nullptr || f->widget == nullptr) return;
  if (is_text(*f))
    text = text_of(*f);
  else if (f->kind == FieldGroup) {
    if (Widget t = XtNameToWidget(f->widget, "title")) text = caption_of(t);
  } else if (f->kind == FieldMenu) {
    text = (f->item >= 1 && f->item <= static_cast<int>(f->texts.size())) ? f->texts[f->item - 1]
                                                                           : std::string();
  } else if (f->kind != FieldTab && f->kind != FieldGrid)
    text = caption_of(f->widget);
}

namespace detail {
std::string format_real(const std::string& own_format, double value, const std::string& format,
                        bool dp) {
  // The caller's format comes first, then the field's own from the catalogue, then a general one.
  // Brackets are added when missing, so F8.2 is used as (F8.2).
  std::string fmt = tarn::trim(format);
  if (fmt.empty()) fmt = tarn::trim(own_format);
  if (fmt.empty()) fmt = "(G14.6)";
  if (fmt.front() != '(') fmt = "(" + fmt + ")";
  // In single precision the value is narrowed before it is formatted, so that the digits shown are
  // those a float holds.
  std::string text = dp ? tarn::fformat(fmt, {value}) : tarn::fformat(fmt, {static_cast<float>(value)});
  // A finite number too wide for the format is shown in exponent form of
  // the same width (at least 8; at most the 7 digits a single-precision
  // value holds), never as the format's asterisks.
  if (std::isfinite(value) && !text.empty() &&
      text.find_first_not_of('*') == std::string::npos) {
    // The exponent form needs 7 places besides its decimals: sign, first digit, point and four for
    // the exponent. 12345.678 in F6.2 gives six asterisks, so the width is 8 with min(8 - 7, 6) =
    // 1 decimal, and ES8.1 shows 1.2E+04. A width of 12 gives 5 decimals, and wider ones stop at
    // 6.
    const int width = std::max(8, static_cast<int>(text.size()));
    const std::string es =
        "(ES" + std::to_string(width) + "." + std::to_string(std::min(width - 7, 6)) + ")";
    text = dp ? tarn::fformat(es, {value}) : tarn::fformat(es, {static_cast<float>(value)});
  }
  return text;
}

// Reads a real the way a list-directed read would: the whole trimmed text
// must be a number (D or d exponents allowed).
bool read_real(const std::string& text, double& value) {
  std::string t = tarn::trim(text);
  std::size_t start = t.find_first_not_of(' ');
  // No character other than blanks: there is no number to read, and value is not touched. In the
  // other failures below it may have been written, so callers must look at the result first.
  if (start == std::string::npos) return false;
  t = t.substr(start);
  for (char& c : t)
    if (c == 'd' || c == 'D') c = 'e';
  char* end = nullptr;
  value = std::strtod(t.c_str(), &end);
  // The number has to reach the end of the text. 1.5D3 becomes 1.5e3 and reads as 1500, while
  // 12abc stops at the a and is refused.
  return end != t.c_str() && *end == '\0';
}

// Returns the message for the user, or an empty string when the text is accepted. A blank text is
// accepted. 1E39 is refused for a single-precision field, being above about 3.4E+38, but accepted
// for a double; 1E400 overflows to infinity and is refused for both.
std::string refused_real(const std::string& text, bool dp, const std::string& where) {
  if (tarn::is_blank(text)) return {};
  double v = 0.0;
  const double largest = dp ? std::numeric_limits<double>::max() : std::numeric_limits<float>::max();
  if (read_real(text, v) && std::isfinite(v) && std::fabs(v) <= largest) return {};
  return "\"" + tarn::trim(text) + "\" is no number for this " + where +
         ": please, give a finite number of at most " + (dp ? "1.8E+308" : "3.4E+38") +
         " in size. The " + where + " keeps its value";
}

// As refused_real, but against given limits, which are themselves allowed. An integer must also
// pass read_integer, so 2.5 is refused even when it lies between the limits. Blank text is
// accepted.
std::string refused_in_range(const std::string& text, bool integer, double lowest, double highest,
                             const std::string& where) {
  if (tarn::is_blank(text)) return {};
  double v = 0.0;
  int n = 0;
  const bool number = integer ? read_integer(text, n) : read_real(text, v);
  if (integer) v = n;
  if (number && std::isfinite(v) && v >= lowest && v <= highest) return {};
  auto shown = [](double x) {
    char t[32];
    std::snprintf(t, sizeof t, "%g", x);
    return std::string(t);
  };
  return "\"" + tarn::trim(text) + "\" is no value for this " + where + ": please, give " +
         (integer ? "a whole number" : "a number") + " from " + shown(lowest) + " to " +
         shown(highest) + ". The " + where + " keeps its value";
}

namespace {
// Refusals waiting for their box, oldest first.
std::deque<std::string>& waiting_refusals() {
  static std::deque<std::string> waiting;
  return waiting;
}

void refusal_box(XtPointer, XtIntervalId*) {
  // Each message queued has one timer of its own, and each timer takes one message.
  if (waiting_refusals().empty()) return;
  const std::string text = waiting_refusals().front();
  // Taken off the queue before the box opens. Should another timer run while the box is up, it
  // then finds the next message and not this one again.
  waiting_refusals().pop_front();
  WMessageBox(0, 3, 1, text, "Error Message");
}
}  // namespace

// Queues a box for when the event loop is next reached, so that it does not open inside a focus or
// key callback that is still running. Before the kit has started the message is dropped.
void show_refusal_later(const std::string& message) {
  kit_state& k = kit();
  if (!k.started) return;
  waiting_refusals().push_back(message);
  XtAppAddTimeOut(k.app, 0, refusal_box, nullptr);
}

// Leaves value untouched when it returns false. The size is tested in double precision before the
// conversion, because a finite number beyond the float range cannot be converted.
bool read_single(const std::string& text, float& value) {
  double v = 0.0;
  if (!read_real(text, v) || (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()))
    return false;
  value = static_cast<float>(v);
  return true;
}

// An integer beyond 32 bits is no value (it would wrap to another number).
bool read_integer(const std::string& text, int& value) {
  std::string t = tarn::trim(text);
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would make a
  // good number look too large.
  errno = 0;
  long n = std::strtol(t.c_str(), &end, 10);
  // The whole text must be digits with an optional sign: 12.0 stops at the point and is refused.
  // 2147483648 is refused too, being one above the largest int. The caller's value is unchanged on
  // failure.
  if (t.empty() || end == nullptr || *end != '\0' || errno == ERANGE ||
      n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    return false;
  value = static_cast<int>(n);
  return true;
}
}  // namespace detail

// The text put also becomes the accepted one, so a user's refused edit goes back to the number as
// it was formatted here.
void WDialogPutReal(int field, float value, const std::string& format) {
  kit_field* f = selected_field(field);
  if (f == nullptr || !is_text(*f)) return;
  set_text(*f, format_real(f->format, value, format, false));
}

void WDialogPutDouble(int field, double value, const std::string& format) {
  kit_field* f = selected_field(field);
  if (f == nullptr || !is_text(*f)) return;
  set_text(*f, format_real(f->format, value, format, true));
}

void WDialogGetReal(int field, float& value) {
  double v = 0.0;
  WDialogGetDouble(field, v);
  if (selected_field(field) == nullptr) return;
  // Tested before the cast below, since the result of converting a double beyond the float range
  // is undefined.
  if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) {
    // Beyond single precision: read as no number.
    value = -999.0f;
    kit().conversion_error = 1;
    return;
  }
  value = static_cast<float>(v);
}

void WDialogGetDouble(int field, double& value) {
  kit_field* f = selected_field(field);
  if (f == nullptr || !is_text(*f)) return;
  // Typed and not yet taken (the dialog closed by a button): taken now.
  take_real_edit(*f, true);
  double v = 0.0;
  if (read_real(text_of(*f), v)) {
    value = v;
    // A number outside the field's range is read, and reported as an error.
    if (f->has_range && (v < f->lowest || v > f->highest)) kit().conversion_error = 1;
  } else {
    // A blank or unreadable entry gives -999 together with the error flag. The flag is what tells
    // it apart from a typed -999, and the gets here set it without clearing it.
    value = -999.0;
    kit().conversion_error = 1;
  }
}

void WDialogRangeProgressBar(int field, int lowest, int highest) {
  kit_field* f = selected_field(field);
  if (f == nullptr || f->kind != FieldProgress || f->widget == nullptr || lowest >= highest) return;
  f->progress_low = lowest;
  f->progress_high = highest;
  // Moving the limits pulls the value inside them: 80 in a range of 0 to 100 becomes 50 when the
  // range is set to 0 to 50. Value and limits go to the scale in one call, so that it gets a
  // matching set.
  f->progress = std::clamp(f->progress, lowest, highest);
  XtVaSetValues(f->widget, XmNvalue, f->progress, XmNminimum, lowest, XmNmaximum, highest, nullptr);
}

void WDialogPutProgressBar(int field, int value) {
  kit_field* f = selected_field(field);
  if (f == nullptr || f->kind != FieldProgress || f->widget == nullptr) return;
  f->progress = std::clamp(value, f->progress_low, f->progress_high);
  XtVaSetValues(f->widget, XmNvalue, f->progress, nullptr);
}

// Also writes to a plain label, which the puts for reals do not.
void WDialogPutInteger(int field, int value) {
  kit_field* f = selected_field(field);
  if (f == nullptr || f->widget == nullptr) return;
  if (is_text(*f))
    set_text(*f, std::to_string(value));
  else if (f->kind == FieldLabel)
    set_caption(f->widget, std::to_string(value));
}

void WDialogGetInteger(int field, int& value) {
  kit_field* f = selected_field(field);
  if (f == nullptr || !is_text(*f)) return;
  // The same rules as for a double: a number outside the field's range is handed over with the
  // error flag set, and an unreadable text gives -999 with the flag.
  if (read_integer(text_of(*f), value)) {
    if (f->has_range && (value < f->lowest || value > f->highest)) kit().conversion_error = 1;
  } else {
    value = -999;
    kit().conversion_error = 1;
  }
}

void WDialogPutCheckBox(int field, int state) {
  kit_field* f = selected_field(field);
  if (f == nullptr || f->kind != FieldCheckBox) return;
  f->putting = true;
  // Any state but 0 ticks the box. Notification is off, so toggle_changed is not called.
  XmToggleButtonSetState(f->widget, state != 0 ? True : False, False);
  f->putting = false;
}

void WDialogGetCheckBox(int field, int& state) {
  kit_field* f = selected_field(field);
  if (f == nullptr || f->kind != FieldCheckBox) return;
  state = XmToggleButtonGetState(f->widget) ? 1 : 0;
}

// Switches the given button on and the rest of its run off, so a group cannot end up with two
// selected through this call. Buttons of other runs are not touched.
void WDialogPutRadioButton(int field) {
  kit_dialog* d = find_dialog(kit().current_dialog);
  kit_field* f = find_field(d, field);
  if (f == nullptr || f->kind != FieldRadioButton) return;
  for (kit_field& o : d->fields)
    if (o.kind == FieldRadioButton && o.radio_first == f->radio_first)
      XmToggleButtonSetState(o.widget, &o == f ? True : False, False);
}

// Gives the place of the selected button in its run, counted from 1, or 0 if none is selected.
// With buttons 21, 22 and 23 and 22 switched on the answer is 2. Any button of the run may be
// named, not just the first.
void WDialogGetRadioButton(int first_field, int& position) {
  kit_dialog* d = find_dialog(kit().current_dialog);
  kit_field* f = find_field(d, first_field);
  if (f == nullptr || f->kind != FieldRadioButton) return;
  int n = 0;
  position = 0;
  for (kit_field& o : d->fields)
    if (o.kind == FieldRadioButton && o.radio_first == f->radio_first) {
      ++n;
      if (XmToggleButtonGetState(o.widget)) position = n;
    }
}

void WDialogPutMenu(int field, const std::vector<std::string>& items, int count, int item) {
  kit_field* f = selected_field(field);
  if (f == nullptr || f->kind != FieldMenu) return;
  // Destroying the old buttons also frees their callback data through menu_item_gone.
  for (Widget w : f->items) XtDestroyWidget(w);
  f->items.clear();
  f->texts.clear();
  // A count above the number of texts given is cut to it, and a negative one gives an empty list.
  int n = std::clamp(count, 0, static_cast<int>(items.size()));
  // Item 0 is a blank entry that the pull-down does not list: "none chosen".
  for (int i = 0; i <= n; ++i) {
    std::string text = i == 0 ? std::string(" ") : to_utf8(items[i - 1]);
    if (i > 0) f->texts.push_back(items[i - 1]);
    XmString s = XmStringCreateLocalized(const_cast<char*>(text.empty() ? " " : text.c_str()));
    auto* data = new menu_item_data{f, i};
    Widget b = XtVaCreateWidget(("item" + std::to_string(i)).c_str(), xmPushButtonWidgetClass,
                                f->pulldown, XmNlabelString, s, nullptr);
    XmStringFree(s);
    if (i > 0) XtManageChild(b);
    XtAddCallback(b, XmNactivateCallback, menu_chosen, data);
    XtAddCallback(b, XmNdestroyCallback, menu_item_gone, data);
    f->items.push_back(b);
  }
  f->item = 0;
  WDialogPutOption(field, item);
  // WDialogPutOption ignores an item that is not in the list, and this catches that case: item 5
  // in a list of three leaves f->item at 0, and the menu goes to the blank entry.
  if (f->item != item) {
    f->item = 0;
    XtVaSetValues(f->widget, XmNmenuHistory, f->items[0], nullptr);
  }
}

void WDialogPutOption(int field, int item) {
  kit_field* f = selected_field(field);
  if (f == nullptr || f->kind != FieldMenu) return;
  // The size of items includes the blank one, so the last valid item equals the number of texts.
  // An item outside the list leaves the choice as it was.
  if (item < 0 || item >= static_cast<int>(f->items.size())) return;
  f->item = item;
  XtVaSetValues(f->widget, XmNmenuHistory, f->items[item], nullptr);
  if (Widget cascade = XmOptionButtonGadget(f->widget)) {
    // Item 0 has no entry in texts, so its label is made here and texts is not indexed.
    XmString s = item == 0 ? XmStringCreateLocalized(const_cast<char*>(" "))
                           : make_string(f->texts[item - 1]);
    XtVaSetValues(cascade, XmNlabelString, s, nullptr);
    XmStringFree(s);
  }
}

void WDialogGetMenu(int field, int& item) {
  kit_field* f = selected_field(field);
  if (f == nullptr || f->kind != FieldMenu) return;
  item = f->item;
}

void WDialogGetMenu(int field, int& item, std::string& text) {
  kit_field* f = selected_field(field);
  if (f == nullptr || f->kind != FieldMenu) return;
  item = f->item;
  text = (item >= 1 && item <= static_cast<int>(f->texts.size())) ? f->texts[item - 1]
                                                                   : std::string();
}

// The answer is the dialog id of the page shown, not its position among the tabs. WDialogSetTab
// and WDialogTabState take the same kind of id.
void WDialogGetTab(int field, int& tab) {
  kit_field* f = selected_field(field);
  if (f == nullptr || f->kind != FieldTab) return;
  tab = f->current;
}

void WDialogSetTab(int field, int tab) {
  kit_field* f = selected_field(field);
  if (f == nullptr || f->kind != FieldTab) return;
  // An id that is not one of the pages would make show_page hide them all, so it is turned away
  // first.
  if (std::find(f->pages.begin(), f->pages.end(), tab) == f->pages.end()) return;
  f->putting = true;
  show_page(*f, tab);
  f->putting = false;
}

// State 1 enables a tab button and 0 greys it; other values are ignored. The page shown does not
// change, even if its own tab is disabled.
void WDialogTabState(int field, int tab, int state) {
  kit_field* f = selected_field(field);
  if (f == nullptr || f->kind != FieldTab || (state != 0 && state != 1)) return;
  for (std::size_t i = 0; i < f->pages.size(); ++i)
    if (f->pages[i] == tab) {
      f->tab_states[i] = state;
      XtSetSensitive(f->tab_buttons[i], state == 1 ? True : False);
    }
}

// Measures a text in a catalogue font and gives its width in dialog units. The result is 0 before
// the kit has started, because a render table can be made only with the top-level widget in place.
double kit_text_units(const std::string& text, int font) {
  if (!kit().started) return 0.0;
  XmString s = make_string(text);
  const Dimension w = XmStringWidth(font_table(font), s);
  XmStringFree(s);
  return w / dialog_unit;
}

}  // namespace winkit
