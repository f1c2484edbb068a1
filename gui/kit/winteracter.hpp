#pragma once
// The project's GUI kit: the window, dialog, message and common-dialog
// routines that the graphical program calls by their kit names, on
// Motif/Xt with Xft.  No X or Motif header is seen by callers.  Texts cross
// this boundary as ISO 8859-1.
#include <span>
#include <string>
#include <vector>

namespace winkit {

// The kit's message record: the window or dialog concerned, two values whose
// meaning depends on the kind, the pointer position in pixels and in
// graphics units.
struct win_message {
  int win = 0;
  int value1 = 0;
  int value2 = 0;
  int x = 0;
  int y = 0;
  float gx = 0.0f;
  float gy = 0.0f;
};

// Message kinds.
inline constexpr int KeyDown = 1;
inline constexpr int MenuSelect = 2;
inline constexpr int PushButton = 3;
inline constexpr int MouseButDown = 4;
inline constexpr int MouseButUp = 5;
inline constexpr int MouseMove = 6;
inline constexpr int PaneExpose = 7;
inline constexpr int Resize = 8;
inline constexpr int CloseRequest = 9;
inline constexpr int FieldChanged = 10;
inline constexpr int TabChanged = 11;

// F1 in a field of a dialog that is not modal (a tab page included) is the
// dialog's help request: a push-button message of button 9 from its
// outermost dialog.  F1 on a drawing pane is a key-down message.
// Key code of F1 in key-down messages.
inline constexpr int KeyF1 = 301;

// Dialog field kinds (the catalogue's type codes).
inline constexpr int FieldLabel = 1, FieldPicture = 2, FieldGroup = 3, FieldString = 4,
                     FieldInteger = 5, FieldReal = 6, FieldDouble = 7, FieldPushButton = 8,
                     FieldCheckBox = 9, FieldRadioButton = 10, FieldMenu = 11,
                     FieldListBox = 12, FieldTab = 13, FieldProgress = 14, FieldGrid = 15;

// Field states.
inline constexpr int Disabled = 0, Enabled = 1, ReadOnly = 2, Hidden = 3;

// Dialog show types.
inline constexpr int Modal = 1, Modeless = 2, SemiModeless = 3;

// ---- start and information
// Starts the kit (the initialisation-file name is not used).  Without a
// display: "cannot open display", the display tried and what DISPLAY is for
// on standard error, and exit status 1.
void WInitialise(const std::string& ini_file = " ");
// Item 1: operating-system code (6 Windows, 5 Linux); item 6: the path
// separator's character code.
int WInfoSystem(int item);
// Item 1: screen width, 2: screen height, in pixels.
int WInfoScreen(int item);
// Item 1: the last conversion error of a numeric read (0 none), item 3: the
// system error of the last kit request (0 none); reading clears it.
int WInfoError(int item);
// Item 1: the button that closed the last modal dialog; items 4 and 117: the
// exit button of the last common dialog or message box (1 OK or Yes, 2
// Cancel or No); item 2: the selected dialog.
int WInfoDialog(int item);
// Item 1, 2: width, height of the selected window; 5, 6: its x, y position.
int WInfoWindow(int item);
// Handles the window-system requests that are waiting.
void WFlushBuffer();

// ---- windows
// Opens the root window (handle 0): style flags, position and size in
// pixels, a menu identifier (0 none), up to four toolbar identifiers (0
// none) and the title.
void WindowOpen(int flags, int x, int y, int width, int height, int menu,
                const std::vector<int>& toolbars, const std::string& title);
void WindowOpen2(int flags, int x, int y, int width, int height, int menu,
                 const std::vector<int>& toolbars, const std::string& title);
// Splits the root window into panes side by side: pane styles, per-pane
// toolbar lists (four identifiers each), per-pane dialogs (0 a drawing
// pane), per-pane titles; the pane handles are returned.
void WindowSplit(int panes, const std::vector<int>& styles,
                 const std::vector<std::vector<int>>& toolbars, const std::vector<int>& dialogs,
                 const std::vector<std::string>& titles, std::vector<int>& handles);
// Makes a window the current one (0 the root window).
void WindowSelect(int handle);
void WindowClose();
// Opens a child window, which becomes the current one; its handle is returned.  Negative x or y centre it,
// a non-positive size takes a default.
void WindowOpenChild(int& handle, int flags, int x, int y, int width, int height,
                     const std::string& title);
void WindowCloseChild(int handle);
// Status bar of the root window: its parts' widths in pixels (-1 spans the
// rest); the text of one part.
void WindowStatusBarParts(int parts, const std::vector<int>& widths);
void WindowOutStatusBar(int part, const std::string& text);
// Toolbar command states: property 1 enabled, 2 ticked; value 1 or 0.
void WMenuSetState(int command, int property, int value);
int WMenuGetState(int command, int property);
// Pointer over the current window: 0 arrow, 1 busy, 3 (or 2) cross hair.
void WCursorShape(int shape);

// ---- messages
// Waits for the next message.  With KORVAN_GUI_SCRIPT set, scripted steps
// run while no message is waiting.
void WMessage(int& kind, win_message& message);
// The next message if one is waiting, else kind 0 (a scripted step may run).
void WMessagePeek(int& kind, win_message& message);
// Throws away the user's input that waited while the program could not
// answer (a program it ran to its end): the keys, clicks and pointer moves
// still with the window system, and the key, command, push-button and mouse
// messages not yet taken.  Redraws and the rest stay.
void WMessageDiscardInput();
// For a long computation that shows a dialog with a stop button: answers
// the window system (the dialog drawn, its button pressed), plays a
// scripted step only when it acts on that dialog, and takes a push of the
// button from the messages: true when it was pushed.  Every other message
// waits for the loop.
bool WMessagePeekButton(int dialog, int button);
// Turns the optional kinds on (1) or off (0): 6 mouse move, 10 field
// changed, 11 tab changed, 4 and 5 mouse buttons.
void WMessageEnable(int kind, int on);

// ---- dialogs (field calls act on the dialog last selected)
void WDialogLoad(int dialog);
// Unloads the dialog (the selected one when absent or 0).
void WDialogUnload(int dialog = 0);
void WDialogSelect(int dialog);
// Shows the selected dialog at (x, y), -1 for centred, with the focus on a
// field (0 none), modal (1, returns when closed), modeless (2) or
// semi-modeless (3, returns at once but keeps the input to itself).
void WDialogShow(int x, int y, int focus, int type);
void WDialogHide();
void WDialogTitle(const std::string& title);
void WDialogFieldState(int field, int state);
// Option 3 with value 1: every edit of a text field is reported.
void WDialogFieldOption(int field, int option, int value);
void WDialogClearField(int field);
void WDialogPutString(int field, const std::string& text);
// Progress bars: the range (lowest below highest), and the value shown,
// held inside the range.
void WDialogRangeProgressBar(int field, int lowest, int highest);
void WDialogPutProgressBar(int field, int value);
void WDialogGetString(int field, std::string& text);
// A real shown with an edit format such as "(f10.4)" (the field's own format
// from the catalogue when empty).
void WDialogPutReal(int field, float value, const std::string& format = "");
void WDialogPutDouble(int field, double value, const std::string& format = "");
// An empty or unreadable real gives -999.0 and the conversion error.
void WDialogGetReal(int field, float& value);
void WDialogGetDouble(int field, double& value);
void WDialogPutInteger(int field, int value);
void WDialogGetInteger(int field, int& value);
void WDialogPutCheckBox(int field, int state);
void WDialogGetCheckBox(int field, int& state);
// Selects the radio button; the position of the selected button of the group
// that starts with the first field.
void WDialogPutRadioButton(int field);
void WDialogGetRadioButton(int first_field, int& position);
// Items of an option menu (count of them used) and the item shown (0 none).
void WDialogPutMenu(int field, const std::vector<std::string>& items, int count, int item);
void WDialogPutOption(int field, int item);
void WDialogGetMenu(int field, int& item);
void WDialogGetMenu(int field, int& item, std::string& text);
void WDialogGetTab(int field, int& tab);
void WDialogSetTab(int field, int tab);
// State of one tab: 0 disabled, 1 enabled.
void WDialogTabState(int field, int tab, int state);

// ---- common dialogs
// A modal box: button set 0 OK, 1 OK Cancel, 3 Yes No, 4 Yes No Cancel;
// icon 1 stop, 2 question, 3 exclamation, 4 information; the default button.
// Labels, when given, name the buttons of the set in their order (a Yes No
// Cancel box as "Save all", "Discard", "Cancel"); the answer stays the
// button's place.
void WMessageBox(int buttons, int icon, int default_button, const std::string& text,
                 const std::string& title, const std::vector<std::string>& labels = {});
// File chooser: a filter text ("Label|*.dat|..."), flags (bit 1 save), the
// initial and returned name (a full path; unchanged when cancelled), title.
void WSelectFile(const std::string& filter, int flags, std::string& name,
                 const std::string& title);
// Colour chooser on a kit colour (red + 256 green + 65536 blue).
void WSelectColour(int& colour);
// Makes the current child window a text editor: a file to load (blank none),
// flags, a font index and size.
void WEditFile(const std::string& file, int flags, int font = 4, int size = 10);
// Item 2: the text length of the editor of the window.
int WInfoEditor(int handle, int item);
// Inserts text at a 1-based position of the current window's editor.
void WEditPutTextPart(const std::string& text, int position);
// Shows a help page (topic unused off Windows): the viewer runs from an
// argument vector; a missing page gets an error box.
void WHelpFile(const std::string& file, int topic = 0);
void WHelpViewer(const std::string& program);

// ---- the catalogue's look
// Width of a text in the dialog font (font 0) or a catalogue font (1-3), in
// dialog units; 0 before the kit is started.
double kit_text_units(const std::string& text, int font = 0);
// ---- grids (a grid field of the selected dialog; columns and rows from 1)
// The columns anew, each taking a column definition of the grid's column
// dialog (by position; columns past the list take its last entry); every
// cell is emptied and enabled.
void WGridColumns(int field, int columns, const std::vector<int>& definitions);
// Any count of rows; the rows kept keep their cells.
void WGridRows(int field, int rows);
// Items 3 and 15: the number of rows.
int WInfoGrid(int field, int item);
void WGridLabelRow(int field, int row, const std::string& label);
// The labels of rows 1 to labels.size() in one call (the other rows keep
// theirs): time linear in the rows, where a label per call costs the
// matrix a scan of every label.
void WGridLabelRows(int field, const std::vector<std::string>& labels);
void WGridLabelColumn(int field, int column, const std::string& label);
// A column's state: 0 disabled, 1 enabled, 2 read-only.
void WGridState(int field, int column, int state);
// A cell's state: 1 enabled, 2 read-only, 3 hidden (shows nothing, not even
// a check box, and takes no input).
void WGridStateCell(int field, int column, int row, int state);
void WGridClearCell(int field, int column, int row);
// Text and background colour of a cell (kit colours, -1 the default).
void WGridColourCell(int field, int column, int row, int foreground, int background);
// Splits a cell position of a field-changed message (x: the cell left, y:
// the cell entered) into column and row (0, 0: no cell).
void WGridPos(int position, int& column, int& row);
// The boxes of rows 1 to rows of a check-box column.
void WGridGetCheckBox(int field, int column, std::vector<int>& states, int rows);
// A whole column in one call, rows 1 to the number of values (the other
// rows keep theirs): boxes, integers, and reals as WGridPutCellReal puts
// one.
void WGridPutCheckBox(int field, int column, const std::vector<int>& states);
void WGridPutInteger(int field, int column, const std::vector<int>& values);
void WGridPutReal(int field, int column, const std::vector<float>& values,
                  const std::string& format = "");
void WGridPutCellCheckBox(int field, int column, int row, int state);
void WGridGetCellCheckBox(int field, int column, int row, int& state);
// Numeric reads of an empty or unreadable cell give -999 and the conversion
// error (WInfoError(1)).
void WGridPutCellInteger(int field, int column, int row, int value);
void WGridGetCellInteger(int field, int column, int row, int& value);
// Shown in the edit format (the column's own when empty), never cut: the
// column widens to the format's width; read back as the value put until the
// user edits the cell.
void WGridPutCellReal(int field, int column, int row, float value, const std::string& format = "");
void WGridGetCellReal(int field, int column, int row, float& value);
void WGridPutCellString(int field, int column, int row, const std::string& text);
void WGridGetCellString(int field, int column, int row, std::string& text);
// The item shown by a menu cell (0 none; an item out of range is ignored).
void WGridPutCellOption(int field, int column, int row, int item);
void WGridGetCellMenu(int field, int column, int row, int& item);
void WGridGetCellMenu(int field, int column, int row, int& item, std::string& text);
// ---- graphics (kit_graphics.cpp): drawing goes to the current window's
// drawing pane, or into the hard copy under way.  Graphics units run from 0
// to 1 over the graphics area, y upwards; text heights and widths are
// fractions of the graphics area; colours are red + 256 green + 65536 blue
// (-1 the default, black); texts are ISO 8859-1.
void IGrColourModel(int bits);
// The graphics area as fractions of the window (x1, y1 lower left).
void IGrArea(float x1, float y1, float x2, float y2);
// Clears the graphics area, and the whole window, to white.
void IGrAreaClear();
void WindowClear();
void IGrColourN(int rgb);
// A colour by its English name: black, white, red, green, blue, yellow,
// magenta, cyan.
void IGrColour(const std::string& name);
// Font 101 mono, 102 sans, 103 serif (DejaVu); style 0 normal, 1 bold, 2
// italic, 3 bold italic; a non-positive family or size and a negative style
// keep the current one.  Width and height are the character cell as
// fractions of the graphics area: the font is the largest that fits it.
void WGrTextFont(int family, int style, float width, float height);
// Option 3: the character-size ratio mode (kept; sizes follow the height).
void WGrTextOptions(int option, int value);
// A text centred on a point in graphics units.
void WGrTextString(float x, float y, const std::string& text);
// Mode 3: a rubber-band rectangle from (x, y) follows the pointer until the
// button is released; (x, y) becomes the release point and status 5.  Other
// modes return status 0.
void WGrInput(int mode, float& x, float& y, int& status);

// ---- presentation graphics (kit_charts.cpp): charts in a plot area
// Plot area as fractions of the graphics area.
void IPgArea(float x1, float y1, float x2, float y2);
// "P" clips data to the plot area, "G" to the graphics area, else none.
void IPgClipRectangle(const std::string& what);
// Plot type 1 histogram, 6 lines through XY pairs, 7 scatter markers; the
// number of data sets and of values.
void IPgNewPlot(int type, int sets, int values, int style = 0, int option = 1);
// Plot units of the plot area's lower-left and upper-right corners.  Equal,
// inverted or non-finite limits leave that axis without data or ticks.
void IPgUnits(float x1, float y1, float x2, float y2);
// Graphics units to plot units: the inverse of the mapping IPgUnits sets
// (the lower limit for an axis of equal limits).
void IPgUnitsFromGrUnits(float gx, float gy, float& x, float& y);
// Style of a data set.  Lines: kind = line style (0 solid, 1 dotted, 2
// dashed, 3 dot-dash), colour1, pitch = width.  Scatter: kind = marker (14
// circle, 4 triangle, 3 square, 2 cross), colour2.  Histogram: colour1
// fills, colour2 outlines.
void IPgStyle(int set, int kind, int b, int c, int colour1, int colour2, int pitch = 1);
void IPgStyleOutline(int on);
// Values equal to the marker are not drawn; without a value: off.
void IPgMissingData(float value);
void IPgMissingData();
// Decimals of the scale numbers, -1 chosen from the tick step.
void IPgDecimalPlaces(int decimals);
void IPgXYPairs(std::span<const float> x, std::span<const float> y, int n);
// Markers in the current font height.
void IPgScatterPlot(std::span<const float> x, std::span<const float> y, int n);
// Segments from (x1, y1) to (x2, y2) in the current colour.
void IPgErrorBarsXY(std::span<const float> x1, std::span<const float> y1,
                    std::span<const float> x2, std::span<const float> y2, int n);
// Bar i (from 1) stands on x = i, from 0 to its value.
void IPgHistogram(std::span<const float> values);
// A legend key of a set at (x, y), fractions of the plot area: the set's
// line or marker from x, its text after it, both centred on y.
void IPgKeySingle(int set, float x, float y, const std::string& label);
// Width and height, in fractions of the plot area, of the key that
// IPgKeySingle would draw with the label in the current font on the
// current target (the hard copy under way, else the drawing pane); 0 x 0
// when there is none.
void IPgKeyExtent(const std::string& label, float& width, float& height);
void IPgBorder();
// Axis of the X ticks at a Y value (and of the Y ticks at an X value).
void IPgXTickPos(int side, float y);
void IPgYTickPos(int side, float x);
void IPgXTickLength(float factor);
void IPgYTickLength(float factor);
// Distances of the scale numbers and axis titles from the axis, in text
// heights; of the title above the plot area.
void IPgXScalePos(float pos);
void IPgYScalePos(float pos);
void IPgXLabelPos(float pos);
void IPgYLabelPos(float pos);
void IPgTitlePos(float pos);
// Ticks ("I" inwards, else outwards) and numbers ("N").
void IPgXScale(const std::string& options);
void IPgYScaleLeft(const std::string& options);
// Axis titles and chart title; justification "L", "C", "R" (the Y title:
// "T", "C", "B" then "9" reading upwards, "R" downwards, else upright).
void IPgXLabel(const std::string& text, const std::string& justification);
void IPgYLabelLeft(const std::string& text, const std::string& justification);
void IPgTitle(const std::string& text, const std::string& justification);

// ---- hard copy (kit_hardcopy.cpp)
// Destination (1 file) and driver: 2 PostScript, 3 SVG, 6 bitmap, 10
// printer, 11 enhanced metafile.
void IGrHardCopySelect(int destination, int driver);
// Option 26 bitmap kind (1 BMP, 3 PNG, 4 JPEG), 22 PostScript kind (0 PS, 1
// EPS); other options are kept.
void IGrHardCopyOptions(int option, int value);
// A file name starts a hard copy, a blank name a print (PostScript given to
// lpr), "S" ends the one under way.  Failures get an error box naming the
// file or lpr.
void IGrHardCopy(const std::string& name);

}  // namespace winkit
