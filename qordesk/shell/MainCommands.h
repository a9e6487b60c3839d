#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QString>

#include <optional>

class QWidget;

// The main window's commands that run scripts, ask first, edit records or drive dialogs. Each is
// installed as an own command; one whose window is not part of the program answers false, so the
// caller says it is not yet accessible.
class QORDESK_SHELL_EXPORT MainCommands
{
public:
    static void Install();

    // The commands that stand on a dialog or screen of their own.
    static bool CreatAddCopy();
    static bool AdvGen();
    static bool MapBattle();
    // Starts a battle-map window's work whenever it is shown.
    static void StartBattleMap(QWidget *map);

    // Whether a screen of that class can be made.
    static bool CanShow(const QString &className);
    // Shows the screen as a dialog and gives its modal result (1 for OK); none when no screen of that
    // class can be made.
    static std::optional<int> RunModal(const QString &className);
};
