#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QDialog>

class QPushButton;
class TDBEdit;
class TDBLookupComboBox;
class TDataSet;

// "Select Weapon": the weapon item of a new weapon row of a creature attack or of a race attack.
class QORDESK_CREATURES_SCREENS_EXPORT TformSelectWeapon : public QDialog
{
    Q_OBJECT
public:
    // For a race attack's weapon rows the race and its weapon items are shown, else the current
    // creature's.
    explicit TformSelectWeapon(bool raceAttack, QWidget *parent = nullptr);

    // The weapon choice for the current row of the weapon rows (the creature's attack weapons, or the
    // race's): the chosen WeaponID on Ok, -1 on Cancel with the row's weapon as it was.
    static int SelectWeapon(TDataSet *weapons);

    // "Add Item": catalogue items become the creature's (or race's) items, and so weapons to choose.
    void butAddItemClick();

    // Stores the attack's name as typed in the dialog.
    void keepAttackName();

    TDBEdit *edName = nullptr;
    TDBEdit *edAttack = nullptr;
    TDBLookupComboBox *cmbLookup = nullptr;
    QPushButton *butOk = nullptr;
    QPushButton *butCancel = nullptr;
    QPushButton *butAddItem = nullptr;

private:
    bool m_raceAttack = false;
};
