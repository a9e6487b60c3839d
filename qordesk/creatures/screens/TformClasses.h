#pragma once

#include "qordesk/creatures/screens/RuleTableEditor.h"

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QorTable;
class RuleItemsPage;

// "Classes": the classes of the rule set with their features, feats, skills, items, spells, spell
// availability and the level tables of all classes.
class QORDESK_CREATURES_SCREENS_EXPORT TformClasses : public RuleTableEditor
{
    Q_OBJECT
public:
    explicit TformClasses(QWidget *parent = nullptr);
    ~TformClasses() override;

    // Another class became current: its skill lists and the known-spells group follow it.
    void ClassChanged();
    void butClassSkillsClick();
    void butViewFeatureClick();
    // "All": every spell class can be chosen while ticked; unticked, only the current class's.
    void chkAllClick();

    QListWidget *lstClassSkills = nullptr;
    QListWidget *lstCrossSkills = nullptr;
    QPushButton *butClassSkills = nullptr;
    QPushButton *butViewFeature = nullptr;
    TDBNavigator *navFeats = nullptr;
    TDBNavigator *navFeatures = nullptr;
    QCheckBox *chkAll = nullptr;
    QGroupBox *grpClasses = nullptr;
    QGroupBox *grpKnown = nullptr;
    RuleItemsPage *pageItems = nullptr;

private:
    QWidget *makeFeatsPage();
    QWidget *makeSkillsPage();
    QWidget *makeSpellsPage();
    QWidget *makeAvailabilityPage();
    QWidget *makeBonusesPage();
    QorTable *ownTable(const char *name, const char *table, const char *index, TDataSource *master,
        const char *masterFields);

    TDataSource *m_classWatch = nullptr;
    QWidget *m_spellsPage = nullptr;
    QString m_lastClass;
    bool m_shownOnce = false;
};

extern QORDESK_CREATURES_SCREENS_EXPORT TformClasses *formClasses;
