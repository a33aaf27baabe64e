/*
 * Keeps process-wide state in one function-local Runtime shared by startup, the run, quitting and
 * teardown. InitializeFramework creates the QApplication when none exists. _RuntimeRun raises
 * Event_Open once, then enters Qt's loop unless Quit has already run. Quit closes the windows and
 * raises Event_Close, and asks Qt to exit only while the loop runs. RuntimeReset clears the state
 * of one run so another can start. RuntimeShutdown also deletes the QApplication.
 */
#include "framework/ui/Application.h"

#include <QApplication>
#include <QFont>

#include "framework/ui/DesktopBackends.h"
#include "framework/ui/EventSource.h"
#include "framework/ui/ExternalQuit.h"
#include "framework/ui/RunState.h"
#include "framework/ui/SocketWatch.h"
#include "framework/ui/Window.h"

namespace fw {
namespace {

struct Runtime {
  // Owned, but deleted only by RuntimeShutdown: never by a static destructor
  // after exit(), which would tear Qt down under its own feet.
  QApplication* qt = nullptr;
  String name = "tobrik-client";
  std::shared_ptr<Application> app;
  bool openRaised = false;
  bool looping = false;  // inside _RuntimeRun's event loop
  bool quitDone = false;
  std::int32_t exitCode = 0;
};

Runtime& TheRuntime() {
  static Runtime runtime;
  return runtime;
}

}  // namespace

void Application::_AddMenuHandler(const String& name, std::function<bool()> handler) {
  menuHandlers_[name] = std::move(handler);
}

bool Application::HasMenuHandler(const String& name) const {
  auto it = menuHandlers_.find(name);
  // A registered but empty handler counts as absent.
  return it != menuHandlers_.end() && it->second;
}

bool Application::HandleMenu(const String& name) {
  auto it = menuHandlers_.find(name);
  if (it == menuHandlers_.end() || !it->second) return false;
  // A copy, so the handler survives if its map entry is replaced while it runs.
  std::function<bool()> handler = it->second;
  bool handled = false;
  DispatchSafely([&] { handled = handler(); });
  return handled;
}

void InitializeFramework() {
  Runtime& rt = TheRuntime();
  if (!QApplication::instance()) {
    // Static, since QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "tobrik-client";
    static char* argv[] = {name, nullptr};
    rt.qt = new QApplication(argc, argv);
  }
  // Without this, closing the last window would end the loop; ending the run goes through Quit.
  QApplication::setQuitOnLastWindowClosed(false);
  InstallDesktopBackends();
  InstallSocketWatch();
}

void _RunFrameworkInitialization(const std::function<std::int32_t()>& startup) {
  InitializeFramework();
  if (startup) DispatchSafely([&] { startup(); });
}

void _RuntimeInitExternalClasses() {}
void _InitPluginEntrypoints() {}

void _RuntimeRegisterAppObject(std::shared_ptr<Application> app) {
  TheRuntime().app = std::move(app);
}

std::shared_ptr<Application> _GetAppObject() { return TheRuntime().app; }

std::int32_t _RuntimeRun() {
  Runtime& rt = TheRuntime();
  // openRaised keeps a second _RuntimeRun without a reset from raising Event_Open again.
  if (!rt.openRaised) {
    rt.openRaised = true;
    if (auto app = rt.app) DispatchSafely([&] { app->Event_Open(); });
  }
  // When Quit already ran during startup or Event_Open, the loop is not entered.
  if (!rt.quitDone && QApplication::instance()) {
    WatchExternalQuit();
    rt.looping = true;
    QApplication::exec();
    rt.looping = false;
    StopWatchingExternalQuit();
  }
  return rt.exitCode;
}

void Quit(std::int32_t code) {
  Runtime& rt = TheRuntime();
  // The code is stored even while already quitting, so the last code given is the one returned.
  rt.exitCode = code;
  if (IsQuitting()) return;
  TheRunState().QuitBegins();
  std::vector<std::shared_ptr<Window>> windows = OpenWindows();
  // Works on a copy, since closing a window may change the open list. The windows close in reverse
  // of the order OpenWindows gives.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->Close();
  if (auto app = rt.app) DispatchSafely([&] { app->Event_Close(); });
  rt.quitDone = true;
  // Outside the loop, _RuntimeRun sees quitDone and does not start it; telling
  // Qt to quit then would end every later event loop at once.
  if (rt.looping && !DisplayLost()) QCoreApplication::exit(rt.exitCode);
}

void SetApplicationName(const String& name) { TheRuntime().name = name; }
String ApplicationName() { return TheRuntime().name; }

namespace {

void ReleaseTheRun() {
  Runtime& rt = TheRuntime();
  ReleaseAllWindows();
  TheRunState().Reset();
  // Runs pending deferred deletions before the application object is released.
  if (QCoreApplication::instance())
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  rt.app.reset();
  rt.openRaised = false;
  rt.quitDone = false;
  rt.exitCode = 0;
}

}  // namespace

void RuntimeReset() {
  ReleaseTheRun();
  RestoreQuitSignals();
}

std::int32_t RuntimeShutdown() {
  Runtime& rt = TheRuntime();
  // Read before ReleaseTheRun sets exitCode back to 0.
  std::int32_t code = rt.exitCode;
  ReleaseTheRun();
  RemoveDesktopBackends();
  delete rt.qt;
  rt.qt = nullptr;
  return code;
}

}  // namespace fw
