#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/db/TDBDataSet.h"
#include "platform/db/TParams.h"

#include <QStringList>
#include <memory>

class TDataSource;

// An SQL statement in the original local SQL, translated to SQLite when it runs.
//
// - SQL(): the statement's lines. Changing them takes effect at the next Open/ExecSQL/Prepare; the
//   parameters (":name") are found anew, keeping the values of names that stay.
// - Parameters are bound as values. A parameter without a value takes the value of the same-named field
//   of DataSource's data set, and the query re-opens when that data set moves or changes.
// - Open runs a SELECT; ExecSQL runs any other statement and sets RowsAffected.
// - RequestLive: a SELECT over one table whose result columns are that table's columns can be edited;
//   posts write through to the table. Otherwise the result is read-only.
class PLATFORM_CORE_EXPORT TQuery : public TDBDataSet
{
    Q_OBJECT
public:
    explicit TQuery(QObject *owner = nullptr);
    ~TQuery() override;

    QStringList &SQL() { return m_sql; }
    const QStringList &SQL() const { return m_sql; }
    void SetSQL(const QStringList &lines);
    void SetSQL(const QString &text);

    TParams &Params();
    TParam &ParamByName(const QString &name);
    int ParamCount();

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);

    bool RequestLive() const { return m_requestLive; }
    void SetRequestLive(bool live) { m_requestLive = live; }
    bool Prepared() const;
    void Prepare();
    void UnPrepare();

    // Opens with a copy of the rows another open query shows for the same statement and values (two
    // lists of one result), instead of running the statement again; runs it when they differ.
    void OpenWithRowsOf(TQuery &other);

    void ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }
    bool CanModify() const override;

    QString displayName() const override;

protected:
    QList<TFieldDef> OpenCursor() override;
    void CloseCursor() override;
    void LoadRecords(ViewRows &rows, bool needValues) override;
    bool ReadRecord(qint64 id, QVariantList &values) override;
    qint64 WriteNewRecord(QVariantList &values) override;
    void WriteChangedRecord(qint64 id, QVariantList &values, const QVariantList &oldValues) override;
    void RemoveRecord(qint64 id) override;

    struct Impl; // the translation, the rows read, the live-edit mapping

private:
    friend class ParamLink;
    void paramSourceChanged();

    QStringList m_sql;
    TParams m_params;
    bool m_requestLive = false;
    int m_rowsAffected = -1;
    std::unique_ptr<Impl> d;
};
