#pragma once

#include "platform/db/TTable.h"
#include "qorparts/data/QorDataSetInfo.h"
#include "qorparts/data/QorPartsDataGlobal.h"

#include <QStringList>
#include <functional>

class TField;

// Every table of the program: a table of the library, registered in QroDS, that numbers its new
// records from a named id counter (skipping ids already taken), stamps new records with their
// campaign source ("InSource", "Source") and every posted record with the current user ("UserID").
// A record that cannot be numbered is not left in insert.
class QORPARTS_DATA_EXPORT QorTable : public TTable, public QorDataSetInfo
{
    Q_OBJECT
public:
    using GenerateIDHook = std::function<int(const QString &counterName)>;
    using SetGenerateIDHook = std::function<void(const QString &counterName, const QVariant &lastId)>;

    explicit QorTable(QObject *owner = nullptr);
    ~QorTable() override;

    // Set once by the program. A hook that is not installed does nothing.
    static QString User;                    // stamped into "UserID" before every post, unless empty
    static QString DefaultSource;           // stamped into "Source" of new records; "Core" at start
    static GenerateIDHook generateID;       // the next id a named counter offers
    static SetGenerateIDHook setGenerateID; // tells a counter the last id given, after a taken run

    // Field names the program's filter offers for this table.
    const QStringList &FilterFields() const { return m_filterFields; }
    void SetFilterFields(const QStringList &fields) { m_filterFields = fields; }
    // Kept in the registry entry; the program fills it from its table definitions.
    const QString &KeyFields() const { return registryEntry().keyFields; }
    void SetKeyFields(const QString &keyFields) { registryEntry().keyFields = keyFields; }
    // The counter that numbers new records into FieldID.
    const QString &FieldIDGenerator() const { return m_fieldIDGenerator; }
    void SetFieldIDGenerator(const QString &counterName) { m_fieldIDGenerator = counterName; }

    // The FieldID field and the "UserID" field while the table is open; none otherwise.
    TField *idField() const { return m_idField; }
    TField *userIdField() const { return m_userIdField; }

    // Kept for the program's interface; no table is known by that name.
    TTable *getDbTable(const QString &tableName) const;

protected:
    void DoAfterClose() override;
    void DoAfterInsert() override;
    void DoAfterOpen() override;
    void DoBeforePost() override;

private:
    void assignNewId();
    void stampSource();

    QStringList m_filterFields;
    QString m_fieldIDGenerator;
    TField *m_idField = nullptr;
    TField *m_userIdField = nullptr;
};
