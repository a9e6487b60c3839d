#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QObject>

class QorTable;
class TDataSource;
class TdmDb;

// Every adventure of the campaign by name, for the lists a game master switches adventures from. The
// module's adventure tables hold only the current adventure, so a list read from them offers no other.
class QORDESK_CORE_EXPORT AdventureList : public QObject
{
    Q_OBJECT
public:
    // On the module's database, opened as soon as the database is.
    explicit AdventureList(TdmDb *db, QObject *owner = nullptr);
    ~AdventureList() override;

    TDataSource *Source() const { return m_source; }
    // Reads the adventures again, so one added, renamed or removed since shows as it is now; opens
    // the list once the database is open.
    void Refresh();

private:
    QorTable *m_table = nullptr;
    TDataSource *m_source = nullptr;
};
