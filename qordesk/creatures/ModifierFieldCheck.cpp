/*
 * Refuses text holding ":" or a line break in the string and memo fields of a data set. It does
 * this by giving each such field a validation handler that throws a database error with Refusal's
 * message.
 */
#include "qordesk/creatures/ModifierFieldCheck.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"

QString ModifierFieldCheck::Refusal(const QString &value)
{
    // "\r" is checked as well as "\n", so both "a\r\nb" and a lone carriage return are refused.
    if (value.contains(u':') || value.contains(u'\n') || value.contains(u'\r'))
        return QStringLiteral("A modifier cannot hold \":\" or a line break in a field:\n%1").arg(value);
    return {};
}

void ModifierFieldCheck::Install(TDataSet &dataSet)
{
    for (int index = 0; index < dataSet.FieldCount(); ++index) {
        TField *field = dataSet.Fields().at(index);
        // Fields of any other type get no handler.
        if (field->DataType() != TFieldType::ftString && field->DataType() != TFieldType::ftMemo)
            continue;
        field->SetOnValidate([](TField *checked) {
            const QString refusal = Refusal(checked->AsString());
            if (!refusal.isEmpty())
                throw EDatabaseError(refusal);
        });
    }
}
