#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include "qordesk/core/services/DiceRoller.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QORtoolbar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTimer;
class QorDBgrid;
class TDataSource;

// "Level Up": advances the current creature by class levels or racial hit dice, feats and skill ranks.
// Which classes and feats it qualifies for comes from one script block built from the requirement
// expressions of the rule tables; the lists are recomputed on the timer after changes.
class QORDESK_CREATURES_SCREENS_EXPORT TformLevelUp : public QWidget
{
    Q_OBJECT
public:
    explicit TformLevelUp(QWidget *parent = nullptr);
    ~TformLevelUp() override;

    // Column numbers of the choice lists (0-based here; the grids are plain tables).
    enum Column {
        colName = 0,
        colDesc = 1,
        colRequirement = 2,
        colOne = 3,
        colID = 4,
        colStatus = 5,
        colMultiples = 6
    };

    int CreatureID = 0;
    QString CurrentClassID = QStringLiteral("XGX");
    QString RequirementScriptText;
    bool ClassesDirty = true, FeatsDirty = true, SkillsDirty = true, PointsDirty = false;
    int PendingSkillID = -1;
    QString PendingSubType;

    // The dice of the hit-point rolls; tests give theirs.
    void SetDice(DiceRoller dice) { m_dice = std::move(dice); }

    void butClassRefreshClick();
    void butFeatRefreshClick();
    void butSkillRefreshClick();
    void timerTimer();
    void dsCreatDataChange();
    void dsCreatClassDataChange();
    void RefreshQueueEntry();
    // "Add Class Level(s)" (fromClassButton) or "Add Race HD".
    void butLevelAddClick(bool fromClassButton);
    void butFeatAddClick();
    void butAddPointClick();
    void ButDelPointClick();
    void grdFeatsRowChanged();
    void grdClassRowChanged();
    void grdSkillsRowChanged();
    // A click on the creature's skill rows selects that skill and sub-type in the skill list.
    // `clicked`: by the user; otherwise (the screen opened or another creature came) the list's first skill
    // is taken when the creature has no skill row.
    void gridCreatSkillsClick(bool clicked = true);
    void cmbSubSkillChange();
    void butDeleteFeatClick();
    void butDeleteSkillClick();
    // The status of a feat row as the last feat refresh set it.
    int FeatStatus(int row) const;
    bool ClassQualifies(int row) const;
    // Selects the list row of that name (class, feat or skill list).
    bool SelectRow(QTableWidget *grid, const QString &name);

    QORtoolbar *tbLevelUp = nullptr;
    QTabWidget *page = nullptr;
    QTableWidget *grdClass = nullptr;
    QTableWidget *grdFeats = nullptr;
    QTableWidget *grdSkills = nullptr;
    QorDBgrid *grdCreatFeats = nullptr;
    QorDBgrid *gridCreatSkills = nullptr;
    QorDBgrid *gridCreatClasses = nullptr;
    QLineEdit *edClassSelect = nullptr;
    QLineEdit *edFeatSelect = nullptr;
    QLineEdit *edSkillSelect = nullptr;
    QLineEdit *edSkillRanks = nullptr;
    QComboBox *cmbSubFeat = nullptr;
    QComboBox *cmbSubSkill = nullptr;
    QSpinBox *edNumLevels = nullptr;
    QPushButton *butLevelAdd = nullptr;
    QPushButton *butRaceAdd = nullptr;
    QPushButton *butFeatAdd = nullptr;
    QPushButton *butAddPoint = nullptr;
    QPushButton *butDelPoint = nullptr;
    QPushButton *butClassRefresh = nullptr;
    QPushButton *butFeatRefresh = nullptr;
    QPushButton *butSkillRefresh = nullptr;
    QPushButton *butAbilities = nullptr;
    QPushButton *butTemplate = nullptr;
    QPushButton *butSubClasses = nullptr;
    // Offered while the screen floats as a window of its own; docked, the main window's stacking holds.
    QCheckBox *chkStayOnTop = nullptr;
    QWidget *edPtsSpent = nullptr;
    QWidget *abSpent = nullptr;
    TDataSource *dsCreat = nullptr;
    TDataSource *dsCreatClass = nullptr;
    TDataSource *dsCreatSkills = nullptr;
    QTimer *timer = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fillLists();
    QWidget *makeClassPage();
    QWidget *makeFeatPage();
    QWidget *makeSkillPage();
    // Evaluates the requirement block; empty when it failed.
    bool evaluateRequirements(QString &result);
    int skillKind() const;
    // The sub-type for the feat to add: none while the feat has no sub-types.
    QString chosenSubFeat() const;

    DiceRoller m_dice;
    bool m_refreshingEntry = false;
};

// The open level-up screen; none while it is closed.
extern QORDESK_CREATURES_SCREENS_EXPORT TformLevelUp *formLevelUp;

// Opens the level-up screen docked, or brings it forward.
QORDESK_CREATURES_SCREENS_EXPORT TformLevelUp *ShowLevelUp();
