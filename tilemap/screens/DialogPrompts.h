#pragma once

#include "tilemap/screens/EditorPrompts.h"

class TYesNo;
class QWidget;

// The editor's questions as its user sees them: the editor's yes/no dialog, the system's file dialogs,
// message boxes and the current printer.
class TILEMAP_SCREENS_EXPORT DialogPrompts : public EditorPrompts
{
public:
    DialogPrompts(TYesNo &yesNo, QWidget *parent);

    // A filter in the form "Text|*.ext|Text|*.*" as the file dialogs take it.
    static QString dialogFilter(const QString &filter);

    bool confirm(const QString &message, const QString &yes, const QString &no) override;
    SaveAnswer askToSave(const QString &message, const QString &yes, const QString &no) override;
    int exec(QDialog &dialog) override;
    QString saveFileName(const QString &title, const QString &filter, const QString &suffix,
        const QString &dir, bool askOverwrite) override;
    QString openFileName(const QString &filter, const QString &dir) override;
    void message(const QString &text) override;
    bool preparePrinter(QPrinter &printer, const QString &dir) override;

private:
    TYesNo &yesNo;
    QWidget *parent;
};
