/*
 * Keeps each event shape in its own name-keyed map, so a raise looks only in the map of its shape.
 * Every raise runs its handler through DispatchSafely, which counts nesting in the run's state and
 * swallows exceptions.
 */
#include "framework/ui/EventSource.h"

#include <exception>

#include "framework/core/MsgBox.h"
#include "framework/ui/RunState.h"
#include "framework/ui/Window.h"

namespace fw {

void EventSource::_InstallInstanceEventHandler(const String& event, EventHandler handler) {
  plain_[event] = std::move(handler);
}

void EventSource::_InstallInstanceEventHandler(const String& event, KeyEventHandler handler) {
  keys_[event] = std::move(handler);
}

void EventSource::_InstallInstanceEventHandler(const String& event, MouseEventHandler handler) {
  mice_[event] = std::move(handler);
}

bool EventSource::HasEventHandler(const String& event) const {
  // True when any of the three maps has the name.
  return plain_.count(event) || keys_.count(event) || mice_.count(event);
}

void EventSource::RemoveAllEventHandlers() {
  plain_.clear();
  keys_.clear();
  mice_.clear();
}

void EventSource::RaiseEvent(const String& event) {
  auto it = plain_.find(event);
  // A stored empty function counts as no handler.
  if (it == plain_.end() || !it->second) return;
  // The copy keeps the function alive if it replaces or removes its own entry while it runs.
  EventHandler handler = it->second;  // the handler may replace itself
  DispatchSafely(handler);
}

bool EventSource::RaiseKeyEvent(const String& event, const String& key) {
  auto it = keys_.find(event);
  if (it == keys_.end() || !it->second) return false;
  KeyEventHandler handler = it->second;
  bool consumed = false;
  // consumed stays false when the handler throws.
  DispatchSafely([&] { consumed = handler(key); });
  return consumed;
}

bool EventSource::RaiseMouseEvent(const String& event, std::int32_t x, std::int32_t y) {
  auto it = mice_.find(event);
  if (it == mice_.end() || !it->second) return false;
  MouseEventHandler handler = it->second;
  bool consumed = false;
  DispatchSafely([&] { consumed = handler(x, y); });
  return consumed;
}

bool DispatchSafely(const std::function<void()>& body) {
  bool ok = false;
  // The begin is always matched by the end below, because both catches take every exception.
  TheRunState().HandlerBegins();
  try {
    body();
    ok = true;
  } catch (const std::exception& e) {
    MsgBox(String("An exception was not handled: ") + e.what());
  } catch (...) {
    MsgBox("An exception was not handled.");
  }
  // HandlerEnds returns true for the outermost handler, and only then are the held work and closed
  // windows dealt with.
  if (TheRunState().HandlerEnds()) OutermostHandlerReturned();
  return ok;
}

}  // namespace fw
