#pragma once

#include "qordesk/creatures/screens/RuleTableEditor.h"

class AttributeGrid;
class QPushButton;
class RuleItemsPage;
class TDBImage;

// "Race": the races of the rule set with their racial skills, feats, abilities, items and attacks.
class QORDESK_CREATURES_SCREENS_EXPORT TformRace : public RuleTableEditor
{
    Q_OBJECT
public:
    explicit TformRace(QWidget *parent = nullptr);
    ~TformRace() override;

    void butLoadPicClick();
    void butClearPicClick();
    // A racial ability chosen in the abilities window; the new row is cancelled when none was chosen.
    void AbilityInserted();
    void butClearAdvanceClick();
    void butClearFavouredClick();
    // After the question "Copy Current Race": a copy named "<name> (copy)" with its own detail rows.
    void butCopyClick();
    void butViewAbilityClick();

    TDBImage *imgPic = nullptr;
    QPushButton *butLoadPic = nullptr;
    QPushButton *butClearPic = nullptr;
    TDBNavigator *navSkills = nullptr;
    TDBNavigator *navFeats = nullptr;
    TDBNavigator *navAbilities = nullptr;
    TDBNavigator *navAttacks = nullptr;
    TDBNavigator *navWeapons = nullptr;
    QPushButton *butViewAbility = nullptr;
    QPushButton *butClearAdvance = nullptr;
    QPushButton *butClearFavoured = nullptr;
    QPushButton *butCopy = nullptr;
    AttributeGrid *gridRaceVars = nullptr;
    RuleItemsPage *pageItems = nullptr;

private:
    QWidget *makeHeader();
    QWidget *makeAdvancePage();
    QWidget *makeAttacksPage();
    void clearRaceField(const char *field, const QVariant &value);
};

extern QORDESK_CREATURES_SCREENS_EXPORT TformRace *formRace;
