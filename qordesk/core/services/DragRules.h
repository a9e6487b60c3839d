#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>
#include <vector>

// What a drop of one table's records onto another does.
enum class DragFunc { None, PlaceOnMap, TransferWindow, TransferThroughMap };

// One row of the fixed table of record pairs that may be dragged onto each other.
struct QORDESK_CORE_EXPORT DragCtrlDef
{
    QString Src;
    QString SrcFields;
    QString Dest;
    QString Destfields;
    QString DescField;
    bool CanQty = false;
    bool CanCopy = false;
    bool CanMove = false;
    bool ToMulti = false;
    DragFunc Func = DragFunc::None;
};

// The program's drag rules. Names are the grids' table names (lower case, no extension) or the name a
// chart was registered under, compared exactly.
namespace DragRules {

QORDESK_CORE_EXPORT const std::vector<DragCtrlDef> &Rows();
// A name as the rules know it: the initiative list shows creatures.
QORDESK_CORE_EXPORT QString Alias(const QString &name);
// The first row that may be dragged from the name; none when the name starts no drag.
QORDESK_CORE_EXPORT const DragCtrlDef *SourceRow(const QString &sourceName);
// The first row for that source and target; none when such a drop is not accepted.
QORDESK_CORE_EXPORT const DragCtrlDef *TargetRow(const QString &sourceName, const QString &targetName);

} // namespace DragRules
