#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include "platform/ui/TDBEdit.h"

// An edit box on a challenge rating: below 1 it shows and takes the fraction ("1/3"); a number is taken as
// well. Other text is refused with a message and the field keeps its value.
class QORDESK_CREATURES_SCREENS_EXPORT ChallengeRatingEdit : public TDBEdit
{
    Q_OBJECT
public:
    explicit ChallengeRatingEdit(QWidget *parent = nullptr);

protected:
    void dataChange() override;
    void updateData() override;
};
