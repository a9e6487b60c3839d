#include "qordesk/core/QORmanager.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/ui/Dialogs.h"
#include "qordesk/core/BusyCursor.h"
#include "qordesk/core/CoreActions.h"
#include "qordesk/core/DbEnsureEditable.h"
#include "qordesk/core/DebugLog.h"
#include "qordesk/core/GameLink.h"
#include "qordesk/core/ScriptHost.h"
#include "qordesk/core/ScriptLiteral.h"
#include "qordesk/core/TdbCreature.h"
#include "qordesk/core/TdmAccessDb.h"
#include "qordesk/core/TdmDb.h"
#include "qordesk/shell/QORnetwork.h"
#include "qordesk/shell/TformMain.h"
#include "qordesk/shell/TformMsg.h"
#include "qorparts/QorTable.h"
#include "qorparts/QroDS.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>

QORmanager *manager = nullptr;

namespace {

// The record-ID hooks of the tables are installed by the first mainInit of the process only.
bool idHooksInstalled = false;

void installIdHooks()
{
    if (idHooksInstalled)
        return;
    idHooksInstalled = true;
    QorTable::generateID = [](const QString &counterName) { return dmDb ? dmDb->NextID(counterName) : 0; };
    QorTable::setGenerateID = [](const QString &counterName, const QVariant &lastId) {
        if (dmDb)
            dmDb->SetID(counterName, lastId);
    };
}

bool isIntegerField(const TField *field)
{
    switch (field->DataType()) {
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
        return true;
    default:
        return false;
    }
}

bool holdsValue(const TField *field, const QVariant &value)
{
    if (isIntegerField(field)) {
        bool isNumber = false;
        const int wanted = value.toInt(&isNumber);
        return isNumber && !field->IsNull() && field->AsInteger() == wanted;
    }
    return field->Value() == value;
}

} // namespace

QORmanager::QORmanager()
    : m_workingDir(QDir::currentPath())
    , m_developerMode(QFileInfo::exists(QStringLiteral("Dev.dev")))
{
    if (!manager)
        manager = this;
}

QORmanager::~QORmanager()
{
    if (manager == this)
        manager = nullptr;
}

// --- The database ---

bool QORmanager::mainInit(bool rebuild)
{
    WriteDebugLog(QStringLiteral("Start mainInit"));
    installIdHooks();
    // The creature recalculation queue is created here once it exists.
    try {
        openDatabase(rebuild);
    } catch (const std::exception &error) {
        const QString message = dynamic_cast<const EDatabaseError *>(&error)
            ? static_cast<const EDatabaseError &>(error).message()
            : QString::fromStdString(error.what());
        WriteDebugLog(QStringLiteral("mainInit failed: %1").arg(message));
        // Half-opened data sets must not pass for a working database.
        try {
            SetDatabaseConnected(false);
        } catch (const std::exception &) {
        }
        Dialogs::error(QStringLiteral("The database could not be opened.\n\n%1").arg(message));
    }
    WriteDebugLog(QStringLiteral("Done mainInit"));
    return IsDatabaseConnected();
}

void QORmanager::openDatabase(bool rebuild)
{
    if (!dmDb || !dbCreature)
        throw EDatabaseError(QStringLiteral("The data modules have not been created."));
    QStringList tableNames;
    bool anotherPass = true;
    while (anotherPass) {
        dmDb->db->Close();
        WriteDebugLog(QStringLiteral("Open DB"));
        dmDb->db->Open();
        WriteDebugLog(QStringLiteral("DB Opened"));
        WriteDebugLog(QStringLiteral("Start dmDb datasets activation"));
        dmDb->OpenDatasets(*dmDb, rebuild, tableNames);
        WriteDebugLog(QStringLiteral("Done dmDb dataset activation"));
        WriteDebugLog(QStringLiteral("Start dmCreature datasets activation"));
        dmDb->OpenDatasets(*dbCreature, rebuild, tableNames);
        WriteDebugLog(QStringLiteral("Done dbCreature dataset activation"));
        anotherPass = rebuild;
        if (rebuild) {
            packTables(tableNames);
        } else {
            readKeyFields();
            // The creature-list options window selects the current view here once it exists.
            // The record transfer window is created here once it exists.
            // The main window's item and race variable editors are bound here once they exist.
        }
        rebuild = false;
    }
}

void QORmanager::packTables(const QStringList &tableNames)
{
    BusyCursor busy(this);
    for (const QString &tableName : tableNames)
        dmDb->db->PackTable(tableName);
}

void QORmanager::readKeyFields()
{
    // Every registered data set describes its records by the field its table definition names.
    TTable *definitions = dmDb->tabDef;
    for (QroDS *entry : std::as_const(QroDS::datasetList)) {
        if (entry->dataSet && definitions->Locate(QStringLiteral("ProgName"), entry->dataSet->objectName()))
            entry->keyFields = definitions->FieldByName(QStringLiteral("DescField"))->AsString();
    }
}

bool QORmanager::IsDatabaseConnected() const
{
    return dmDb && dmDb->db->Connected();
}

void QORmanager::SetDatabaseConnected(bool connected)
{
    if (dmDb)
        dmDb->db->SetConnected(connected);
}

// --- Busy cursor ---

int QORmanager::PushBusyCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    return ++m_cursorDepth;
}

int QORmanager::PopBusyCursor()
{
    if (m_cursorDepth == 0)
        return 0;
    QGuiApplication::restoreOverrideCursor();
    return --m_cursorDepth;
}

// --- Options ---

bool QORmanager::isConfigOption(const QString &name) const
{
    return name.startsWith(QLatin1String("Opt")) && dmDb && dmDb->tabConfig->Active()
        && dmDb->tabConfig->FindField(name);
}

QString QORmanager::OptionExpression(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    if (identifier.match(name).hasMatch())
        return QStringLiteral("global[\"Options\"].%1").arg(name);
    return QStringLiteral("global[\"Options\"][%1]").arg(ScriptLiteral::Quote(name));
}

QString QORmanager::OptionStatement(const QString &name, const QVariant &value)
{
    return QStringLiteral("%1 = %2").arg(OptionExpression(name), scriptValue(value));
}

QString QORmanager::scriptValue(const QVariant &value)
{
    // Numbers and truth values, also as text, are written as they are.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toString();
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    static const QRegularExpression number(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?$"));
    if (number.match(text).hasMatch() || text == QLatin1String("true") || text == QLatin1String("false"))
        return text;
    return ScriptLiteral::Quote(value.toString());
}

QVariant QORmanager::GetOption(const QString &name)
{
    if (isConfigOption(name))
        return dmDb->tabConfig->FieldByName(name)->Value();
    return EvaluateExpression(OptionExpression(name));
}

void QORmanager::SetOption(const QString &name, const QVariant &value)
{
    if (isConfigOption(name)) {
        DbEnsureEditable editable(dmDb->tabConfig);
        dmDb->tabConfig->FieldByName(name)->SetValue(value);
    } else {
        EvaluateExpression(OptionStatement(name, value));
    }
    if (name == QLatin1String("OptInGame"))
        switchGameMode(value.toBool());
}

void QORmanager::switchGameMode(bool inGame)
{
    SetOption(QStringLiteral("OptDefaultEncounterStatus"), inGame ? 0 : 1);
    SetOption(QStringLiteral("OptDefaultEncounterParty"), inGame ? 11 : 0);
    if (dmAccessDb && dmDb) {
        dmAccessDb->dsScrAdventure->SetDataSet(dmDb->tabAdventure);
        dmAccessDb->dsScrMaps->SetDataSet(dmDb->tabMaps);
        dmAccessDb->dsScrMapGroups->SetDataSet(dmDb->tabMapGroups);
        dmAccessDb->dsScrMapLocations->SetDataSet(dmDb->tabMapLoc);
        dmAccessDb->dsScrMapEquip->SetDataSet(dmDb->tabMapItems);
    }
    if (m_mainWindow)
        m_mainWindow->setWindowTitle(ModeCaption(m_mainWindow->windowTitle(), inGame));
}

QString QORmanager::ModeCaption(const QString &oldCaption, bool inGame)
{
    const qsizetype dash = oldCaption.indexOf(QLatin1String("- "));
    const QString rest = oldCaption.mid(dash < 0 ? 1 : dash + 2, 1000);
    return QStringLiteral("Veldrakon ")
        + (inGame ? QStringLiteral("[In-Game] - ") : QStringLiteral("[Prep] - ")) + rest;
}

// --- Records ---

bool QORmanager::LocateRecord(TTable *table, const QString &fieldName, const QVariant &value)
{
    if (!table)
        return false;
    TField *field = table->FindField(fieldName);
    if (!field)
        return false;
    if (holdsValue(field, value))
        return true;
    try {
        // The creature table follows the configuration record's current creature.
        if (dmDb && table == dmDb->tabBeing)
            return SetCurrentCreature(value.toInt());
        const QString keyField = fieldName.toLower();
        const QString oldIndexFields = table->IndexFieldNames();
        const QString oldIndexName = table->IndexName();
        const bool switchIndex = oldIndexFields.section(u';', 0, 0).toLower() != keyField;
        auto restoreIndex = [&] {
            if (!switchIndex)
                return;
            if (oldIndexFields.isEmpty())
                table->SetIndexName(oldIndexName);
            else
                table->SetIndexFieldNames(oldIndexFields);
        };
        if (switchIndex)
            table->SetIndexFieldNames(keyField);
        bool found = false;
        try {
            found = table->FindKey({ isIntegerField(field) ? QVariant(value.toInt()) : value });
        } catch (...) {
            restoreIndex();
            throw;
        }
        restoreIndex();
        return found;
    } catch (const std::exception &) {
        return false;
    }
}

int QORmanager::NextID(const QString &counterName)
{
    return ::NextID(counterName);
}

bool QORmanager::SetCurrentCreature(int)
{
    // Will make the creature current through the data module's creature bookkeeping.
    return false;
}

bool QORmanager::LocateInCreatureList(int, bool)
{
    // Will locate the creature in the creature-list query through the data module.
    return false;
}

bool QORmanager::RollAbilities(int, int)
{
    // Will roll the current creature's ability bases through the data module's record handlers.
    return true;
}

bool QORmanager::UpdateSpellLevels()
{
    // Will rebuild each spell's levels text through the data module's record handlers.
    return true;
}

void QORmanager::CreateClassDefinitions()
{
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
    return scriptHost ? scriptHost->Runner().CallScriptMethod(result, name, args) : true;
}

// --- Windows and commands ---

int QORmanager::SelectAbility(TDataSource *, bool)
{
    // Will run the abilities window for the source.
    return -1;
}

void QORmanager::HandleToolbarButton(QAction *)
{
    // Will hand the button to the main window's shared toolbar handler.
}

bool QORmanager::ExecuteCommand(const QString &command)
{
    return formMain ? formMain->ExecuteCommand(command) : false;
}

void QORmanager::LogMessage(const QString &text)
{
    LogToWindow(text);
}

void QORmanager::EditModifiers(
    const QString &, TDataSource *source, const QString &, const QString &, const QString &)
{
    ShowModifiers(source, true);
}

void QORmanager::ShowModifiers(TDataSource *, bool)
{
    // Will bind the modifier editor and viewer to the source's current record.
}

// --- Core actions and game services ---

void QORmanager::LoadCoreActions()
{
    CoreActions &actions = CoreActions::Program();
    if (dmAccessDb && dmAccessDb->dsActions->DataSet())
        actions.Load(*dmAccessDb->dsActions->DataSet());
    const QStringList skipped = formMain ? formMain->RebuildCoreActionMenu() : QStringList();
    if (!skipped.isEmpty()) {
        Dialogs::warning(QStringLiteral("These actions name themselves or one of their own parents as "
                                        "parent and were left out of the action menu:\n%1")
                             .arg(skipped.join(QStringLiteral("\n"))));
    }
    RunScript(QStringLiteral("global.Actions.records\t= new Array();"));
}

void QORmanager::RunCoreAction(int id)
{
    const CoreAction *record = CoreActions::Program().Find(id);
    if (!record || !record->isAction)
        return;
    // The main window's core-action execution runs the record here once it exists.
}

void QORmanager::UpdateCoreActionAvailability()
{
    CoreActions::Program().UpdateAvailability([this](const QString &expression) {
        QVariant value;
        RunScript(expression, &value);
        return value.toString();
    });
}

void QORmanager::SetGameTime(double time)
{
    if (!dmDb)
        return;
    DbEnsureEditable editable(dmDb->tabConfig);
    dmDb->tabConfig->FieldByName(QStringLiteral("CurrTime"))->SetAsFloat(time);
    // The expiry update screen lists the expired conditions here once it exists.
    if (dmDb->tabBeingCond->Active())
        dmDb->tabBeingCond->Refresh();
}

bool QORmanager::FollowLink(const QString &url)
{
    switch (GameLink::Read(url).kind) {
    case GameLink::Kind::WebPage:
        // The embedded browser opens the page here once it exists.
        return true;
    case GameLink::Kind::EncyclopaediaEntry:
    case GameLink::Kind::AdventureEntry:
        // The encyclopaedia and adventure screens select the entry here once they exist.
    case GameLink::Kind::OtherInternal:
    case GameLink::Kind::Ignored:
        break;
    }
    return false;
}

int QORmanager::UpdateHitPoints()
{
    if (!dmDb)
        return 0;
    TTable &being = *dmDb->tabBeing;
    const int hitPoints = being.FieldByName(QStringLiteral("HP_base"))->AsInteger()
        - being.FieldByName(QStringLiteral("HP_damage"))->AsInteger()
        - being.FieldByName(QStringLiteral("HP_subdual"))->AsInteger();
    being.FieldByName(QStringLiteral("HP"))->SetAsInteger(hitPoints);
    return hitPoints;
}

// --- Generators ---

QString QORmanager::Generate(const QString &, const QString &, const QString &)
{
    // Will roll through the generator selection dialog into a fresh list and give it as text.
    return {};
}

QString QORmanager::GenerateInto(GenResult *, const QString &, const QString &, const QString &)
{
    // Will roll through the generator selection dialog into the caller's list and give it as text.
    return {};
}

bool QORmanager::RollGeneratorTable(const QString &, const QString &, GenResult *)
{
    // Will roll the database generator table of that type and name into the list.
    return false;
}

// --- Free functions ---

int NextID(const QString &counterName)
{
    return dmDb ? dmDb->NextID(counterName) : 0;
}

void ShowGameExplorer()
{
    // Will create the game explorer window on first use and show it.
}

bool ShowCreatureTemplates()
{
    // Will show the creature templates dialog modally.
    return false;
}

QString ExpandTextGenerator(const QString &, const QString &)
{
    // Will expand the text generator's "Start" group once.
    return {};
}

void SetNamedValue(QStringList &list, const QString &name, const QString &value)
{
    // A string list's name=value entry: names ignore case, and an empty value removes the line.
    const QString prefix = name + u'=';
    const auto line = std::find_if(list.begin(), list.end(),
        [&](const QString &entry) { return entry.startsWith(prefix, Qt::CaseInsensitive); });
    if (value.isEmpty()) {
        if (line != list.end())
            list.erase(line);
    } else if (line != list.end()) {
        *line = prefix + value;
    } else {
        list.append(prefix + value);
    }
}
