#pragma once

#include "qordesk/core/services/CreatureServices.h"
#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include <QWidget>

class QCloseEvent;
class QListWidget;
class QorDBgrid;
class QORtoolbar;
class QPushButton;
class TDataSource;
class TDBLookupComboBox;
class TDBNavigator;

// "Review Creature Conditions": the conditions on the current creature, their expiry in game time, and
// the summary script variables V_skills, V_feats and V_conditions that the host functions read.
class QORDESK_CREATURES_SCREENS_EXPORT TfrmCreatureConditions : public QWidget,
                                                                public CreatureServices::ConditionsScreen
{
    Q_OBJECT
public:
    explicit TfrmCreatureConditions(QWidget *parent = nullptr);
    ~TfrmCreatureConditions() override;

    // Rebuilds the summary variables of the current creature; the main window asks for it before
    // scripts read them.
    void butUpdateClick();
    void UpdateSummary() override { butUpdateClick(); }
    bool Shown() const override { return isVisible(); }
    bool Open() const override;
    // Hidden by the program: the window the user was in before gets the focus back.
    void HideWindow() override;
    // Asks for the expiry of the current condition ("10", "2h", "3 days", "5 min").
    void butSetExpiryClick();
    void butAddConditionClick();
    // Copies the chosen condition definition into the creature's condition row.
    void cmbSelectChoose();

    QORtoolbar *tbConditions = nullptr;
    TDBLookupComboBox *cmbCreature = nullptr;
    TDBNavigator *navConditions = nullptr;
    QorDBgrid *grdConditions = nullptr;
    TDBLookupComboBox *cmbSelect = nullptr;
    QPushButton *butAddCondition = nullptr;
    QPushButton *butSetExpiry = nullptr;
    QPushButton *butUpdate = nullptr;
    QListWidget *lstSummary = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    TDataSource *conditionSource() const;
};

// The window while it exists.
extern QORDESK_CREATURES_SCREENS_EXPORT TfrmCreatureConditions *frmCreatureConditions;
