#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QDialog>

class QHBoxLayout;
class QPushButton;

// The frame the program's small modal dialogs share: named for scripts and tests, titled, kept on top,
// with a row at the bottom right of the accepting button (the default) and "Cancel", which rejects.
class QORDESK_SHELL_EXPORT ProgramDialog : public QDialog
{
    Q_OBJECT
protected:
    ProgramDialog(const QString &name, const QString &title, QWidget *parent);

    // Makes the two buttons, each named for its component, and the row that holds them.
    QHBoxLayout *makeButtonRow(
        QPushButton *&accept, const QString &acceptName, const QString &acceptCaption, QPushButton *&cancel);
};
