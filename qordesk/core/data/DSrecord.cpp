/*
 * Holds one row's values for its definition's field list. Read snapshots the current row, and
 * Write assigns the values by field name to any data set, stopping at the shorter of the two
 * lists.
 */
#include "qordesk/core/data/DSrecord.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "qordesk/core/data/DSdef.h"

DSrecord::DSrecord(DSdef &definition)
    : def(definition)
{
}

bool DSrecord::Read()
{
    values.clear();
    values.reserve(def.fields.size());
    for (const TField *field : def.fields)
        values.append(field->Value());
    return true;
}

void DSrecord::Write(TDataSet *dataSet) const
{
    for (qsizetype i = 0; i < def.fields.size() && i < values.size(); ++i)
        dataSet->FieldByName(def.fields.at(i)->FieldName())->SetValue(values.at(i));
}
