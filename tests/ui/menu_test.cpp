// Menu items: look-ups by name (direct and at any depth), the shortcut
// notation, the Qt menus drawn from a bar, and the item that keys dropped
// while a box opens would have chosen, or a click sent to the menu that was
// closed as the box opened.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>

#include "framework/ui/Menu.h"
#include "tests/support/GuiEnvironment.h"

namespace {

std::shared_ptr<fw::MenuItem> Item(const char* name, const char* text) {
  auto item = std::make_shared<fw::MenuItem>();
  item->SetName(name);
  item->SetText(text);
  return item;
}

TEST(MenuItemTest, ChildIsOneLevelLookupIsAnyDepth) {
  fw::MenuBar bar;
  auto menu = Item("Menu", "&Menu");
  auto sub = Item("Sub", "Sub");
  auto leaf = Item("Leaf", "Leaf");
  bar.Append(menu);
  menu->Append(sub);
  sub->Append(leaf);
  EXPECT_EQ(bar.Child("Menu"), menu);
  EXPECT_EQ(bar.Child("Leaf"), nullptr);
  EXPECT_EQ(bar._Lookup("Leaf"), leaf);
  EXPECT_EQ(bar._Lookup("leaf"), nullptr);
  EXPECT_EQ(bar._Lookup("Nope"), nullptr);
  EXPECT_EQ(leaf->Parent(), sub.get());
  EXPECT_EQ(bar.Item(1), nullptr);
  EXPECT_EQ(bar.Item(-1), nullptr);
  EXPECT_FALSE(bar.AutoEnable());
}

TEST(MenuItemTest, InsertAndRemoveByIndexItemAndName) {
  fw::MenuItem menu;
  auto a = Item("A", "a"), b = Item("B", "b"), c = Item("C", "c");
  menu.Append(a);
  menu.Insert(0, b);   // b a
  menu.Insert(99, c);  // b a c
  ASSERT_EQ(menu.Count(), 3);
  EXPECT_EQ(menu.Item(0), b);
  EXPECT_EQ(menu.Item(2), c);
  EXPECT_EQ(c->Parent(), &menu);
  menu.Remove(std::string("A"));
  EXPECT_EQ(menu.Child("A"), nullptr);
  EXPECT_EQ(a->Parent(), nullptr);
  menu.Remove(c);
  menu.Remove(5);
  menu.Remove(std::string("nope"));
  ASSERT_EQ(menu.Count(), 1);
  menu.Remove(0);
  EXPECT_EQ(menu.Count(), 0);
}

TEST(MenuItemTest, LookupByNameAndIndex) {
  fw::MenuBar bar;
  auto menu = Item("Menu", "Menu");
  bar.Append(menu);
  auto first = Item("Recent", "one"), second = Item("Recent", "two");
  first->SetIndex(0);
  second->SetIndex(1);
  menu->Append(first);
  menu->Append(second);
  EXPECT_EQ(bar._Lookup("Recent", 1), second);
  EXPECT_EQ(bar._Lookup("Recent", 0), first);
  EXPECT_EQ(bar._Lookup("Recent", 2), nullptr);
  EXPECT_EQ(bar._Lookup("Recent"), first);
  second->SetEnabled(false);
  second->Enable();
  EXPECT_TRUE(second->Enabled());
}

TEST(MenuItemTest, ShortcutsInQtNotation) {
  struct Case {
    const char* given;
    const char* qt;
  };
  const Case cases[] = {
      {"Cmd+Q", "Ctrl+Q"}, {"Cmd+Shift+Z", "Ctrl+Shift+Z"}, {"", ""}, {"F5", "F5"}};
  for (const Case& c : cases) EXPECT_EQ(fw::QtShortcutText(c.given), c.qt) << c.given;
}

TEST(MenuItemTest, TheQtBarFollowsTheItems) {
  auto bar = std::make_shared<fw::MenuBar>();
  auto menu = Item("Menu", "&Menu");
  bar->Append(menu);
  auto a = Item("A", "&Apple");
  a->SetKeyboardShortcut("Cmd+P");
  menu->Append(a);
  menu->Append(Item("Sep", "-"));
  menu->Append(Item("B", "B && C"));
  QMainWindow window;
  fw::InstallQtMenuBar(window, bar);
  auto menus = window.menuBar()->actions();
  ASSERT_EQ(menus.size(), 1);
  EXPECT_EQ(menus[0]->text(), "&Menu");
  auto items = menus[0]->menu()->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]->text(), "&Apple");
  EXPECT_EQ(items[0]->shortcut(), QKeySequence("Ctrl+P"));
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[2]->text(), "B && C");
}

// A bar worked from the keyboard: File (Open, a separator, a disabled item,
// Quit) and Edit (Undo, a disabled Cut). None is AutoEnabled, so each keeps
// its Enabled setting.
std::shared_ptr<fw::MenuBar> KeyboardBar() {
  auto bar = std::make_shared<fw::MenuBar>();
  auto file = Item("FileMenu", "&File");
  auto edit = Item("EditMenu", "&Edit");
  bar->Append(file);
  bar->Append(edit);
  file->Append(Item("FileOpen", "&Open"));
  file->Append(Item("Sep", "-"));
  auto off = Item("FileOff", "&Disabled");
  off->SetEnabled(false);
  file->Append(off);
  auto quit = std::make_shared<fw::QuitMenuItem>();
  quit->SetName("FileQuit");
  quit->SetText("&Quit");
  file->Append(quit);
  edit->Append(Item("EditUndo", "&Undo"));
  auto cut = Item("EditCut", "Cu&t");
  cut->SetEnabled(false);
  edit->Append(cut);
  return bar;
}

struct DroppedKey {
  fw::DroppedMenuKeys::Key key;
  char letter = 0;
  bool withAlt = false;
};

struct MenuKeysCase {
  const char* name;
  std::vector<DroppedKey> keys;  // the last one chooses, or nothing does
  const char* chosen;            // the item's name, or "" for none
};

// Ctrl+Q had a road through the dropped input, File ▸ Quit from the
// keyboard none: Alt+F and Q typed during the connect wait were lost.
TEST(DroppedMenuKeysTest, TheItemTheKeysWouldHaveChosen) {
  using K = fw::DroppedMenuKeys::Key;
  const DroppedKey alt{K::kAlt}, altUp{K::kAltReleased}, left{K::kLeft}, right{K::kRight},
      up{K::kUp}, down{K::kDown}, enter{K::kReturn}, escape{K::kEscape};
  const DroppedKey altF{K::kLetter, 'F', true}, altE{K::kLetter, 'E', true},
      altX{K::kLetter, 'X', true}, f{K::kLetter, 'F'}, q{K::kLetter, 'Q'}, t{K::kLetter, 'T'},
      d{K::kLetter, 'D'};
  const MenuKeysCase cases[] = {
      {"Alt+F, Q", {altF, q}, "FileQuit"},
      {"Alt+F, Return: the first item", {altF, enter}, "FileOpen"},
      {"Alt+F, Down, Return: past the separator and the disabled item",
       {altF, down, enter},
       "FileQuit"},
      {"Alt+F, Up, Return: round to the last item", {altF, up, enter}, "FileQuit"},
      {"Alt alone, F, Q", {alt, altUp, f, q}, "FileQuit"},
      {"Alt alone, Down opens File, Up, Return", {alt, altUp, down, up, enter}, "FileQuit"},
      {"Alt alone, Right, Left, Return opens File, Q",
       {alt, altUp, right, left, enter, q},
       "FileQuit"},
      {"Alt+F then Alt released: not Alt alone", {alt, altF, altUp, q}, "FileQuit"},
      {"Alt+E, Left, Q", {altE, left, q}, "FileQuit"},
      {"Alt+E, Right round to File, Q", {altE, right, q}, "FileQuit"},
      {"Alt+E, Return: Undo", {altE, enter}, "EditUndo"},
      {"a disabled item's letter", {altE, t}, ""},
      {"a disabled item's letter in File", {altF, d, enter}, "FileOpen"},
      {"Q and Return without the bar", {q, enter}, ""},
      {"Alt+X: no such menu", {altX, q}, ""},
      {"Escape closes the menu, then leaves the bar", {altF, escape, escape, enter}, ""},
      {"Escape closes the menu; Return opens it again", {altF, escape, enter, q}, "FileQuit"},
      {"Alt alone twice leaves the bar", {alt, altUp, alt, altUp, f, q}, ""},
  };
  const std::shared_ptr<fw::MenuBar> bar = KeyboardBar();
  for (const MenuKeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    fw::DroppedMenuKeys keys;
    std::string chosen;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      const DroppedKey& k = c.keys[i];
      std::shared_ptr<fw::MenuItem> item = keys.Press(*bar, k.key, k.letter, k.withAlt);
      if (item) {
        EXPECT_EQ(i + 1, c.keys.size()) << "chosen before the last key";
        chosen = item->Name();
      }
    }
    EXPECT_EQ(chosen, c.chosen);
  }
}

// A click leaves the bar: the keys after it choose nothing.
TEST(DroppedMenuKeysTest, AClickLeavesTheBar) {
  using K = fw::DroppedMenuKeys::Key;
  const std::shared_ptr<fw::MenuBar> bar = KeyboardBar();
  fw::DroppedMenuKeys keys;
  keys.Press(*bar, K::kLetter, 'F', true);
  keys.Click();
  EXPECT_EQ(keys.Press(*bar, K::kLetter, 'Q'), nullptr);
  EXPECT_EQ(keys.Press(*bar, K::kReturn), nullptr);
}

// A click the X server had sent to the open File menu before the box's
// opening closed it reaches the program only after: it comes for a window
// that is no longer there (a null receiver), and chooses the item the menu
// showed at its place, if that item could be chosen. A click on a window
// that is there, or after the menu's keys were let go, chooses nothing.
TEST(DroppedMenuKeysTest, AClickSentToTheMenuClosedAsTheBoxOpenedChoosesTheItemThere) {
  using K = fw::DroppedMenuKeys::Key;
  const std::shared_ptr<fw::MenuBar> bar = KeyboardBar();
  QMainWindow window;
  fw::InstallQtMenuBar(window, bar);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QMenu* file = window.menuBar()->actions().at(0)->menu();
  ASSERT_NE(file, nullptr);

  enum class Where { kItem, kBelowTheMenu };
  struct Case {
    const char* name;
    const char* item;  // the item clicked, or below which
    Where where;
    bool toAWindowThatIsThere;
    bool escapeFirst;  // Escape, then Escape again: the bar is left
    const char* chosen;
  };
  const Case cases[] = {
      {"on Quit", "FileQuit", Where::kItem, false, false, "FileQuit"},
      {"on Open", "FileOpen", Where::kItem, false, false, "FileOpen"},
      {"on the disabled item", "FileOff", Where::kItem, false, false, ""},
      {"below the menu", "FileQuit", Where::kBelowTheMenu, false, false, ""},
      {"on Quit's place, to the main window", "FileQuit", Where::kItem, true, false, ""},
      {"on Quit, after the bar was left", "FileQuit", Where::kItem, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    file->popup(window.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    ASSERT_EQ(QApplication::activePopupWidget(), file);
    QAction* clicked = nullptr;
    for (QAction* action : file->actions())
      if (action->text() == QString::fromStdString(bar->_Lookup(c.item)->Text())) clicked = action;
    ASSERT_NE(clicked, nullptr);
    const QRect place = file->actionGeometry(clicked);
    const QPoint at = file->mapToGlobal(
        c.where == Where::kItem ? place.center() : QPoint(place.center().x(), file->height() + 5));
    fw::DroppedMenuKeys keys;
    keys.TakeOverOpenMenu();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu stays open";
    if (c.escapeFirst) {
      keys.Press(*bar, K::kEscape);
      keys.Press(*bar, K::kEscape);
    }
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(), QPointF(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    const std::shared_ptr<fw::MenuItem> item =
        keys.Follow(c.toAWindowThatIsThere ? window.windowHandle() : nullptr, click);
    EXPECT_EQ(item ? item->Name() : "", c.chosen);
    EXPECT_EQ(keys.Press(*bar, K::kReturn), nullptr) << "a click leaves the bar";
  }
}

}  // namespace
