// Menus: a menu bar is a tree of menu items.
//
// A MenuItem has a Name (unique within its bar; look-ups compare names with
// TextEquals), a Text ("&" marks the access key, "&&" is a literal "&"; the
// text "-" makes a separator), a KeyboardShortcut ("Cmd+Q" and the like;
// "Cmd" is the Ctrl key on Linux; empty for none) and AutoEnable. Append adds
// an item at the end; Child finds a direct child by name, _Lookup an item at
// any depth below this one; both give null when there is none. Insert and
// Remove change a menu; a window shows the bar as it was when it was given
// the bar.
//
// Choosing an item: the application's menu handler for the item's name runs
// first (Application::_AddMenuHandler); when there is none, or it returns
// False, the framework's own command runs: a QuitMenuItem quits the
// application (Quit(0)); the items named "EditUndo", "EditCut", "EditCopy",
// "EditPaste", "EditClear" (delete the selection) and "EditSelectAll" act on
// the focused text field of the active window, and on its selection, also
// when the menu was opened from the keyboard (Alt, or Alt and the menu's
// letter), which gives the menu bar the keyboard: the command then acts on
// the field that had it before. Paste pastes one line (PasteAsOneLine,
// EditField.h).
//
// AutoEnable: when a menu opens, each of its AutoEnable items is enabled as
// fits: the editing commands by the state of the focused text field (Undo
// when it can undo, Cut and Delete with a selection in an editable field,
// Copy with a selection, Paste with text on the clipboard, Select All with
// text in it), Quit and items with a handler always, menus always, any other
// item never. An item without AutoEnable keeps its Enabled setting.
//
// On Linux the menu bar is drawn in each window that has one; there is no
// application menu, so an AppleMenuItem stays where the bar puts it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/String.h"

class QEvent;
class QMainWindow;
class QObject;

namespace fw {

class MenuItem : public std::enable_shared_from_this<MenuItem> {
 public:
  MenuItem() = default;
  virtual ~MenuItem() = default;
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  String Name() const { return name_; }
  void SetName(const String& name) { name_ = name; }
  bool AutoEnable() const { return autoEnable_; }
  void SetAutoEnable(bool on) { autoEnable_ = on; }
  String Text() const { return text_; }
  void SetText(const String& text) { text_ = text; }
  String KeyboardShortcut() const { return shortcut_; }
  void SetKeyboardShortcut(const String& shortcut) { shortcut_ = shortcut; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool IsSeparator() const { return TextEquals(text_, "-"); }

  void Enable() { enabled_ = true; }
  void Append(std::shared_ptr<MenuItem> item);
  // Inserts item before index (at the end when index is past it).
  void Insert(std::int32_t index, std::shared_ptr<MenuItem> item);
  // Removes the item at index, that very item, or the direct child of that
  // name; nothing happens when there is no such item.
  void Remove(std::int32_t index);
  void Remove(const std::shared_ptr<MenuItem>& item);
  void Remove(const String& name);
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  // The item at index (0-based), or null.
  std::shared_ptr<MenuItem> Item(std::int32_t index) const;
  std::shared_ptr<MenuItem> Child(const String& name) const;
  std::shared_ptr<MenuItem> _Lookup(const String& name) const;
  // The item of that name whose Index is index, at any depth.
  std::shared_ptr<MenuItem> _Lookup(const String& name, std::int32_t index) const;
  // Index within a menu-item array; -1 for a lone item.
  std::int32_t Index() const { return index_; }
  void SetIndex(std::int32_t index) { index_ = index; }
  MenuItem* Parent() const { return parent_; }

 private:
  String name_;
  String text_;
  String shortcut_;
  bool autoEnable_ = false;
  bool enabled_ = true;
  std::int32_t index_ = -1;
  std::vector<std::shared_ptr<MenuItem>> items_;
  MenuItem* parent_ = nullptr;
};

class QuitMenuItem : public MenuItem {};
class AppleMenuItem : public MenuItem {};
class MenuBar : public MenuItem {};

// Carries out a chosen item (see above). True when something handled it.
bool ChooseMenuItem(const MenuItem& item);
// Whether the item would be enabled now, by the AutoEnable rule.
bool MenuItemEnabledNow(const MenuItem& item);
// "Cmd+Q" -> "Ctrl+Q": the shortcut text in Qt's notation.
String QtShortcutText(const String& shortcut);

// Replaces the Qt window's menu bar with one drawn from bar (null: none).
void InstallQtMenuBar(QMainWindow& window, const std::shared_ptr<MenuBar>& bar);

// The menu item that input would have chosen while it is dropped (see
// TakeLeaveRequests, Window.h): an item's shortcut (Ctrl+Q), or the menu bar
// of the window the keys went to, worked from the keyboard as Qt works it:
// Alt and a menu's letter, or Alt alone and then a menu's letter or the
// arrows, open a menu with its first enabled item current; in an open menu
// an item's letter, or Return (or Space) on the current item, chooses it,
// Up and Down move among the enabled items, Left and Right open the next
// menu, Escape closes the menu and then leaves the bar, and Alt alone leaves
// the bar. A click anywhere leaves it too. Nothing is chosen or opened for
// real: this only follows what the keys would have done.
class DroppedMenuKeys {
 public:
  // A key as the menu bar sees it.
  enum class Key {
    kAlt,
    kAltReleased,
    kLeft,
    kRight,
    kUp,
    kDown,
    kReturn,
    kEscape,
    kLetter,
    kOther
  };

  // The item the dropped event would have chosen; null when none. Follows
  // the key presses (as Qt offers them to their window, ShortcutOverride),
  // the key releases and the clicks sent to windows. A null receiver is a
  // window no longer there (a menu just closed): the application's bar for
  // a key; a click chooses the item that the menu TakeOverOpenMenu closed
  // showed at the click's place (its global position), if any.
  std::shared_ptr<MenuItem> Follow(QObject* receiver, QEvent& event);
  // The same over bar, whichever window the event went to.
  std::shared_ptr<MenuItem> Follow(const MenuItem& bar, const QEvent& event);
  // One key pressed (or Alt released) over bar: letter is the key's letter
  // in upper case for kLetter, withAlt whether Alt was held.
  std::shared_ptr<MenuItem> Press(const MenuItem& bar, Key key, char letter = 0,
                                  bool withAlt = false);
  // A click: the bar no longer has the keyboard.
  void Click() { *this = DroppedMenuKeys(); }
  // Unless keys are being followed already, starts from where the real
  // menus stand: the open menu of a bar and its current item (the menu is
  // closed: the box opening takes the keys from here, and keeps where its
  // items were for a click already sent to it), or the menu that the
  // active window's bar highlights (Alt pressed alone).
  void TakeOverOpenMenu();

 private:
  std::shared_ptr<MenuItem> InMenu(const MenuItem& bar, Key key, char letter);
  void OpenMenu(const MenuItem& bar, int menu);

  struct Shown {  // an item of the closed menu, where it was on the screen
    int left, top, right, bottom;
    std::shared_ptr<MenuItem> item;
  };
  std::vector<Shown> closed_;
  int menu_ = -1;          // the current menu of the bar; -1 while the bar has no keyboard
  bool open_ = false;      // whether that menu is open
  int item_ = -1;          // the current item of the open menu; -1 for none
  bool altAlone_ = false;  // Alt is down, and nothing else came since
};

// The keys followed while the program takes no input from them: while a
// box opens from inside a handler (TakeLeaveRequests) and while it is open
// (QuitShortcuts), so that Alt+F pressed as the box opens and Q pressed
// once it is open make one walk. It starts afresh when the outermost
// handler returns (OutermostHandlerReturned, Window.h).
DroppedMenuKeys& TheDroppedMenuKeys();

// While it lives, the Quit command of the application's menu bar asked for
// from the keyboard quits: its shortcut, or its menu worked from the
// keyboard as DroppedMenuKeys follows it. A modal window or box that is
// open does not block it, and a key that went to the main window just as
// the box opened, which Qt drops unseen (RawInput.h), is not lost; nor is a
// click on the Quit item of the menu that the box's opening closed. The
// quit runs at the next turn of the event loop and closes the box (Quit,
// Application.h).
class QuitShortcuts {
 public:
  QuitShortcuts();
  ~QuitShortcuts();
  QuitShortcuts(const QuitShortcuts&) = delete;
  QuitShortcuts& operator=(const QuitShortcuts&) = delete;

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace fw
