#pragma once

#include "qordesk/encounters/ActionTargetList.h"
#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QORtoolbar;
class QPushButton;
class QTableWidget;
class QTimer;
class TDBEdit;
class TDBNavigator;

// "Target/Action Selection": the creature list in which the game master marks the targets of the current
// creature's action. The marks are the creature's V_Target; another creature made current shows its own.
class QORDESK_ENCOUNTERS_SCREENS_EXPORT TformTargetSelection : public QWidget
{
    Q_OBJECT
public:
    explicit TformTargetSelection(QWidget *parent = nullptr);
    ~TformTargetSelection() override;

    // Lists the creatures again and marks the current creature's targets on the next tick.
    void RefreshList();
    // Each tick: a new current creature gets its stored targets marked. Nothing happens while a script
    // holds the creatures (a modal window of a script is open).
    void timerTimer();
    // The marked rows become the current creature's targets.
    void grdActionSelectionChanged();
    void butActionClick();
    // "Refresh List": the creature list window's grid menu at the mouse.
    void butRefreshListClick();

    QORtoolbar *toolbar = nullptr;
    TDBNavigator *navList = nullptr;
    TDBEdit *edName = nullptr, *edLevels = nullptr, *edRace = nullptr, *edStatus = nullptr;
    QLineEdit *edNumTargets = nullptr;
    QTableWidget *grdAction = nullptr;
    QPushButton *butAction = nullptr, *butDoIt = nullptr;
    QCheckBox *chkExecute = nullptr, *chkShowAction = nullptr;
    QTimer *timer = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QList<ActionTargetList::Row> m_rows;
    // The creature whose targets the list shows; -1 when they must be marked again.
    int m_shownCreatureId = -1;
    int m_listGenerationSeen = -1;
    bool m_reselecting = false;
};

extern QORDESK_ENCOUNTERS_SCREENS_EXPORT TformTargetSelection *formTargetSelection;
