#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

class TDataSet;
class TDCScripter;

// Joins the rule scripts into the one text the rule engine runs: the rows of the scripts table whose
// Include is set, in the table's order, then the script library "qor.js" of the program's folder. Start-up
// and "Update Scripts" take the same rows, so a row switched off stays off after a restart.
class QORDESK_CORE_EXPORT ScriptAssembly
{
public:
    static const QString libraryFileName; // "qor.js"

    // The assembled text: for each row taken a CR LF and its Expr, then a CR LF and the library's
    // text. The table is left on its first row. Empty, with the reason in `error`, when the library
    // cannot be read.
    static QString BuildText(TDataSet &scripts, const QString &libraryPath, QString &error);

    // ScriptReady is false while it works. The engine's running script is stopped and the assembled
    // text run in its place; ScriptReady becomes true when that run succeeded. When the library cannot be
    // read, a message says so, the engine keeps what it had and ScriptReady stays false.
    static bool Load(TDCScripter &engine, TDataSet &scripts, const QString &programFolder);
};
