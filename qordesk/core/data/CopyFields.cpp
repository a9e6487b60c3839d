/*
 * For each data field of the destination, in its order, skips names framed by colons in the
 * exclusion text and assigns the value of the source field that FindField returns, if there is
 * one.
 */
#include "qordesk/core/data/CopyFields.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"

void CopyFields(TDataSet *destination, const TDataSet *source, const QString &exclusions)
{
    if (!destination || !source)
        return;
    for (TField *field : destination->Fields()) {
        if (field->FieldKind() != TFieldKind::fkData)
            continue;
        if (exclusions.contains(QLatin1Char(':') + field->FieldName() + QLatin1Char(':')))
            continue;
        if (const TField *from = source->FindField(field->FieldName()))
            field->SetValue(from->Value());
    }
}
