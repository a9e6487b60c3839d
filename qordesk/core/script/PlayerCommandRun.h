#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

#include <functional>

// A player's script command run on the game master's machine. Nobody here answers it, so nothing of it
// may wait for the game master: its script errors go back to the player instead of the error window, the
// dialog functions answer it with an error at once and no other window opens (each one tried is logged
// with the player's name), and the time limit counts the whole command, waits included.
class QORDESK_CORE_EXPORT PlayerCommandRun
{
public:
    using Log = std::function<void(const QString &line)>;

    // The expression's value as text; `error` is set when it failed.
    static QString Evaluate(const QString &expression, const QString &player, QString &error, const Log &log);
};
