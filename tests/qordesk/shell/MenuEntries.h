#pragma once

// The main window's menus as a user reads them, for tests that walk them by their captions.

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QString>

namespace MenuEntries {

// What a user reads of a menu entry: the caption without its accelerator mark and shown key.
inline QString shownCaption(const QAction *entry)
{
    return entry->text().section(u'\t', 0, 0).remove(u'&');
}

// Every entry of the menu and its submenus as "Menu/Submenu/Item", hidden ones included.
inline void collectEntries(const QMenu *menu, const QString &path, QHash<QString, QAction *> &entries)
{
    for (QAction *entry : menu->actions()) {
        if (entry->isSeparator())
            continue;
        const QString itemPath = path + u'/' + shownCaption(entry);
        entries.insert(itemPath, entry);
        if (entry->menu())
            collectEntries(entry->menu(), itemPath, entries);
    }
}

} // namespace MenuEntries
