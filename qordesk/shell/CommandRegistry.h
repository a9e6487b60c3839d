#pragma once

#include "qordesk/shell/CommandTable.h"
#include "qordesk/shell/ShellGlobal.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>

// The program's actions: each is "act" followed by a command of the command table. Two action lists show
// them, the main window's (56 actions) and the menu module's (all 72). The registry is the one owner of
// their keyboard shortcuts: each key goes to a single action of a single list, so no key is ever claimed
// twice in a window.
class QORDESK_SHELL_EXPORT CommandRegistry
{
public:
    enum class List { Main, Menus };

    // Whether the list shows the command's action.
    static bool InList(const CommandTable::Row &row, List list);
    // The action names of a list, in table order.
    static QStringList Names(List list);
    static QString ActionName(const CommandTable::Row &row);

    static QString Caption(const CommandTable::Row &row, List list);
    static QString Hint(const CommandTable::Row &row, List list);

    // The key the action carries in that list: empty when it has none, when the key belongs to the
    // same action of the main window's list, or when an earlier action holds the same key.
    static QKeySequence Shortcut(const QString &actionName, List list);

    // The command an action runs: its name without the leading "act", at most 200 characters.
    static QString CommandOf(const QString &actionName);

    // What users know a command by: its row's caption, else the first caption noted for it, else its
    // hint, else its name in words. A text with an argument ("Report:...") stays as it is.
    static QString ShownCaption(const QString &command);
    // Remembers the caption of a menu item, button or outlook item that runs the command; the first one
    // noted stays.
    static void NoteShownCaption(const QString &command, const QString &caption);
};
