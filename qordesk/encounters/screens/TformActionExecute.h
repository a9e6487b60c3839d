#pragma once

#include "qordesk/core/services/EncounterServices.h"
#include "qordesk/creatures/CreatureOptionLines.h"
#include "qordesk/encounters/ActionSession.h"
#include "qordesk/encounters/ActionTargetList.h"
#include "qordesk/encounters/screens/EncountersScreensGlobal.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QORtoolbar;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolBar;
class TDBEdit;
class TField;
class TDataSource;

// "Execute Action": the current creature's action run step by step (its rolls, options, modifiers and
// result), its rule options and state flags, and its targets. The window only shows what the action
// session gives and forwards the user's steps to it.
class QORDESK_ENCOUNTERS_SCREENS_EXPORT TformActionExecute : public QWidget,
                                                             public EncounterServices::ActionExecuteScreen
{
    Q_OBJECT
public:
    explicit TformActionExecute(QWidget *parent = nullptr);
    ~TformActionExecute() override;

    QTabWidget *Page() const override { return page; }
    void RefreshFromAction() override;

    // The current creature record changed: its action is re-created when it is another creature.
    void dsDataChange();
    // Opens the window on the current creature's action, started anew.
    static void StartCreatureAction();
    // The last state of "Grab BattleMap", which the next window starts with.
    static bool GrabBattleMap;
    // "Grab BattleMap": the battle map is held in the window's map panel while it is checked.
    void chkGrabMapClick();
    // Takes the battle map into the map panel (on) or lets it float again (off).
    void DockBattleMap(bool on);

    void butMainRollClick();
    void butOppRollClick();
    void butDoneClick();
    void butSelectActionClick();
    void butRepeatClick();
    void butStartActionClick();
    void butCancelClick();
    void butUpdateClick();
    void timerTimer();
    // The game time the time button shows.
    void ShowGameTime(double time);

    QORtoolbar *toolbar = nullptr, *tbTurn = nullptr;
    // The second row of the turn bar: the rest of its commands, the round and the game time.
    QToolBar *tbRound = nullptr;
    QCheckBox *chkStayOnTop = nullptr, *chkGrabMap = nullptr, *chkGrabLog = nullptr, *chkAOO = nullptr;
    TDBEdit *edRound = nullptr, *edRace = nullptr, *edClass = nullptr, *edTargets = nullptr;
    QPushButton *butTime = nullptr;
    QComboBox *cmbName = nullptr;
    QPlainTextEdit *memAction = nullptr;
    QPushButton *butSelectAction = nullptr, *butRepeat = nullptr, *butDone = nullptr, *butAuto = nullptr;
    QTabWidget *page = nullptr;
    QWidget *tabOptions = nullptr, *tabTargeting = nullptr, *tabExecute = nullptr;
    // The action page: the creature's own roll (main) and its opponent's.
    struct Panel
    {
        QWidget *panel = nullptr, *details = nullptr;
        QPushButton *butRoll = nullptr;
        QLineEdit *edRoll = nullptr, *edAdjusted = nullptr;
        QComboBox *cmbOption = nullptr;
        QTableWidget *grdMods = nullptr;
    };
    Panel mainPanel, oppPanel;
    QLabel *labResult = nullptr, *labOpponent = nullptr;
    QLineEdit *edResult = nullptr, *edOpponent = nullptr;
    QPlainTextEdit *memoDesc = nullptr, *memoExpr = nullptr;
    // The options page.
    QTableWidget *grid = nullptr;
    QPushButton *butUpdate = nullptr, *butCancel = nullptr;
    // The targets page.
    QPushButton *butStartAction = nullptr;
    QLineEdit *edNumTargets = nullptr;
    QTableWidget *grdAction = nullptr;
    QTimer *timer = nullptr;
    QWidget *panBattleMap = nullptr, *panMain = nullptr;
    QSplitter *splMap = nullptr;

    ActionSession &Session() { return session; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Panel buildPanel(QWidget *parent, const char *prefix, const QString &colour);
    // `bringForward`: an action under way brings its page to the front.
    void showView(const ActionView &view, bool bringForward = true);
    // An action's notice is said with the window in view; one that comes before waits until it appears.
    void sayNotice(const QString &text);
    void sayPendingNotices();
    // The current creature's targets as its record stands: a change reaches the action under way.
    static QString targetsOfRecord();
    // The option choices stored in the current creature's Vars memo.
    static QString optionVarsOfRecord();
    // Whether a choice on the options page was changed and not yet written.
    bool optionsEdited() const;
    void followTargets();
    // The action of the creature just followed, or an empty page when it has none.
    void showFollowedAction();
    void showSide(Panel &panel, const ActionSide &side);
    void commitRoll(ActionSession::Side side);
    void modifierEdited(ActionSession::Side side, int row);
    void fillNames();
    void nameChosen(int index);
    void showOptions();
    void targetsChosen();
    void reselectTargets();
    void dockGameLog(bool on);

    ActionSession session;
    QList<CreatureOption> options;
    QList<ActionTargetList::Row> targetRows;
    int listGenerationSeen = -1;
    QString targetsSeen;
    QStringList pendingNotices;
    QString optionVarsSeen;
    int optionsCreatureSeen = 0;
    bool refreshing = false;
    bool reselecting = false;
    QWidget *dockedLog = nullptr;
    QRect logBounds;
    // The map's width and the main panel's (with the splitter) when the map was grabbed.
    int m_mapWidth = 0, m_mainWidth = 0;
};

extern QORDESK_ENCOUNTERS_SCREENS_EXPORT TformActionExecute *formActionExecute;
