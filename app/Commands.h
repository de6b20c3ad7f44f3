#pragma once

#include "Strings.h"

#include <QKeySequence>

#include <functional>
#include <span>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// One command of the menus, as one row: what the action is called, where it sits, what it
// says, which key reaches it, whether it carries a check mark, and what it does.
struct Command {
    const char *objectName;
    int menu;             // index into the menu titles given to buildMenus
    bool separatorBefore; // a line above it in its menu
    StringId text;
    StringId statusTip;    // what the status bar says of it
    QKeySequence shortcut; // empty for none
    bool checkable;
    std::function<void()> handler;
    QAction **action; // where the built action is kept
};

// A menu of the menu bar: its object name and its title.
struct MenuTitle {
    const char *objectName;
    StringId title;
    QMenu **menu; // where the built menu is kept
};

// Builds one action per command, owned by owner, and the menus of the bar with their commands
// in table order.
void buildMenus(QWidget *owner, QMenuBar *bar, std::span<const MenuTitle> menus,
                std::span<const Command> commands);
