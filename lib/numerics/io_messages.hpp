#pragma once
// tarn_io_messages: message boxes and the scroll-text window of the
// graphical program.  The routines are the library's message module; their
// GUI face, on the kit's message boxes and editor window, is
// gui/kit/io_messages.cpp (library tarn_io_messages, built only in GUI
// builds), so that the library itself needs no window system.
#include <optional>
#include <string>

namespace tarn_io_messages {

// Kit handle of the scroll-text window (-1 when it is not open), and whether
// it is open.
inline int win_console = -1;
inline bool wscroll = false;

void info_message(const std::string& text, std::optional<int> channel = std::nullopt);
void warning_message(const std::string& text, std::optional<int> channel = std::nullopt);
// With a channel and fatal true, the program ends after the echo with exit
// status 1.
void error_message(const std::string& text, std::optional<int> channel = std::nullopt,
                   std::optional<std::string> routine = std::nullopt,
                   std::optional<bool> fatal = std::nullopt);
void question_message(const std::string& text, std::optional<std::string> title = std::nullopt);
void stop_message(const std::string& text, std::optional<std::string> title = std::nullopt);
void write_scroll_text(const std::string& text, std::optional<int> mode = std::nullopt);
void close_scroll_window();

}  // namespace tarn_io_messages
