/*
 * Chains a formatter onto the grid's cell-loaded callback. The captured earlier handler runs
 * first; then any cell whose column's field matches fieldName, in any case, gets its value
 * replaced by ChallengeRating::Text.
 */
#include "qordesk/creatures/screens/ChallengeRatingColumn.h"

#include "platform/ui/TtsColumn.h"
#include "platform/ui/TtsCustomGrid.h"
#include "qordesk/core/records/ChallengeRating.h"

void ChallengeRatingColumn::Install(TtsCustomGrid &grid, const QString &fieldName)
{
    grid.SetOnCellLoaded([before = grid.OnCellLoaded(), fieldName](
                             TtsCustomGrid *sender, int col, int row, QVariant &value) {
        if (before)
            before(sender, col, row, value);
        const TtsColumn *column = sender->Col(col);
        if (column && column->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            value = ChallengeRating::Text(value);
    });
}
