#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QList>
#include <QString>

// The guide's task tree as its definition file "tree.def" gives it: one node per line, nested by the
// number of leading tabs or blanks, a caption optionally followed by "{" and a parameter text that may
// name a page ("File=<page>,") and a command ("Cmd=<command>").
class QORDESK_SHELL_EXPORT GuideTasks
{
public:
    struct Node
    {
        int level = 0;
        QString caption;
        // As written after the first "{", trimmed, closing "}" included; empty without one.
        QString parameter;
    };

    // What selecting a node with that parameter text does.
    struct Selection
    {
        // The page under the guide folder, when the text names one.
        QString pageName;
        // Empty when the node carries no command; "Do It!" is enabled exactly when hasCommand.
        QString command;
        bool hasCommand = false;
    };

    // The nodes in tree order; a line more than one level deeper than the one before is its child.
    static QList<Node> Parse(const QString &text);
    // The tree the guide shows without a definition file.
    static QList<Node> BuiltIn();
    static Selection Select(const QString &parameter);
};
