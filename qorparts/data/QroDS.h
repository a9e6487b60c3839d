#pragma once

#include "qorparts/data/QorPartsDataGlobal.h"

#include <QList>
#include <QString>

class QorDBgrid;
class TDataSet;

// The registry entry of one table or query of the package: how scripts, the game explorer, reports
// and messages find a data set by its user description and walk its master/detail links. Every live
// entry is listed in datasetList, in construction order; the program reads the fields directly.
class QORPARTS_DATA_EXPORT QroDS
{
public:
    explicit QroDS(TDataSet *owner);
    QroDS(const QroDS &) = delete;
    QroDS &operator=(const QroDS &) = delete;
    virtual ~QroDS();

    bool xmlChild = true;
    bool showExplorer = true;
    unsigned schemaOrder = 0; // the program's ordering key; the package leaves it alone
    QorDBgrid *primaryList = nullptr;
    QString userDesc;
    QString keyFields;
    QList<QroDS *> childList; // as fresh as the last updateChildren
    TDataSet *dataSet;

    static QList<QroDS *> datasetList;

    // The data set of the first entry whose userDesc is exactly the name; none when there is none.
    static TDataSet *findDataSet(const QString &name);
    // Empties every child list, then lists each entry with its master, in registry order.
    static void updateChildren();

    // The entry of the data set behind this data set's master source (a table's MasterSource, a
    // query's parameter DataSource), when that data set is a table or query of the package.
    QroDS *getQorParent() const;
    void resetChildList() { childList.clear(); }
    void addAsChild();
    void removeAsChild();
    // Drops the children that have since been linked to another master; true when none was dropped.
    bool checkChildren();
};
