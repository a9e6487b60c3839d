#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QStringList>

class TDataSet;

// Opens the game database: connects it and opens every data set of the game and creature modules,
// optionally packing every table once first. The record-ID hooks of the tables are installed on the
// first run of the process.
class QORDESK_CORE_EXPORT DatabaseOpener
{
public:
    // A database that cannot be opened is reported to the user and gives false; the database is left
    // disconnected then.
    static bool Open(bool rebuild);
    static bool IsConnected();
    static void SetConnected(bool connected);
    // Writes every record a window left in edit (a note typed and not yet saved): closing the data sets
    // would drop it. Gives the reason when one cannot be written; that record stays in edit.
    static QString PostPendingEdits();
    // Writes the record the data set has in edit or insert, if any; a row inserted and left untouched is
    // dropped instead. An error of the data set is thrown on.
    static void PostPendingEdit(TDataSet &dataSet);

private:
    static void openDataSets(bool rebuild);
    static void packTables(const QStringList &tableNames);
    static void readKeyFields();
    // The creature-list options show the current view, and the list follows it.
    static void showCurrentListView();
    // The main window's Vars editors follow the current catalogue item and the current race.
    static void bindVariableEditors();
};
