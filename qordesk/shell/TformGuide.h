#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QORtoolbar;
class TCppWebBrowser;
class QWidget;

// The guide: a tree of the game master's tasks beside a page that explains the chosen one, whose
// command "Do It!" runs. The tasks come from "tree.def" in the program's folder, the pages from its
// folder "guide".
class QORDESK_SHELL_EXPORT TformGuide : public QWidget
{
    Q_OBJECT
public:
    explicit TformGuide(QWidget *parent = nullptr);

    void butLoadClick();
    void treeChange(QTreeWidgetItem *node);
    void treeClick();
    void butDoItClick();

    // The command "Do It!" hands on; empty when the node has none.
    const QString &CurrentCommand() const { return m_command; }

    QORtoolbar *toolbar = nullptr;
    QTreeWidget *tree = nullptr;
    QLineEdit *edTitle = nullptr;
    QWidget *panButton = nullptr;
    QPushButton *butDoIt = nullptr;
    QPushButton *butLoad = nullptr;
    TCppWebBrowser *webBrowse = nullptr;
    // Per node in tree order, its parameter text.
    QPlainTextEdit *memo = nullptr;

private:
    void showNodes(bool fromFile);
    QString workingDir() const;

    QString m_command;
};
