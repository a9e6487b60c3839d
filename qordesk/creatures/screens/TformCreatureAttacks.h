#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QWidget>

class QORtoolbar;
class QPushButton;
class QorDBgrid;
class TDataSource;
class TDBLookupComboBox;
class TDBNavigator;
class TtsGrid;

// "Creature Attacks": the current creature's attack options and the weapons of each, the modifiers the
// rule scripts worked out for the chosen weapon, and the attacks step of the recalculation on demand.
class QORDESK_CREATURES_SCREENS_EXPORT TformCreatureAttacks : public QWidget
{
    Q_OBJECT
public:
    explicit TformCreatureAttacks(QWidget *parent = nullptr);
    ~TformCreatureAttacks() override;

    void butAddAttackClick();
    void butAddWeaponClick();
    void butShieldClick();
    void butReCalcClick();
    void butOptionsClick();
    void butAddItemClick();
    void butWeaponDetailsClick();
    void butMagicClick();
    // Shows the weapon's Modifiers memo in the grid when it differs from the text last shown.
    void dsWeaponsDataChange();

    QORtoolbar *tbAttacks = nullptr;
    TDBLookupComboBox *nameLookup = nullptr;
    QorDBgrid *gridAttacks = nullptr;
    TDBNavigator *navAttacks = nullptr;
    QorDBgrid *gridWeapons = nullptr;
    TDBNavigator *navWeapons = nullptr;
    TDBLookupComboBox *cmbStyle = nullptr;
    TDBLookupComboBox *cmbShield = nullptr;
    TDBLookupComboBox *cmbWeapon = nullptr;
    TtsGrid *gridMods = nullptr;
    QPushButton *butAddAttack = nullptr;
    QPushButton *butAddWeapon = nullptr;
    QPushButton *butShield = nullptr;
    QPushButton *butReCalc = nullptr;
    QPushButton *butOptions = nullptr;
    QPushButton *butAddItem = nullptr;
    QPushButton *butWeaponDetails = nullptr;
    QPushButton *butMagic = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void postCreature();
    TDataSource *m_weaponChanges = nullptr;
};
