#pragma once

#include "qordesk/core/services/EncounterServices.h"
#include "qordesk/encounters/EncounterParties.h"
#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include <QWidget>

#include <memory>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QORtoolbar;
class QorDBgrid;
class TDBEdit;
class TDataSource;
class TDateTimePicker;
class TQuery;

// "Manage Encounter": who takes part in the encounter and on which side, their status, and the
// experience award. Everything it changes lives in the creature records.
class QORDESK_ENCOUNTERS_SCREENS_EXPORT TformEncounterStart : public QWidget,
                                                              public EncounterServices::EncounterStartScreen
{
    Q_OBJECT
public:
    explicit TformEncounterStart(QWidget *parent = nullptr);
    ~TformEncounterStart() override;

    // Both party lists read again (what every refresh of the encounter list reaches).
    void RequeryDestinations() override;
    // The source list, or both party lists for either party grid.
    void RequeryGrid(QorDBgrid *grid);

    void radClick();
    void radAnyClick();
    void cmbSelectGroupChange();
    void butRefreshClick();
    // "Add to Players" (10) or "Add to Oppsn." (11) for the chosen source rows.
    void butAddClick(QAbstractButton *sender);
    void butRemoveClick(QAbstractButton *sender);
    // "All": butRemoveAllPlayer clears the players, any other sender the opponents.
    void butRemoveAllClick(QAbstractButton *sender);
    // A status chosen from a party grid's drop-down, for its current row.
    void setStatus(QorDBgrid *grid, int status);
    // A click on a party grid's "Active" (2) or "FlatFt" (3) column.
    void clickCell(QorDBgrid *grid, int dataCol);
    void chkShowStatusClick();
    void butSetTimeClick();
    void butRecalcClick();
    void butApplyClick();
    // The pop-up menu's items on the remembered creature.
    void menuClick(QAction *item);
    void ShowGameTime(double time);
    // The party panels' resize: the Name column takes the width the other columns leave.
    void panPlayersResize();
    void panOppResize();

    EncounterParties::SourceMode SourceMode() const;

    std::unique_ptr<TQuery> qryDestPlayer, qryDestAntag, qrySrc;
    TDataSource *dsDestPlayer = nullptr, *dsDestAntag = nullptr, *dsSrc = nullptr;
    QORtoolbar *toolbar = nullptr, *toolbarTurn = nullptr;
    QCheckBox *chkShowStatus = nullptr;
    TDBEdit *edRound = nullptr;
    TDateTimePicker *dtDate = nullptr, *dtTime = nullptr;
    QTabWidget *pagOpt = nullptr;
    QWidget *tabSelect = nullptr, *tabActions = nullptr, *tabEncounterDone = nullptr;
    QRadioButton *radAdvGrp = nullptr, *radMap = nullptr, *radAdv = nullptr, *radGroupAll = nullptr,
                 *radAll = nullptr, *radSelectGroup = nullptr, *radAny = nullptr, *radAdvent = nullptr;
    QGroupBox *grpSelectGroup = nullptr;
    QComboBox *cmbSelectGroup = nullptr;
    QPushButton *butRefresh = nullptr, *butAddPlayer = nullptr, *butAddAntag = nullptr;
    QorDBgrid *grdSrc = nullptr, *grdStatPlayers = nullptr, *grdStatOpp = nullptr;
    QWidget *panPlayers = nullptr, *panOpp = nullptr;
    QPushButton *butRemovePlayer = nullptr, *butRemoveAllPlayer = nullptr, *butRemoveAnt = nullptr,
                *butRemoveAllAnt = nullptr;
    QLineEdit *edDMBonus = nullptr, *edBonusMult = nullptr, *edPartyLev = nullptr, *edEncLev = nullptr,
              *edXPtotal = nullptr, *edMemberXP = nullptr;
    QPushButton *butRecalc = nullptr, *butApply = nullptr;
    QMenu *gridPopup = nullptr;
    QAction *menuView = nullptr, *menuSelectAction = nullptr, *menuViewActionStatus = nullptr,
            *menuEnterDamage = nullptr;

    // The party grid used last, and the creature the pop-up works on (0: none).
    QorDBgrid *lastPartyGrid = nullptr;
    int popupCreature = 0;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QorDBgrid *partyGrid(const char *name, TDataSource *source);
    QList<int> chosenIds(QorDBgrid *grid, const char *idField);
    void rememberGrid(QorDBgrid *grid);
    static void sizeNameColumn(QorDBgrid *grid, QWidget *panel);
    void applyStatus(int id, int status);
    static void reopen(TQuery &query, const EncounterParties::Statement &statement);

    // A refresh of the party lists that waits for an open status drop-down to close.
    bool requeryWaiting = false;
    // The award shown was paid: it is paid once, until "Calculate" or a typed award gives the next one.
    bool awardPaid = false;
};

extern QORDESK_ENCOUNTERS_SCREENS_EXPORT TformEncounterStart *formEncounterStart;
