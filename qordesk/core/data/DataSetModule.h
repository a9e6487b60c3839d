#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "platform/db/TDataSet.h"
#include "qordesk/core/data/DataSetSettings.h"
#include "qorparts/data/QorDataSource.h"
#include "qorparts/data/QorQuery.h"
#include "qorparts/data/QorTable.h"

#include <QList>
#include <QObject>
#include <QString>
#include <span>

class TDBDataSet;
class TDatabase;

// A data module of the game database: tables, queries and data sources built from a table of
// settings, found by component name, and linked to the components of another module by name.
class QORDESK_CORE_EXPORT DataSetModule : public QObject
{
    Q_OBJECT
public:
    // `name` is the module's instance name ("dmDb"), by which other modules name its components.
    explicit DataSetModule(const QString &name, QObject *owner = nullptr);
    ~DataSetModule() override;

    // The tables and queries in component order.
    const QList<TDBDataSet *> &DataSets() const { return m_dataSets; }
    TDBDataSet *findDataSet(const QString &componentName) const;
    TDataSource *findDataSource(const QString &componentName) const;

    // Binds the master sources and lookup data sets this module names in `other`; names that stay
    // unknown raise an error naming the component.
    void linkTo(const DataSetModule &other);
    // Drops the links into `other`, which is going away.
    void unlinkFrom(const DataSetModule &other);

protected:
    template<class Module>
    void createDataSets(
        Module &module, std::span<const DataSetSetting<Module>> settings, TDatabase *database);
    void addLookupFields(std::span<const LookupFieldSetting> lookups);
    TDataSource *createDataSource(const QString &name, bool package);
    // Masters and lookups named within this module.
    void linkWithin() { linkTo(*this); }
    void bindErrorHandler(const TDataSet::TDataSetErrorEvent &handler);

private:
    // Links named before the component they name exists; `reference` is "name" or "module.name".
    struct PendingMaster
    {
        TTable *detail;
        QString reference;
    };
    struct PendingLookup
    {
        TField *field;
        QString reference;
    };
    struct PendingPartner
    {
        QorDataSetInfo *info;
        QString reference;
    };
    void configure(TDBDataSet *dataSet, QorDataSetInfo *info, const QString &name, const QString &sourceName,
        bool packageSource, TDatabase *database);
    void configureTable(QorTable *table, const QString &tableName, const QString &master,
        const QString &masterFields, const QString &index, bool indexIsName, const QString &counter,
        const QString &filterFields);
    void finishDataSet(TDataSet *dataSet, QorDataSetInfo *info, const QString &userDesc,
        const QString &fieldID, const QString &fieldDesc, const QString &filter, const QString &partner,
        bool noPartner, bool errorHandlers);

    QList<TDBDataSet *> m_dataSets;
    QList<TDataSet *> m_withErrorHandlers;
    QList<PendingMaster> m_pendingMasters;
    QList<PendingLookup> m_pendingLookups;
    QList<PendingPartner> m_pendingPartners;
};

template<class Module>
void DataSetModule::createDataSets(
    Module &module, std::span<const DataSetSetting<Module>> settings, TDatabase *database)
{
    for (const DataSetSetting<Module> &s : settings) {
        TDBDataSet *dataSet = nullptr;
        QorDataSetInfo *info = nullptr;
        if (s.table) {
            auto *table = new QorTable(this);
            module.*(s.table) = table;
            dataSet = table;
            info = table;
            configureTable(table, QString::fromUtf8(s.tableName), QString::fromUtf8(s.master),
                QString::fromUtf8(s.masterFields), QString::fromUtf8(s.index), s.indexIsName,
                QString::fromUtf8(s.counter), QString::fromUtf8(s.filterFields));
        } else {
            auto *query = new QorQuery(this);
            module.*(s.query) = query;
            dataSet = query;
            info = query;
            if (*s.sql)
                query->SetSQL(QString::fromUtf8(s.sql).split(u'\n'));
        }
        configure(dataSet, info, QString::fromUtf8(s.name), QString::fromUtf8(s.sourceName), s.packageSource,
            database);
        if (s.source)
            module.*(s.source) = findDataSource(QString::fromUtf8(s.sourceName));
        finishDataSet(dataSet, info, QString::fromUtf8(s.userDesc), QString::fromUtf8(s.fieldID),
            QString::fromUtf8(s.fieldDesc), QString::fromUtf8(s.filter), QString::fromUtf8(s.partner),
            s.noPartner, s.errorHandlers);
    }
}
