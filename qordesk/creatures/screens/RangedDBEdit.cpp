#include "qordesk/creatures/screens/RangedDBEdit.h"

#include "platform/db/EDatabaseError.h"
#include "qordesk/creatures/SheetValueRange.h"

RangedDBEdit::RangedDBEdit(QWidget *parent)
    : TDBEdit(parent)
{
}

void RangedDBEdit::updateData()
{
    // Thrown inside the link's record update, so the refusal is shown and the field is left alone.
    if (const std::optional<QString> refusal = SheetValueRange::Refusal(DataField(), text()))
        throw EDatabaseError(*refusal);
    TDBEdit::updateData();
}
