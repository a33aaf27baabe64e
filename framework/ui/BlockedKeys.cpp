/*
 * Reports X key presses that Qt would drop because a modal window blocks their target window. The
 * constructor builds a table from X key codes to Qt letter and digit keys, then installs a native
 * event filter. For each raw key press whose key is in the table and whose target window is
 * blocked, the filter calls onPress with the key and modifiers. It always lets Qt go on, so it
 * only observes. The filter exists only on X11, and the destructor removes it while the
 * application still exists.
 */
#include "framework/ui/BlockedKeys.h"

#include "framework/ui/ExternalQuit.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>
#include <vector>

namespace fw {
namespace {

// The key of a key code, by the keyboard's first (unshifted) symbol of it:
// a letter or a digit; 0 for any other.
class KeyCodes {
 public:
  // The table is read once here, so a keyboard mapping changed later is not seen.
  explicit KeyCodes(xcb_connection_t* x) {
    const xcb_setup_t* setup = xcb_get_setup(x);
    first_ = setup->min_keycode;
    // For example, min_keycode 8 and max_keycode 255 give 248 codes.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        x, xcb_get_keyboard_mapping(x, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    // With no reply keys_ stays empty, so Key returns 0 for every code and nothing is ever
    // reported.
    if (!reply) return;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    for (int code = 0; code < count && perCode > 0; ++code)
      keys_.push_back(KeyOf(symbols[code * perCode]));
    std::free(reply);
  }
  int Key(xcb_keycode_t code) const {
    // For example, with first_ 8, code 38 looks at keys_[30]; codes outside the table give 0.
    const int at = code - first_;
    return at >= 0 && at < static_cast<int>(keys_.size()) ? keys_[static_cast<std::size_t>(at)] : 0;
  }

 private:
  static int KeyOf(xcb_keysym_t symbol) {
    // Lower and upper case give the same Qt key, since Qt::Key_A to Qt::Key_Z run in order.
    if (symbol >= 'a' && symbol <= 'z') return Qt::Key_A + static_cast<int>(symbol - 'a');
    if (symbol >= 'A' && symbol <= 'Z') return Qt::Key_A + static_cast<int>(symbol - 'A');
    if (symbol >= '0' && symbol <= '9') return Qt::Key_0 + static_cast<int>(symbol - '0');
    return 0;
  }
  int first_ = 0;
  std::vector<int> keys_;
};

int ModifiersOf(uint16_t state) {
  int modifiers = 0;
  if (state & XCB_MOD_MASK_SHIFT) modifiers |= Qt::ShiftModifier;
  if (state & XCB_MOD_MASK_CONTROL) modifiers |= Qt::ControlModifier;
  // Mod1 is read as Alt and Mod4 as Meta.
  if (state & XCB_MOD_MASK_1) modifiers |= Qt::AltModifier;
  if (state & XCB_MOD_MASK_4) modifiers |= Qt::MetaModifier;
  return modifiers;
}

// Whether a modal window other than the one with this X id is shown: Qt
// then drops the keys sent to this one.
bool BlockedByAModalWindow(xcb_window_t id) {
  const QWindow* modal = QGuiApplication::modalWindow();
  // With no modal window nothing is blocked, and the modal window itself is never blocked.
  if (!modal || modal->winId() == id) return false;
  // Only the application's own windows count; an unknown id gives false.
  for (const QWindow* window : QGuiApplication::allWindows())
    if (window->winId() == id) return true;
  return false;
}

}  // namespace

class BlockedKeyPresses::Filter final : public QAbstractNativeEventFilter {
 public:
  Filter(OnPress onPress, xcb_connection_t* x) : onPress_(std::move(onPress)), codes_(x) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The mask drops the bit that marks sent events, so those key presses are seen as well.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    const int key = codes_.Key(press->detail);
    // Unmapped keys are skipped before the search through the windows.
    if (key != 0 && BlockedByAModalWindow(press->event)) onPress_(key, ModifiersOf(press->state));
    return false;  // Qt goes on as it would
  }

 private:
  OnPress onPress_;
  KeyCodes codes_;
};

BlockedKeyPresses::BlockedKeyPresses(OnPress onPress) {
  xcb_connection_t* x = X11Connection();
  // Off X11 filter_ stays null and the destructor has nothing to remove.
  if (!x) return;
  filter_ = std::make_unique<Filter>(std::move(onPress), x);
  QCoreApplication::instance()->installNativeEventFilter(filter_.get());
}

BlockedKeyPresses::~BlockedKeyPresses() {
  // The application may already be gone when this object ends.
  if (filter_ && QCoreApplication::instance())
    QCoreApplication::instance()->removeNativeEventFilter(filter_.get());
}

}  // namespace fw
