/*
 * Keeps every entry in one static list from construction to destruction, and builds master/detail
 * links from it. getQorParent follows a table's master source or a query's parameter source back
 * to a package data set. updateChildren rebuilds every child list from those links, while
 * checkChildren only prunes one list.
 */
#include "qorparts/data/QroDS.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "qorparts/data/QorDataSetInfo.h"

QList<QroDS *> QroDS::datasetList;

QroDS::QroDS(TDataSet *owner)
    : dataSet(owner)
{
    datasetList.append(this);
}

QroDS::~QroDS()
{
    datasetList.removeOne(this);
    // No child list may keep pointing at an entry that is gone.
    for (QroDS *entry : std::as_const(datasetList))
        entry->childList.removeAll(this);
}

TDataSet *QroDS::findDataSet(const QString &name)
{
    for (const QroDS *entry : std::as_const(datasetList))
        if (entry->userDesc == name)
            return entry->dataSet;
    return nullptr;
}

void QroDS::updateChildren()
{
    for (QroDS *entry : std::as_const(datasetList))
        entry->resetChildList();
    // Every list is emptied before any is filled, so an entry already listed under its master is
    // not listed twice.
    for (QroDS *entry : std::as_const(datasetList))
        entry->addAsChild();
}

QroDS *QroDS::getQorParent() const
{
    TDataSource *link = nullptr;
    if (const auto *table = qobject_cast<const TTable *>(dataSet))
        link = table->MasterSource();
    else if (const auto *query = qobject_cast<const TQuery *>(dataSet))
        link = query->DataSource();
    if (!link)
        return nullptr;
    // A master that is a plain library data set, not a package table or query, gives no parent.
    auto *master = dynamic_cast<QorDataSetInfo *>(link->DataSet());
    return master ? &master->registryEntry() : nullptr;
}

void QroDS::addAsChild()
{
    if (QroDS *parent = getQorParent())
        parent->childList.append(this);
}

void QroDS::removeAsChild()
{
    if (QroDS *parent = getQorParent())
        parent->childList.removeOne(this);
}

bool QroDS::checkChildren()
{
    bool unchanged = true;
    // Walks backwards so that removeAt does not shift the entries still to be visited.
    for (qsizetype i = childList.size() - 1; i >= 0; --i) {
        if (childList.at(i)->getQorParent() != this) {
            childList.removeAt(i);
            unchanged = false;
        }
    }
    return unchanged;
}
