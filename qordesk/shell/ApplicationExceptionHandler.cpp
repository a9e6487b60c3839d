#include "qordesk/shell/ApplicationExceptionHandler.h"

#include "platform/db/TDataSource.h"
#include "platform/sys/Dialogs.h"
#include "qordesk/core/data/DenyAutoBeingUpdate.h"
#include "qordesk/core/data/TdmDb.h"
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
            if (dmDb && dmDb->db->Connected())
                dmDb->db->SaveChanges();
            return true;
        } catch (...) {
            return false;
        }
    }

    std::optional<ApplicationExceptionHandler::FailingTable> LastFailingTable() override
    {
        auto *table = dmDb ? qobject_cast<QorTable *>(dmDb->LastFailingDataSet.data()) : nullptr;
        if (!table)
            return std::nullopt;
        ApplicationExceptionHandler::FailingTable failing;
        failing.userDesc = table->UserDesc();
        TDataSource *masterSource = table->MasterSource();
        auto *master = masterSource ? qobject_cast<QorTable *>(masterSource->DataSet()) : nullptr;
        if (master && master->State() != TDataSetState::dsBrowse)
            failing.unsavedMasterDesc = master->UserDesc();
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
    static GameDatabase database;
    return database;
}

void ApplicationExceptionHandler::Handle(const QString &message)
{
    try {
        DenyAutoBeingUpdate noCreatureUpdates;
        const bool saved = m_database.SaveChanges();
        const QString lowered = message.toLower();
        const std::optional<FailingTable> table = m_database.LastFailingTable();
        bool handled = false;

        // Each phrase is tested on its own: one message may show several boxes.
        if (lowered.contains(QLatin1String("bitmap image is not valid"))) {
            handled = true;
            Dialogs::notice(QStringLiteral("Problem displaying bitmap (retry)"));
        }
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
            if (table && table->cancelEdit)
                table->cancelEdit();
        }
        if (handled)
            return;

        const QString question = saved
            ? QStringLiteral("         An error has ocurred.\n%1\nIt may help to quit and then restart QOR.\n"
                             "                Quit now?")
            : QStringLiteral("         An error has ocurred.\n%1\nThe latest database changes couldn't be "
                             "saved.\n      It's recommended to quit now!\n\n                Quit now?");
        if (Confirm(question.arg(message)))
            m_database.Quit();
    } catch (...) {
        // An error while reporting an error is not carried further.
    }
}
