#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QString>

class QWidget;

// The main window's picture-open dialog, which the maps window and the add-map dialog use too. Tests
// answer it through the dialog hook (a window captioned "Select a Map File" whose input is the file).
class QORDESK_SHELL_EXPORT PictureOpenDialog
{
public:
    // The chosen file; empty when cancelled.
    static QString Choose(QWidget *parent);
};
