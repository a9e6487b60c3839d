#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include "platform/ui/TDBNavigator.h"
#include "qordesk/shell/CommandDispatcher.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class ActionList;
class AdventureList;
class QCloseEvent;
class CoreAction;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QORnetwork;
class QORtoolbar;
class TformNetwork;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class TDataSet;
class QToolBar;
class QTreeWidget;
class TDBLookupComboBox;
class TFEGXOutlookBar;

// The frame the game master works in: the outlook bar of task groups, the page control that screens
// dock into, the toolbar with the current adventure and map, the main menu, the action lists and the
// 400 ms timer that performs pending view refreshes. It shows and forwards: the commands are the
// dispatcher's, the core actions the manager's, the exception rules the application handler's.
class QORDESK_SHELL_EXPORT TformMain : public QMainWindow, private CommandDispatcher::Services
{
    Q_OBJECT

public:
    explicit TformMain(QWidget *parent = nullptr);
    ~TformMain() override;

    // The initialisation after the splash: opens the database, orders the data sets, loads the core
    // actions, builds the rule scripts and re-binds the grids. Without a database only the grids are
    // re-bound.
    void InitAfterSplash();
    // Orders the data-set registry by the first position of each table's name in the schema tree.
    void OrderDataSetsBySchema(QTreeWidget *tree);
    // The table names of the schema tree, depth first.
    static QStringList SchemaOrder(QTreeWidget *tree);
    // Asks "Exit the Program?" while the database is connected; on yes saves and disconnects in order.
    void FormCloseQuery(bool &canClose);
    // Builds the rule-script text from the scripts table and the script library.
    void butScriptUpdateClick();

    // Runs a text command; false for a text no command answers.
    bool ExecuteCommand(const QString &command);

    // The application's exception event: translates known database messages, else asks about quitting.
    void HandleApplicationException(const QString &message, const QString &activity = QString());

    // The 400 ms tick: performs the pending view refreshes once the manager exists.
    void timerTimer();

    void menuModePreparationClick();
    void menuModeInGameClick();

    // Creates the network component once and copies the configuration record's network settings in.
    void SetupNetwork();
    void butNetwrkConfigClick();
    void butNetwrkSaveClick();
    QORnetwork *network() const { return m_network; }

    // Binds the script adventure source to the current adventure only or to all adventures.
    void chkAdvCurrentClick();
    // The creature list follows the view chosen in the creature-list options' view list, when that
    // screen is open.
    void cmbBeingViewChange();
    // Binds the toolbar's adventure and map lists once the data modules exist.
    void BindDataControls();

    // The rich-text link hook.
    void defaultURLClick(const QString &url);

    // Empties and rebuilds the core-action tree and popup menu; the names left out for naming
    // themselves or an ancestor as parent are returned.
    QStringList RebuildCoreActionMenu();
    void menuActionClick(QAction *item);

    void Exit1Click();
    // Ends the program as Exit does, without the question: edits are posted first, and a record that
    // cannot be saved keeps the program open. False when it stays open.
    bool CloseWithoutAsking();
    void PersonalInfo1Click();
    void KnowledgeBase1Click();
    void DatabaseTree1Click();
    void RebuildDatabase1Click();
    void XML1Click();
    void menuROdaziClick();
    void SystemMonitor1Click();
    void Main1Click();
    // Shows the agreement text as the About box.
    void About1Click();
    // Menu items that carry no action of their own: each stands for a command or a screen.
    void GenericButton(QObject *sender);
    // The shared handler of the screens' toolbar buttons: the caption is a verb, optionally with an
    // argument after a colon ("Close", "Dock", "Help:page", "Report:template", "Show:class", "Cmd:command").
    void tbGenericButton(QORtoolbar *toolbar, const QString &caption);

    // --- Operations other screens call; the game's work is the core's (MainOperations) ---

    // The round and initiative steps.
    void butFirstRoundClick();
    void butStartRoundClick();
    void ActionNextCreature();
    void Initial1Click();
    void Next1Click();
    void NextCreature1Click();
    void UpdateInitiative(bool reRoll);
    void UpdateInitiativeDefault();
    void ReopenBeingsView();
    void ShowCreatureConditions();
    void TableHook(TDataSet *table, const QString &name);
    // Runs the core action and opens the action window for the current creature.
    void ExecuteCoreAction(const CoreAction &action);
    void butActionExecuteClick();
    void butActionSelectMouseDown();
    void butActionTargetClick();

    // The list selectors: the navigator's insert button adds the chosen rule rows to the target; the
    // other buttons do nothing here.
    void navCreatFeatsClick(TNavigateBtn button);
    void navCreatSkillsClick(TNavigateBtn button);
    void navCreatureClassesClick(TNavigateBtn button);
    void DBNavigator24Click(TNavigateBtn button);
    void DBNavigator26Click(TNavigateBtn button);
    void DBNavigator29Click(TNavigateBtn button);
    void DBNavigator30Click(TNavigateBtn button);
    void DBNavigator31Click(TNavigateBtn button);
    void DBNavigator10Click(TNavigateBtn button);
    // Item selection for the creature's, the race's and the map location's items (insert button only).
    void navCreatureItemsClick(TNavigateBtn button);
    void DBNavigator40Click(TNavigateBtn button);
    void navMapLocDetailsClick(TNavigateBtn button);
    // Picks one of the current race's sub-races for the current creature, left in edit for the caller.
    void SelectSubRace();
    // The insert button asks whether the next new creature copies the current one.
    void DBNavigator3BeforeAction(TNavigateBtn button);
    void RefreshChangedAbilities();

    // Screens and windows.
    void butBattleMapClick();
    void BattleMap1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void menuVwCondClick();
    void Button16Click();
    void Button23Click();
    void butMapLocDetailsClick();
    void butRaceItemDetailClick();
    void butConfigDbCreaturesClick();
    void butMapCalibrateClick();
    void butLevelUpClick();
    void butExprCalcClick();
    void butCloseClick();
    void butMainRollerClick();
    void VantoGenerators1Click();
    void THEGUIDE1Click();
    void Reports1Click();
    void Button24Click();
    void tabBeingsSpellsHide();
    // The creature list's page came forward: the list shows.
    void tabBeingShow();
    // A toolbar's plain close: the screen it stands on closes; on a page of the main window that is no
    // screen, that page is hidden. The main window itself is never closed this way.
    void tbStdClose(QORtoolbar *toolbar);

    // The modifier editors of the rule records, by handler name ("butModifiersClick", "Button28Click",
    // ...); false for a name that has none.
    bool EditModifiersOf(const QString &handlerName);

    // Record upkeep.
    void Group1Click();
    // The current group's colour, chosen in the colour dialog.
    void butGroupColorClick();
    // A picture file chosen in the picture-open dialog becomes the current map's picture.
    void butDbMapLoadClick();
    void DBLookupComboBox9Click();
    void chkBeingViewColorsClick();
    // The help page named by the tool button's caption, in the browser.
    void HelpClick(QAction *button);
    void Wizard1Click();
    void Button27Click();
    void butConfigProxySaveClick();
    void butCharReRollClick();
    void butUpdateSkillListClick();
    void Button5Click();
    void butStatusUpdateClick();
    // Item variables of the catalogue merged into every item instance.
    void Button33Click();
    // The item and race variables editors' "Save Edits".
    void butItemVarsSaveClick();
    void butRaceVarsEditClick();
    // The rule records of the sources in use only.
    void butConfigCampaignSelectionClick();
    // The races' attack texts into attack records, traced into "RaceAttacks.txt".
    void Button25Click();

    // Published components.
    QToolBar *tbMain = nullptr;
    TDBLookupComboBox *DBLookupComboBox30 = nullptr;
    TDBLookupComboBox *DBLookupComboBox31 = nullptr;
    QWidget *panCreatureList = nullptr;
    TFEGXOutlookBar *outlook = nullptr;
    QWidget *Panel1 = nullptr;
    QTabWidget *pageMain = nullptr;
    QTreeWidget *treeSchema = nullptr;
    QPlainTextEdit *memo = nullptr;
    QTreeWidget *treeCoreActions = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *popupAddCreature = nullptr;
    QMenu *popup = nullptr;
    QMenu *popupAction = nullptr;
    QMenu *popupMap = nullptr;
    QAction *menuModeInGame = nullptr;
    QAction *menuModePreparation = nullptr;
    QAction *actMiscDeveloperToggle1 = nullptr;
    // The main window's action list, and the menu module's list that the outlook bar runs.
    ActionList *actList = nullptr;
    ActionList *menuActList = nullptr;
    QTimer *timer = nullptr;

    // The turn window's choices, kept for the run.
    bool reRollInitiative = false;
    bool rebuildRoundList = false;
    bool reviewConditions = false;
    bool rebuildCreatureList = true;
    bool currentAdventureOnly = false;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Dispatcher services.
    bool CanShowScreen(const QString &className) override;
    QWidget *ShowScreen(const QString &className, bool docked) override;
    bool RunReport(const QString &templateName) override;
    bool RunFirstReport() override;
    bool ShowGeneratorDialog() override;
    bool ShowReportsWindow() override;
    bool ShowPreferences() override;
    bool ShowBrowser(const QString &path) override;
    QString WorkingDir() override;
    bool PopupMenu(const QString &menuName) override;
    void UpdateCoreActionAvailability() override;
    void AppendGroup() override;
    void EditPersonalInfo(bool onlyWhenNeeded) override;
    bool ToggleDeveloperMode() override;

    // Runs a command of the dispatcher; a command nobody answers is reported as not yet accessible.
    void executeOrReport(const QString &command, const QString &caption = QString());
    // A menu entry with a caption of its own that runs the action (see the menus).
    QAction *addActionItem(QMenu *menu, const QString &caption, QAction *target, const QString &ownKey);

    void buildToolbar();
    void buildOutlook();
    void buildMenus();
    void buildPopups();
    void buildFunctionPopups();
    void loadSchemaTree();
    void setMode(bool inGame);
    QAction *mainAction(const QString &name) const;
    QAction *menusAction(const QString &name) const;

    CommandDispatcher m_dispatcher;
    std::unique_ptr<TformNetwork> m_networkWindow;
    QORnetwork *m_network = nullptr;
    bool m_placed = false;
    bool m_closeWithoutAsking = false;
    // What the toolbar's "Adv" list offers: every adventure.
    AdventureList *m_adventures = nullptr;
    // The battle map's first showing from this window has happened (the command keeps its own).
};

// The main window; none before it is created.
extern QORDESK_SHELL_EXPORT TformMain *formMain;
