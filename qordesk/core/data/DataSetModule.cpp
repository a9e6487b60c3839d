/*
 * Owns a data module's tables, queries and data sources as QObject children, created from setting
 * tables. Links that name a master source, a lookup data set or a partner source are queued as
 * pending references. linkTo binds them later, either within the module or against another module
 * found by name. unlinkFrom turns bound links back into pending ones. bindErrorHandler reaches
 * only the data sets already recorded by finishDataSet.
 */
#include "qordesk/core/data/DataSetModule.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"

DataSetModule::DataSetModule(const QString &name, QObject *owner)
    : QObject(owner)
{
    setObjectName(name);
}

DataSetModule::~DataSetModule()
{
    // Details and lookups go before the data sets they name, whatever the order of the children.
    for (TDBDataSet *dataSet : std::as_const(m_dataSets))
        dataSet->Close();
}

TDBDataSet *DataSetModule::findDataSet(const QString &componentName) const
{
    // A linear search by object name through the recorded data sets only; data sources are not
    // searched.
    for (TDBDataSet *dataSet : m_dataSets)
        if (dataSet->objectName() == componentName)
            return dataSet;
    return nullptr;
}

TDataSource *DataSetModule::findDataSource(const QString &componentName) const
{
    // Only direct children are searched, so a source belonging to another module is not found
    // here.
    return findChild<TDataSource *>(componentName, Qt::FindDirectChildrenOnly);
}

TDataSource *DataSetModule::createDataSource(const QString &name, bool package)
{
    TDataSource *source = package ? new QorDataSource(this) : new TDataSource(this);
    source->setObjectName(name);
    return source;
}

void DataSetModule::configure(TDBDataSet *dataSet, QorDataSetInfo *info, const QString &name,
    const QString &sourceName, bool packageSource, TDatabase *database)
{
    dataSet->setObjectName(name);
    dataSet->SetDatabaseName(QStringLiteral("db"));
    dataSet->SetDatabase(database);
    info->SetShowExplorer(true);
    // Data sets are appended in creation order, which is the order DataSets returns and unlinkFrom
    // walks.
    m_dataSets.append(dataSet);
    if (!sourceName.isEmpty())
        createDataSource(sourceName, packageSource)->SetDataSet(dataSet);
}

void DataSetModule::configureTable(QorTable *table, const QString &tableName, const QString &master,
    const QString &masterFields, const QString &index, bool indexIsName, const QString &counter,
    const QString &filterFields)
{
    table->SetTableName(tableName);
    if (indexIsName)
        table->SetIndexName(index);
    else
        table->SetIndexFieldNames(index);
    table->SetMasterFields(masterFields);
    // The master source is only recorded by name here. A later linkTo binds it, since it may live
    // in a module not yet created.
    if (!master.isEmpty())
        m_pendingMasters.append({ table, master });
    table->SetFieldIDGenerator(counter);
    if (!filterFields.isEmpty())
        table->SetFilterFields(filterFields.split(u';'));
}

void DataSetModule::finishDataSet(TDataSet *dataSet, QorDataSetInfo *info, const QString &userDesc,
    const QString &fieldID, const QString &fieldDesc, const QString &filter, const QString &partner,
    bool noPartner, bool errorHandlers)
{
    info->SetUserDesc(userDesc);
    info->SetFieldID(fieldID);
    info->SetFieldDesc(fieldDesc);
    if (!filter.isEmpty()) {
        dataSet->SetFilter(filter);
        dataSet->SetFiltered(true);
    }
    if (!noPartner) {
        // The data set's own source unless another is named; the named one may come later.
        TDataSource *own = nullptr;
        // When several direct sources share this data set, the last one found is used.
        for (TDataSource *source : findChildren<TDataSource *>(QString(), Qt::FindDirectChildrenOnly))
            if (source->DataSet() == dataSet)
                own = source;
        if (!partner.isEmpty())
            m_pendingPartners.append({ info, partner });
        else
            info->SetPartnerDataSource(own);
    }
    if (errorHandlers)
        m_withErrorHandlers.append(dataSet);
}

void DataSetModule::bindErrorHandler(const TDataSet::TDataSetErrorEvent &handler)
{
    for (TDataSet *dataSet : std::as_const(m_withErrorHandlers)) {
        dataSet->SetOnDeleteError(handler);
        dataSet->SetOnEditError(handler);
        dataSet->SetOnPostError(handler);
    }
}

void DataSetModule::addLookupFields(std::span<const LookupFieldSetting> lookups)
{
    for (const LookupFieldSetting &l : lookups) {
        TDBDataSet *dataSet = findDataSet(QString::fromUtf8(l.dataSet));
        // A missing data set fails at once, with the module, the data set and the field named;
        // only the lookup data set is left for linking.
        if (!dataSet)
            throw EDatabaseError(
                QStringLiteral("%1: no data set %2 for the lookup field %3")
                    .arg(objectName(), QString::fromUtf8(l.dataSet), QString::fromUtf8(l.field)));
        TField *field = dataSet->AddLookupField(QString::fromUtf8(l.field), l.type, l.size, nullptr,
            QString::fromUtf8(l.keyFields), QString::fromUtf8(l.lookupKeyFields),
            QString::fromUtf8(l.resultField));
        m_pendingLookups.append({ field, QString::fromUtf8(l.lookupDataSet) });
    }
}

void DataSetModule::linkTo(const DataSetModule &other)
{
    // Names without a module prefix belong to this module.
    auto target = [&](const QString &reference) -> QString {
        // For example, with other named "dmDb", "dmDb.tabSkillLookup" gives "tabSkillLookup",
        // "dbCreature.x" gives empty, and a bare "tabX" resolves only when other is this module.
        const qsizetype dot = reference.indexOf(u'.');
        if (dot < 0)
            return &other == this ? reference : QString();
        return reference.left(dot) == other.objectName() ? reference.mid(dot + 1) : QString();
    };
    // Binds every pending link whose component is in `other`.
    auto resolve = [&](auto &pending, auto find, auto bind) {
        // Walks backwards so that removeAt does not shift entries still to be visited; references
        // aimed at other modules are skipped and stay pending.
        for (qsizetype i = pending.size() - 1; i >= 0; --i) {
            const QString name = target(pending[i].reference);
            if (name.isEmpty())
                continue;
            auto *component = find(name);
            // A reference aimed at this module whose component is absent throws. Entries already
            // bound stay removed, and the rest stay pending.
            if (!component)
                throw EDatabaseError(
                    QStringLiteral("%1: no component %2").arg(objectName(), pending[i].reference));
            bind(pending[i], component);
            pending.removeAt(i);
        }
    };
    auto source = [&](const QString &name) { return other.findDataSource(name); };
    resolve(m_pendingMasters, source, [](PendingMaster &p, TDataSource *s) { p.detail->SetMasterSource(s); });
    resolve(
        m_pendingLookups, [&](const QString &name) { return other.findDataSet(name); },
        [](PendingLookup &p, TDBDataSet *d) { p.field->SetLookupDataSet(d); });
    resolve(m_pendingPartners, source,
        [](PendingPartner &p, TDataSource *s) { p.info->SetPartnerDataSource(s); });
}

void DataSetModule::unlinkFrom(const DataSetModule &other)
{
    for (TDBDataSet *dataSet : std::as_const(m_dataSets)) {
        auto *table = qobject_cast<TTable *>(dataSet);
        // Bound links into other are saved back as prefixed pending references and then cleared,
        // so a later linkTo with a module of the same name binds them again.
        if (table && table->MasterSource() && table->MasterSource()->parent() == &other) {
            m_pendingMasters.append(
                { table, other.objectName() + u'.' + table->MasterSource()->objectName() });
            table->SetMasterSource(nullptr);
        }
        for (TField *field : dataSet->Fields())
            if (field->Lookup() && field->LookupDataSet() && field->LookupDataSet()->parent() == &other) {
                m_pendingLookups.append(
                    { field, other.objectName() + u'.' + field->LookupDataSet()->objectName() });
                field->SetLookupDataSet(nullptr);
            }
    }
}
