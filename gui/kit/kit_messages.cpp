// The message loop: one queue filled by the widgets' callbacks.
#include "kit/kit_state.hpp"

namespace winkit {
using namespace detail;

namespace {
bool pop(int& kind, win_message& message) {
  kit_state& k = kit();
  if (k.queue.empty()) return false;
  kind = k.queue.front().kind;
  message = k.queue.front().message;
  k.queue.pop_front();
  // The window may be gone by the time its message is taken, so the lookup can give null.
  if (kind == PaneExpose || kind == Resize)
    if (kit_window* w = find_window(message.win)) w->expose_pending = false;
  return true;
}
}  // namespace

void WMessage(int& kind, win_message& message) {
  kit_state& k = kit();
  kind = 0;
  message = win_message{};
  if (!k.started) return;
  for (;;) {
    if (pop(kind, message)) return;
    pump();
    if (pop(kind, message)) return;
    // A step runs only when the queue is still empty after pumping; the loop then looks again for
    // what the step posted.
    if (script_active()) {
      script_step();
      continue;
    }
    // Blocks until an event, timer or other input is handled, so an idle loop uses no processor
    // time.
    XtAppProcessEvent(k.app, XtIMAll);
  }
}

void WMessagePeek(int& kind, win_message& message) {
  kind = 0;
  message = win_message{};
  if (!kit().started) return;
  pump();
  if (pop(kind, message)) return;
  // The test driver's steps also run in loops that only peek.
  if (script_active()) {
    script_step();
    // If the step posted nothing, kind stays 0.
    pop(kind, message);
  }
}

bool WMessagePeekButton(int dialog, int button) {
  kit_state& k = kit();
  if (!k.started) return false;
  pump();
  // Runs the next step only if its second word is this dialog: "push 3 12" runs for dialog 3, not
  // 4.
  if (script_active() && script_step_for(dialog)) pump();
  for (auto it = k.queue.begin(); it != k.queue.end(); ++it)
    if (it->kind == PushButton && it->message.win == dialog && it->message.value1 == button) {
      // Removes the first match wherever it stands; other messages keep their order.
      k.queue.erase(it);
      return true;
    }
  return false;
}

void WMessageEnable(int kind, int on) {
  if (kind >= 1 && kind <= 11) kit().enabled[kind] = (on != 0);
}

}  // namespace winkit
