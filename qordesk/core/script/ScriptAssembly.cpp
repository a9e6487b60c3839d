/*
 * Reads the library file, then walks the scripts table collecting the Expr of each included row,
 * joined by CR LF and followed by the library text. Load hands that text to the engine after
 * stopping whatever it ran, counts the load in ScriptLibraryLoads and records in ScriptReady
 * whether the run succeeded. BuildText must succeed before the engine is touched, so a failed read
 * leaves the running scripts in place.
 */
#include "qordesk/core/script/ScriptAssembly.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/script/TDCScripter.h"
#include "platform/sys/TextFile.h"
#include "qordesk/core/script/HostDialogs.h"
#include "qordesk/core/script/ScriptFlags.h"

#include <QDir>

const QString ScriptAssembly::libraryFileName = QStringLiteral("qor.js");

QString ScriptAssembly::BuildText(TDataSet &scripts, const QString &libraryPath, QString &error)
{
    static const QString lineEnd = QStringLiteral("\r\n");
    QString library;
    if (const SysResult read = TextFile::read(libraryPath, library); !read) {
        error = read.message;
        return {};
    }
    QString text;
    TField *expr = scripts.FieldByName(QStringLiteral("Expr"));
    TField *include = scripts.FieldByName(QStringLiteral("Include"));
    // Each taken row is preceded by CR LF, so the text starts with a line end; with no included
    // row the result is CR LF and the library alone.
    for (scripts.First(); !scripts.Eof(); scripts.Next())
        if (include->AsBoolean())
            text += lineEnd + expr->AsString();
    scripts.First();
    return text + lineEnd + library;
}

bool ScriptAssembly::Load(TDCScripter &engine, TDataSet &scripts, const QString &programFolder)
{
    // Cleared first, so the scripts read as not ready during the stop and reload, and stay so
    // after a failed read.
    ScriptReady = false;
    QString error;
    const QString text = BuildText(scripts, QDir(programFolder).filePath(libraryFileName), error);
    if (!error.isEmpty()) {
        HostDialogs::Message(QStringLiteral("The rule scripts were not loaded: %1").arg(error));
        return false;
    }
    engine.Stop();
    ++ScriptLibraryLoads;
    engine.SetScript(text);
    // A library that fails to run has been reported by the engine's error window; the scripts then
    // stay not ready, so nothing calls into a half-defined library.
    ScriptReady = engine.Run();
    return ScriptReady;
}
