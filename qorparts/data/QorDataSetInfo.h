#pragma once

#include "platform/db/TDataSource.h"
#include "qorparts/data/QorPartsDataGlobal.h"
#include "qorparts/data/QroDS.h"

#include <QPointer>
#include <QString>

class TDataSet;

// What the package's tables and queries add to a data set of the library: the registry entry and the
// properties the program keeps with each data set (descriptions, the id and description fields, the
// user's filter, the data source that shows it). The entry lives exactly as long as the data set.
class QORPARTS_DATA_EXPORT QorDataSetInfo
{
public:
    explicit QorDataSetInfo(TDataSet *dataSet)
        : m_entry(dataSet)
    {
    }
    virtual ~QorDataSetInfo() = default;

    QroDS &registryEntry() { return m_entry; }
    const QroDS &registryEntry() const { return m_entry; }

    // The name under which the system knows the data set (QroDS::findDataSet).
    const QString &UserDesc() const { return m_entry.userDesc; }
    void SetUserDesc(const QString &userDesc) { m_entry.userDesc = userDesc; }
    bool XMLchild() const { return m_entry.xmlChild; }
    void SetXMLchild(bool xmlChild) { m_entry.xmlChild = xmlChild; }
    bool ShowExplorer() const { return m_entry.showExplorer; }
    void SetShowExplorer(bool showExplorer) { m_entry.showExplorer = showExplorer; }

    const QString &UserFilter() const { return m_userFilter; }
    void SetUserFilter(const QString &filter) { m_userFilter = filter; }
    bool UserFilterOn() const { return m_userFilterOn; }
    void SetUserFilterOn(bool on) { m_userFilterOn = on; }
    // The integer field that numbers the records.
    const QString &FieldID() const { return m_fieldID; }
    // That of a package's data set; empty for any other.
    static QString FieldIDOf(const TDataSet *dataSet)
    {
        const auto *info = dynamic_cast<const QorDataSetInfo *>(dataSet);
        return info ? info->FieldID() : QString();
    }
    void SetFieldID(const QString &fieldName) { m_fieldID = fieldName; }
    // The field that describes a record to the user.
    const QString &FieldDesc() const { return m_fieldDesc; }
    void SetFieldDesc(const QString &fieldName) { m_fieldDesc = fieldName; }
    TDataSource *PartnerDataSource() const { return m_partnerDataSource; }
    void SetPartnerDataSource(TDataSource *source) { m_partnerDataSource = source; }

private:
    QroDS m_entry;
    QString m_userFilter;
    bool m_userFilterOn = false;
    QString m_fieldID;
    QString m_fieldDesc;
    QPointer<TDataSource> m_partnerDataSource;
};
