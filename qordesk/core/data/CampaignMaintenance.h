#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QList>
#include <QString>

class TdmDb;

// Work on the whole campaign database that the configuration window's buttons start: which rule records
// are in use, the repair of the record-ID counters and the copy of item-type variables into the items
// creatures carry. Failures raise EDatabaseError for the application's exception handler.
class QORDESK_CORE_EXPORT CampaignMaintenance
{
public:
    // The tables whose records carry Source and InSource, in the order they are updated.
    static const QStringList &SourcedTables();

    // Every record of the sourced tables goes out of use; then those of a source marked "In Use", and, when
    // unsourcedStayInUse, those without a source, come back. With no source in use all stay out of use.
    static void RestrictToSourcesInUse(TdmDb &db, bool unsourcedStayInUse);
    // The same after the game master agreed to it; false when declined.
    static bool AskAndRestrictToSourcesInUse(TdmDb &db, bool unsourcedStayInUse);

    // One line of the configuration record's IDmaps: a counter and the table fields that draw from it.
    struct CounterMap
    {
        QString counter;
        struct Reference
        {
            QString table;
            QString field;
        };
        QList<Reference> references;
    };
    static constexpr int maxCounterMaps = 100;
    // "counter word table table(field) ..." per line; the table list is the second word when nothing
    // follows it. Lines without a blank are skipped.
    static QList<CounterMap> ParseCounterMaps(const QString &idMaps);

    // Raises each counter named in IDmaps to one past the highest ID its tables hold, when it is below.
    // Counter, table and field names are checked against the database first; a name that is not there
    // fails the repair before any counter is written.
    static void RepairRecordIdCounters(TdmDb &db);

    struct VarsCopyRules
    {
        int maxValueLength = -1;        // longer values are cut; -1 keeps them whole
        bool emptyValueRemoves = false; // an empty value in the type removes the variable from the instance
    };
    // Copies each item type's "name=value" Vars lines into every instance of it; an instance is rewritten
    // only when its type has such a line. Returns how many instances were rewritten.
    static int CopyItemTypeVarsToInstances(TdmDb &db, const VarsCopyRules &rules);
};
