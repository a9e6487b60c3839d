#pragma once

#include "qordesk/core/DataSetSettings.h"

#include <vector>

// The creature-list queries of both data modules share their stored text and their lookup fields,
// each read from the creature table indexed on ID.
namespace CreatureListQuery {

// The stored text; lines separated by "\n".
extern const char *const storedSql;

// The twelve lookup fields of a creature-list query `query`, read from `creatureLookup`.
std::vector<LookupFieldSetting> lookupFields(const char *query, const char *creatureLookup);

} // namespace CreatureListQuery
