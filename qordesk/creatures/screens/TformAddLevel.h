#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include "qordesk/creatures/LevelHitPoints.h"

#include "qordesk/core/services/DiceRoller.h"

#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;
class QSpinBox;

// "Adding Level": rolls the hit points of the levels being added and, for racial levels, shows the race
// the creature advances to.
class QORDESK_CREATURES_SCREENS_EXPORT TformAddLevel : public QDialog
{
    Q_OBJECT
public:
    explicit TformAddLevel(QWidget *parent = nullptr);
    ~TformAddLevel() override;

    // The dice of the rolls; the program's own unless a test gives its source.
    void SetDice(DiceRoller dice) { m_dice = std::move(dice); }
    // Shows the advanced race's name (or the creature's own) in edRace.
    void SetRaceName(const QString &name);
    // The levels are the creature's first character level: the first die counts in full.
    void SetFirstCharacterLevel(bool first);

    void butRollClick();
    // edHP: the roll with the Constitution bonus, each die giving at least 1 hit point.
    void edRollChange();
    // The roll must be what the dice of edDice can give; a roll outside is put back in when the dice change.
    void updateRollRange();
    // The least and the most the dice of edDice can give.
    LevelHitPoints::Range RollRange() const { return m_rollRange; }
    // A typed roll the dice cannot give is refused with a message naming the range, and the box keeps the
    // focus: false then.
    bool AcceptRoll();
    // OK that also moves the creature to the advanced race.
    void butOkClick();
    // OK that keeps the race.
    void tbAddClick();
    bool AdvanceRace() const { return m_advanceRace; }

    QLineEdit *edClass = nullptr;
    QLineEdit *edLevel = nullptr;
    QLineEdit *edMod = nullptr;
    QLineEdit *edDice = nullptr;
    QSpinBox *edRoll = nullptr;
    QLineEdit *edHP = nullptr;
    QLineEdit *edRace = nullptr;
    QPushButton *butRoll = nullptr;
    QPushButton *butOk = nullptr;
    QPushButton *tbAdd = nullptr;
    QPushButton *tbClose = nullptr;
    QPushButton *butCancel = nullptr;

private:
    DiceRoller m_dice;
    // The faces of the last roll, for the hit points each die gives.
    QList<int> m_faces;
    bool m_advanceRace = false;
    bool m_fullFirstDie = false;
    LevelHitPoints::Range m_rollRange;
    bool m_refusing = false;
};
