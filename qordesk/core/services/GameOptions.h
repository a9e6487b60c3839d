#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>
#include <QVariant>

// The game's options. Names starting "Opt" that are fields of the configuration record are read and
// written there; every other name is an entry of the rule scripts' Options object. Setting "OptInGame"
// switches the game mode: the encounter defaults, the screens' map sources and the main window's caption.
class QORDESK_CORE_EXPORT GameOptions
{
public:
    static QVariant Get(const QString &name);
    static void Set(const QString &name, const QVariant &value);

    // The main window's caption for a mode: "Veldrakon [In-Game] - " or "Veldrakon [Prep] - " and what
    // followed the first "- " of the old caption.
    static QString ModeCaption(const QString &oldCaption, bool inGame);
    // The script texts that read and write a script option. A name that is no plain identifier and a
    // value that is no number or truth value go in as string literals, so they never become code.
    static QString OptionExpression(const QString &name);
    static QString OptionStatement(const QString &name, const QVariant &value);

private:
    static bool isConfigOption(const QString &name);
    static QString scriptValue(const QVariant &value);
    static void switchGameMode(bool inGame);
};
