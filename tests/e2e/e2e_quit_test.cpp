// The real program, end to end: a quit asked for from the keyboard (Ctrl+Q,
// or File ▸ Quit through the menu bar's keys) while the client takes no
// input, during the 30-second connect wait or just as the server goes away,
// ends the client with status 0 and the settings written, and no box waits
// for a click. The other keys typed during the wait reach nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/ClientRun.h"

namespace {

using namespace std::chrono_literals;
using e2e::EndToEnd;
using testsupport::LoopbackListener;

constexpr const char* kConnectFailed = "接続解除または無効です";

struct QuitKeys {
  const char* name;
  std::vector<std::string> keys;  // xdotool key names, pressed in turn
};

// Ctrl+Q during the wait was dropped with the other input: when the wait
// ended the error box opened and waited for a click, and nothing was
// written until someone clicked OK and quit again. File ▸ Quit from the
// keyboard was lost the same way.
TEST_F(EndToEnd, QuitFromTheKeyboardDuringTheConnectWaitEndsTheClientWhenTheWaitEnds) {
  const QuitKeys cases[] = {
      {"Ctrl+Q", {"ctrl+q"}},
      {"File ▸ Quit: Alt+F, then Q", {"alt+f", "q"}},
      {"File ▸ Quit: Alt alone, then Down and Return", {"alt", "Down", "Return"}},
  };
  for (const QuitKeys& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackListener listener(0);
    ASSERT_NO_FATAL_FAILURE(PressConnectToAFullQueue(listener));
    for (const std::string& key : c.keys) Key(key);
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(client_->Running()) << "the wait ended before its bound";
    ASSERT_NO_FATAL_FAILURE(ExpectExitZero(45s));
    ExpectSettingsWritten(listener);
    EXPECT_NE(Log().find(kConnectFailed), std::string::npos)
        << "the error box's text goes to standard error:\n"
        << Log();
    client_.reset();
    display_.reset();
    std::filesystem::remove_all(config_);
  }
}

// The input that came during the wait is dropped: the Return does not close
// the error box that opens when the wait ends, and the letter typed into the
// focused name field is not in the join message of the next attempt.
TEST_F(EndToEnd, ReturnAndALetterTypedDuringTheConnectWaitReachNoBoxAndNoField) {
  LoopbackListener listener(0);
  ASSERT_NO_FATAL_FAILURE(PressConnectToAFullQueue(listener));
  Key("Return");
  Type("x");
  for (int i = 0; i < 450 && !BoxShown(); ++i) std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(BoxShown()) << "the error box did not open\n" << Log();
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(BoxShown()) << "the Return typed during the wait closed the box";

  Key("Return");  // now it closes the box
  for (int i = 0; i < 50 && BoxShown(); ++i) std::this_thread::sleep_for(100ms);
  ASSERT_FALSE(BoxShown());
  while (listener.Accept(100ms)) {
  }                           // the queue's fillers: the next attempt finds room
  Click(420 + 51, 195 + 15);  // cmdConnect
  ASSERT_TRUE(listener.Accept(20s)) << Log();
  const std::string join = "abc^J\x0C";
  EXPECT_EQ(listener.ReadAtLeast(join.size(), 10s), join);
  ASSERT_NO_FATAL_FAILURE(CloseAndExpectExit());
  ExpectSettingsWritten(listener);
}

// Ctrl+Q just as the server went away was lost about half the time, and
// File ▸ Quit from the keyboard as well: the idle socket check found the
// connection lost, dropped the keys while "Lost connection" opened, and the
// box waited for a click. Pressed before the check, while the box opens or
// once it is open, they end the client.
TEST_F(EndToEnd, QuitKeysJustAfterTheServerWentAwayEndTheClient) {
  const QuitKeys cases[] = {
      {"Ctrl+Q", {"ctrl+q"}},
      {"File ▸ Quit: Alt+F, then Q", {"alt+f", "q"}},
  };
  for (const QuitKeys& quit : cases) {
    for (const auto after : {0ms, 100ms, 200ms, 250ms, 300ms, 400ms, 700ms}) {
      SCOPED_TRACE(std::string(quit.name) + ", " + std::to_string(after.count()) +
                   " ms after the server went away");
      LoopbackListener listener;
      ASSERT_NO_FATAL_FAILURE(StartClient());
      ASSERT_NO_FATAL_FAILURE(Connect(listener));
      listener.CloseConnection();
      listener.StopListening();
      std::this_thread::sleep_for(after);
      for (const std::string& key : quit.keys) Key(key);
      ASSERT_NO_FATAL_FAILURE(ExpectExitZero(3s));
      ExpectSettingsWritten(listener);
      client_.reset();
      display_.reset();
      std::filesystem::remove_all(config_);
    }
  }
}

// The client is stopped for a moment (as a busy machine stops it) while the
// server goes away and the quit is asked for, so that the socket check finds
// the connection lost before the input is read. File ▸ Quit was lost when
// the File menu was open before the stop: the box's opening closed the
// menu, and Qt dropped the keys and the click the X server had sent to it
// before any filter saw them.
TEST_F(EndToEnd, QuitAskedForJustBeforeTheSocketCheckButReadAfterItEndsTheClient) {
  struct Stopped {
    const char* name;
    std::vector<std::string> before;  // keys pressed before the stop
    std::vector<std::string> keys;    // keys pressed during it
    bool mouse = false;  // the File menu opened by a click before, Quit clicked during it
  };
  const Stopped cases[] = {
      {"the File menu open, then Q", {"alt+f"}, {"q"}},
      {"the File menu open, then Return", {"alt+f"}, {"Return"}},
      {"Ctrl+Q", {}, {"ctrl+q"}},
      {"File ▸ Quit with the mouse", {}, {}, true},
  };
  for (const Stopped& c : cases) {
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
      LoopbackListener listener;
      ASSERT_NO_FATAL_FAILURE(StartClient());
      ASSERT_NO_FATAL_FAILURE(Connect(listener));
      for (const std::string& key : c.before) Key(key);
      if (c.mouse) {
        ASSERT_TRUE(Xdo({"mousemove", "--window", window_, "20", std::to_string(top_ / 2), "click",
                         "1"}));  // File
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(Xdo({"mousemove", "--window", window_, "30", std::to_string(top_ + 12)}));
      }
      std::this_thread::sleep_for(300ms);  // the menu opens
      client_->Signal(SIGSTOP);
      listener.CloseConnection();
      listener.StopListening();
      std::this_thread::sleep_for(600ms);  // the socket check is due when the client goes on
      for (const std::string& key : c.keys) Key(key);
      if (c.mouse) {
        ASSERT_TRUE(Xdo({"click", "1"}));  // Quit, the File menu's one item
      }
      client_->Signal(SIGCONT);
      ASSERT_NO_FATAL_FAILURE(ExpectExitZero(3s));
      EXPECT_EQ(listener.Received(), "abc^J\x0C") << "nothing after the join";
      ExpectSettingsWritten(listener);
      client_.reset();
      display_.reset();
      std::filesystem::remove_all(config_);
    }
  }
}

// Ctrl+Q did nothing while a box was open. It quits with the box open,
// whether the box has the keyboard or the key went to the main window as
// the box opened (Qt drops such a key before it becomes an event).
TEST_F(EndToEnd, QuitKeyWhileTheAboutBoxIsOpenEndsTheClient) {
  for (const bool keyToTheMainWindow : {false, true}) {
    SCOPED_TRACE(keyToTheMainWindow ? "the key goes to the main window" : "the box has the key");
    LoopbackListener listener;
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(Connect(listener));
    for (const char* key : {"alt+e", "Up", "Return"}) Key(key);  // Edit ▸ About, the last item
    const std::string about = "About トブリク Client";
    for (int i = 0; i < 20 && !BoxShown(about); ++i) std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(BoxShown(about)) << Log();
    if (keyToTheMainWindow) {
      ASSERT_TRUE(Xdo({"windowfocus", "--sync", window_}));
    }
    Key("ctrl+q");
    ASSERT_NO_FATAL_FAILURE(ExpectExitZero(2s));  // before the box closes itself
    EXPECT_TRUE(listener.WaitForPeerClose(5s));
    EXPECT_EQ(listener.Received(),
              "abc^J\x0C"
              "abc^Q\x0C");
    ExpectSettingsWritten(listener);
    client_.reset();
    display_.reset();
    std::filesystem::remove_all(config_);
  }
}

}  // namespace
