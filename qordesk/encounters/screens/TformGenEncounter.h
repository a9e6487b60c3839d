#pragma once

#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// "Generate Encounter": how the next encounter is to be prepared. Only a form of choices; the command
// "EncounterGen" carries them out (EncounterSetup).
class QORDESK_ENCOUNTERS_SCREENS_EXPORT TformGenEncounter : public QDialog
{
    Q_OBJECT
public:
    explicit TformGenEncounter(QWidget *parent = nullptr);

    // The game clock shown; "Set" edits it.
    void ShowGameTime();
    void butSetTimeClick();

    QCheckBox *chkClearEncOpponents = nullptr, *chkClearEncPlayers = nullptr, *chkInGame = nullptr,
              *chkSetCreatureList = nullptr, *chkDisplayInEncounter = nullptr, *chkPartyStatus = nullptr,
              *chkCreatureListInit = nullptr, *chkSurprised = nullptr, *chkFlatFooted = nullptr;
    QLineEdit *edGameTime = nullptr;
    QPushButton *butSetTime = nullptr, *butOk = nullptr, *butCancel = nullptr;
};
