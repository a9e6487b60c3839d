#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <QString>
#include <functional>
#include <optional>

// What the program does with an error that no one caught: known database messages are translated into
// a plain box each; any other error asks whether to quit, more urgently when the pending database
// changes could not be saved. The handler itself never raises.
class QORDESK_SHELL_EXPORT ApplicationExceptionHandler
{
public:
    // The table whose operation failed last, as the database module recorded it.
    struct FailingTable
    {
        QString userDesc;
        // Set when the table's master is a table holding an unsaved insert or edit.
        std::optional<QString> unsavedMasterDesc;
        std::function<void()> cancelEdit;
    };

    // What the handler needs from the program's database.
    class Database
    {
    public:
        virtual ~Database() = default;
        // Saves pending changes; false when that raised.
        virtual bool SaveChanges() = 0;
        virtual std::optional<FailingTable> LastFailingTable() = 0;
        // Marks the program closing, disconnects the database and ends the application.
        virtual void Quit() = 0;
    };

    explicit ApplicationExceptionHandler(Database &database);

    // The message goes to the debug log; the box names the activity (what the user was doing).
    void Handle(const QString &message, const QString &activity = QString());
    // As Handle for the messages it knows, each told in its plain box (a duplicate insert cancelled);
    // false for any other, which it leaves to the caller without asking anything.
    bool HandleKnown(const QString &message);
    // Errors that end a step of a data set (a navigator's post, a grid's cell) take this handler's known
    // boxes too, for the program's database.
    static void RouteDataSetErrors();
    // The question asked for an error no plain box explains: what the user was doing and the message.
    static QString QuitQuestion(const QString &message, const QString &activity, bool saved);

    // The program's database: the game data module and the application.
    static Database &ProgramDatabase();

private:
    // The boxes of the known messages; true when the message was one of them.
    bool explain(const QString &message);

    Database &m_database;
};
