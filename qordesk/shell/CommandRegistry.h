#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <vector>

// The program's actions: each is "act" followed by a command name of the dispatcher. Two action lists
// show them, the main window's (56 actions) and the menu module's (all 72). The registry is the one
// owner of their keyboard shortcuts: each key goes to a single action of a single list, so no key is
// ever claimed twice in a window.
class CommandRegistry
{
public:
    enum class List { Main, Menus };

    struct Entry
    {
        const char *name;
        bool inMainList;
        const char *shortcut = "";
        const char *caption = nullptr; // none: the action's name
        const char *hint = "";
        const char *menusCaption = nullptr; // where the menu module's list differs
        const char *menusHint = nullptr;
    };

    // Every action in the menu module's order; the main window's list keeps the same order.
    static const std::vector<Entry> &Entries();
    static QStringList Names(List list);

    static QString Caption(const Entry &entry, List list);
    static QString Hint(const Entry &entry, List list);

    // The key the action carries in that list: empty when it has none, when the key belongs to the
    // same action of the main window's list, or when an earlier action holds the same key.
    static QKeySequence Shortcut(const QString &actionName, List list);

    // The command an action runs: its name without the leading "act", at most 200 characters.
    static QString CommandOf(const QString &actionName);
};
