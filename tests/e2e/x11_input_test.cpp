// Key presses, key releases and clicks as the X server sends them
// (RawInput), on an X server of the test's own (Xvfb) driven by xdotool:
// each comes once, as the event Qt makes of it, with the window it went to;
// a key sent to a window that is gone before it is read still comes; and
// each event Qt makes of them is told as already reported.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ui/RawInput.h"
#include "tests/e2e/ClientRun.h"

namespace {

using namespace std::chrono_literals;

// Xvfb and the application on it, for the whole program: Qt has one
// application, and it must end before its X server does.
struct XApplication : ::testing::Environment {
  void SetUp() override {
    xvfb = e2e::FindProgram("Xvfb");
    xdotool = e2e::FindProgram("xdotool");
    if (!xvfb || !xdotool) return;
    display.emplace(*xvfb);
    if (display->Name().empty()) return;
    setenv("DISPLAY", display->Name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    app = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override {
    app.reset();
    display.reset();
  }

  int argc = 1;
  char name[16] = "x11_input_test";
  char* argv[2] = {name, nullptr};
  std::optional<std::string> xvfb, xdotool;
  std::optional<e2e::VirtualDisplay> display;
  std::unique_ptr<QApplication> app;
};

XApplication* const theX =
    static_cast<XApplication*>(::testing::AddGlobalTestEnvironment(new XApplication));

struct Input {
  QEvent::Type type;
  int key;  // 0 for a click
  int modifiers;
  bool operator==(const Input&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Input& i) {
  return out << "{type " << i.type << ", key 0x" << std::hex << i.key << ", modifiers 0x"
             << i.modifiers << std::dec << "}";
}

// The events Qt makes of the input from the X server, and whether the
// RawInput had already reported each.
class QtEvents final : public QObject {
 public:
  explicit QtEvents(const fw::RawInput& raw) : raw_(raw) { qApp->installEventFilter(this); }
  ~QtEvents() override { qApp->removeEventFilter(this); }

  int reported = 0;
  int notReported = 0;
  std::vector<int> keysPressed;  // Qt's key of each ShortcutOverride

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (!receiver->isWindowType() || (t != QEvent::ShortcutOverride && t != QEvent::KeyPress &&
                                      t != QEvent::KeyRelease && t != QEvent::MouseButtonPress))
      return false;
    ++(raw_.Reported(*event) ? reported : notReported);
    if (t == QEvent::ShortcutOverride) keysPressed.push_back(static_cast<QKeyEvent*>(event)->key());
    return false;
  }

 private:
  const fw::RawInput& raw_;
};

class RawInputOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!theX->app)
      CANNOT_RUN_HERE("Xvfb or xdotool is not installed (scripts/deps.sh installs them)");
    target_ = Shown();
    ASSERT_TRUE(Focus(*target_));
  }

  static std::unique_ptr<QWidget> Shown() {
    auto w = std::make_unique<QWidget>();
    w->resize(200, 100);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return w;
  }

  bool Focus(QWidget& w) {
    const bool focused = Xdo({"windowfocus", "--sync", std::to_string(w.winId())});
    QTest::qWait(50);
    return focused;
  }

  bool Xdo(const std::vector<std::string>& args) {
    std::vector<std::string> argv{*theX->xdotool};
    argv.insert(argv.end(), args.begin(), args.end());
    return e2e::RunCommand(argv, e2e::Environment({"DISPLAY=" + theX->display->Name()}))
        .has_value();
  }

  // Lets Qt read and deliver what came, until there are at least count
  // reports and then a little longer, for any that should not come.
  void Collect(std::size_t count) {
    for (int i = 0; i < 200 && got_.size() < count; ++i) QTest::qWait(10);
    QTest::qWait(100);
  }

  std::vector<Input> got_;
  std::vector<QWindow*> windows_;
  fw::RawInput raw_{[this](QWindow* window, QEvent& event) {
    const bool key = event.type() != QEvent::MouseButtonPress;
    const auto& input = static_cast<const QInputEvent&>(event);
    got_.push_back(Input{event.type(), key ? static_cast<const QKeyEvent&>(event).key() : 0,
                         static_cast<int>(input.modifiers())});
    windows_.push_back(window);
    if (!key) {
      const auto& click = static_cast<const QMouseEvent&>(event);
      clicks_.emplace_back(click.position().toPoint(), click.globalPosition().toPoint());
    }
  }};
  std::vector<std::pair<QPoint, QPoint>> clicks_;  // where in the window, where on the screen
  std::unique_ptr<QWidget> target_;
};

TEST_F(RawInputOnX, EachKeyComesOnceAsQtMakesItWithItsWindow) {
  constexpr auto kPress = QEvent::ShortcutOverride;
  constexpr auto kRelease = QEvent::KeyRelease;
  constexpr int kNone = Qt::NoModifier, kCtrl = Qt::ControlModifier, kAlt = Qt::AltModifier,
                kShift = Qt::ShiftModifier;
  constexpr int kOther = Qt::Key_unknown;
  struct Case {
    const char* keys;  // as xdotool names them
    std::vector<Input> expected;
  };
  const Case cases[] = {
      // xdotool lets go of the modifier first.
      {"ctrl+q",
       {{kPress, kOther, kNone},
        {kPress, Qt::Key_Q, kCtrl},
        {kRelease, kOther, kCtrl},
        {kRelease, Qt::Key_Q, kNone}}},
      {"alt+f",
       {{kPress, Qt::Key_Alt, kNone},
        {kPress, Qt::Key_F, kAlt},
        {kRelease, Qt::Key_Alt, kAlt},
        {kRelease, Qt::Key_F, kNone}}},
      {"shift+a",
       {{kPress, kOther, kNone},
        {kPress, Qt::Key_A, kShift},
        {kRelease, kOther, kShift},
        {kRelease, Qt::Key_A, kNone}}},
      {"7", {{kPress, Qt::Key_7, kNone}, {kRelease, Qt::Key_7, kNone}}},
      {"Down", {{kPress, Qt::Key_Down, kNone}, {kRelease, Qt::Key_Down, kNone}}},
      {"Up", {{kPress, Qt::Key_Up, kNone}, {kRelease, Qt::Key_Up, kNone}}},
      {"Left", {{kPress, Qt::Key_Left, kNone}, {kRelease, Qt::Key_Left, kNone}}},
      {"Right", {{kPress, Qt::Key_Right, kNone}, {kRelease, Qt::Key_Right, kNone}}},
      {"Return", {{kPress, Qt::Key_Return, kNone}, {kRelease, Qt::Key_Return, kNone}}},
      {"KP_Enter", {{kPress, Qt::Key_Enter, kNone}, {kRelease, Qt::Key_Enter, kNone}}},
      {"space", {{kPress, Qt::Key_Space, kNone}, {kRelease, Qt::Key_Space, kNone}}},
      {"Escape", {{kPress, Qt::Key_Escape, kNone}, {kRelease, Qt::Key_Escape, kNone}}},
      {"Tab", {{kPress, kOther, kNone}, {kRelease, kOther, kNone}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    got_.clear();
    windows_.clear();
    QtEvents qt(raw_);
    ASSERT_TRUE(Xdo({"key", c.keys}));
    Collect(c.expected.size());
    EXPECT_EQ(got_, c.expected);
    for (QWindow* window : windows_) EXPECT_EQ(window, target_->windowHandle());
    EXPECT_GE(qt.reported, static_cast<int>(c.expected.size())) << "Qt made no event of some";
    EXPECT_EQ(qt.notReported, 0) << "an event Qt made of a reported key was not told as reported";
  }
}

TEST_F(RawInputOnX, AClickComesAndTheWheelDoesNot) {
  QtEvents qt(raw_);
  ASSERT_TRUE(Xdo({"mousemove", "--window", std::to_string(target_->winId()), "20", "20", "click",
                   "4", "click", "5"}));
  Collect(1);
  EXPECT_TRUE(got_.empty()) << got_.front();

  ASSERT_TRUE(Xdo({"click", "1"}));
  Collect(1);
  ASSERT_FALSE(got_.empty());
  for (const Input& input : got_) EXPECT_EQ(input.type, QEvent::MouseButtonPress);
  for (const auto& [inWindow, onScreen] : clicks_) {
    EXPECT_EQ(inWindow, QPoint(20, 20));
    EXPECT_EQ(onScreen, target_->mapToGlobal(QPoint(20, 20)));
  }
  for (QWindow* window : windows_) EXPECT_EQ(window, target_->windowHandle());
  EXPECT_GE(qt.reported, 1);
  EXPECT_EQ(qt.notReported, 0);
}

// As a menu that had the keyboard, closed before Qt read the key sent to it.
TEST_F(RawInputOnX, AKeySentToAWindowThatIsGoneComesWithNoWindow) {
  std::unique_ptr<QWidget> gone = Shown();
  ASSERT_TRUE(Focus(*gone));
  QtEvents qt(raw_);
  ASSERT_TRUE(Xdo({"key", "q"}));  // sent, not yet read
  gone.reset();
  Collect(1);
  ASSERT_FALSE(got_.empty());
  EXPECT_EQ(got_.front(), (Input{QEvent::ShortcutOverride, Qt::Key_Q, Qt::NoModifier}));
  EXPECT_EQ(windows_.front(), nullptr);
  EXPECT_TRUE(std::find(qt.keysPressed.begin(), qt.keysPressed.end(), Qt::Key_Q) ==
              qt.keysPressed.end())
      << "Qt made an event of it after all";
}

TEST_F(RawInputOnX, EventsMadeByTheProgramAreNotReported) {
  QtEvents qt(raw_);
  QTest::keyClick(target_->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
  QTest::mouseClick(target_->windowHandle(), Qt::LeftButton);
  QTest::qWait(100);
  EXPECT_TRUE(got_.empty());
  EXPECT_EQ(qt.reported, 0);
  EXPECT_GE(qt.notReported, 3);  // the key's ShortcutOverride and KeyPress, the click
}

}  // namespace
