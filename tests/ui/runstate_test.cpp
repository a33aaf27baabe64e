// The run's state: after each event of a run (a handler begins or ends, a
// box opens, a close is held, a quit key is dropped, a window closes, the
// display is lost, a quit begins), whether the user is leaving, whether
// input is dropped, and which held requests have been carried out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ui/RunState.h"

namespace {

enum class Event {
  kHandlerBegins,
  kHandlerEnds,  // the outermost one carries out the held requests
  kBoxOpens,
  kBoxOpened,
  kCloseHeld,       // the main window's close request, while input is dropped
  kOwnCloseHeld,    // the close request of the modal window being opened
  kOwnCloseForgot,  // ShowModal takes its own window's request back
  kQuitKeyDropped,  // Ctrl+Q or File ▸ Quit from the keyboard, while input is dropped
  kWindowCloses,
  kWindowClosed,
  kDisplayLost,
  kQuitBegins,
};

struct Step {
  Event event;
  bool leaving;                 // after the event
  bool dropsInput;              // after the event
  std::string carriedOut = "";  // every held request carried out so far
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

constexpr bool kLeaving = true, kStays = false, kDrops = true, kTakes = false;

TEST(RunStateTest, WhetherTheUserIsLeavingAfterEachEvent) {
  using enum Event;
  const Case cases[] = {
      {"a box opens and nothing comes",
       {{kHandlerBegins, kStays, kTakes},
        {kBoxOpens, kStays, kDrops},
        {kBoxOpened, kStays, kTakes},
        {kHandlerEnds, kStays, kTakes}}},
      {"a quit key dropped while the box opens is carried out after the handler",
       {{kHandlerBegins, kStays, kTakes},
        {kBoxOpens, kStays, kDrops},
        {kQuitKeyDropped, kLeaving, kDrops},
        {kBoxOpened, kLeaving, kTakes},
        {kHandlerEnds, kLeaving, kTakes, "quit"}}},
      {"a quit key dropped twice is carried out once",
       {{kHandlerBegins, kStays, kTakes},
        {kBoxOpens, kStays, kDrops},
        {kQuitKeyDropped, kLeaving, kDrops},
        {kQuitKeyDropped, kLeaving, kDrops},
        {kBoxOpened, kLeaving, kTakes},
        {kHandlerEnds, kLeaving, kTakes, "quit"}}},
      {"a held close waits for the outermost handler",
       {{kHandlerBegins, kStays, kTakes},
        {kHandlerBegins, kStays, kTakes},
        {kBoxOpens, kStays, kDrops},
        {kCloseHeld, kLeaving, kDrops},
        {kBoxOpened, kLeaving, kTakes},
        {kHandlerEnds, kLeaving, kTakes},
        {kHandlerEnds, kStays, kTakes, "close"}}},
      {"the modal window's own close is taken back: nobody is leaving",
       {{kHandlerBegins, kStays, kTakes},
        {kBoxOpens, kStays, kDrops},
        {kOwnCloseHeld, kLeaving, kDrops},
        {kBoxOpened, kLeaving, kTakes},
        {kOwnCloseForgot, kStays, kTakes},
        {kHandlerEnds, kStays, kTakes}}},
      {"a close and a quit key, carried out in the order they came",
       {{kHandlerBegins, kStays, kTakes},
        {kBoxOpens, kStays, kDrops},
        {kCloseHeld, kLeaving, kDrops},
        {kQuitKeyDropped, kLeaving, kDrops},
        {kBoxOpened, kLeaving, kTakes},
        {kHandlerEnds, kLeaving, kTakes, "close quit"}}},
      {"a handler run by the box's events takes input as usual",
       {{kHandlerBegins, kStays, kTakes},
        {kBoxOpens, kStays, kDrops},
        {kHandlerBegins, kStays, kTakes},
        {kBoxOpens, kStays, kTakes},  // a box of its own: another one is opening
        {kHandlerEnds, kStays, kDrops},
        {kBoxOpened, kStays, kTakes},
        {kHandlerEnds, kStays, kTakes}}},
      {"once a quit has begun a box opening drops nothing",
       {{kQuitBegins, kLeaving, kTakes},
        {kHandlerBegins, kLeaving, kTakes},
        {kBoxOpens, kLeaving, kTakes},
        {kHandlerEnds, kLeaving, kTakes}}},
      {"a window raising its Close events",
       {{kWindowCloses, kLeaving, kTakes},
        {kWindowCloses, kLeaving, kTakes},
        {kWindowClosed, kLeaving, kTakes},
        {kWindowClosed, kStays, kTakes}}},
      {"the display is lost", {{kDisplayLost, kLeaving, kTakes}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fw::RunState state;
    std::string carriedOut;
    const int mainWindow = 0, modalWindow = 0, quitItem = 0;
    auto carry = [&](const char* what) {
      return [&carriedOut, &state, what] {
        carriedOut += carriedOut.empty() ? what : std::string(" ") + what;
        if (std::string(what) == "quit") state.QuitBegins();
      };
    };
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i + 1));
      switch (step.event) {
        case kHandlerBegins:
          state.HandlerBegins();
          break;
        case kHandlerEnds:
          if (state.HandlerEnds())
            for (const auto& carryOut : state.TakeHeldRequests()) carryOut();
          break;
        case kBoxOpens:
          state.BoxOpens();
          break;
        case kBoxOpened:
          state.BoxOpened();
          break;
        case kCloseHeld:
          state.HoldRequest(&mainWindow, carry("close"));
          break;
        case kOwnCloseHeld:
          state.HoldRequest(&modalWindow, carry("own close"));
          break;
        case kOwnCloseForgot:
          EXPECT_TRUE(state.ForgetRequest(&modalWindow));
          break;
        case kQuitKeyDropped:
          state.HoldRequest(&quitItem, carry("quit"));
          break;
        case kWindowCloses:
          state.WindowCloses();
          break;
        case kWindowClosed:
          state.WindowClosed();
          break;
        case kDisplayLost:
          state.DisplayGone();
          break;
        case kQuitBegins:
          state.QuitBegins();
          break;
      }
      EXPECT_EQ(state.Leaving(), step.leaving);
      EXPECT_EQ(state.DropsInput(), step.dropsInput);
      EXPECT_EQ(carriedOut, step.carriedOut);
    }
  }
}

// A closed window is released only outside every handler and, once a quit
// has begun, only when the run ends.
TEST(RunStateTest, ClosedWindowsAreReleasedOnlyWhereNothingCanUseThem) {
  struct ReleaseCase {
    const char* name;
    bool inHandler, quitting, released;
  };
  const ReleaseCase cases[] = {
      {"outside every handler", false, false, true},
      {"while a handler runs", true, false, false},
      {"once the quit began", false, true, false},
  };
  for (const ReleaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    fw::RunState state;
    auto window = std::make_shared<int>(1);
    const std::weak_ptr<int> watch = window;
    state.KeepClosed(std::move(window));
    if (c.inHandler) state.HandlerBegins();
    if (c.quitting) state.QuitBegins();
    state.ReleaseClosed();
    EXPECT_EQ(watch.expired(), c.released);
    EXPECT_EQ(state.HasClosed(), !c.released);
    state.Reset();
    EXPECT_TRUE(watch.expired()) << "the end of the run releases every closed window";
  }
}

}  // namespace
