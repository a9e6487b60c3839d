/*
 * Handles errors no one caught: it logs the message, saves pending database changes, and then
 * either explains a known database message in notice boxes or asks whether to quit. The handler
 * reaches the database only through the Database interface; GameDatabase implements it over the
 * global data module dmDb and the application. RouteDataSetErrors installs a route on
 * DataSetAction so that a data-set step's known errors get the same boxes, with the last failing
 * data set cleared when each step starts. Handle and HandleKnown catch every exception, so
 * reporting an error cannot raise a new one.
 */
#include "qordesk/shell/ApplicationExceptionHandler.h"

#include "platform/db/TDataSource.h"
#include "platform/sys/Dialogs.h"
#include "platform/ui/DataSetAction.h"
#include "qordesk/core/data/DenyAutoBeingUpdate.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/DebugLog.h"
#include "qordesk/shell/ProgramClosing.h"
#include "qordesk/shell/TformMessage.h"
#include "qorparts/data/QorTable.h"

#include <QCoreApplication>

namespace {

class GameDatabase : public ApplicationExceptionHandler::Database
{
public:
    bool SaveChanges() override
    {
        try {
            // With no data module or no connection there is nothing to save, and that still counts
            // as saved.
            if (dmDb && dmDb->db->Connected())
                dmDb->db->SaveChanges();
            return true;
        } catch (...) {
            return false;
        }
    }

    std::optional<ApplicationExceptionHandler::FailingTable> LastFailingTable() override
    {
        // Only a QorTable counts: any other data set, or none recorded, gives no failing table,
        // and the boxes fall back to wording without a table name.
        auto *table = dmDb ? qobject_cast<QorTable *>(dmDb->LastFailingDataSet.data()) : nullptr;
        if (!table)
            return std::nullopt;
        ApplicationExceptionHandler::FailingTable failing;
        failing.userDesc = table->UserDesc();
        if (auto *master = qobject_cast<QorTable *>(dmDb->UnsavedMasterOf(table)))
            failing.unsavedMasterDesc = master->UserDesc();
        // cancelEdit may run after the table is gone; the guarded pointer turns that call into
        // nothing.
        QPointer<QorTable> guarded = table;
        failing.cancelEdit = [guarded] {
            if (guarded)
                guarded->Cancel();
        };
        return failing;
    }

    void Quit() override
    {
        ProgramClosing = true;
        // A failure while disconnecting is ignored so that exit(1) is still reached.
        try {
            if (dmDb)
                dmDb->db->SetConnected(false);
        } catch (...) {
        }
        QCoreApplication::exit(1);
    }
};

} // namespace

ApplicationExceptionHandler::ApplicationExceptionHandler(Database &database)
    : m_database(database)
{
}

ApplicationExceptionHandler::Database &ApplicationExceptionHandler::ProgramDatabase()
{
    // A single instance for the program's lifetime, made on first use.
    static GameDatabase database;
    return database;
}

QString ApplicationExceptionHandler::QuitQuestion(const QString &message, const QString &activity, bool saved)
{
    QString question = activity.isEmpty() ? QStringLiteral("An error has occurred.")
                                          : QStringLiteral("An error has occurred in %1.").arg(activity);
    question += u'\n' + message + u'\n';
    // For activity "Map" and an unsaved database, the question reads "An error has occurred in
    // Map.", the message, "The latest database changes couldn't be saved.", "It's recommended to
    // quit now!", then a blank line and "Quit now?".
    question += saved ? QStringLiteral("It may help to quit and then restart Veldrakon.")
                      : QStringLiteral("The latest database changes couldn't be saved.\nIt's recommended to quit now!");
    return question + QStringLiteral("\n\nQuit now?");
}

void ApplicationExceptionHandler::Handle(const QString &message, const QString &activity)
{
    try {
        // The log keeps the message for whoever looks into it later, after the box is gone.
        WriteDebugLog(activity.isEmpty() ? QStringLiteral("Error: %1").arg(message)
                                         : QStringLiteral("Error in %1: %2").arg(activity, message));
        // The guard is held through the save, the boxes and the question, and is released on any
        // exit from the try block.
        DenyAutoBeingUpdate noCreatureUpdates;
        // The save comes before any box, so a known message still saves first; the result only
        // changes the wording of the quit question.
        const bool saved = m_database.SaveChanges();
        if (explain(message))
            return;
        // Quit runs only when the user confirms; a known message never reaches this question.
        if (Confirm(QuitQuestion(message, activity, saved)))
            m_database.Quit();
    } catch (...) {
        // An error while reporting an error is not carried further.
    }
}

bool ApplicationExceptionHandler::HandleKnown(const QString &message)
{
    try {
        DenyAutoBeingUpdate noCreatureUpdates;
        // An unknown message returns without being logged; a known one is logged after its boxes
        // are shown.
        if (!explain(message))
            return false;
        WriteDebugLog(QStringLiteral("Error: %1").arg(message));
        return true;
    } catch (...) {
        return false;
    }
}

void ApplicationExceptionHandler::RouteDataSetErrors()
{
    DataSetAction::ErrorRoute route;
    // Clearing the data set at each step's start keeps a table from an earlier failure from being
    // named in a later, unrelated error.
    route.stepStarts = [] {
        if (dmDb)
            dmDb->LastFailingDataSet = nullptr;
    };
    route.explain
        = [](const QString &message) { return ApplicationExceptionHandler(ProgramDatabase()).HandleKnown(message); };
    DataSetAction::SetErrorRoute(std::move(route));
}

bool ApplicationExceptionHandler::explain(const QString &message)
{
    const QString lowered = message.toLower();
    // The failing table is asked for once per message, even when no phrase matches.
    const std::optional<FailingTable> table = m_database.LastFailingTable();
    bool handled = false;

    // Each phrase is tested on its own: one message may show several boxes.
    if (lowered.contains(QLatin1String("bitmap image is not valid"))) {
        handled = true;
        Dialogs::notice(QStringLiteral("Problem displaying bitmap (retry)"));
    }
    // This phrase counts only when the failing table's master holds unsaved changes; otherwise the
    // message stays unhandled unless another phrase matches.
    if (lowered.contains(QLatin1String("master record missing")) && table && table->unsavedMasterDesc) {
        handled = true;
        Dialogs::notice(
            QStringLiteral("You need to save the \"%1\" record first").arg(*table->unsavedMasterDesc));
    }
    if (lowered.contains(QLatin1String("master has detail records"))) {
        handled = true;
        Dialogs::notice(
            QStringLiteral("Cannot be deleted until\nall dependant records (see tabs?) are deleted"));
    }
    if (lowered.contains(QLatin1String("key violation"))) {
        handled = true;
        Dialogs::notice(table ? QStringLiteral("Duplicate record in \"%1\"").arg(table->userDesc)
                              : QStringLiteral("Duplicate record in unidentified table"));
        // Cancelling the edit discards the duplicate record, so the user is not left in the edit
        // that failed.
        if (table && table->cancelEdit)
            table->cancelEdit();
    }
    return handled;
}
