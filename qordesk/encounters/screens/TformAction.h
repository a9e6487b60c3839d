#pragma once

#include "qordesk/encounters/ActionChoice.h"
#include "qordesk/encounters/RoundSteps.h"
#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QMenu;
class QORtoolbar;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QorDBgrid;
class TDBCheckBox;
class TDBEdit;
class TDataSource;
class TDateTimePicker;

// "Action!": the turn window. On "Initiative Sequencing" the game master starts the first round and each
// new round and steps to the next creature; on "Creature Actions" the current creature's action is chosen
// from its attacks, spells, class features, skills, items, feats and race abilities.
class QORDESK_ENCOUNTERS_SCREENS_EXPORT TformAction : public QWidget
{
    Q_OBJECT
public:
    explicit TformAction(QWidget *parent = nullptr);
    ~TformAction() override;

    // The choices the check boxes hold now.
    TurnOptions Options() const;
    // Shows the game clock in the pickers (the configuration's change handler calls it).
    void ShowGameTime(double time);

    void butFirstRoundClick();
    void butStartRoundClick();
    void butNextCreatureClick();
    void butSetClick();
    void butUpdateConditionsClick();
    void butTargetClick();
    void butExecuteClick();
    void butCompleteClick();
    void butSelectActionClick();
    // The core actions' pop-up menu, as the main window offers it.
    void butSelectActionMouseDown();
    void butSelectChoiceClick();
    void menuUpdateClick();
    void menuFindOnMapClick();

    QORtoolbar *toolbar = nullptr;
    TDBEdit *edRound = nullptr;
    QTabWidget *pages = nullptr;
    TDateTimePicker *dtDate = nullptr;
    TDateTimePicker *dtTime = nullptr;
    QPushButton *butStartRound = nullptr;
    QPushButton *butNextCreature = nullptr;
    QPushButton *butFirstRound = nullptr;
    QCheckBox *chkSurprise = nullptr;
    QCheckBox *chkReRoll = nullptr;
    QCheckBox *chkRebuild = nullptr;
    QCheckBox *chkAddTime = nullptr;
    QCheckBox *chkReview = nullptr;
    QPlainTextEdit *memFirstRound = nullptr;
    QPlainTextEdit *memNextCreature = nullptr;
    QPlainTextEdit *memNewRound = nullptr;
    QPushButton *butUpdateConditions = nullptr;
    QPushButton *butSelectAction = nullptr;
    QPushButton *butExecute = nullptr;
    QPushButton *butComplete = nullptr;
    QPushButton *butOther = nullptr;
    QMenu *popOther = nullptr;
    QPushButton *butTarget = nullptr;
    QCheckBox *chkAutoExecute = nullptr;
    QTabWidget *pagChoices = nullptr;
    QList<QorDBgrid *> choiceGrids; // in the order of ActionChoice::Source
    QPushButton *butView = nullptr;
    QPushButton *butSelectChoice = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void chooseFrom(ActionChoice::Source source);
    void afterRound();
    void showRoundChoice();

    TDataSource *roundChoice = nullptr;
    QList<TDBEdit *> roundChoiceEdits;
};

extern QORDESK_ENCOUNTERS_SCREENS_EXPORT TformAction *formAction;
