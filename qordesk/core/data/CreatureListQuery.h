#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "qordesk/core/data/DataSetSettings.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <vector>

// The creature-list queries of both data modules share their stored text and their lookup fields,
// each read from the creature table indexed on ID.
namespace CreatureListQuery {

// The stored text; lines separated by "\n".
extern QORDESK_CORE_EXPORT const char *const storedSql;

// The twelve lookup fields of a creature-list query `query`, read from `creatureLookup`.
QORDESK_CORE_EXPORT std::vector<LookupFieldSetting> lookupFields(
    const char *query, const char *creatureLookup);

// The views of the creature list, as the creature-list options number them.
enum View { BattleMap, CurrentAdventure, ActiveGroups, Group, Race, All, InEncounter, AllUngrouped };

// What a view lists from: the current adventure's map, the current adventure, group and race; a null
// group or race means none is current.
struct Context
{
    QVariant currentMap;
    QVariant currentAdventure;
    QVariant groupId;
    QVariant raceId;
};

struct Statement
{
    QString sql;
    QVariantMap params; // bound, never spliced
};

// The statement of a view (0..7) in initiative order (order 0) or by name (any other order); an unknown
// view gives an empty text.
QORDESK_CORE_EXPORT Statement statement(int view, int order, const Context &context);

} // namespace CreatureListQuery
