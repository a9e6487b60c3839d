#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/db/TDBDataSet.h"
#include "platform/db/TIndexDefs.h"

#include <memory>

class TDataSource;

// A stored table as a data set.
//
// - TableName may carry an extension and any case ("being.DB" and "Being" name one table).
// - Order: the current index: IndexName (a named secondary index; empty for the primary index) or
//   IndexFieldNames (";"-separated fields, which need not be an index; the case rule of a matching
//   index applies). The current index's fields (IndexFieldCount, IndexFields) serve key search,
//   ranges and the master link.
// - Key search: SetKey (or EditKey to keep the last key), assign the key fields, GotoKey (exact, on
//   the fields assigned) or GotoNearest (the first record at or after the key). FindKey/FindNearest
//   do the same with a list of values for the leading index fields.
// - SetRange(start, end) limits the view to keys between the two (inclusive, on as many leading index
//   fields as values are given); SetRangeStart/SetRangeEnd/EditRangeStart/EditRangeEnd fill the
//   limits through the fields, ApplyRange applies them, CancelRange removes the range.
// - Master/detail: with MasterSource and MasterFields set, the view holds the rows whose leading index
//   fields equal the master's current values of MasterFields (in order). It follows when the master
//   moves, changes rows, or a master link field is edited; while the master is closed the detail shows
//   every row. A new detail row gets the link values before OnNewRecord and AfterInsert.
// - Referential integrity declared for the table is enforced: "Master record missing" when a detail
//   row names no master, "Master has detail records" when a master row with details is deleted or
//   re-keyed. A duplicate key raises "Key violation".
// - A new row of a detail linked on its master table's whole primary key is posted only when its link
//   values name a stored master row (not a master still being inserted, nor one deleted meanwhile);
//   otherwise "Master record missing" and the insert is cancelled. Under an empty master (link values
//   all null) the row names no master and is posted. A row that the database's delete restrictions find named by
//   details is not deleted: "Master has detail records".
class PLATFORM_CORE_EXPORT TTable : public TDBDataSet
{
    Q_OBJECT
public:
    explicit TTable(QObject *owner = nullptr);
    ~TTable() override;

    const QString &TableName() const { return m_tableName; }
    void SetTableName(const QString &tableName); // only while closed
    const QString &IndexName() const { return m_indexName; }
    void SetIndexName(const QString &indexName);
    const QString &IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString &fieldNames);
    TIndexDefs &IndexDefs() { return m_indexDefs; }
    void GetIndexNames(QStringList &list);
    int IndexFieldCount() const;
    TField *IndexFields(int index) const;

    TDataSource *MasterSource() const;
    void SetMasterSource(TDataSource *source);
    const QString &MasterFields() const { return m_masterFields; }
    void SetMasterFields(const QString &fields);

    void SetKey();
    void EditKey();
    bool GotoKey();
    void GotoNearest();
    bool FindKey(const QVariantList &keyValues);
    void FindNearest(const QVariantList &keyValues);

    void SetRange(const QVariantList &startValues, const QVariantList &endValues);
    void SetRangeStart();
    void SetRangeEnd();
    void EditRangeStart();
    void EditRangeEnd();
    void ApplyRange();
    void CancelRange();

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly); // only while closed
    bool Exclusive() const { return m_exclusive; }
    void SetExclusive(bool exclusive) { m_exclusive = exclusive; } // kept; SQLite has no table locks
    bool CanModify() const override;

    // Table-level work (the table closed for CreateTable and DeleteTable).
    void CreateTable(); // from FieldDefs and IndexDefs
    void DeleteTable();
    void EmptyTable();
    bool Exists() const;
    // Reads the rows again only when the table was written since the view was read.
    void RefreshIfOutdated() { refreshIfOutdated(); }

    QString displayName() const override;

protected:
    QList<TFieldDef> OpenCursor() override;
    void CloseCursor() override;
    void LoadRecords(ViewRows &rows, bool needValues) override;
    bool ReadRecord(qint64 id, QVariantList &values) override;
    bool PackRecords(
        const std::vector<qint64> &ids, RowArena &arena, std::vector<const char *> &rows) override;
    qint64 WriteNewRecord(QVariantList &values) override;
    void WriteChangedRecord(qint64 id, QVariantList &values, const QVariantList &oldValues) override;
    void RemoveRecord(qint64 id) override;
    int PlaceForPostedRecord(qint64 id, const QVariantList &values, int suggested) override;
    bool ViewOutdated() const override;
    void InitNewRecord() override;
    void ViewLoaded() override;
    void PostKeyBuffer(bool commit) override;

private:
    friend class MasterLink;
    struct Impl;
    void masterChanged(TField *field);
    void beginKeyMode(int which, bool keep);
    int seekKey(bool exact);
    void setSearchKey(const QVariantList &keyValues);
    void resolveOrder();
    void changeIndex(const QString &indexName, const QString &fieldNames);
    void updateLinkValues();
    // A new row linked to a master on the master's key must name a stored master row.
    void checkMasterStored(const QVariantList &values);
    // A row that a delete-restricting link's details still name is kept.
    void checkNoRestrictedDetails(qint64 id);

    QString m_tableName;
    QString m_indexName;
    QString m_indexFieldNames;
    QString m_masterFields;
    bool m_readOnly = false;
    bool m_exclusive = false;
    TIndexDefs m_indexDefs;
    std::unique_ptr<Impl> d;
};
