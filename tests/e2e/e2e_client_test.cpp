// The real program, end to end: it runs on its own X display (Xvfb) with a
// settings folder of its own; xdotool types the server 127.0.0.1, the port
// of a listener inside this test and a name, presses connect and yes, sends
// a free text, copies and pastes a draft with Ctrl keys and sends it, and
// closes the window the way a window manager's close button does. The
// listener must receive exactly the join, yes, free-text and leave messages,
// and the settings file must hold the server and port afterwards. Text with
// control characters pasted from the clipboard and the X selection (xclip
// offers it) arrives as one line inside one message. The run ends the same
// way when the client gets SIGTERM, SIGHUP or SIGINT, and when its X server
// goes away; a signal during the connect wait, just after the server went
// away, or twice in a row still ends it with status 0 and the settings
// written.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/ClientRun.h"
#include "tests/support/QuitSignals.h"

namespace {

using namespace std::chrono_literals;
using e2e::ConnectingTo;
using e2e::EndToEnd;
using e2e::Environment;
using e2e::FindProgram;
using e2e::RunCommand;
using testsupport::LoopbackListener;

TEST_F(EndToEnd, ConnectAnswerSendTextAndCloseAgainstALoopbackListener) {
  LoopbackListener listener;
  ASSERT_NO_FATAL_FAILURE(StartClient());
  ASSERT_NO_FATAL_FAILURE(Connect(listener));
  const std::string join = "abc^J\x0C";

  Click(117 + 30, 30 + 30);  // Image2, yes
  const std::string yes = join + "abc^Y\x0C";
  EXPECT_EQ(listener.ReadAtLeast(yes.size(), 10s), yes);

  Click(66 + 190, 113 + 13);  // EditField1
  Type(" hello ");
  Key("Return");
  const std::string hello = yes + "abc^^^hello^T\x0C";
  EXPECT_EQ(listener.ReadAtLeast(hello.size(), 10s), hello);

  // Ctrl keys edit the draft and send nothing (Ctrl+C was Enter, Ctrl+M
  // Return): Return sends the draft; Ctrl+V then pastes the copied draft
  // into the emptied field, once, and Return sends it again.
  Type("draft answer");
  for (const char* key : {"ctrl+a", "ctrl+c", "ctrl+m", "Return", "ctrl+v", "Return"}) Key(key);
  const std::string draft = "abc^^^draft answer^T\x0C";
  const std::string text = hello + draft + draft;
  EXPECT_EQ(listener.ReadAtLeast(text.size(), 10s), text);

  ASSERT_NO_FATAL_FAILURE(CloseAndExpectExit());
  EXPECT_TRUE(listener.WaitForPeerClose(10s));
  EXPECT_EQ(listener.Received(), text + "abc^Q\x0C");
  ExpectSettingsWritten(listener);
}

// A pasted form feed went out as the message delimiter, splitting the free
// text into messages of their own. Pasted from the desktop's clipboard with
// Ctrl+V, and from the X selection with the middle button.
TEST_F(EndToEnd, PastedControlCharactersArriveAsBlanksInsideOneMessage) {
  const std::optional<std::string> xclip = FindProgram("xclip");
  if (!xclip) CANNOT_RUN_HERE("xclip is not installed (scripts/deps.sh installs it)");
  LoopbackListener listener;
  ASSERT_NO_FATAL_FAILURE(StartClient());
  ASSERT_NO_FATAL_FAILURE(Connect(listener));
  // xclip serves the text from the background until the display ends.
  auto offer = [&](const char* selection, const std::string& text) {
    const std::string file = home_ + "/offered";
    testsupport::WriteFile(file, text);
    ASSERT_TRUE(RunCommand({*xclip, "-selection", selection, "-i", file},
                           Environment({"DISPLAY=" + display_->Name()})));
  };

  ASSERT_NO_FATAL_FAILURE(offer("clipboard", "a\fb"));
  Click(66 + 190, 113 + 13);  // EditField1
  Key("ctrl+v");
  Key("Return");
  std::string expected =
      "abc^J\x0C"
      "abc^^^a b^T\x0C";
  EXPECT_EQ(listener.ReadAtLeast(expected.size(), 10s), expected);

  ASSERT_NO_FATAL_FAILURE(offer("primary", "c\r\nd\te\x01"));
  Click(66 + 190, 113 + 13, "2");  // the middle button pastes the X selection
  Key("Return");
  expected += "abc^^^c d e^T\x0C";
  EXPECT_EQ(listener.ReadAtLeast(expected.size(), 10s), expected);

  ASSERT_NO_FATAL_FAILURE(CloseAndExpectExit());
  EXPECT_TRUE(listener.WaitForPeerClose(10s));
  EXPECT_EQ(listener.Received(), expected + "abc^Q\x0C");
}

// A session's logout sends these; each ended the client on the spot (exit
// 143 for SIGTERM), without the leave message and without saving.
TEST_F(EndToEnd, QuitSignalsEndAConnectedClientAsQuitDoes) {
  for (const testsupport::QuitSignal& c : testsupport::kQuitSignals) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(config_);
    LoopbackListener listener;
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(Connect(listener));
    client_->Signal(c.signal);
    EXPECT_TRUE(listener.WaitForPeerClose(10s));
    EXPECT_EQ(listener.Received(),
              "abc^J\x0C"
              "abc^Q\x0C");
    ASSERT_NO_FATAL_FAILURE(ExpectExitZero());
    ExpectSettingsWritten(listener);
    client_.reset();
    display_.reset();
  }
}

// When the X server went away the client died of SIGSEGV in the Qt
// application's destructor, run from exit(): no leave message, no settings.
// The exit status is Qt's.
TEST_F(EndToEnd, LostDisplayEndsAConnectedClientWithoutACrash) {
  LoopbackListener listener;
  ASSERT_NO_FATAL_FAILURE(StartClient());
  ASSERT_NO_FATAL_FAILURE(Connect(listener));
  display_->Kill();
  EXPECT_TRUE(listener.WaitForPeerClose(10s));
  EXPECT_EQ(listener.Received(),
            "abc^J\x0C"
            "abc^Q\x0C");
  const std::optional<int> status = client_->Wait(15s);
  ASSERT_TRUE(status) << "the client did not end";
  EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "\n" << Log();
  ExpectSettingsWritten(listener);
}

// A quit signal during the connect wait took effect when the wait ended,
// inside the connect-error box: the main window was released while the
// error road still ran on it, and the client died of SIGSEGV (status 139).
TEST_F(EndToEnd, SignalDuringTheConnectWaitEndsTheClientAfterTheWait) {
  LoopbackListener listener(0);
  ASSERT_NO_FATAL_FAILURE(PressConnectToAFullQueue(listener));

  client_->Signal(SIGTERM);
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(client_->Running()) << "the wait ended before its bound";
  EXPECT_EQ(ConnectingTo(listener.Port()), waiting_ + 1) << "the client's connect does not wait";
  ASSERT_NO_FATAL_FAILURE(ExpectExitZero(45s));
  ExpectSettingsWritten(listener);
  EXPECT_NE(Log().find("接続解除または無効です"), std::string::npos)
      << "the error box's text goes to standard error:\n"
      << Log();
}

// When the server and the client stopped together (a shutdown), the leave
// message failed and "Lost connection" opened inside the quit: the client
// waited for OK and wrote the settings only then, or never.
TEST_F(EndToEnd, SignalJustAfterTheServerWentAwayEndsTheClientAtOnce) {
  LoopbackListener listener;
  ASSERT_NO_FATAL_FAILURE(StartClient());
  ASSERT_NO_FATAL_FAILURE(Connect(listener));
  listener.CloseConnection();
  listener.StopListening();
  client_->Signal(SIGTERM);  // well within the idle socket check's 250 ms
  ASSERT_NO_FATAL_FAILURE(ExpectExitZero(1s));
  ExpectSettingsWritten(listener);
}

// A second signal that came once the event loop had ended met the default
// disposition again: the client ended with status 143 instead of 0.
TEST_F(EndToEnd, TwoSignalsInARowEndTheClientWithStatusZero) {
  LoopbackListener listener;
  ASSERT_NO_FATAL_FAILURE(StartClient());
  ASSERT_NO_FATAL_FAILURE(Connect(listener));
  client_->Signal(SIGTERM);
  std::this_thread::sleep_for(20ms);
  client_->Signal(SIGTERM);
  ASSERT_NO_FATAL_FAILURE(ExpectExitZero());
  EXPECT_TRUE(listener.WaitForPeerClose(10s));
  EXPECT_EQ(listener.Received(),
            "abc^J\x0C"
            "abc^Q\x0C");
  ExpectSettingsWritten(listener);
}

}  // namespace
