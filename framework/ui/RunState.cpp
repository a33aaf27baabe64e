/*
 * Implements box opening, the leave requests held one per key in arrival order, and the release of
 * closed windows, which is withheld inside any handler and once a quit has begun.
 */
#include "framework/ui/RunState.h"

#include <algorithm>

namespace fw {

bool RunState::BoxOpens() {
  if (droppingAt_ != kNotDropping || quitting_) return false;
  // The depth is recorded so that DropsInput holds only at this level, and not in a handler that
  // an event delivered for the box runs one level deeper.
  droppingAt_ = depth_;
  return true;
}

void RunState::HoldRequest(const void* key, std::function<void()> carryOut) {
  if (std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.key == key; })) return;
  held_.push_back(Held{key, std::move(carryOut)});
}

bool RunState::ForgetRequest(const void* key) {
  return std::erase_if(held_, [&](const Held& h) { return h.key == key; }) > 0;
}

std::vector<std::function<void()>> RunState::TakeHeldRequests() {
  std::vector<std::function<void()>> due;
  for (Held& h : held_) due.push_back(std::move(h.carryOut));
  held_.clear();
  return due;
}

void RunState::ReleaseClosed() {
  if (HandlerRunning() || quitting_) return;
  // Moved out first: a window's destructor may close or release others.
  std::vector<std::shared_ptr<void>> released = std::move(closed_);
  closed_.clear();
}

void RunState::Reset() {
  held_.clear();
  std::vector<std::shared_ptr<void>> released = std::move(closed_);
  closed_.clear();
  quitting_ = false;
}

RunState& TheRunState() {
  static RunState state;
  return state;
}

}  // namespace fw
