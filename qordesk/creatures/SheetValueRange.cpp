/*
 * Holds a fixed table of creature field names with inclusive ranges. Of finds a field's range by a
 * case-insensitive scan of that table, and Refusal turns typed text that is not a whole number
 * inside the range into a message.
 */
#include "qordesk/creatures/SheetValueRange.h"

namespace {

struct Entry
{
    const char *field;
    SheetValueRange::Range range;
};

// Ability scores of the d20 rules stay well inside two digits; hit points and experience are never
// negative.
constexpr Entry ranges[] = {
    { "Str_base", { 0, 99 } },
    { "Dex_base", { 0, 99 } },
    { "Con_base", { 0, 99 } },
    { "Intel_base", { 0, 99 } },
    { "Wis_base", { 0, 99 } },
    { "Cha_base", { 0, 99 } },
    { "Str", { 0, 99 } },
    { "Dex", { 0, 99 } },
    { "Con", { 0, 99 } },
    { "Intel", { 0, 99 } },
    { "Wis", { 0, 99 } },
    { "Cha", { 0, 99 } },
    { "Hp_base", { 0, 99999 } },
    { "Hp_damage", { 0, 99999 } },
    { "Hp_subdual", { 0, 99999 } },
    { "Speed_base", { 0, 9999 } },
    { "Level", { 0, 999 } },
    { "LevelEarned", { 0, 999 } },
    { "Xp", { 0, 999999999 } },
};

} // namespace

std::optional<SheetValueRange::Range> SheetValueRange::Of(const QString &fieldName)
{
    // Case is ignored, so "str" finds "Str", and the first matching entry wins.
    for (const Entry &entry : ranges)
        if (fieldName.compare(QLatin1String(entry.field), Qt::CaseInsensitive) == 0)
            return entry.range;
    return std::nullopt;
}

std::optional<QString> SheetValueRange::Refusal(const QString &fieldName, const QString &typed)
{
    const std::optional<Range> range = Of(fieldName);
    // Surrounding blanks are trimmed, so " 12 " is read as 12 and text of only blanks counts as
    // empty.
    const QString text = typed.trimmed();
    if (!range || text.isEmpty())
        return std::nullopt;
    bool whole = false;
    // A failed conversion refuses the text even for a value that would be in range, such as "12.5"
    // or "12a". For example, Str typed as "120" converts but lies above 99, giving "... enter a
    // whole number from 0 to 99." Level typed as "-1" falls below 0 in the same way.
    const qint64 value = text.toLongLong(&whole);
    if (!whole || value < range->low || value > range->high)
        return QStringLiteral("'%1' is not a valid value for %2: enter a whole number from %3 to %4.")
            .arg(text, fieldName)
            .arg(range->low)
            .arg(range->high);
    return std::nullopt;
}
