#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

class TDataSet;
class TField;

// Raises a script error in the engine that shows the object; nothing when no engine shows it.
void ThrowToScript(const QObject *object, const QString &message);

// One field of a data set as the rule scripts see it, found by name again at each use, so it stays
// right when the data set was closed and opened meanwhile.
class QORDESK_CORE_EXPORT ScriptField : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName)
    Q_PROPERTY(QVariant Value READ Value WRITE SetValue)
    Q_PROPERTY(QString AsString READ AsString WRITE SetAsString)
    Q_PROPERTY(int AsInteger READ AsInteger WRITE SetAsInteger)
    Q_PROPERTY(double AsFloat READ AsFloat WRITE SetAsFloat)
    Q_PROPERTY(bool AsBoolean READ AsBoolean WRITE SetAsBoolean)
    Q_PROPERTY(bool IsNull READ IsNull)

public:
    ScriptField(TDataSet *dataSet, const QString &fieldName, QObject *parent);

    // A script's text for a one-line field is taken as an import takes it: control and direction
    // characters would hide part of a name or split a list built line by line from names. A text longer
    // than a window's field can show at once is cut, with a line in the log.
    static QVariant ForField(const TField &field, const QVariant &value);

    // The field itself; none when the data set is gone or no longer has it.
    TField *Field() const;

    QString FieldName() const { return m_fieldName; }
    QVariant Value() const;
    void SetValue(const QVariant &value);
    QString AsString() const;
    void SetAsString(const QString &text);
    int AsInteger() const;
    void SetAsInteger(int value);
    double AsFloat() const;
    void SetAsFloat(double value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    bool IsNull() const;

private:
    // Runs the work on the field; a missing field or a failure of the data set is a script error.
    template<typename Result, typename Work> Result onField(Work work) const;

    QPointer<TDataSet> m_dataSet;
    QString m_fieldName;
};
