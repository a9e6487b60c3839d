#pragma once

#include "qordesk/core/CoreGlobal.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/RefreshFlags.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

class GenResult;
class QAction;
class QObject;
struct CoreAction;
class TDataSet;
class TDataSource;
class TField;
class TTable;

// The program's one manager object, reached everywhere through `manager`: the single door through which
// screens and scripts reach the program-wide services. It keeps only the busy cursor and the developer
// mode; every other member hands the call on to the service that does the work.
class QORDESK_CORE_EXPORT QORmanager
{
public:
    // Reads the current directory (start-up has made it the program's folder) and "Dev.dev" in it.
    // The first manager becomes `manager`.
    QORmanager();
    ~QORmanager();
    QORmanager(const QORmanager &) = delete;
    QORmanager &operator=(const QORmanager &) = delete;

    const QString &WorkingDir() const { return m_workingDir; }
    bool DeveloperMode() const { return m_developerMode; }
    void SetDeveloperMode(bool on) { m_developerMode = on; }

    // --- The database ---

    // Connects the database and opens every data set of the game and creature modules. With rebuild,
    // first packs every table once, then opens as usual. The record-ID hooks of the tables are
    // installed on the first run. A database that cannot be opened is reported to the user and gives
    // false; the database is left disconnected then.
    bool mainInit(bool rebuild);
    bool IsDatabaseConnected() const;
    void SetDatabaseConnected(bool connected);

    // --- Busy cursor ---

    // Shows the hourglass until the matching pop; nested pairs restore the cursor of before the
    // first push. Both return the depth after the call; a pop without a push does nothing.
    int PushBusyCursor();
    int PopBusyCursor();
    int CursorDepth() const { return m_cursorDepth; }

    // --- Options ---

    // See GameOptions.
    QVariant GetOption(const QString &name);
    void SetOption(const QString &name, const QVariant &value);

    // --- Records ---

    // Moves the table to the record whose field equals the value; false when the field is unknown, the
    // record is not found or the search failed. The creature table follows the current creature.
    bool LocateRecord(TTable *table, const QString &fieldName, const QVariant &value);
    int NextID(const QString &counterName);
    bool SetCurrentCreature(int creatureId);
    bool LocateInCreatureList(int creatureId, bool flag);
    bool RollAbilities(int first, int second);
    bool UpdateSpellLevels();
    void CreateClassDefinitions();
    bool BattleMapOpened();
    bool RebuildCreatureList();

    // --- Script runners ---

    // The text run by the scripts' "evalExp"; false when the script raised an error.
    bool RunScript(const QString &text, QVariant *result = nullptr);
    // A user variable read directly, any other text through "evalExp".
    QVariant EvaluateExpression(const QString &text);
    // A script variable by name, read and written through the variable callbacks.
    QVariant GetScriptVariable(const QString &name);
    void SetScriptVariable(const QString &name, const QVariant &value);
    // A marked section of a rule record's script text run by the scripts' "eval".
    QVariant RunScriptSection(const QString &sectionName, const QString &text);
    // The named script function; the result is left untouched while the scripts are not ready.
    bool CallScriptMethod(QVariant &result, const QString &name, const QVariantList &args = {});

    // --- Screens and refresh flags ---

    // Screens by class name, through the windows' frame (see ProgramFrame).
    QObject *ShowScreen(
        const QString &className, bool docked, bool show, const QString &scriptName = QString())
    {
        return ProgramFrame::Current().ShowScreen(className, docked, show, scriptName);
    }
    template<typename Form> void CloseScreen(ProgramFrame::CloseAction &action, Form *&form)
    {
        ProgramFrame::Current().ReleaseScreen(action, form);
        form = nullptr;
    }
    bool ActivateScreen(const QString &className)
    {
        return ProgramFrame::Current().ActivateScreen(className);
    }
    // See RecordScreens.
    bool ShowRecordOnScreen(const QString &locator, const QVariant &value);
    bool EditRecord(TDataSet *dataSet);
    // Sets the creature list's view mode and asks for the list to be rebuilt on the next tick.
    bool SetCreatureListView(int viewMode);
    // The same with the view chosen in the creature list's options window; nothing without that window.
    void SetCreatureListViewAsChosen();
    void RequestRefresh(const QString &name, bool now) { RefreshFlags::Program().Request(name, now); }
    // Performs the pending refreshes and the named one; the main window's timer passes no name.
    void RefreshViews(const QString &name) { RefreshFlags::Program().Perform(name); }

    // --- Windows and commands ---

    // The ability chosen in the abilities window; -1 when none was chosen.
    int SelectAbility(TDataSource *source, bool modal);
    void HandleToolbarButton(QAction *button);
    // Runs a command of the main window's dispatcher; false for a command nobody answers.
    bool ExecuteCommand(const QString &command);
    void LogMessage(const QString &text);
    // Shows the modifiers of the source's current record; the four texts are kept for callers only.
    void EditModifiers(const QString &title, TDataSource *source, const QString &nameField,
        const QString &expressionField, const QString &descriptionField);
    // Binds the modifier windows to the source's current record; with options the editor shows, taking
    // its panes from the record's modifier category. Without windows nothing.
    void ShowModifiers(TDataSource *source, bool withOptions);

    // --- Core actions and game services ---

    // Reads the core actions table and rebuilds the main window's core-action tree and menu; actions
    // listed under themselves are reported and left out.
    void LoadCoreActions();
    // Runs the first core action with that ID when it is an action; otherwise nothing.
    void RunCoreAction(int id);
    // Shows only the core actions whose availability expression holds.
    void UpdateCoreActionAvailability();
    // Sets the game clock, lists the conditions that expired and re-reads the creature conditions.
    void SetGameTime(double time);
    // Lets the user edit a date field in the game date dialog, then sets the clock from the
    // configuration record, so the expiry check runs after every date edit.
    void EditDateField(TField *field);
    // The text the action selection window gives for a core action.
    QString CoreActionName(const CoreAction &action);
    // Follows a link of the notes or the browser: web pages go to the browser (true), the program's
    // own links open their entry (false), anything that is no "http:" link is ignored (false).
    bool FollowLink(const QString &url);
    // HP := HP_base - HP_damage - HP_subdual of the current creature, already being edited.
    int UpdateHitPoints();
    // See GameRecords.
    void MoveGroupToMap(double x, double y, int mapId, int adventureId);
    void PutCreatureOnCurrentMap();
    bool SelectCreatureInView(int creatureId);
    // Makes the control the active control of the window that holds it.
    void FocusControl(QObject *control) { ProgramFrame::Current().FocusControl(control); }

    // --- Generators ---

    QString Generate(const QString &table, const QString &type, const QString &title);
    QString GenerateInto(GenResult *list, const QString &table, const QString &type, const QString &title);
    bool RollGeneratorTable(const QString &type, const QString &tableName, GenResult *list);

private:
    QString m_workingDir;
    bool m_developerMode = false;
    int m_cursorDepth = 0;
};

// The program's manager; none before the program context made it.
extern QORDESK_CORE_EXPORT QORmanager *manager;

// The modifier windows, which the creature windows install at start-up.
using ModifierWindowsBinding = std::function<void(TDataSource *source, bool withOptions)>;
QORDESK_CORE_EXPORT void InstallModifierWindows(ModifierWindowsBinding binding);
// The game date dialog bound to a date-time field, shown modally; the encounter windows install it.
QORDESK_CORE_EXPORT void InstallDateEditor(std::function<void(TField *field)> editor);
// The next record ID of a named counter.
QORDESK_CORE_EXPORT int NextID(const QString &counterName);
// Opens the game explorer, made on first use; false while the program has none.
QORDESK_CORE_EXPORT bool ShowGameExplorer();
// The game explorer, which the shell installs at start-up.
QORDESK_CORE_EXPORT void InstallGameExplorer(std::function<bool()> show);
// The creature templates dialog, shown modally; true on OK.
QORDESK_CORE_EXPORT bool ShowCreatureTemplates();
// The templates dialog, which the creature windows install at start-up.
QORDESK_CORE_EXPORT void InstallCreatureTemplates(std::function<bool()> dialog);
// One expansion of a text generator of a category; empty when there is none.
QORDESK_CORE_EXPORT QString ExpandTextGenerator(const QString &category, const QString &generator);
// The text generators, which the campaign library provides and the shell installs at start-up.
using TextGeneratorExpansion = std::function<QString(const QString &category, const QString &generator)>;
QORDESK_CORE_EXPORT void InstallTextGenerators(TextGeneratorExpansion expansion);
// The database generator tables and their selection dialog, which the campaign library provides and its
// windows install at start-up.
struct GeneratorTableServices
{
    // Rolls the gen_tables row of that type and name into the list; false when it did not roll.
    std::function<bool(const QString &type, const QString &table, GenResult *list)> roll;
    // Shows the generator selection dialog for the texts, adding its rolls to the list (a fresh one
    // labelled with the type when none is given), and gives the list's detailed text.
    std::function<QString(GenResult *list, const QString &table, const QString &type, const QString &title)>
        select;
    // One roll of the table into a fresh list, as detailed text; empty when it did not roll.
    std::function<QString(const QString &type, const QString &table)> rollText;
};
QORDESK_CORE_EXPORT void InstallGeneratorTables(GeneratorTableServices services);
// The item selection window for an item table (a creature's, race's, class's or map location's items):
// catalogue items become its rows. The modal result; 0 while the program has none. The creature windows
// install it at start-up.
QORDESK_CORE_EXPORT int ExecuteItemSelect(TDataSet *target);
QORDESK_CORE_EXPORT void InstallItemSelect(std::function<int(TDataSet *target)> window);
// The abilities window as a picker (the chosen ability's ID, 0 for none), which the creature windows
// install at start-up.
using AbilityPicker = std::function<int(TDataSource *source, bool modal)>;
QORDESK_CORE_EXPORT void InstallAbilityPicker(AbilityPicker picker);
// One roll of a database generator table as detailed text (the scripts' generateDb).
QORDESK_CORE_EXPORT QString RollGeneratorTableText(const QString &type, const QString &table);
// Sets the list's "name=value" line of that name, adding one when there is none.
QORDESK_CORE_EXPORT void SetNamedValue(QStringList &list, const QString &name, const QString &value);
