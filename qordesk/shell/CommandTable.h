#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QString>
#include <vector>

// The program's commands, one row each, written once: the dispatcher, the two action lists, the menus
// and the shortcut registry all read this table. A command's action is named "act" and the command.
class QORDESK_SHELL_EXPORT CommandTable
{
public:
    // Which action lists carry the command: none, the menu module's alone, or both.
    enum class Lists { None, Menus, Both };

    // What the dispatcher does with the command. Own: the main window's own handler runs it.
    enum class Kind {
        Own,
        Screen,
        GroupAdd,
        Reports,
        Preferences,
        Popup,
        CoreActionPopup,
        PersonalInfo,
        PersonalInfoTest,
        DeveloperToggle,
        Nothing
    };

    struct Row
    {
        const char *name;
        Lists lists = Lists::None;
        const char *shortcut = "";
        const char *caption = nullptr; // none: the action's name
        const char *hint = "";
        const char *menusCaption = nullptr; // where the menu module's list differs
        const char *menusHint = nullptr;
        Kind kind = Kind::Own;
        const char *target = nullptr;      // form class or menu name
        const char *pageControl = nullptr; // page control of the screen whose page is made active
        const char *page = nullptr;
        bool docked = false; // the screen comes as a page of the main window, wherever it was
    };

    static const std::vector<Row> &Rows();
    // The row of that command, as written (no trimming, no case folding); none when there is none.
    static const Row *Find(const QString &command);
};
