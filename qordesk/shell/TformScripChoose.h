#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The scripts' choice dialog: a prompt above a list of options, one of which the user picks.
class QORDESK_SHELL_EXPORT TformScripChoose : public QDialog
{
    Q_OBJECT
public:
    explicit TformScripChoose(QWidget *parent = nullptr);

    // Fills the dialog: the items are the non-empty ":"-separated parts, each knowing its place.
    void Fill(const QString &prompt, const QString &items, bool sorted);
    // The place of the selected item, -1 when none is selected.
    int SelectedPlace() const;

    QPlainTextEdit *memo = nullptr;
    QListWidget *list = nullptr;
    QPushButton *butSelect = nullptr;
    QPushButton *butCancel = nullptr;
};

// Shows the choice modally and gives the chosen item's place in the items text, -1 when cancelled.
QORDESK_SHELL_EXPORT int ChooseFromList(const QString &prompt, const QString &items, int sorted);
