#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "qordesk/core/data/DSrecord.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TField;

// A data set to copy with its detail data sets, and the records copied from it. Loading reads the records
// while the data set stands on them; AppendRecords writes them back as new records, the master first and
// then its details, which follow the new master through their link and so receive its key. The link field
// therefore belongs in a detail's exclusion, as the key field in the master's.
class QORDESK_CORE_EXPORT DSdef
{
public:
    enum LoadMode { LoadNothing = 0, LoadCurrent = 1, LoadAll = 2 };

    // `exclusion` names the fields not to copy, each framed by colons (":ID:OwnerCreatID:"), in any case.
    // Load mode 2 reads every record and leaves the data set on its first one.
    DSdef(TDataSet *dataSet, int loadMode, const QString &exclusion);
    ~DSdef();
    DSdef(const DSdef &) = delete;
    DSdef &operator=(const DSdef &) = delete;

    // A detail definition over the data set, loaded by the mode; true.
    bool AddDetail(TDataSet *detailSet, int loadMode, const QString &exclusion);
    // Appends every held record with its details. All of it is one transaction: when any record fails
    // (a key violation, a missing master) nothing of the copy stays, and the error goes to the caller.
    void AppendRecords();

    TDataSet *dataSet = nullptr;
    std::vector<std::unique_ptr<DSrecord>> records;
    std::vector<std::unique_ptr<DSdef>> details;
    QString exclusion;
    QList<TField *> fields;

private:
    void load(int loadMode);
    void appendAll();
    // After a failed copy: no data set of the copy is left inserting.
    void cancelPending();
    void reread();
};
