#pragma once

#include "platform/db/TQuery.h"
#include "qorparts/data/QorDataSetInfo.h"
#include "qorparts/data/QorPartsDataGlobal.h"

// Every query of the program: a query of the library, registered in QroDS under its UserDesc.
class QORPARTS_DATA_EXPORT QorQuery : public TQuery, public QorDataSetInfo
{
    Q_OBJECT
public:
    explicit QorQuery(QObject *owner = nullptr)
        : TQuery(owner)
        , QorDataSetInfo(this)
    {
    }
};
