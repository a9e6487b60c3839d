/*
 * QORmanager is a thin front that hands each call to the service that does the work: the database
 * opener, options, record screens, the script host's runner, the window frame and the game record
 * services. Windows built in other modules are reached through function slots kept in
 * function-local statics. Matching Install functions fill these slots, and each caller checks its
 * slot first, then does nothing, returns a default or reports through NotBuiltYet. Script calls
 * check `scriptHost` and fall back to a default while there is none. The manager itself holds only
 * the working folder, the developer flag and the busy-cursor depth.
 */
#include "qordesk/core/services/QORmanager.h"

#include "platform/script/TDCScripter.h"
#include "platform/sys/Dialogs.h"
#include "qordesk/core/data/TdmAccessDb.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/script/ScriptHost.h"
#include "qordesk/core/services/CoreActions.h"
#include "qordesk/core/services/DatabaseOpener.h"
#include "qordesk/core/services/CreatureServices.h"
#include "qordesk/core/services/DebugLog.h"
#include "qordesk/core/services/GameClock.h"
#include "qordesk/core/services/CampaignServices.h"
#include "qordesk/core/services/GameLink.h"
#include "qordesk/core/services/GameOptions.h"
#include "qordesk/core/services/GameRecords.h"
#include "qordesk/core/services/HitPoints.h"
#include "qordesk/core/services/MainOperations.h"
#include "qordesk/core/services/EncounterServices.h"
#include "qordesk/core/services/NotBuiltYet.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qordesk/core/services/RecordLocator.h"
#include "qordesk/core/services/RecordScreens.h"
#include "qorparts/data/QorDataSource.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

// Set by the first constructed manager and cleared only when that same instance is destroyed.
QORmanager *manager = nullptr;

// Both values are read once, relative to whatever the current directory is at construction;
// "Dev.dev" is looked up there, not in a fixed path.
QORmanager::QORmanager()
    : m_workingDir(QDir::currentPath())
    , m_developerMode(QFileInfo::exists(QStringLiteral("Dev.dev")))
{
    // A second manager leaves the pointer on the first one.
    if (!manager)
        manager = this;
}

QORmanager::~QORmanager()
{
    // Destroying a manager that never registered leaves the registered one reachable.
    if (manager == this)
        manager = nullptr;
}

// --- The database ---

bool QORmanager::mainInit(bool rebuild)
{
    return DatabaseOpener::Open(rebuild);
}

bool QORmanager::IsDatabaseConnected() const
{
    return DatabaseOpener::IsConnected();
}

void QORmanager::SetDatabaseConnected(bool connected)
{
    DatabaseOpener::SetConnected(connected);
}

// --- Busy cursor ---

int QORmanager::PushBusyCursor()
{
    // Qt stacks override cursors, so each push must be matched by exactly one restore; the depth
    // counter keeps that balance.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Example: push, push gives 2; pop gives 1 with the wait cursor still shown; a second pop
    // gives 0 and restores the cursor from before.
    return ++m_cursorDepth;
}

int QORmanager::PopBusyCursor()
{
    // Keeps the depth from going negative and never restores a cursor this class did not set.
    if (m_cursorDepth == 0)
        return 0;
    QGuiApplication::restoreOverrideCursor();
    return --m_cursorDepth;
}

// --- Options ---

QVariant QORmanager::GetOption(const QString &name)
{
    return GameOptions::Get(name);
}

void QORmanager::SetOption(const QString &name, const QVariant &value)
{
    GameOptions::Set(name, value);
}

// --- Records ---

bool QORmanager::ShowRecordOnScreen(const QString &locator, const QVariant &value)
{
    return RecordScreens::ShowRecordOnScreen(locator, value);
}

bool QORmanager::EditRecord(TDataSet *dataSet)
{
    return RecordScreens::EditRecord(dataSet);
}

bool QORmanager::SetCreatureListView(int viewMode)
{
    CreatureListView = viewMode;
    // The creature-list query reads the view from the creature bookkeeping.
    if (dmDb)
        dmDb->Creatures().CreatureListView = viewMode;
    // Passing false defers the rebuild to the refresh timer rather than doing it here.
    RequestRefresh(QStringLiteral("CreatureList"), false);
    return true;
}

void QORmanager::SetCreatureListViewAsChosen()
{
    // The view is only changed when the options window exists.
    if (CreatureServices::ListOptionsScreen *options = CreatureServices::ListOptions())
        SetCreatureListView(options->ChosenView());
}

bool QORmanager::LocateRecord(TTable *table, const QString &fieldName, const QVariant &value)
{
    return RecordLocator::Locate(table, fieldName, value);
}

int QORmanager::NextID(const QString &counterName)
{
    return ::NextID(counterName);
}

bool QORmanager::SetCurrentCreature(int creatureId)
{
    // False when there is no database module.
    return dmDb && dmDb->SetCurrentCreature(creatureId);
}

bool QORmanager::LocateInCreatureList(int creatureId, bool)
{
    // The second argument is ignored.
    return dmDb && dmDb->LocateInCreatureList(creatureId);
}

bool QORmanager::RollAbilities(int dropLowest, int)
{
    // Any non-zero value counts as dropping the lowest; the second argument is ignored, and true
    // is returned even with no database module.
    if (dmDb)
        dmDb->RollAbilities(dropLowest != 0);
    return true;
}

bool QORmanager::UpdateSpellLevels()
{
    if (dmDb)
        dmDb->UpdateSpellLevels();
    return true;
}

void QORmanager::CreateClassDefinitions()
{
    // Goes through RunScript, so before the scripts exist this quietly does nothing.
    RunScript(QStringLiteral("g_createClassDef();"));
}

bool QORmanager::BattleMapOpened()
{
    if (dmDb)
        dmDb->BattleMapOpenedHook();
    return true;
}

bool QORmanager::RebuildCreatureList()
{
    if (dmDb)
        dmDb->RebuildCreatureListHook();
    return true;
}

// --- Script runners ---

// Without a script host nothing can run, as before the scripts are loaded.
bool QORmanager::RunScript(const QString &text, QVariant *result)
{
    return scriptHost ? scriptHost->Runner().RunScript(text, result) : true;
}

QVariant QORmanager::EvaluateExpression(const QString &text)
{
    return scriptHost ? scriptHost->Runner().EvaluateExpression(text) : QVariant();
}

QVariant QORmanager::GetScriptVariable(const QString &name)
{
    return scriptHost ? scriptHost->Runner().GetScriptVariable(name) : QVariant();
}

void QORmanager::SetScriptVariable(const QString &name, const QVariant &value)
{
    if (scriptHost)
        scriptHost->Runner().SetScriptVariable(name, value);
}

QVariant QORmanager::RunScriptSection(const QString &sectionName, const QString &text)
{
    return scriptHost ? scriptHost->Runner().RunScriptSection(sectionName, text) : QVariant();
}

bool QORmanager::CallScriptMethod(QVariant &result, const QString &name, const QVariantList &args)
{
    // Without a host this reports success and leaves `result` as the caller passed it.
    return scriptHost ? scriptHost->Runner().CallScriptMethod(result, name, args) : true;
}

// --- Windows and commands ---

namespace {

AbilityPicker &abilityPicker()
{
    // Built on first call and empty until InstallAbilityPicker fills it.
    static AbilityPicker picker;
    return picker;
}

} // namespace

void InstallAbilityPicker(AbilityPicker picker)
{
    abilityPicker() = std::move(picker);
}

int QORmanager::SelectAbility(TDataSource *source, bool modal)
{
    if (!abilityPicker()) {
        NotBuiltYet("SelectAbility");
        return -1;
    }
    // A picker answer of 0 (none) or anything negative becomes -1; for example 7 stays 7 and 0
    // becomes -1.
    const int chosen = abilityPicker()(source, modal);
    return chosen > 0 ? chosen : -1;
}

void QORmanager::HandleToolbarButton(QAction *button)
{
    ProgramFrame::Current().HandleToolbarButton(button);
}

bool QORmanager::ExecuteCommand(const QString &command)
{
    return ProgramFrame::Current().ExecuteCommand(command);
}

void QORmanager::LogMessage(const QString &text)
{
    ProgramFrame::Current().LogMessage(text);
}

void QORmanager::EditModifiers(
    const QString &, TDataSource *source, const QString &, const QString &, const QString &)
{
    // The title and the three field names are dropped; the modifiers always open with options.
    ShowModifiers(source, true);
}

namespace {

ModifierWindowsBinding &modifierWindows()
{
    static ModifierWindowsBinding installed;
    return installed;
}

} // namespace

void InstallModifierWindows(ModifierWindowsBinding binding)
{
    modifierWindows() = std::move(binding);
}

void QORmanager::ShowModifiers(TDataSource *source, bool withOptions)
{
    // An empty binding does nothing and reports nothing, unlike the pickers, which call
    // NotBuiltYet.
    if (modifierWindows())
        modifierWindows()(source, withOptions);
}

// --- Core actions and game services ---

void QORmanager::LoadCoreActions()
{
    CoreActions &actions = CoreActions::Program();
    // The table is read only when the access module and its actions data set exist; the menu below
    // is rebuilt either way.
    if (dmAccessDb && dmAccessDb->dsActions->DataSet())
        actions.Load(*dmAccessDb->dsActions->DataSet());
    // Returns the names of the actions it left out, which the warning lists one per line.
    const QStringList skipped = ProgramFrame::Current().RebuildCoreActionMenu();
    if (!skipped.isEmpty()) {
        Dialogs::warning(QStringLiteral("These actions name themselves or one of their own parents as "
                                        "parent and were left out of the action menu:\n%1")
                             .arg(skipped.join(QStringLiteral("\n"))));
    }
    // Gives the scripts a fresh, empty global.Actions.records array after the reload.
    RunScript(QStringLiteral("global.Actions.records\t= new Array();"));
}

void QORmanager::RunCoreAction(int id)
{
    const CoreAction *record = CoreActions::Program().Find(id);
    // An unknown ID, or a record that is not marked as an action, returns without running
    // anything.
    if (!record || !record->isAction)
        return;
    // A copy: the action's script may reload the core actions.
    const CoreAction action = *record;
    MainOperations::ExecuteCoreAction(action);
}

void QORmanager::UpdateCoreActionAvailability()
{
    // Through the rule scripts' own evalExp, as the program evaluates every expression of theirs; the call
    // suspends automatic creature updates while it runs.
    CoreActions::Program().UpdateAvailability([this](const QString &expression) {
        // Stays empty when there is no script host, so every expression then yields an empty
        // string.
        QVariant value;
        if (scriptHost) {
            // A failing expression's error lists the expression's own lines.
            const TDCScripter::EvalSource source(scriptHost->Runner().Engine(), expression);
            CallScriptMethod(value, QStringLiteral("evalExp"), { expression });
        }
        return value.toString();
    });
}

void QORmanager::SetGameTime(double time)
{
    GameClock::SetTime(time);
}

namespace {
std::function<void(TField *field)> &dateEditor()
{
    // Empty until InstallDateEditor fills it.
    static std::function<void(TField *field)> editor;
    return editor;
}
} // namespace

void InstallDateEditor(std::function<void(TField *field)> editor)
{
    dateEditor() = std::move(editor);
}

void QORmanager::EditDateField(TField *field)
{
    // A null field or a missing editor skips the dialog, but the clock is still set below.
    if (field && dateEditor())
        dateEditor()(field);
    // Whatever the dialog's outcome, the expiry check runs on the clock as it now stands.
    SetGameTime(GameClock::Time());
}

QString QORmanager::CoreActionName(const CoreAction &action)
{
    // The action's record holds no kind of its own: its name stands for it.
    EncounterServices::ActionSelectForm *form = EncounterServices::ActionSelect();
    // Reports the missing window and gives an empty name.
    if (!form) {
        NotBuiltYet("TformActionSelect::SetSourceKind");
        return QString();
    }
    return form->SetSourceKind(action.name);
}

bool QORmanager::FollowLink(const QString &url)
{
    const GameLink link = GameLink::Read(url);
    // The switch covers every kind. Only a web page returns a result of its own, which is whatever
    // the browser navigation reports.
    switch (link.kind) {
    case GameLink::Kind::WebPage:
        return ProgramFrame::Current().NavigateBrowser(url);
    // The program's own links open their entry; only a page handed to the browser counts as followed.
    case GameLink::Kind::EncyclopaediaEntry:
        CampaignServices::ShowNotesEntry(QStringLiteral("TformEncyclopaedia"), link.id);
        break;
    case GameLink::Kind::AdventureEntry:
        CampaignServices::ShowNotesEntry(QStringLiteral("TformAdventure"), link.id);
        break;
    case GameLink::Kind::OtherInternal:
    case GameLink::Kind::Ignored:
        break;
    }
    // Internal entries, other internal links and ignored links all end here as not followed.
    return false;
}

void QORmanager::MoveGroupToMap(double x, double y, int mapId, int adventureId)
{
    GameRecords::MoveGroupToMap(x, y, mapId, adventureId);
}

void QORmanager::PutCreatureOnCurrentMap()
{
    GameRecords::PutCreatureOnCurrentMap();
}

bool QORmanager::SelectCreatureInView(int creatureId)
{
    return GameRecords::SelectCreatureInView(creatureId);
}

int QORmanager::UpdateHitPoints()
{
    return HitPoints::Update();
}

// --- Generators ---

namespace {

GeneratorTableServices &generatorTables()
{
    // All three functions start empty, and each caller checks only the one it uses, so the slot
    // can be partly filled.
    static GeneratorTableServices installed;
    return installed;
}

} // namespace

void InstallGeneratorTables(GeneratorTableServices services)
{
    generatorTables() = std::move(services);
}

QString RollGeneratorTableText(const QString &type, const QString &table)
{
    // Reports the missing roller and gives empty text.
    if (!generatorTables().rollText) {
        NotBuiltYet("RollGeneratorTableText");
        return QString();
    }
    return generatorTables().rollText(type, table);
}

QString QORmanager::Generate(const QString &table, const QString &type, const QString &title)
{
    // A null list lets the installed dialog make its own list.
    return GenerateInto(nullptr, table, type, title);
}

QString QORmanager::GenerateInto(
    GenResult *list, const QString &table, const QString &type, const QString &title)
{
    if (!generatorTables().select) {
        NotBuiltYet("GenerateInto");
        return QString();
    }
    return generatorTables().select(list, table, type, title);
}

bool QORmanager::RollGeneratorTable(const QString &type, const QString &tableName, GenResult *list)
{
    // A null list is handled like a missing roller: it is reported and gives false.
    if (!generatorTables().roll || !list) {
        NotBuiltYet("RollGeneratorTable");
        return false;
    }
    return generatorTables().roll(type, tableName, list);
}

// --- Free functions ---

int NextID(const QString &counterName)
{
    // 0 when there is no database module.
    return dmDb ? dmDb->NextID(counterName) : 0;
}

namespace {

std::function<bool()> &gameExplorer()
{
    // Empty until InstallGameExplorer fills it.
    static std::function<bool()> installed;
    return installed;
}

} // namespace

void InstallGameExplorer(std::function<bool()> show)
{
    gameExplorer() = std::move(show);
}

bool ShowGameExplorer()
{
    // Reports the missing explorer and gives false.
    if (!gameExplorer()) {
        NotBuiltYet("ShowGameExplorer");
        return false;
    }
    return gameExplorer()();
}

namespace {

std::function<bool()> &creatureTemplates()
{
    static std::function<bool()> installed;
    return installed;
}

std::function<int(TDataSet *)> &itemSelect()
{
    static std::function<int(TDataSet *)> installed;
    return installed;
}

} // namespace

void InstallItemSelect(std::function<int(TDataSet *target)> window)
{
    itemSelect() = std::move(window);
}

int ExecuteItemSelect(TDataSet *target)
{
    if (!itemSelect()) {
        NotBuiltYet("TformItemSelect::Execute");
        // 0 is the same answer the window would give as its modal result here.
        return 0;
    }
    return itemSelect()(target);
}

void InstallCreatureTemplates(std::function<bool()> dialog)
{
    creatureTemplates() = std::move(dialog);
}

bool ShowCreatureTemplates()
{
    // With no dialog installed this gives false silently, without NotBuiltYet.
    return creatureTemplates() && creatureTemplates()();
}

namespace {

TextGeneratorExpansion &textGenerators()
{
    static TextGeneratorExpansion installed;
    return installed;
}

} // namespace

void InstallTextGenerators(TextGeneratorExpansion expansion)
{
    textGenerators() = std::move(expansion);
}

QString ExpandTextGenerator(const QString &category, const QString &generator)
{
    if (!textGenerators()) {
        NotBuiltYet("ExpandTextGenerator");
        // Reports the missing generators and gives empty text.
        return {};
    }
    return textGenerators()(category, generator);
}

void SetNamedValue(QStringList &list, const QString &name, const QString &value)
{
    // A string list's name=value entry: names ignore case, and an empty value removes the line.
    const QString prefix = name + u'=';
    // Only the first matching line is found, so a duplicate name further down is never changed or
    // removed.
    const auto line = std::find_if(list.begin(), list.end(),
        [&](const QString &entry) { return entry.startsWith(prefix, Qt::CaseInsensitive); });
    // Example: for {"size=3"}, the name "Size" and the value "5", the line becomes "Size=5" (the
    // name's case as passed); with an empty value it is erased.
    if (value.isEmpty()) {
        if (line != list.end())
            list.erase(line);
    } else if (line != list.end()) {
        *line = prefix + value;
    } else {
        // A new name is appended at the end of the list.
        list.append(prefix + value);
    }
}
