// Key presses, key releases and mouse button presses as the X server sends
// them, before Qt's X11 platform makes events of them. Qt drops some of them
// before any event filter sees them: a key sent to a window that a modal
// window blocks (the X server sends a key to the window that had the
// keyboard when it was pressed, so a key pressed just as a box opens goes to
// the window behind it), and a key or click sent to a menu that was closed
// before Qt read it (the open menu had the keyboard and the mouse).
//
// While a RawInput lives, onInput gets each of them as the event Qt makes of
// it: a ShortcutOverride for a key press (as Qt offers a press to its window
// first), a KeyRelease, a MouseButtonPress (with its place in the window and
// on the screen); with the window it was sent to, or null when no window of
// the program has that X id now. A key is told by the keyboard's first
// symbol of its key code: the letters and digits, Alt, the arrows, Return,
// Enter, Space and Escape; any other key comes as Qt::Key_unknown. The
// modifiers are those held as it was pressed. Off X11 it reports nothing.
//
// Reported(event) tells an event that Qt made from input onInput already got,
// so that a filter seeing Qt's events as well takes each input once. Events
// that Qt made from input read before the RawInput lived, and events made by
// the program itself (tests), are not reported.
#pragma once

#include <functional>
#include <memory>

class QEvent;
class QWindow;

namespace fw {

class RawInput {
 public:
  using OnInput = std::function<void(QWindow* window, QEvent& event)>;
  explicit RawInput(OnInput onInput);
  ~RawInput();
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;

  bool Reported(const QEvent& event) const;

 private:
  class Filter;
  std::unique_ptr<Filter> filter_;
};

}  // namespace fw
