#pragma once
// The layout check of a dialog as the kit shows it, for tests that drive the
// graphical program by script: every field inside the dialog, every caption
// and entry text whole, no two fields on top of each other, and every grid
// showing all its rows and columns without a scroll bar.  The check runs as
// a script step while the dialog is shown (modal dialogs included), and
// keeps a screenshot of the dialog in the build tree for a reader to look at.
//
//   steps.push_back(layout_check::step(182));            // while 182 is shown
//   ... run the program or the message loop on the steps ...
//   EXPECT_EQ(layout_check::faults(log, 182), std::vector<std::string>{}) << log;
//
// A tab page is a dialog of its own: check it by its identifier while its
// tab is shown.  The file chooser is checked as "chooser" (its directory
// list must show a path of 40 characters).
#include <filesystem>
#include <string>
#include <vector>

namespace layout_check {

// The step that checks the dialog and takes its screenshot,
// korvan7_gui_layout_<dialog>.png in the build tree's screenshot folder.
// Steps join with "\n" into one line of a script list.
inline std::string step(const std::string& dialog) {
  const std::filesystem::path shots = KORVAN_GUI_SHOTS;
  std::filesystem::create_directories(shots);
  return "layout " + dialog + "\nshot " + (dialog == "chooser" ? "chooser" : dialog) + " " +
         (shots / ("korvan7_gui_layout_" + dialog + ".png")).string();
}
inline std::string step(int dialog) { return step(std::to_string(dialog)); }

// The screenshot the step keeps.
inline std::filesystem::path shot(const std::string& dialog) {
  return std::filesystem::path(KORVAN_GUI_SHOTS) / ("korvan7_gui_layout_" + dialog + ".png");
}
inline std::filesystem::path shot(int dialog) { return shot(std::to_string(dialog)); }

// The faults the check logged for the dialog; {"not checked"} when the log
// holds no check of it (the dialog was not shown when the step ran).
inline std::vector<std::string> faults(const std::string& log, const std::string& dialog) {
  const std::string head = "layout " + dialog + ": ";
  std::vector<std::string> out;
  bool checked = false;
  std::size_t at = 0;
  while ((at = log.find(head, at)) != std::string::npos) {
    if (at > 0 && log[at - 1] != '\n') {
      ++at;
      continue;
    }
    const std::size_t end = log.find('\n', at);
    const std::string what = log.substr(at + head.size(), end == std::string::npos ? end : end - at - head.size());
    checked = true;
    if (what != "ok") out.push_back(what);
    at = end == std::string::npos ? log.size() : end;
  }
  if (!checked) out.push_back("not checked");
  return out;
}
inline std::vector<std::string> faults(const std::string& log, int dialog) {
  return faults(log, std::to_string(dialog));
}

}  // namespace layout_check
