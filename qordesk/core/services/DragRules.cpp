/*
 * Holds the fixed list of drag rules and looks rules up in it by source and target name. Each
 * lookup scans the list in order and returns a pointer to the first match. The list is built once
 * and never changed, so those pointers stay valid.
 */
#include "qordesk/core/services/DragRules.h"

namespace DragRules {

const std::vector<DragCtrlDef> &Rows()
{
    // Every row gets "ID" as its target fields; only the source fields and the description field
    // vary between rows.
    auto row = [](const char *src, const char *srcFields, const char *dest, const char *descField,
                   bool canQty, bool canCopy, bool canMove, bool toMulti, DragFunc func) {
        return DragCtrlDef { QLatin1String(src), QLatin1String(srcFields), QLatin1String(dest),
            QStringLiteral("ID"), QLatin1String(descField), canQty, canCopy, canMove, toMulti, func };
    };
    using F = DragFunc;
    // Order matters to SourceRow, which stops at the first row of a source: "iteminst" finds its
    // battle-map row. No source and target pair appears twice, so TargetRow's answer does not
    // depend on order.
    static const std::vector<DragCtrlDef> rows {
        row("being", "ID", "battlemap", "Name", false, false, false, true, F::PlaceOnMap),
        row("map_loc", "ID", "battlemap", "Name", false, false, false, true, F::PlaceOnMap),
        row("race", "ID", "battlemap", "Name", true, false, false, true, F::None),
        row("items", "ID", "battlemap", "Name", true, false, false, true, F::None),
        row("iteminst", "ID", "battlemap", "Name", false, false, false, false, F::None),
        row("iteminst", "ID", "being", "Name", false, true, true, false, F::TransferWindow),
        row("iteminst", "ID", "map_loc", "Name", false, false, false, false, F::None),
        row("items", "ID", "being", "Name", true, true, false, true, F::TransferWindow),
        row("items", "ID", "map_loc", "Name", true, false, false, true, F::None),
        row("spells", "ID", "being", "Name", false, true, false, true, F::None),
        row("feats", "ID", "being", "Name", false, true, false, true, F::None),
        row("classes", "ID", "being", "Name", false, true, false, true, F::None),
        row("skills", "ID", "being", "Name", false, true, false, true, F::TransferThroughMap),
        row("char_skills", "skill_ID", "being", "Skill", false, true, false, true, F::TransferWindow),
        row("conditions", "ID", "being", "Name", false, true, false, true, F::None),
    };
    return rows;
}

QString Alias(const QString &name)
{
    // Only the initiative grid's "being_init" is renamed; every other name passes unchanged.
    return name == QLatin1String("being_init") ? QStringLiteral("being") : name;
}

const DragCtrlDef *SourceRow(const QString &sourceName)
{
    if (sourceName.isEmpty())
        return nullptr;
    for (const DragCtrlDef &row : Rows()) {
        if (row.Src == sourceName)
            return &row;
    }
    return nullptr;
}

const DragCtrlDef *TargetRow(const QString &sourceName, const QString &targetName)
{
    // An empty name on either side gives no rule. As an example, ("skills", "being") finds the row
    // whose function is TransferThroughMap.
    if (sourceName.isEmpty() || targetName.isEmpty())
        return nullptr;
    for (const DragCtrlDef &row : Rows()) {
        if (row.Dest == targetName && row.Src == sourceName)
            return &row;
    }
    return nullptr;
}

} // namespace DragRules
