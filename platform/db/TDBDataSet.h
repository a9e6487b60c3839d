#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/db/TDataSet.h"

#include <QPointer>

class TDatabase;

// A data set over a TDatabase: given directly (SetDatabase) or found by its alias (SetDatabaseName)
// when the data set opens.
class PLATFORM_CORE_EXPORT TDBDataSet : public TDataSet
{
    Q_OBJECT
public:
    explicit TDBDataSet(QObject *owner = nullptr);
    ~TDBDataSet() override;

    const QString &DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString &name); // only while closed
    // The database in use: the one given, else the one named, else none.
    TDatabase *Database() const;
    void SetDatabase(TDatabase *database); // only while closed

protected:
    // The database, connected; raises when there is none or it cannot connect.
    TDatabase &connectedDatabase() const;

private:
    void attach(TDatabase *database);

    QString m_databaseName;
    QPointer<TDatabase> m_database;
    QPointer<TDatabase> m_registeredWith;
};
