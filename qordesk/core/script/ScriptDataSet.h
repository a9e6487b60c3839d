#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

class ScriptField;
class TDataSet;

// A data set as the rule scripts see it (what "getDbTable" returns): a cursor over its rows with the
// data set's own names, fields by name, and editing. A failure of the data set (a key violation, an
// unknown field) becomes a script error, never a C++ exception through the engine.
class QORDESK_CORE_EXPORT ScriptDataSet : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Eof READ Eof)
    Q_PROPERTY(bool Bof READ Bof)
    Q_PROPERTY(bool Active READ Active)
    Q_PROPERTY(int RecordCount READ RecordCount)

public:
    // The one script object of the data set, made on first use and freed with the data set.
    static ScriptDataSet *Of(TDataSet *dataSet);

    TDataSet *DataSet() const { return m_dataSet; }
    bool Eof() const;
    bool Bof() const;
    bool Active() const;
    int RecordCount() const;

    Q_INVOKABLE void First();
    Q_INVOKABLE void Last();
    Q_INVOKABLE void Next();
    Q_INVOKABLE void Prior();
    Q_INVOKABLE void Edit();
    Q_INVOKABLE void Insert();
    Q_INVOKABLE void Append();
    Q_INVOKABLE void Post();
    Q_INVOKABLE void Cancel();
    Q_INVOKABLE void Delete();
    Q_INVOKABLE bool Locate(const QString &fieldNames, const QVariant &values);
    // The field of that name; an unknown name is a script error.
    Q_INVOKABLE QObject *FieldByName(const QString &name);
    // The field's value, and writing it (the data set must be editing).
    Q_INVOKABLE QVariant FieldValue(const QString &name);
    Q_INVOKABLE void SetFieldValue(const QString &name, const QVariant &value);

private:
    explicit ScriptDataSet(TDataSet *dataSet);
    template<typename Work> auto guarded(Work work) -> decltype(work());

    QPointer<TDataSet> m_dataSet;
};
