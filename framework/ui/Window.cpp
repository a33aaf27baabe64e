/*
 * Binds each framework window to a Qt main window that forwards its close requests, keys and mouse
 * presses, and keeps open windows alive through shared pointers in a registry. Closing moves the
 * registry's reference into the run state's closed list, and a zero-delay timer later asks the run
 * state to free it. Before a box opens inside a handler, TakeLeaveRequests pumps Qt's events under
 * an application-wide filter that swallows input and holds close requests and Quit.
 * OutermostHandlerReturned carries those requests out.
 */
#include "framework/ui/Window.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "framework/ui/KeyText.h"
#include "framework/ui/Menu.h"
#include "framework/ui/RawInput.h"
#include "framework/ui/RunState.h"

namespace fw {
namespace {

void HoldCloseRequest(Window& window);

// The Qt window: forwards the close request, keys and mouse presses.
class WindowWidget final : public QMainWindow {
 public:
  // The Window's destructor calls Detach before deleting the widget, so no Qt event delivered
  // meanwhile reaches a freed window.
  explicit WindowWidget(Window* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // While input is dropped, the request is held rather than carried out, and HandleClose is not
    // called.
    if (owner_ && TheRunState().DropsInput()) {
      HoldCloseRequest(*owner_);
      return event->ignore();  // stays open until the request is carried out
    }
    if (owner_) owner_->HandleClose();
    event->accept();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (owner_ && RaisesKeyDown(*event) && owner_->HandleKey(KeyTextOf(*event)))
      return event->accept();
    QMainWindow::keyPressEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (owner_ && centralWidget()) {
      // Maps from the main window to the content widget. If the content area starts 24 pixels
      // down, a press at (10, 30) arrives as (10, 6).
      QPoint p = centralWidget()->mapFrom(this, event->position().toPoint());
      if (owner_->HandleMouseDown(p.x(), p.y())) return event->accept();
    }
    QMainWindow::mousePressEvent(event);
  }

 private:
  Window* owner_;
};

// The open list holds the strong references that keep open windows alive, oldest first. A set
// modalHook replaces ShowModal's event loop.
struct Registry {
  std::vector<std::shared_ptr<Window>> open;
  ShowModalHook modalHook;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

void HoldCloseRequest(Window& window) {
  // The request is keyed by the window's address, so a second close request for the same window
  // holds nothing more. The weak capture lets the window be freed meanwhile, and the request then
  // does nothing.
  TheRunState().HoldRequest(&window, [weak = window.weak_from_this()] {
    if (std::shared_ptr<Window> w = weak.lock()) w->Close();
  });
}

// The longest TakeLeaveRequests lets Qt deliver events; it stops as soon as
// none are left.
constexpr int kTakeLeaveRequestsMs = 200;

// While a box opens, the input that came meanwhile is dropped, as the modal
// box would have dropped it: the window took no input while the handler
// ran. (Qt's X11 platform counts a window manager's close request as input
// too, so input cannot simply be left queued.) Only the Quit command is
// kept: its shortcut, or the menu bar worked from the keyboard up to it.
// The input is followed as the X server sends it (RawInput.h): Qt drops
// the keys and clicks sent to a menu opened before the handler ran, which
// the box's opening closes.
class InputDropper final : public QObject {
 public:
  InputDropper() { QCoreApplication::instance()->installEventFilter(this); }
  ~InputDropper() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    // Input and shortcuts are swallowed only at the depth where the box opens. Every other event,
    // close requests included, passes on.
    if (!TheRunState().DropsInput()) return false;
    if (!event->isInputEvent() && event->type() != QEvent::Shortcut) return false;
    if (!raw_.Reported(*event)) Follow(receiver, *event);
    return true;
  }

 private:
  static void Follow(QObject* receiver, QEvent& event) {
    std::shared_ptr<MenuItem> chosen = TheDroppedMenuKeys().Follow(receiver, event);
    // Only the Quit item is held, keyed by the item, so choosing Quit twice holds one request.
    if (chosen && dynamic_cast<const QuitMenuItem*>(chosen.get()))
      TheRunState().HoldRequest(chosen.get(), [chosen] { ChooseMenuItem(*chosen); });
  }

  RawInput raw_{[](QWindow* window, QEvent& event) {
    if (TheRunState().DropsInput()) Follow(window, event);
  }};
};

void ReleaseClosedSoon() {
  // Deferred to a later turn of the event loop, so the window is not destroyed under the call
  // stack that closed it. ReleaseClosed still declines while a handler runs or after a quit.
  QTimer::singleShot(0, [] { TheRunState().ReleaseClosed(); });
}

// The tab indexes from the outermost container down to the control.
std::vector<std::int32_t> TabPath(const RectControl* c) {
  std::vector<std::int32_t> path;
  // Paths compare lexicographically. A control with tab index 2 inside a container with index 1
  // gives {1, 2}, which sorts before a top-level control with index 3, {3}. The walk stops after
  // 64 levels.
  for (int depth = 0; c && depth < 64; c = c->Parent(), ++depth) path.push_back(c->TabIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

Window::Window(const String& className) : className_(className) {
  auto* widget = new WindowWidget(this);
  widget_ = widget;
  content_ = new QWidget(widget_);
  widget_->setCentralWidget(content_);
  // With deletion on close off, accepting a close only hides the widget; the Window deletes it in
  // its destructor.
  widget_->setAttribute(Qt::WA_DeleteOnClose, false);
  _SetProperties(props_);
}

Window::~Window() {
  // Controls are cut loose from this window, and pane handlers are removed, because a control
  // still held elsewhere can outlive it.
  for (const Entry& e : controls_) {
    if (e.rect) e.rect->ReleaseFromWindow();
    if (e.pane) {
      if (auto* source = dynamic_cast<EventSource*>(e.pane.get())) source->RemoveAllEventHandlers();
      e.pane->_SetWindow(nullptr);
    }
  }
  controls_.clear();
  static_cast<WindowWidget*>(widget_)->Detach();
  delete widget_;
}

void Window::Constructor() {
  // Runs once: a second call, or a call after the window closed, does nothing.
  if (open_ || closed_) return;
  open_ = true;
  if (auto self = weak_from_this().lock()) RegisterOpenWindow(self);
  RaiseEvent("Layout");
  RaiseEvent("CreateControls");
  // Iterates a copy because an Open handler may add controls, and checks closed_ each time because
  // a handler may close the window.
  for (const Entry& e : std::vector<Entry>(controls_))
    if (e.rect && !closed_) e.rect->RaiseEvent("Open");
  if (!closed_) RaiseEvent("Open");
  ApplyTabOrder();
  if (!closed_ && props_.Visible) {
    PlaceForShowing(false);
    widget_->show();
  }
}

void Window::_AddControl(const String& name, std::shared_ptr<RectControl> control) {
  if (!control) return;
  control->SetName(name);
  control->SetOwner(this);
  controls_.push_back(Entry{name, std::move(control), nullptr});
}

void Window::_AddControl(const String& name, std::shared_ptr<PaneChild> control) {
  if (!control) return;
  control->_SetWindow(this);
  controls_.push_back(Entry{name, nullptr, std::move(control)});
}

RectControl* Window::Control(const String& name) const {
  for (const Entry& e : controls_)
    if (e.rect && TextEquals(e.name, name)) return e.rect.get();
  return nullptr;
}

PaneChild* Window::PaneControl(const String& name) const {
  for (const Entry& e : controls_)
    if (e.pane && TextEquals(e.name, name)) return e.pane.get();
  return nullptr;
}

std::int32_t Window::ControlCount() const {
  return static_cast<std::int32_t>(std::count_if(controls_.begin(), controls_.end(),
                                                 [](const Entry& e) { return e.rect != nullptr; }));
}

RectControl* Window::Control(std::int32_t index) const {
  // Counts only rect entries. With entries A (rect), P (pane) and B (rect), index 1 returns B; a
  // negative or too large index returns null.
  std::int32_t i = 0;
  for (const Entry& e : controls_) {
    if (!e.rect) continue;
    if (i++ == index) return e.rect.get();
  }
  return nullptr;
}

void Window::_SetProperties(const WindowProperties& p) {
  props_ = p;
  widget_->setWindowTitle(QString::fromStdString(p.Title));
  QPalette palette = content_->palette();
  if (p.HasBackColor) {
    palette.setColor(QPalette::Window,
                     QColor(p.BackColor.red, p.BackColor.green, p.BackColor.blue));
    content_->setAutoFillBackground(true);
  }
  content_->setPalette(palette);
  ApplyFlags();
  ApplySize();
}

void Window::ApplyFlags() {
  // setWindowFlags hides a shown widget, so its visibility is noted first and restored afterwards.
  bool shown = widget_->isVisible();
  Qt::WindowFlags flags = (props_.Frame == 1 ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  if (props_.CloseButton) flags |= Qt::WindowCloseButtonHint;
  if (props_.MinimizeButton) flags |= Qt::WindowMinimizeButtonHint;
  if (props_.MaximizeButton && props_.Resizeable) flags |= Qt::WindowMaximizeButtonHint;
  widget_->setWindowFlags(flags);
  if (shown) widget_->show();
}

void Window::ApplySize() {
  // A resizeable window bounds only its content and lets the outer window grow to fit. A fixed
  // window pins the content size and has the layout fix the outer window to it.
  if (props_.Resizeable) {
    content_->setMinimumSize(props_.MinWidth, props_.MinHeight);
    content_->setMaximumSize(props_.MaxWidth, props_.MaxHeight);
    widget_->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    widget_->setMinimumSize(0, 0);
    widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    content_->resize(props_.Width, props_.Height);
    widget_->adjustSize();
  } else {
    content_->setFixedSize(props_.Width, props_.Height);
    widget_->layout()->setSizeConstraint(QLayout::SetFixedSize);
    widget_->layout()->activate();
  }
}

void Window::ApplyTabOrder() {
  std::vector<RectControl*> order;
  for (const Entry& e : controls_)
    if (e.rect) order.push_back(e.rect.get());
  std::stable_sort(order.begin(), order.end(), [](const RectControl* a, const RectControl* b) {
    return TabPath(a) < TabPath(b);
  });
  QWidget* previous = nullptr;
  for (RectControl* c : order) {
    QWidget* w = c->Widget();
    if (!w || !(w->focusPolicy() & Qt::TabFocus)) continue;
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

String Window::Title() const { return widget_->windowTitle().toStdString(); }

void Window::SetTitle(const String& title) {
  props_.Title = title;
  widget_->setWindowTitle(QString::fromStdString(title));
}

std::int32_t Window::Left() const { return widget_->x(); }
void Window::SetLeft(std::int32_t left) {
  placed_ = true;
  widget_->move(left, widget_->y());
}
std::int32_t Window::Top() const { return widget_->y(); }
void Window::SetTop(std::int32_t top) {
  placed_ = true;
  widget_->move(widget_->x(), top);
}

std::int32_t Window::Width() const {
  // While the window is shown and the user can resize it, the content widget's size is read;
  // otherwise the stored size is returned.
  return props_.Resizeable && widget_->isVisible() ? content_->width() : props_.Width;
}
std::int32_t Window::Height() const {
  return props_.Resizeable && widget_->isVisible() ? content_->height() : props_.Height;
}

void Window::SetWidth(std::int32_t width) {
  // Clamped to the limits first: with MinWidth 64, SetWidth(10) stores 64.
  props_.Width = std::clamp(width, props_.MinWidth, props_.MaxWidth);
  ApplySize();
}

void Window::SetHeight(std::int32_t height) {
  props_.Height = std::clamp(height, props_.MinHeight, props_.MaxHeight);
  ApplySize();
}

bool Window::Visible() const { return widget_->isVisible(); }

void Window::SetVisible(bool visible) {
  props_.Visible = visible;
  if (!open_) return;
  if (visible) PlaceForShowing(false);
  widget_->setVisible(visible);
}

void Window::PlaceForShowing(bool modal) {
  // Only the first showing is centred, and only when it is modal or the frame is 1. After that,
  // placed_ keeps every later position.
  if (!placed_ && (modal || props_.Frame == 1)) CentreOverMainWindow(*widget_);
  placed_ = true;
}

void Window::SetMenuBar(std::shared_ptr<fw::MenuBar> bar) {
  menuBar_ = std::move(bar);
  InstallQtMenuBar(*widget_, menuBar_);
  ApplySize();
}

void Window::Close() { HandleClose(); }

void Window::HandleClose() {
  // closing_ stops a Close handler that closes the window again from starting a second close.
  if (closing_ || closed_) return;
  closing_ = true;
  auto self = weak_from_this().lock();  // stays alive until the close is done
  TheRunState().WindowCloses();
  // While the Close events run, the run state counts a window closing. Leaving is therefore true,
  // and a ShowModal called from those events closes its window instead of blocking.
  for (const Entry& e : std::vector<Entry>(controls_))
    if (e.rect) e.rect->RaiseEvent("Close");
  RaiseEvent("Close");
  TheRunState().WindowClosed();
  closed_ = true;
  open_ = false;
  if (!DisplayLost()) widget_->hide();
  if (modalLoop_) modalLoop_->quit();
  // The registry's reference moves to the closed list, so the window stays allocated until
  // ReleaseClosed frees it.
  UnregisterOpenWindow(this);
}

bool Window::HandleKey(const String& key) { return RaiseKeyEvent("KeyDown", key); }

bool Window::HandleMouseDown(std::int32_t x, std::int32_t y) {
  return RaiseMouseEvent("MouseDown", x, y);
}

void Window::ShowModal() {
  if (!open_) return;
  auto self = weak_from_this().lock();
  // Pending events are pumped first, so a leave request that came during the handler is seen
  // before the window blocks.
  TakeLeaveRequests();
  // Its own close request is not held: the handler waits for this window.
  // Any other request to leave means nothing waits on the user.
  if (TheRunState().ForgetRequest(this) || Leaving()) return HandleClose();
  PlaceForShowing(true);
  ShowModalHook hook = TheRegistry().modalHook;
  if (hook) {
    hook(*this);
    return;
  }
  // Hidden first, because Qt applies a change of modality only when the window is shown again.
  if (widget_->isVisible()) widget_->hide();
  widget_->setWindowModality(Qt::ApplicationModal);
  QuitShortcuts quitKeys;
  widget_->show();
  widget_->raise();
  widget_->activateWindow();
  QEventLoop loop;
  modalLoop_ = &loop;
  // Runs until HandleClose quits it. modalLoop_ points at this stack object only while the loop
  // runs.
  loop.exec();
  modalLoop_ = nullptr;
}

QMainWindow* Window::Widget() const { return widget_; }
QWidget* Window::Content() const { return content_; }

std::shared_ptr<Window> _GetImplicitWindow(const String& className) {
  for (const auto& w : TheRegistry().open)
    if (w->IsOpen() && TextEquals(w->ClassName(), className)) return w;
  return nullptr;
}

std::vector<std::shared_ptr<Window>> OpenWindows() { return TheRegistry().open; }

void CentreOverMainWindow(QWidget& window) {
  const QWidget* main = nullptr;
  for (const auto& w : TheRegistry().open) {
    if (w->Widget() != &window && w->Widget()->isVisible()) {
      main = w->Widget();
      break;
    }
  }
  QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect over = main ? main->frameGeometry() : area;
  const QSize size = window.frameGeometry().size();
  // With the main frame at x 100 and 800 wide and a window 400 wide, x = 100 + (800 - 400) / 2 =
  // 300, which is then clamped into the screen area.
  const int x = over.x() + (over.width() - size.width()) / 2;
  const int y = over.y() + (over.height() - size.height()) / 2;
  // The upper bound never drops below the left or top edge, so a window larger than the area is
  // aligned to that edge.
  window.move(std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width())),
              std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
}

ShowModalHook SetShowModalHook(ShowModalHook hook) {
  ShowModalHook previous = std::move(TheRegistry().modalHook);
  TheRegistry().modalHook = std::move(hook);
  return previous;
}

void TakeLeaveRequests() {
  // Nothing is taken outside a handler, without an application, or when BoxOpens refuses because
  // another box is already opening or a quit has begun.
  if (!HandlerRunning() || !QCoreApplication::instance() || !TheRunState().BoxOpens()) return;
  InputDropper dropper;
  // A menu opened before the handler ran is closed: the keys and clicks
  // sent to it are followed by the dropper, which is already there.
  TheDroppedMenuKeys().TakeOverOpenMenu();
  // Pumps for at most 200 ms and returns as soon as no events remain. BoxOpened then ends the
  // dropping, even when the time ran out.
  QCoreApplication::processEvents(QEventLoop::AllEvents, kTakeLeaveRequestsMs);
  TheRunState().BoxOpened();
}

void OutermostHandlerReturned() {
  TheDroppedMenuKeys() = DroppedMenuKeys();  // the keys go to the menu bar itself again
  // The held list is emptied before any request runs, so a request held while these are carried
  // out waits for the next outermost return.
  for (const std::function<void()>& carryOut : TheRunState().TakeHeldRequests()) carryOut();
  if (TheRunState().HasClosed()) ReleaseClosedSoon();
}

void RegisterOpenWindow(std::shared_ptr<Window> window) {
  TheRegistry().open.push_back(std::move(window));
}

void UnregisterOpenWindow(Window* window) {
  auto& r = TheRegistry();
  auto it =
      std::find_if(r.open.begin(), r.open.end(), [&](const auto& w) { return w.get() == window; });
  if (it == r.open.end()) return;
  TheRunState().KeepClosed(std::move(*it));
  r.open.erase(it);
  ReleaseClosedSoon();
}

void ReleaseAllWindows() {
  // The registry is emptied before the references are dropped at the end of this function, so
  // destructors running then find no open window.
  auto open = std::move(TheRegistry().open);
  TheRegistry().open.clear();
}

}  // namespace fw
