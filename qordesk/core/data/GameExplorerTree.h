#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>
#include <functional>
#include <vector>

class QroDS;

// The game explorer's tree: every registered data set under its master, as the table definitions allow.
class QORDESK_CORE_EXPORT GameExplorerTree
{
public:
    struct Node
    {
        QroDS *entry = nullptr;
        QString caption;
        std::vector<Node> children;
    };
    // Whether the definition of a data set (by its name) lets the explorer show it.
    using Shown = std::function<bool(const QString &progName)>;

    // The registry's entries without a master at the top, each with its details; an entry that is not
    // shown is left out with all its details. Master links are read afresh.
    static std::vector<Node> Build(const Shown &shown);
    // The entry's user description, else its data set's name.
    static QString CaptionOf(const QroDS &entry);
};
