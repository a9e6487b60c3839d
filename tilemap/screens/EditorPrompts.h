#pragma once

#include "tilemap/screens/TilemapScreensGlobal.h"

#include <QString>

class QDialog;
class QPrinter;

// Everything the editor asks its user: questions, file names, modal dialogs, messages and the printer.
// The editor's own dialogs answer in the program; tests install answers of their own.
class TILEMAP_SCREENS_EXPORT EditorPrompts
{
public:
    virtual ~EditorPrompts() = default;

    enum class SaveAnswer { Save, Discard, Cancel };

    // The yes/no question; true for the yes button.
    virtual bool confirm(const QString &message, const QString &yes, const QString &no) = 0;
    // The question before unsaved work goes: the yes button saves, the no button discards; Escape or the
    // close box cancel, so nothing is lost by them.
    virtual SaveAnswer askToSave(const QString &message, const QString &yes, const QString &no) = 0;
    // Shows a dialog modally; its result.
    virtual int exec(QDialog &dialog) = 0;
    // A file to write (empty when cancelled); a name without extension gets the default suffix.
    // askOverwrite: the dialog itself asks before an existing file is chosen.
    virtual QString saveFileName(const QString &title, const QString &filter, const QString &suffix,
        const QString &dir, bool askOverwrite)
        = 0;
    // An existing file to read, or empty.
    virtual QString openFileName(const QString &filter, const QString &dir) = 0;
    virtual void message(const QString &text) = 0;
    // Points the printer at the system's current printer, or at a PDF file where there is none; false
    // when the user cancelled.
    virtual bool preparePrinter(QPrinter &printer, const QString &dir) = 0;
};
