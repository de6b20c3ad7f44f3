/*
 * Builds the menu bar from two tables. First each MenuTitle makes a menu and stores it through its
 * pointer. Then each Command makes an action, adds it under the menu its index names and stores it
 * too, so the menus must exist first.
 */
#include "Commands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

void buildMenus(QWidget *owner, QMenuBar *bar, std::span<const MenuTitle> menus,
                std::span<const Command> commands) {
    for (const MenuTitle &title : menus) {
        QMenu *menu = bar->addMenu(text(title.title));
        menu->setObjectName(QLatin1String(title.objectName));
        *title.menu = menu;
    }
    for (const Command &command : commands) {
        auto *action = new QAction(text(command.text), owner);
        action->setObjectName(QLatin1String(command.objectName));
        action->setStatusTip(text(command.statusTip));
        if (!command.shortcut.isEmpty()) {
            action->setShortcut(command.shortcut);
            // An application shortcut fires in whichever of the program's windows has focus.
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
        // Qt flips a check mark as the command is chosen, before its handler runs.
        action->setCheckable(command.checkable);
        if (command.handler)
            QObject::connect(action, &QAction::triggered, owner, command.handler);
        // command.menu must index a title in menus, whose menu the first loop stored.
        QMenu *menu = *menus[std::size_t(command.menu)].menu;
        if (command.separatorBefore)
            menu->addSeparator();
        menu->addAction(action);
        *command.action = action;
    }
}
