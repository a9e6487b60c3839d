/*
 * Marks every listed field out of use, then walks the creature table's data fields, setting each
 * listed one (found by name, case-insensitively) in use and appending each unlisted one as a core
 * field in use. All of it is one transaction, committed only after both passes.
 */
#include "qordesk/creatures/CreatureFieldsSync.h"

#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/DbTransaction.h"

int CreatureFieldsSync::Update(TTable &beingFields, const TDataSet &creatures)
{
    int added = 0;
    // One step for the user: a failure part way leaves the list as it was.
    DbTransaction transaction(&beingFields);
    // Bound controls are not redrawn for each row edited; both exits enable them again.
    beingFields.DisableControls();
    try {
        // Clearing every row first means only fields the table no longer has remain out of use
        // after the second pass.
        for (beingFields.First(); !beingFields.Eof(); beingFields.Next()) {
            beingFields.Edit();
            beingFields.FieldByName(QStringLiteral("In_Use"))->SetAsBoolean(false);
            beingFields.Post();
        }
        for (const TField *field : creatures.Fields()) {
            // Only data fields are listed; fields of any other kind are skipped.
            if (field->FieldKind() != TFieldKind::fkData)
                continue;
            if (beingFields.Locate(
                    QStringLiteral("Name"), field->FieldName(), TLocateOption::loCaseInsensitive)) {
                beingFields.Edit();
            } else {
                beingFields.Append();
                beingFields.FieldByName(QStringLiteral("Name"))->SetAsString(field->FieldName());
                beingFields.FieldByName(QStringLiteral("Core_Field"))->SetAsBoolean(true);
                ++added;
            }
            beingFields.FieldByName(QStringLiteral("In_Use"))->SetAsBoolean(true);
            beingFields.Post();
        }
    } catch (...) {
        // A pending row is cancelled before the rollback, and the refresh re-reads the rows so the
        // data set shows the table as it was; the exception goes on to the caller.
        if (beingFields.State() != TDataSetState::dsBrowse)
            beingFields.Cancel();
        transaction.Rollback();
        beingFields.Refresh();
        beingFields.EnableControls();
        throw;
    }
    transaction.Commit();
    beingFields.EnableControls();
    return added;
}
