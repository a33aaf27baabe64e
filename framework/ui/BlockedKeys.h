// Key presses that Qt's X11 platform drops before they become events: those
// that went to a window which a modal window blocks. The X server sends a
// key to the window that had the keyboard when it was pressed, so a key
// pressed just as a modal box opens, before the box has the keyboard, goes
// to the window behind it and is dropped there unseen by any event filter.
//
// While a BlockedKeyPresses lives, onPress gets each such key press: the
// key (Qt::Key_A to Qt::Key_Z, Qt::Key_0 to Qt::Key_9; other keys are not
// reported) and the modifiers held (Qt::KeyboardModifiers as an int). Off
// X11 it reports nothing.
#pragma once

#include <functional>
#include <memory>

namespace fw {

class BlockedKeyPresses {
 public:
  using OnPress = std::function<void(int key, int modifiers)>;
  explicit BlockedKeyPresses(OnPress onPress);
  ~BlockedKeyPresses();
  BlockedKeyPresses(const BlockedKeyPresses&) = delete;
  BlockedKeyPresses& operator=(const BlockedKeyPresses&) = delete;

 private:
  class Filter;
  std::unique_ptr<Filter> filter_;
};

}  // namespace fw
