#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include "platform/ui/TDBEdit.h"

// An edit box on a creature's number field that refuses a typed value outside the field's range with a
// message; the field keeps its value and the box keeps the text until it is corrected or dropped (Escape).
class QORDESK_CREATURES_SCREENS_EXPORT RangedDBEdit : public TDBEdit
{
    Q_OBJECT
public:
    explicit RangedDBEdit(QWidget *parent = nullptr);

protected:
    void updateData() override;
};
