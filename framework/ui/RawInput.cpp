#include "framework/ui/RawInput.h"

#include "framework/ui/ExternalQuit.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace fw {
namespace {

// The key of a key code, by the keyboard's first (unshifted) symbol of it.
class KeyCodes {
 public:
  explicit KeyCodes(xcb_connection_t* x) {
    const xcb_setup_t* setup = xcb_get_setup(x);
    first_ = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        x, xcb_get_keyboard_mapping(x, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    if (!reply) return;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    for (int code = 0; code < count && perCode > 0; ++code)
      keys_.push_back(KeyOf(symbols[code * perCode]));
    std::free(reply);
  }
  int Key(xcb_keycode_t code) const {
    const int at = code - first_;
    return at >= 0 && at < static_cast<int>(keys_.size()) ? keys_[static_cast<std::size_t>(at)]
                                                          : Qt::Key_unknown;
  }

 private:
  static int KeyOf(xcb_keysym_t symbol) {
    if (symbol >= 'a' && symbol <= 'z') return Qt::Key_A + static_cast<int>(symbol - 'a');
    if (symbol >= 'A' && symbol <= 'Z') return Qt::Key_A + static_cast<int>(symbol - 'A');
    if (symbol >= '0' && symbol <= '9') return Qt::Key_0 + static_cast<int>(symbol - '0');
    switch (symbol) {  // X keysyms
      case 0x0020:
        return Qt::Key_Space;
      case 0xff0d:
        return Qt::Key_Return;
      case 0xff8d:
        return Qt::Key_Enter;
      case 0xff1b:
        return Qt::Key_Escape;
      case 0xff51:
        return Qt::Key_Left;
      case 0xff52:
        return Qt::Key_Up;
      case 0xff53:
        return Qt::Key_Right;
      case 0xff54:
        return Qt::Key_Down;
      case 0xffe9:  // Alt_L
      case 0xffea:  // Alt_R
        return Qt::Key_Alt;
      default:
        return Qt::Key_unknown;
    }
  }
  int first_ = 0;
  std::vector<int> keys_;
};

int ModifiersOf(uint16_t state) {
  int modifiers = 0;
  if (state & XCB_MOD_MASK_SHIFT) modifiers |= Qt::ShiftModifier;
  if (state & XCB_MOD_MASK_CONTROL) modifiers |= Qt::ControlModifier;
  if (state & XCB_MOD_MASK_1) modifiers |= Qt::AltModifier;
  if (state & XCB_MOD_MASK_4) modifiers |= Qt::MetaModifier;
  return modifiers;
}

// The major opcode of the X Input extension, through which Qt takes the
// mouse (its button presses come as generic events); 0 when there is none.
// xcb asks the server once per connection and keeps the answer.
uint8_t InputExtensionOpcode(xcb_connection_t* x) {
  static xcb_extension_t input{"XInputExtension", 0};
  const xcb_query_extension_reply_t* reply = xcb_get_extension_data(x, &input);
  return reply && reply->present ? reply->major_opcode : 0;
}

// The start of an X Input 2 device event as xcb hands it over: the 32 bytes
// of every event, the full sequence number xcb adds, then the rest as sent.
// The positions are fixed point numbers with 16 bits of fraction.
struct DeviceEvent {
  uint8_t responseType;
  uint8_t extension;
  uint16_t sequence;
  uint32_t length;  // in 4-byte units past the first 32 bytes
  uint16_t eventType;
  uint16_t device;
  uint32_t time;
  uint32_t detail;
  uint32_t root;
  uint32_t event;
  uint32_t child;
  uint32_t fullSequence;
  int32_t rootX, rootY, eventX, eventY;
};
static_assert(sizeof(DeviceEvent) == 52);
constexpr std::size_t kDeviceEventSent = sizeof(DeviceEvent) - 4;
constexpr uint16_t kDeviceButtonPress = 4;

// A position on the screen in Qt's units.
QPointF PositionOf(int32_t x, int32_t y) {
  const qreal scale = 65536.0 * qApp->devicePixelRatio();
  return QPointF(x / scale, y / scale);
}

QWindow* WindowOf(xcb_window_t id) {
  for (QWindow* window : QGuiApplication::allWindows())
    if (window->handle() && window->winId() == id) return window;
  return nullptr;
}

}  // namespace

class RawInput::Filter final : public QAbstractNativeEventFilter {
 public:
  Filter(OnInput onInput, xcb_connection_t* x)
      : onInput_(std::move(onInput)), codes_(x), inputOpcode_(InputExtensionOpcode(x)) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t kind = event->response_type & 0x7f;
    if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) {
      const auto* key = static_cast<const xcb_key_press_event_t*>(message);
      QKeyEvent made(kind == XCB_KEY_PRESS ? QEvent::ShortcutOverride : QEvent::KeyRelease,
                     codes_.Key(key->detail), Qt::KeyboardModifiers(ModifiersOf(key->state)),
                     key->detail, 0, key->state);
      made.setTimestamp(key->time);
      Report(key->event, made, key->detail);
    } else if (kind == XCB_GE_GENERIC && inputOpcode_ != 0) {
      DeviceEvent device;
      std::memcpy(&device, message, 32);
      // Buttons 4 to 7 are the wheel: Qt makes no press of them.
      if (device.extension != inputOpcode_ || device.eventType != kDeviceButtonPress ||
          (device.detail >= 4 && device.detail <= 7) || 32 + device.length * 4 < kDeviceEventSent)
        return false;
      std::memcpy(&device, message, sizeof device);
      QMouseEvent made(QEvent::MouseButtonPress, PositionOf(device.eventX, device.eventY),
                       PositionOf(device.rootX, device.rootY), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
      made.setTimestamp(device.time);
      Report(device.event, made, 0);
    }
    return false;  // Qt goes on as it would
  }

  bool Reported(const QEvent& event) const {
    QEvent::Type type = event.type();
    uint32_t code = 0;
    if (type == QEvent::KeyPress) type = QEvent::ShortcutOverride;  // the same press
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyRelease)
      code = static_cast<const QKeyEvent&>(event).nativeScanCode();
    else if (type != QEvent::MouseButtonPress)
      return false;
    const auto time = static_cast<const QInputEvent&>(event).timestamp();
    return std::any_of(seen_.begin(), seen_.end(), [&](const Seen& s) {
      return s.type == type && s.code == code && s.time == time;
    });
  }

 private:
  struct Seen {
    QEvent::Type type;
    uint32_t code;
    quint64 time;
  };

  void Report(xcb_window_t window, QEvent& made, uint32_t code) {
    seen_.push_back(Seen{made.type(), code, static_cast<const QInputEvent&>(made).timestamp()});
    if (seen_.size() > kSeenKept) seen_.pop_front();
    onInput_(WindowOf(window), made);
  }

  // Qt makes its event of an input soon after reading it; the last few are
  // enough to tell the events of the inputs already reported.
  static constexpr std::size_t kSeenKept = 256;

  OnInput onInput_;
  KeyCodes codes_;
  uint8_t inputOpcode_;
  std::deque<Seen> seen_;
};

RawInput::RawInput(OnInput onInput) {
  xcb_connection_t* x = X11Connection();
  if (!x) return;
  filter_ = std::make_unique<Filter>(std::move(onInput), x);
  QCoreApplication::instance()->installNativeEventFilter(filter_.get());
}

RawInput::~RawInput() {
  if (filter_ && QCoreApplication::instance())
    QCoreApplication::instance()->removeNativeEventFilter(filter_.get());
}

bool RawInput::Reported(const QEvent& event) const { return filter_ && filter_->Reported(event); }

}  // namespace fw
