#pragma once

#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include <QDialog>

class QORtoolbar;
class QPushButton;
class QorDBgrid;
class TDBEdit;
class TDBNavigator;

// "Edit Initiative Rolls": the game master types or rolls each listed creature's initiative roll. While it
// is open the creature lists are not re-sorted; they are when it closes.
class QORDESK_ENCOUNTERS_SCREENS_EXPORT TformInitEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TformInitEdit(QWidget *parent = nullptr);
    ~TformInitEdit() override;

    // Enter in the roll edit: a whole number is stored as the current creature's roll and the initiative
    // recomputed, when it changes the roll or the result does not match the bonus; an empty edit is a
    // roll of 0. Any other text is refused with a message: the edit shows the stored roll again and the
    // creature's other changes are kept.
    void edRollEnter();
    void butD20RollClick();
    void butDoneClick();

    QORtoolbar *toolbar = nullptr;
    QorDBgrid *grdAction = nullptr;
    TDBEdit *edName = nullptr;
    TDBEdit *edRace = nullptr;
    TDBEdit *edBonuses = nullptr;
    TDBEdit *edResult = nullptr;
    TDBEdit *edRoll = nullptr;
    QPushButton *butDone = nullptr;
    QPushButton *butD20Roll = nullptr;
    TDBNavigator *navList = nullptr;
    TDBNavigator *navCreature = nullptr;

protected:
    void done(int result) override;

private:
    bool m_rolling = false;
    bool m_closed = false;
};

extern QORDESK_ENCOUNTERS_SCREENS_EXPORT TformInitEdit *formInitEdit;
