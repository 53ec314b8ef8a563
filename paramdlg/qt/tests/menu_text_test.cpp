/*
 * Checks that setMenuItemText finds a command by its id, in submenus too, changes only that
 * action's text, and returns false when there is no match or no menu bar.
 */
#include "paramdlg_qt/menu_text.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

QAction* addCommand(QMenu* menu, const char* text, int id) {
    QAction* action = menu->addAction(text);
    // The id is kept in the action's data, apart from the text that the call replaces.
    action->setData(id);
    return action;
}

TEST(MenuTextTest, FindsTheCommandInAnyMenu) {
    QMenuBar bar;
    QMenu* file = bar.addMenu("&File");
    QAction* open = addCommand(file, "&Open", 101);
    QMenu* recent = file->addMenu("Recent");
    QAction* deep = addCommand(recent, "first", 130);
    QMenu* view = bar.addMenu("&View");
    QAction* mode = addCommand(view, "&Hide in Edit", 202);
    file->addAction("no id");  // data without an id never matches command 0

    EXPECT_TRUE(setMenuItemText(&bar, 202, "&Show in Edit\tCtrl+E"));
    EXPECT_EQ(mode->text(), "&Show in Edit\tCtrl+E");
    EXPECT_TRUE(setMenuItemText(&bar, 130, "a.abf"));
    EXPECT_EQ(deep->text(), "a.abf");
    EXPECT_EQ(open->text(), "&Open");
    // An action without data would read as 0 if converted to a number, so id 0 must be refused
    // here.
    EXPECT_FALSE(setMenuItemText(&bar, 0, "x"));
    EXPECT_FALSE(setMenuItemText(&bar, 999, "x"));
    EXPECT_FALSE(setMenuItemText(nullptr, 101, "x"));
}

}  // namespace
