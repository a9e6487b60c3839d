#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QVariantList>

class DSdef;
class TDataSet;

// The values of one copied record, one per copied field of its definition, in field order.
class QORDESK_CORE_EXPORT DSrecord
{
public:
    explicit DSrecord(DSdef &def);

    // Stores the current values of the definition's data set; true.
    bool Read();
    // Assigns every stored value to the same field of a data set in insert or edit state, in field order.
    void Write(TDataSet *dataSet) const;

    DSdef &def;
    QVariantList values;
};
