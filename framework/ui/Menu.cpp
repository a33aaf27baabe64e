#include "framework/ui/Menu.h"

#include <algorithm>
#include <cctype>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "framework/ui/Application.h"
#include "framework/ui/EditField.h"
#include "framework/ui/EventSource.h"
#include "framework/ui/RawInput.h"

Q_DECLARE_METATYPE(std::shared_ptr<fw::MenuItem>)

namespace fw {
namespace {

// The property of a drawn menu bar that holds its MenuBar.
constexpr const char* kBarItem = "fwMenuBar";

// The Edit menu's standard commands: when no handler of the application
// takes the item, they act on the focused text field.
struct EditCommand {
  const char* itemName;
  bool changesText;                     // needs an enabled field that is not read-only
  bool (*available)(const QLineEdit&);  // whether there is anything to act on
  void (*run)(QLineEdit&);
};

bool HasSelection(const QLineEdit& f) { return f.hasSelectedText(); }
bool CanUndo(const QLineEdit& f) { return f.isUndoAvailable(); }
bool ClipboardHasText(const QLineEdit&) { return !QApplication::clipboard()->text().isEmpty(); }
bool HasText(const QLineEdit& f) { return !f.text().isEmpty(); }

const EditCommand kEditCommands[] = {
    {"EditUndo", true, CanUndo, [](QLineEdit& f) { f.undo(); }},
    {"EditCut", true, HasSelection, [](QLineEdit& f) { f.cut(); }},
    {"EditCopy", false, HasSelection, [](QLineEdit& f) { f.copy(); }},
    {"EditPaste", true, ClipboardHasText, [](QLineEdit& f) { PasteAsOneLine(f); }},
    {"EditClear", true, HasSelection, [](QLineEdit& f) { f.del(); }},
    {"EditSelectAll", false, HasText, [](QLineEdit& f) { f.selectAll(); }},
};

// The command of the item of that name, or null.
const EditCommand* EditCommandOf(const String& name) {
  for (const EditCommand& command : kEditCommands)
    if (TextEquals(name, command.itemName)) return &command;
  return nullptr;
}

// The text field that last had the keyboard focus.
QPointer<QLineEdit>& LastFocusedField() {
  static QPointer<QLineEdit> field;
  return field;
}

// Follows the focus of the running application (once per application).
void WatchFieldFocus() {
  static QPointer<QApplication> watched;
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || watched == app) return;
  watched = app;
  QObject::connect(app, &QApplication::focusChanged, app, [](QWidget*, QWidget* now) {
    if (auto* field = qobject_cast<QLineEdit*>(now)) LastFocusedField() = field;
  });
}

// The focused text field of the active window (or of the one window that
// has a focused field when none is active, as under the offscreen platform).
// While a menu bar has the keyboard (opened with Alt or an Alt+letter), the
// field is the one that had the focus before it, in the bar's window.
QLineEdit* FieldOfFocus(QWidget* focus) {
  if (auto* f = qobject_cast<QLineEdit*>(focus)) return f;
  if (qobject_cast<QMenuBar*>(focus)) {
    QLineEdit* f = LastFocusedField();
    if (f && f->window() == focus->window()) return f;
  }
  return nullptr;
}

QLineEdit* FocusedField() {
  if (QLineEdit* f = FieldOfFocus(QApplication::focusWidget())) return f;
  if (QWidget* active = QApplication::activeWindow()) return FieldOfFocus(active->focusWidget());
  return nullptr;
}

bool CanRun(const EditCommand& command, const QLineEdit* f) {
  if (!f) return false;
  if (command.changesText && (f->isReadOnly() || !f->isEnabled())) return false;
  return command.available(*f);
}

bool Run(const EditCommand* command) {
  QLineEdit* f = FocusedField();
  if (!command || !CanRun(*command, f)) return false;
  command->run(*f);
  return true;
}

void AddItems(QMenu& menu, const MenuItem& parent);

QAction* MakeAction(QObject* owner, const std::shared_ptr<MenuItem>& item) {
  auto* action = new QAction(QString::fromStdString(item->Text()), owner);
  action->setMenuRole(QAction::NoRole);
  String shortcut = QtShortcutText(item->KeyboardShortcut());
  if (!shortcut.empty()) action->setShortcut(QKeySequence(QString::fromStdString(shortcut)));
  std::weak_ptr<MenuItem> weak = item;
  QObject::connect(action, &QAction::triggered, [weak] {
    if (auto it = weak.lock()) ChooseMenuItem(*it);
  });
  return action;
}

void RefreshEnabled(QMenu& menu) {
  for (QAction* action : menu.actions()) {
    auto item = action->data().value<std::shared_ptr<MenuItem>>();
    if (item && !item->IsSeparator()) action->setEnabled(MenuItemEnabledNow(*item));
  }
}

void AddItems(QMenu& menu, const MenuItem& parent) {
  for (std::int32_t i = 0; i < parent.Count(); ++i) {
    std::shared_ptr<MenuItem> item = parent.Item(i);
    if (item->IsSeparator()) {
      menu.addSeparator()->setData(QVariant::fromValue(item));
    } else if (item->Count() > 0) {
      QMenu* sub = menu.addMenu(QString::fromStdString(item->Text()));
      sub->menuAction()->setData(QVariant::fromValue(item));
      AddItems(*sub, *item);
    } else {
      QAction* action = MakeAction(&menu, item);
      action->setData(QVariant::fromValue(item));
      menu.addAction(action);
    }
  }
  // Enable by state while the menu is open; shortcuts stay live otherwise.
  QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu] { RefreshEnabled(menu); });
  QObject::connect(&menu, &QMenu::aboutToHide, &menu, [&menu] {
    for (QAction* action : menu.actions()) action->setEnabled(true);
  });
}

}  // namespace

void MenuItem::Append(std::shared_ptr<MenuItem> item) {
  if (!item || item.get() == this) return;
  item->parent_ = this;
  items_.push_back(std::move(item));
}

void MenuItem::Insert(std::int32_t index, std::shared_ptr<MenuItem> item) {
  if (!item || item.get() == this) return;
  item->parent_ = this;
  std::size_t at =
      index < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(index), items_.size());
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
}

void MenuItem::Remove(std::int32_t index) {
  if (index < 0 || index >= Count()) return;
  items_[static_cast<std::size_t>(index)]->parent_ = nullptr;
  items_.erase(items_.begin() + index);
}

void MenuItem::Remove(const std::shared_ptr<MenuItem>& item) {
  for (std::int32_t i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)] == item) return Remove(i);
}

void MenuItem::Remove(const String& name) {
  for (std::int32_t i = 0; i < Count(); ++i)
    if (TextEquals(items_[static_cast<std::size_t>(i)]->Name(), name)) return Remove(i);
}

std::shared_ptr<MenuItem> MenuItem::_Lookup(const String& name, std::int32_t index) const {
  for (const auto& item : items_) {
    if (TextEquals(item->Name(), name) && item->Index() == index) return item;
    if (auto found = item->_Lookup(name, index)) return found;
  }
  return nullptr;
}

std::shared_ptr<MenuItem> MenuItem::Item(std::int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

std::shared_ptr<MenuItem> MenuItem::Child(const String& name) const {
  for (const auto& item : items_)
    if (TextEquals(item->Name(), name)) return item;
  return nullptr;
}

std::shared_ptr<MenuItem> MenuItem::_Lookup(const String& name) const {
  for (const auto& item : items_) {
    if (TextEquals(item->Name(), name)) return item;
    if (auto found = item->_Lookup(name)) return found;
  }
  return nullptr;
}

bool MenuItemEnabledNow(const MenuItem& item) {
  if (!item.AutoEnable()) return item.Enabled();
  if (item.Count() > 0) return true;
  if (dynamic_cast<const QuitMenuItem*>(&item)) return true;
  if (auto app = _GetAppObject(); app && app->HasMenuHandler(item.Name())) return true;
  if (const EditCommand* command = EditCommandOf(item.Name()))
    return CanRun(*command, FocusedField());
  return false;
}

bool ChooseMenuItem(const MenuItem& item) {
  bool handled = false;
  DispatchSafely([&] {
    if (auto app = _GetAppObject(); app && app->HandleMenu(item.Name())) {
      handled = true;
      return;
    }
    if (dynamic_cast<const QuitMenuItem*>(&item)) {
      Quit(0);
      handled = true;
      return;
    }
    handled = Run(EditCommandOf(item.Name()));
  });
  return handled;
}

String QtShortcutText(const String& shortcut) {
  String out = shortcut;
  const String cmd = "Cmd+";
  for (std::size_t at = out.find(cmd); at != String::npos; at = out.find(cmd, at + 5))
    out.replace(at, cmd.size(), "Ctrl+");
  return out;
}

void InstallQtMenuBar(QMainWindow& window, const std::shared_ptr<MenuBar>& bar) {
  if (!bar) {
    delete window.menuWidget();
    window.setMenuWidget(nullptr);
    return;
  }
  WatchFieldFocus();
  auto* qbar = new QMenuBar(&window);
  for (std::int32_t i = 0; i < bar->Count(); ++i) {
    std::shared_ptr<MenuItem> item = bar->Item(i);
    if (item->Count() > 0 || !item->IsSeparator()) {
      QMenu* menu = qbar->addMenu(QString::fromStdString(item->Text()));
      menu->menuAction()->setData(QVariant::fromValue(item));
      AddItems(*menu, *item);
    }
  }
  qbar->setProperty(kBarItem, QVariant::fromValue(std::shared_ptr<MenuItem>(bar)));
  window.setMenuBar(qbar);
}

namespace {

// The letter that "&" marks in text, in upper case; 0 for none.
char AccessKey(const String& text) {
  for (std::size_t at = text.find('&'); at != String::npos && at + 1 < text.size();
       at = text.find('&', at + 2)) {
    if (text[at + 1] != '&')
      return static_cast<char>(std::toupper(static_cast<unsigned char>(text[at + 1])));
  }
  return 0;
}

bool Choosable(const MenuItem& item) {
  return !item.IsSeparator() && item.Count() == 0 && MenuItemEnabledNow(item);
}

// The next choosable item of menu after from, in the direction step
// (wrapping); -1 when there is none.
int NextItem(const MenuItem& menu, int from, int step) {
  const int count = menu.Count();
  for (int i = 1; i <= count; ++i) {
    const int at = ((from + step * i) % count + count) % count;
    if (Choosable(*menu.Item(at))) return at;
  }
  return -1;
}

// The top menu of bar whose letter is letter; -1 for none.
int MenuOfLetter(const MenuItem& bar, char letter) {
  for (int i = 0; i < bar.Count(); ++i)
    if (bar.Item(i)->Count() > 0 && AccessKey(bar.Item(i)->Text()) == letter) return i;
  return -1;
}

// The item of bar (at any depth) whose shortcut the key is; null for none.
std::shared_ptr<MenuItem> ItemOfShortcut(const MenuItem& bar, QKeyCombination key) {
  const QKeySequence pressed(key);
  for (std::int32_t i = 0; i < bar.Count(); ++i) {
    std::shared_ptr<MenuItem> item = bar.Item(i);
    const String shortcut = QtShortcutText(item->KeyboardShortcut());
    if (!shortcut.empty() && QKeySequence(QString::fromStdString(shortcut)) == pressed) return item;
    if (std::shared_ptr<MenuItem> inner = ItemOfShortcut(*item, key)) return inner;
  }
  return nullptr;
}

QKeyCombination CombinationOf(const QKeyEvent& key) {
  return QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key()));
}

// The item a Qt menu or action was drawn from, or null.
std::shared_ptr<MenuItem> ItemOf(const QAction* action) {
  return action ? action->data().value<std::shared_ptr<MenuItem>>() : nullptr;
}

// Where item stands in its menu or bar; -1 when it is not there.
int IndexIn(const MenuItem& menu, const MenuItem* item) {
  for (int i = 0; i < menu.Count(); ++i)
    if (menu.Item(i).get() == item) return i;
  return -1;
}

// The bar (the outermost item) above item.
std::shared_ptr<MenuItem> BarAbove(const MenuItem& item) {
  const MenuItem* top = &item;
  while (top->Parent()) top = top->Parent();
  return const_cast<MenuItem*>(top)->shared_from_this();
}

// The menu bar of the Qt window receiver: the bar drawn in a main window,
// or the bar that an open menu belongs to; null for none.
std::shared_ptr<MenuItem> BarOfWindow(const QObject& receiver) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (static_cast<const QObject*>(top->windowHandle()) != &receiver) continue;
    if (auto* menu = qobject_cast<QMenu*>(top)) {
      std::shared_ptr<MenuItem> item = ItemOf(menu->menuAction());
      return item ? BarAbove(*item) : nullptr;
    }
    auto* window = qobject_cast<QMainWindow*>(top);
    if (!window || !window->menuWidget()) return nullptr;
    return window->menuWidget()->property(kBarItem).value<std::shared_ptr<MenuItem>>();
  }
  return nullptr;
}

std::shared_ptr<MenuItem> ApplicationBar() {
  const std::shared_ptr<Application> app = _GetAppObject();
  return app ? app->MenuBar() : nullptr;
}

DroppedMenuKeys::Key KeyOf(const QKeyEvent& event) {
  using Key = DroppedMenuKeys::Key;
  switch (event.key()) {
    case Qt::Key_Alt:
      return Key::kAlt;
    case Qt::Key_Left:
      return Key::kLeft;
    case Qt::Key_Right:
      return Key::kRight;
    case Qt::Key_Up:
      return Key::kUp;
    case Qt::Key_Down:
      return Key::kDown;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      return Key::kReturn;
    case Qt::Key_Escape:
      return Key::kEscape;
    default:
      break;
  }
  const bool letter = (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) ||
                      (event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9);
  return letter && !(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) ? Key::kLetter
                                                                                   : Key::kOther;
}

}  // namespace

std::shared_ptr<MenuItem> DroppedMenuKeys::Follow(QObject* receiver, QEvent& event) {
  if (receiver && !receiver->isWindowType()) return nullptr;  // each input reaches its window first
  if (!receiver && event.type() == QEvent::MouseButtonPress) {
    const QPoint at = static_cast<const QMouseEvent&>(event).globalPosition().toPoint();
    std::shared_ptr<MenuItem> chosen;
    for (const Shown& shown : closed_)
      if (at.x() >= shown.left && at.x() <= shown.right && at.y() >= shown.top &&
          at.y() <= shown.bottom && Choosable(*shown.item))
        chosen = shown.item;
    Click();
    return chosen;
  }
  const std::shared_ptr<MenuItem> bar = receiver ? BarOfWindow(*receiver) : ApplicationBar();
  if (event.type() == QEvent::MouseButtonPress || !bar) {
    Click();
    return nullptr;
  }
  return Follow(*bar, event);
}

std::shared_ptr<MenuItem> DroppedMenuKeys::Follow(const MenuItem& bar, const QEvent& event) {
  if (event.type() == QEvent::MouseButtonPress) Click();
  const bool press = event.type() == QEvent::ShortcutOverride;
  const bool release = event.type() == QEvent::KeyRelease;
  if (!press && !release) return nullptr;
  const auto& key = static_cast<const QKeyEvent&>(event);
  if (release) return key.key() == Qt::Key_Alt ? Press(bar, Key::kAltReleased) : nullptr;
  if (std::shared_ptr<MenuItem> item = ItemOfShortcut(bar, CombinationOf(key))) {
    Click();  // a shortcut closes the menus too
    return item;
  }
  return Press(bar, KeyOf(key), static_cast<char>(key.key() & 0x7f),
               (key.modifiers() & Qt::AltModifier) != 0);
}

void DroppedMenuKeys::TakeOverOpenMenu() {
  if (menu_ >= 0) return;
  if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    std::shared_ptr<MenuItem> menu = ItemOf(popup->menuAction());
    if (menu && menu->Parent() && !menu->Parent()->Parent()) {  // a menu of the bar
      OpenMenu(*menu->Parent(), IndexIn(*menu->Parent(), menu.get()));
      if (std::shared_ptr<MenuItem> current = ItemOf(popup->activeAction()))
        item_ = IndexIn(*menu, current.get());
      for (QAction* action : popup->actions()) {
        const QRect place = popup->actionGeometry(action);
        if (std::shared_ptr<MenuItem> item = ItemOf(action); item && place.isValid()) {
          const QPoint topLeft = popup->mapToGlobal(place.topLeft());
          const QPoint bottomRight = popup->mapToGlobal(place.bottomRight());
          closed_.push_back(
              Shown{topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y(), std::move(item)});
        }
      }
    }
    // The box takes the keys from here: an open menu would swallow them.
    while (QWidget* open = QApplication::activePopupWidget()) open->close();
    return;
  }
  auto* window = qobject_cast<QMainWindow*>(QApplication::activeWindow());
  auto* bar = window ? qobject_cast<QMenuBar*>(window->menuWidget()) : nullptr;
  std::shared_ptr<MenuItem> highlighted = bar ? ItemOf(bar->activeAction()) : nullptr;
  if (highlighted && highlighted->Parent())
    menu_ = IndexIn(*highlighted->Parent(), highlighted.get());
}

std::shared_ptr<MenuItem> DroppedMenuKeys::Press(const MenuItem& bar, Key key, char letter,
                                                 bool withAlt) {
  if (key == Key::kAlt) {
    altAlone_ = true;
    return nullptr;
  }
  if (key == Key::kAltReleased) {
    const bool alone = altAlone_;
    altAlone_ = false;
    if (!alone) return nullptr;
    if (menu_ >= 0) {
      *this = DroppedMenuKeys();  // Alt alone again leaves the bar
    } else if (bar.Count() > 0) {
      menu_ = 0;
    }
    return nullptr;
  }
  altAlone_ = false;
  if (key == Key::kLetter && (withAlt || (menu_ >= 0 && !open_))) {
    const int menu = MenuOfLetter(bar, letter);
    if (menu >= 0) OpenMenu(bar, menu);
    return nullptr;
  }
  if (menu_ < 0) return nullptr;
  if (open_) return InMenu(bar, key, letter);
  const int count = bar.Count();
  switch (key) {
    case Key::kLeft:
      menu_ = (menu_ + count - 1) % count;
      break;
    case Key::kRight:
      menu_ = (menu_ + 1) % count;
      break;
    case Key::kUp:
    case Key::kDown:
    case Key::kReturn:
      OpenMenu(bar, menu_);
      break;
    case Key::kEscape:
      *this = DroppedMenuKeys();
      break;
    default:
      break;
  }
  return nullptr;
}

std::shared_ptr<MenuItem> DroppedMenuKeys::InMenu(const MenuItem& bar, Key key, char letter) {
  const std::shared_ptr<MenuItem> menu = bar.Item(menu_);
  const int count = bar.Count();
  std::shared_ptr<MenuItem> chosen;
  switch (key) {
    case Key::kUp:
      item_ = NextItem(*menu, item_ < 0 ? 0 : item_, -1);
      break;
    case Key::kDown:
      item_ = NextItem(*menu, item_ < 0 ? -1 : item_, 1);
      break;
    case Key::kLeft:
      OpenMenu(bar, (menu_ + count - 1) % count);
      break;
    case Key::kRight:
      OpenMenu(bar, (menu_ + 1) % count);
      break;
    case Key::kEscape:
      open_ = false;
      break;
    case Key::kReturn:
      if (item_ >= 0) chosen = menu->Item(item_);
      break;
    case Key::kLetter:
      for (int i = 0; i < menu->Count() && !chosen; ++i)
        if (Choosable(*menu->Item(i)) && AccessKey(menu->Item(i)->Text()) == letter)
          chosen = menu->Item(i);
      break;
    default:
      break;
  }
  if (chosen) *this = DroppedMenuKeys();
  return chosen;
}

void DroppedMenuKeys::OpenMenu(const MenuItem& bar, int menu) {
  menu_ = menu;
  open_ = true;
  item_ = NextItem(*bar.Item(menu), -1, 1);
}

// Follows the keys pressed while a box is open over the application's menu
// bar, and quits at the next turn of the event loop when they choose a Quit
// item: its shortcut, or the menu worked from the keyboard (the box shows
// no menu, but the keys choose as they would have over the main window).
class QuitShortcuts::Watch final : public QObject {
 public:
  Watch() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
  }
  ~Watch() override {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
  }

 protected:
  // A key press is offered as ShortcutOverride to its window before Qt
  // looks for a shortcut, so this sees the keys whichever window has the
  // keyboard, the box or a window the box does not block. Those the X
  // server sent were followed as it sent them; once they chose Quit, Qt
  // looks no further for a shortcut in them.
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!receiver->isWindowType()) return false;
    const bool chose = raw_.Reported(*event)
                           ? quitChosen_ && event->type() == QEvent::ShortcutOverride
                           : Follow(*event);
    if (!chose) return false;
    event->accept();
    return true;
  }

 private:
  // True when event chose a Quit item.
  bool Follow(const QEvent& event) {
    const std::shared_ptr<MenuItem> bar = ApplicationBar();
    return ChooseIfQuit(bar ? TheDroppedMenuKeys().Follow(*bar, event) : nullptr);
  }

  // True when item is a Quit item; it is chosen at the next turn of the loop.
  bool ChooseIfQuit(std::shared_ptr<MenuItem> item) {
    if (!item || !dynamic_cast<const QuitMenuItem*>(item.get())) return false;
    QTimer::singleShot(0, [item] { ChooseMenuItem(*item); });
    quitChosen_ = true;
    return true;
  }

  bool quitChosen_ = false;
  // A click sent to a window no longer there may have chosen an item of the
  // menu that was closed as the box opened.
  RawInput raw_{[this](QWindow* window, QEvent& event) {
    if (event.type() == QEvent::MouseButtonPress)
      ChooseIfQuit(TheDroppedMenuKeys().Follow(window, event));
    else
      Follow(event);
  }};
};

DroppedMenuKeys& TheDroppedMenuKeys() {
  static DroppedMenuKeys keys;
  return keys;
}

// The keys sent to a menu that is closed here are followed by the watch,
// which is already there.
QuitShortcuts::QuitShortcuts() : watch_(std::make_unique<Watch>()) {
  TheDroppedMenuKeys().TakeOverOpenMenu();
}

QuitShortcuts::~QuitShortcuts() = default;

}  // namespace fw
