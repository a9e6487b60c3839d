/*
 * Finds a record in a table by one field's value and makes it the current record. A table whose
 * current record already matches is left where it is. The creature table is not searched here; it
 * is handed to the manager's current-creature setting. Any other table is searched with FindKey on
 * an index over that field: the index is switched for the search and the old one is put back
 * afterwards, even when the search throws.
 */
#include "qordesk/core/services/RecordLocator.h"

#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/QORmanager.h"
#include "qorparts/data/QorTable.h"

namespace {

bool isIntegerField(const TField *field)
{
    switch (field->DataType()) {
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
        return true;
    default:
        return false;
    }
}

// Integer fields compare as int, so the text "42" matches a field holding 42. A value that does
// not convert never matches, and neither does a null field. Other field types use plain QVariant
// equality.
bool holdsValue(const TField *field, const QVariant &value)
{
    if (isIntegerField(field)) {
        bool isNumber = false;
        const int wanted = value.toInt(&isNumber);
        return isNumber && !field->IsNull() && field->AsInteger() == wanted;
    }
    return field->Value() == value;
}

} // namespace

bool RecordLocator::Locate(TTable *table, const QString &fieldName, const QVariant &value)
{
    if (!table)
        return false;
    TField *field = table->FindField(fieldName);
    if (!field)
        return false;
    if (holdsValue(field, value))
        return true;
    try {
        // The creature table follows the configuration record's current creature.
        if (dmDb && table == dmDb->tabBeing)
            return manager && manager->SetCurrentCreature(value.toInt());
        const QString keyField = fieldName.toLower();
        const QString oldIndexFields = table->IndexFieldNames();
        const QString oldIndexName = table->IndexName();
        // FindKey searches the current index, so the index is switched unless its first field
        // already is the key field, compared without case. With index fields "Name;ID", searching
        // "name" keeps that index, while searching "ID" switches to "id".
        const bool switchIndex = oldIndexFields.section(u';', 0, 0).toLower() != keyField;
        auto restoreIndex = [&] {
            if (!switchIndex)
                return;
            // Empty index fields mean the table was ordered by a named index, so that index is
            // restored by name instead.
            if (oldIndexFields.isEmpty())
                table->SetIndexName(oldIndexName);
            else
                table->SetIndexFieldNames(oldIndexFields);
        };
        if (switchIndex)
            table->SetIndexFieldNames(keyField);
        bool found = false;
        try {
            found = table->FindKey({ isIntegerField(field) ? QVariant(value.toInt()) : value });
        } catch (...) {
            restoreIndex();
            throw;
        }
        restoreIndex();
        return found;
    } catch (const std::exception &) {
        return false;
    }
}
