#pragma once

#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include "platform/script/TDCScripter.h"
#include "platform/script/TScriptObject.h"
#include "qordesk/core/records/DamageText.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Apply Damage": the parts of one damage of the rule library's damage object, one grid row each, for the
// game master to change, roll, add or delete before the damage is applied to its creature. The window
// shows the damaged creature as stored; the current creature (the one acting) stays current.
class QORDESK_ENCOUNTERS_SCREENS_EXPORT TformApplyDamage : public QDialog
{
public:
    enum Column { colPts, colAffects, colRoll, colFinalPts, colType, colFrom, colNotes, columnCount };

    explicit TformApplyDamage(QWidget *parent = nullptr);
    ~TformApplyDamage() override;

    // A window of its own edits the damage object and is freed afterwards; true when it was applied.
    static bool ShowDamageEditor(const TScriptObject &damage);

    // Shows the damage for its creature modally; true when "Apply Damage" applied it. A creature that is
    // no longer in the game is reported and nothing is shown.
    bool EditDamage(const TScriptObject &damage);
    // The object's damage text into the window, and the window's grid back into the object.
    void ReadDamage();
    void WriteDamage();
    void ShowDamage(const DamageText &damage);
    DamageText Damage() const;
    int CreatureId() const { return m_creatureId; }

    // Writes the grid into the object and has it adjusted and processed; a roll text that is no number or
    // dice is refused with a message and nothing is applied. True when the damage was applied.
    bool butApplyDamageClick();
    void butAddClick();
    void butDeleteClick();
    // The row's roll text rolled into its points; a text that is no number or dice is refused.
    bool RollRow(int row);

    QLineEdit *name = nullptr;
    QLineEdit *raceDesc = nullptr;
    QGroupBox *grpHitPoints = nullptr;
    QLineEdit *Hp = nullptr;
    QLineEdit *Hp_damage = nullptr;
    QLineEdit *Hp_subdual = nullptr;
    QLineEdit *Hp_base = nullptr;
    QTableWidget *grid = nullptr;
    QPushButton *butApplyDamage = nullptr;
    QPushButton *butAdd = nullptr;
    QPushButton *butDelete = nullptr;
    QPushButton *butCancel = nullptr;
    QLineEdit *edEnchantment = nullptr;

    static const QStringList AffectsChoices;
    static const QStringList TypeChoices;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void appendRow(const DamagePart &part);
    // The damaged creature's name, race and hit points as stored; false when it is no longer there.
    bool showCreature();
    QString rollText(int row) const;
    // The roll column as wide as the cell needs to show its roll text whole, the window wider with it.
    void fitRollColumn(const QWidget &cell);

    TScriptObject m_damage;
    int m_creatureId = 0;
    QString m_desc;
    bool m_applied = false;
};

extern QORDESK_ENCOUNTERS_SCREENS_EXPORT TformApplyDamage *formApplyDamage;
