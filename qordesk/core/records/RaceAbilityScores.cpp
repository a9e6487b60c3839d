/*
 * Reads a race's six base ability scores and shifts a creature's base scores when its race
 * changes, both in Str-to-Cha field order.
 */
#include "qordesk/core/records/RaceAbilityScores.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"

#include <algorithm>

namespace {

// The creature's fields and the race's are named alike, whatever their case.
constexpr std::array<const char *, 6> baseFields { "Str_base", "Dex_base", "Con_base", "Intel_base", "Wis_base",
    "Cha_base" };

} // namespace

RaceAbilityScores::Scores RaceAbilityScores::Of(const TDataSet &race)
{
    Scores scores {};
    for (std::size_t at = 0; at < baseFields.size(); ++at) {
        const TField *field = race.FindField(QLatin1String(baseFields[at]));
        bool number = false;
        const int score = field && !field->IsNull() ? field->AsString().trimmed().toInt(&number) : 0;
        // A missing or null field, or text that is not an integer, gives 10, but a stored "0"
        // stays 0.
        scores[at] = number ? score : 10;
    }
    return scores;
}

void RaceAbilityScores::FollowRaceChange(TDataSet *being, const Scores &before, const Scores &after)
{
    for (std::size_t at = 0; at < baseFields.size(); ++at) {
        TField *field = being->FindField(QLatin1String(baseFields[at]));
        if (!field || field->IsNull() || field->AsInteger() <= 0 || before[at] == after[at])
            continue;
        // Str 13 under a race with 11, moved to one with 21, becomes 13 + 21 - 11 = 23. A 3 moved
        // from 21 to 11 would reach -7 and is raised to 1.
        field->SetAsInteger(std::max(1, field->AsInteger() + after[at] - before[at]));
    }
}
