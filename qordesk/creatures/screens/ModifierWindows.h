#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

class TDataSource;
class TformMods;
class TformModifier;

// The modifier editor and viewer of the run: made on first use, bound together to one record at a time
// through the manager's ShowModifiers, and the commands that open the editor.
class QORDESK_CREATURES_SCREENS_EXPORT ModifierWindows
{
public:
    // Installs the binding into the manager and the handlers of "CreatureModifiers", "ItemsModifiers"
    // and "ItemsModifierUpdate".
    static void Install();

    static TformMods *Editor();
    static TformModifier *Viewer();
    // Binds both windows to the source's current record; with options the editor shows.
    static void Bind(TDataSource *source, bool withOptions);
    // Frees both windows (the program's end frees them by itself).
    static void Release();

    // After a confirmation, the inherited lines of every creature's items are rebuilt.
    static bool ItemsModifierUpdate();
};
