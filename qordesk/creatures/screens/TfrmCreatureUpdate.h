#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QORtoolbar;
class QPushButton;
class TDBEdit;

// "ReCalculate Creature(s)": recalculates the current creature, or every creature of the creature list,
// and re-rolls a creature's hit points from its hit dice. The step boxes stay hidden for users ("All"
// ticked); the creature text import ticks them itself before it starts an update.
class QORDESK_CREATURES_SCREENS_EXPORT TfrmCreatureUpdate : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmCreatureUpdate(QWidget *parent = nullptr);

    // The bits of the ticked step boxes; every step while "All" is ticked.
    quint32 CheckedBits() const;
    void SetAllChecks(bool checked);

    void butUpdateClick();
    void butHProllClick();
    void chkAllClick();
    void chkForceAllClick();

    QORtoolbar *tbTab = nullptr;
    QCheckBox *chkOnTop = nullptr;
    QCheckBox *chkAll = nullptr;
    QAction *butUpdate = nullptr;
    TDBEdit *name = nullptr;
    TDBEdit *raceDesc = nullptr;
    QGroupBox *grpReCalculate = nullptr;
    QCheckBox *chkRaceAb = nullptr;
    QCheckBox *chkClassFeatures = nullptr;
    QCheckBox *chkSpellUsability = nullptr;
    QCheckBox *chkConditions = nullptr;
    QCheckBox *chkStats = nullptr;
    QCheckBox *chkModifiers = nullptr;
    QCheckBox *chkItems = nullptr;
    QCheckBox *chkSkills = nullptr;
    QCheckBox *chkFeats = nullptr;
    QCheckBox *chkStatBlock = nullptr;
    QCheckBox *chkForceAll = nullptr;
    QGroupBox *grpView = nullptr;
    QCheckBox *chkRerollAbilities = nullptr;
    QComboBox *cmbAbilitiesMethod = nullptr;
    QGroupBox *grpHitPoints = nullptr;
    TDBEdit *hd = nullptr;
    TDBEdit *Hp_base = nullptr;
    QPushButton *butHProll = nullptr;

    // Highest base hit points a user may type.
    static constexpr int maxHpBase = 9999;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A typed base that is no whole number in range is refused with a message.
    bool checkHpBase();
    void bindCreature(bool bound);
    void recalculateCurrent();
};
