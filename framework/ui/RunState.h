// The state of the run that decides whether the user is leaving: the
// handlers running, the box being opened, the requests to leave held until
// the outermost handler returns, the windows closing and closed, the quit
// and the lost display. One instance (TheRunState) serves the whole
// framework; the other files ask it and keep no copy. It names no Qt and no
// other part of the framework, so it can be tested on its own.
//
// The user is leaving (Leaving) once the application quits or the display
// is lost, while a window raises its "Close" events, and while a request to
// leave waits for the handler to return: a close request from the window
// manager, or the Quit command asked for from the keyboard, that came while
// the framework was dropping input (DropsInput). A logout or shutdown may
// end the process soon then, so nothing waits on the user: no modal window,
// no message box.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace fw {

class RunState {
 public:
  // A handler begins and ends (DispatchSafely). HandlerEnds is true when
  // the outermost one has returned: the held requests are then due
  // (TakeHeldRequests).
  void HandlerBegins() { ++depth_; }
  bool HandlerEnds() { return --depth_ == 0; }
  bool HandlerRunning() const { return depth_ > 0; }
  int HandlerDepth() const { return depth_; }

  // A box (a message box or a modal window) opens from inside a handler:
  // the events pending until then are delivered, and the input among them
  // is dropped. BoxOpens is false, and nothing is dropped, when another box
  // is already at it or once the application quits. Only the events
  // delivered for this box are dropped: a handler that one of them runs (a
  // timer's, a socket's) is one level deeper and takes input as usual.
  bool BoxOpens();
  void BoxOpened() { droppingAt_ = kNotDropping; }
  bool DropsInput() const { return droppingAt_ != kNotDropping && droppingAt_ == depth_; }

  // A request to leave that came while input was dropped, carried out when
  // the outermost handler has returned. One request per key (the window
  // asked to close, the quit item); holding it again changes nothing.
  void HoldRequest(const void* key, std::function<void()> carryOut);
  // Forgets the request held under key; true when there was one.
  bool ForgetRequest(const void* key);
  // The held requests, in the order they came; none are held afterwards.
  std::vector<std::function<void()>> TakeHeldRequests();

  // A window raises its "Close" events between these two.
  void WindowCloses() { ++closing_; }
  void WindowClosed() { --closing_; }

  // A closed window stays allocated until ReleaseClosed, which frees the
  // kept windows only where nothing of them can still be in use: outside
  // every handler and, once the application quits, not before the run ends
  // (Reset), since the quit may have begun inside a nested event loop.
  void KeepClosed(std::shared_ptr<void> window) { closed_.push_back(std::move(window)); }
  bool HasClosed() const { return !closed_.empty(); }
  void ReleaseClosed();

  void QuitBegins() { quitting_ = true; }
  bool Quitting() const { return quitting_; }

  void DisplayGone() { displayLost_ = true; }
  bool DisplayLost() const { return displayLost_; }

  bool Leaving() const { return quitting_ || displayLost_ || closing_ > 0 || !held_.empty(); }

  // Forgets the quit, the held requests and the closed windows (the end of
  // a run, and tests between cases); what runs (handlers, a box opening, a
  // window closing) stays counted, and a lost display stays lost.
  void Reset();

 private:
  struct Held {
    const void* key;
    std::function<void()> carryOut;
  };
  static constexpr int kNotDropping = -1;

  int depth_ = 0;
  int droppingAt_ = kNotDropping;
  std::vector<Held> held_;
  int closing_ = 0;
  std::vector<std::shared_ptr<void>> closed_;
  bool quitting_ = false;
  bool displayLost_ = false;
};

// The run's one state.
RunState& TheRunState();

// Short forms of what the framework asks most.
inline bool Leaving() { return TheRunState().Leaving(); }
inline bool IsQuitting() { return TheRunState().Quitting(); }
inline bool HandlerRunning() { return TheRunState().HandlerRunning(); }
inline bool DisplayLost() { return TheRunState().DisplayLost(); }

}  // namespace fw
