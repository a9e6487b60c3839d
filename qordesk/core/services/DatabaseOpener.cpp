#include "qordesk/core/services/DatabaseOpener.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TDBDataSet.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/sys/Dialogs.h"
#include "qordesk/core/data/TdbCreature.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/ItemVariables.h"
#include "qordesk/core/records/UnfinishedCreature.h"
#include "qordesk/core/services/BusyCursor.h"
#include "qordesk/core/services/CreatureServices.h"
#include "qordesk/core/services/DebugLog.h"
#include "qordesk/core/services/ProgramFrame.h"
#include "qorparts/data/QorTable.h"
#include "qorparts/data/QroDS.h"

#include <QPointer>

namespace {

// The record-ID hooks of the tables are installed by the first opening of the process only.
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

} // namespace

bool DatabaseOpener::Open(bool rebuild)
{
    WriteDebugLog(QStringLiteral("Start mainInit"));
    installIdHooks();
    // The creature recalculation queue is created here once it exists.
    try {
        openDataSets(rebuild);
    } catch (const std::exception &error) {
        const QString message = dynamic_cast<const EDatabaseError *>(&error)
            ? static_cast<const EDatabaseError &>(error).message()
            : QString::fromStdString(error.what());
        WriteDebugLog(QStringLiteral("mainInit failed: %1").arg(message));
        // Half-opened data sets must not pass for a working database.
        try {
            SetConnected(false);
        } catch (const std::exception &) {
        }
        Dialogs::error(QStringLiteral("The database could not be opened.\n\n%1").arg(message));
    }
    WriteDebugLog(QStringLiteral("Done mainInit"));
    if (IsConnected() && dmDb->db->IsReadOnly()) {
        // Every write would fail on its own, one error at a time; the game master is told once, at the
        // opening, before any work is lost.
        const QString message = QStringLiteral(
            "The game database \"%1\" can only be read: the file is write-protected.\n\n"
            "The campaign opens, but nothing you change in it will be saved: creatures, encounters, notes, "
            "rule data, the game clock and the options kept in the database. Close the program and make the "
            "file writable to keep your work.")
                                    .arg(dmDb->db->FileName());
        WriteDebugLog(message);
        Dialogs::notice(message);
    }
    return IsConnected();
}

void DatabaseOpener::openDataSets(bool rebuild)
{
    if (!dmDb || !dbCreature)
        throw EDatabaseError(QStringLiteral("The data modules have not been created."));
    QStringList tableNames;
    // Closing the database closes the windows' own data sets too (the explorer's definitions, a report's
    // query): after a rebuild they open again as they were.
    QList<QPointer<TDBDataSet>> openBefore;
    if (rebuild)
        for (TDBDataSet *dataSet : dmDb->db->DataSets())
            if (dataSet->Active())
                openBefore.append(dataSet);
    bool anotherPass = true;
    while (anotherPass) {
        dmDb->db->Close();
        WriteDebugLog(QStringLiteral("Open DB"));
        dmDb->db->Open();
        WriteDebugLog(QStringLiteral("DB Opened"));
        if (!rebuild)
            UnfinishedCreature::RemoveLeftOver(*dmDb);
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
            showCurrentListView();
            ProgramFrame::Current().MakeTransferWindow();
            bindVariableEditors();
        }
        rebuild = false;
    }
    for (const QPointer<TDBDataSet> &dataSet : std::as_const(openBefore)) {
        if (!dataSet || dataSet->Active())
            continue;
        WriteDebugLog(QStringLiteral("Opening dataset: %1").arg(dataSet->objectName()));
        // One window's data that no longer opens does not take the whole database down with it.
        try {
            dataSet->Open();
        } catch (const std::exception &error) {
            WriteDebugLog(QStringLiteral("Could not open dataset %1 again: %2")
                              .arg(dataSet->objectName(), QString::fromLocal8Bit(error.what())));
        }
    }
}

void DatabaseOpener::showCurrentListView()
{
    if (CreatureServices::ListOptionsScreen *options = CreatureServices::ListOptions())
        options->SelectView(dmDb->Creatures().CreatureListView);
}

void DatabaseOpener::bindVariableEditors()
{
    if (itemVariables) {
        itemVariables->SetDataSource(dmDb->dsItems);
        itemVariables->SetVarsField(dmDb->tabItems);
        itemVariables->TypeField = QStringLiteral("TypeItem");
        itemVariables->Category = QStringLiteral("Items");
    }
    if (raceVariables) {
        raceVariables->SetDataSource(dmDb->dsRace);
        // The race's own Vars: bound to no field, the race screen's "Save Edits" would save nothing.
        raceVariables->SetVarsField(dmDb->tabRace);
        raceVariables->TypeField = QStringLiteral("Race");
        raceVariables->Category = QStringLiteral("Race");
    }
    // Another current item or race reloads its editor.
    dmDb->itemVarsChanged = [] {
        if (itemVariables)
            itemVariables->Reload();
    };
    dmDb->raceVarsChanged = [] {
        if (raceVariables)
            raceVariables->Reload();
    };
}

void DatabaseOpener::packTables(const QStringList &tableNames)
{
    BusyCursor busy;
    for (const QString &tableName : tableNames)
        dmDb->db->PackTable(tableName);
}

void DatabaseOpener::readKeyFields()
{
    // Every registered data set describes its records by the field its table definition names. Looked up
    // without moving the definitions' cursor, which would read their detail table again for each.
    TTable *definitions = dmDb->tabDef;
    for (QroDS *entry : std::as_const(QroDS::datasetList)) {
        if (!entry->dataSet)
            continue;
        const QVariant definition = definitions->Lookup(
            QStringLiteral("ProgName"), entry->dataSet->objectName(), QStringLiteral("ProgName;DescField"));
        if (definition.isValid())
            entry->keyFields = definition.toList().value(1).toString();
    }
}

bool DatabaseOpener::IsConnected()
{
    return dmDb && dmDb->db->Connected();
}

void DatabaseOpener::SetConnected(bool connected)
{
    if (dmDb)
        dmDb->db->SetConnected(connected);
}

QString DatabaseOpener::PostPendingEdits()
{
    if (!dmDb || !dmDb->db->Connected())
        return QString();
    const QList<TDBDataSet *> dataSets = dmDb->db->DataSets();
    for (TDBDataSet *dataSet : dataSets) {
        try {
            PostPendingEdit(*dataSet);
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
    }
    return QString();
}

void DatabaseOpener::PostPendingEdit(TDataSet &dataSet)
{
    if (dataSet.State() != TDataSetState::dsEdit && dataSet.State() != TDataSetState::dsInsert)
        return;
    dataSet.UpdateRecord();
    // A row inserted and left empty is not work: it goes as it came.
    if (dataSet.Modified())
        dataSet.Post();
    else
        dataSet.Cancel();
}
