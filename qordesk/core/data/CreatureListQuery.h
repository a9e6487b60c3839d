#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "qordesk/core/data/DataSetSettings.h"

#include <vector>

// The creature-list queries of both data modules share their stored text and their lookup fields,
// each read from the creature table indexed on ID.
namespace CreatureListQuery {

// The stored text; lines separated by "\n".
extern QORDESK_CORE_EXPORT const char *const storedSql;

// The twelve lookup fields of a creature-list query `query`, read from `creatureLookup`.
QORDESK_CORE_EXPORT std::vector<LookupFieldSetting> lookupFields(
    const char *query, const char *creatureLookup);

} // namespace CreatureListQuery
