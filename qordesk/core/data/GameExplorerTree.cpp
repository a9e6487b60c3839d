/*
 * Builds the explorer tree depth first from the QroDS registry. Entries without a parent are the
 * roots, and addNode recurses through each entry's childList. A hidden entry is skipped together
 * with its whole subtree.
 */
#include "qordesk/core/data/GameExplorerTree.h"

#include "platform/db/TDataSet.h"
#include "qorparts/data/QroDS.h"

#include <QSet>

namespace {

void addNode(QroDS *entry, const GameExplorerTree::Shown &shown,
    std::vector<GameExplorerTree::Node> &siblings, QSet<QroDS *> &onPath)
{
    // A data set linked to itself through its details would never end.
    if (!entry->dataSet || onPath.contains(entry) || !shown(entry->dataSet->objectName()))
        return;
    // onPath holds only the ancestors of the current entry, so one entry can still appear under
    // two different masters; only a cycle is cut.
    onPath.insert(entry);
    GameExplorerTree::Node node { entry, GameExplorerTree::CaptionOf(*entry), {} };
    for (QroDS *child : entry->childList)
        addNode(child, shown, node.children, onPath);
    onPath.remove(entry);
    siblings.push_back(std::move(node));
}

} // namespace

std::vector<GameExplorerTree::Node> GameExplorerTree::Build(const Shown &shown)
{
    QroDS::updateChildren();
    std::vector<Node> top;
    QSet<QroDS *> onPath;
    for (QroDS *entry : QroDS::datasetList) {
        if (!entry->getQorParent())
            addNode(entry, shown, top, onPath);
    }
    return top;
}

QString GameExplorerTree::CaptionOf(const QroDS &entry)
{
    if (!entry.userDesc.isEmpty())
        return entry.userDesc;
    return entry.dataSet ? entry.dataSet->objectName() : QString();
}
