#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/db/DataSetTypes.h"
#include "platform/db/TableDescription.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

class TDataSet;
struct StoredCell;

// One column of a data set's current record. A field belongs to its data set and lives while the data
// set is open (data fields) or until the data set is destroyed (lookup and calculated fields added with
// TDataSet::AddLookupField / AddCalculatedField).
//
// Values:
// - Value() is the field's value as a QVariant: QString for text and memo fields, int for the integer
//   kinds, double for float and currency, bool for logicals, QDateTime for date and time fields (the
//   wall-clock components as stored; the time spec is UTC so that no daylight-saving shift applies),
//   QByteArray for blobs and graphics; an invalid QVariant when the field is null.
// - Null reads as 0, 0.0, false, "" or an invalid QDateTime through the As... getters.
// - A date-time field is stored as days since 30 December 1899; AsFloat reads and writes that number.
// - Setting a text field truncates the text to the field's size; an empty text stores null (the original
//   tables kept no empty texts).
// - A text that is not a number for a numeric field, or a value out of a small integer's range, raises
//   EDatabaseError and leaves the field unchanged.
//
// Writing a data field needs its data set in edit or insert state (or set-key state for key fields);
// a calculated field is written in OnCalcFields. Order on a write: OnValidate (the field reads the new
// value; throwing refuses it), the value stored, the record marked modified, calculated fields
// recalculated, the data sources told (deFieldChange with this field), OnChange.
class PLATFORM_CORE_EXPORT TField
{
public:
    using TFieldNotifyEvent = std::function<void(TField *sender)>;

    TField(TDataSet *dataSet, const QString &fieldName, TFieldType dataType, int size, TFieldKind kind);
    TField(const TField &) = delete;
    TField &operator=(const TField &) = delete;

    TDataSet *DataSet() const { return m_dataSet; }
    const QString &FieldName() const { return m_fieldName; }
    TFieldType DataType() const { return m_dataType; }
    int Size() const { return m_size; }
    TFieldKind FieldKind() const { return m_kind; }
    bool Calculated() const { return m_kind == TFieldKind::fkCalculated; }
    bool Lookup() const { return m_kind == TFieldKind::fkLookup; }
    bool IsBlob() const;
    int Index() const;   // position in the data set's Fields()
    int FieldNo() const; // 1-based column of a data field; 0 for lookup and calculated fields

    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    void SetDisplayLabel(const QString &label);
    QString DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const;
    void SetDisplayWidth(int width);

    // The lookup definition: Value() is LookupDataSet->Lookup(LookupKeyFields, the values of this data
    // set's KeyFields, LookupResultField). Field lists are separated by ";".
    TDataSet *LookupDataSet() const { return m_lookupDataSet; }
    void SetLookupDataSet(TDataSet *dataSet) { m_lookupDataSet = dataSet; }
    const QString &KeyFields() const { return m_keyFields; }
    void SetKeyFields(const QString &fields) { m_keyFields = fields; }
    const QString &LookupKeyFields() const { return m_lookupKeyFields; }
    void SetLookupKeyFields(const QString &fields) { m_lookupKeyFields = fields; }
    const QString &LookupResultField() const { return m_lookupResultField; }
    void SetLookupResultField(const QString &field) { m_lookupResultField = field; }

    QVariant Value() const;
    void SetValue(const QVariant &value);
    QVariant AsVariant() const { return Value(); }
    void SetAsVariant(const QVariant &value) { SetValue(value); }
    QString AsString() const;
    void SetAsString(const QString &text);
    int AsInteger() const;
    void SetAsInteger(int value);
    double AsFloat() const;
    void SetAsFloat(double value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime &value);
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray &value);
    QString Text() const { return AsString(); }
    void SetText(const QString &text) { SetAsString(text); }
    QString DisplayText() const { return AsString(); }
    bool IsNull() const;
    void Clear() { SetValue(QVariant()); }
    // The value the current record had before this edit (the stored value); null while inserting.
    QVariant OldValue() const;
    bool CanModify() const;

    const TFieldNotifyEvent &OnChange() const { return m_onChange; }
    void SetOnChange(TFieldNotifyEvent handler) { m_onChange = std::move(handler); }
    const TFieldNotifyEvent &OnValidate() const { return m_onValidate; }
    void SetOnValidate(TFieldNotifyEvent handler) { m_onValidate = std::move(handler); }

    // The value converted to this field's storage form (see Value()); raises EDatabaseError when it
    // cannot be converted. Used by the data set for key and parameter values too.
    QVariant convertForStorage(const QVariant &value) const;
    // The stored form converted to what Value() gives.
    QVariant presentStored(const QVariant &stored) const;

private:
    friend class TDataSet;
    QVariant storedValue() const;
    QVariant storedText(QString text) const;     // truncated to the size; empty is null
    QVariant storedInteger(qint64 number) const; // raises when out of the type's range
    // The stored cell when the data set reads a packed row (see TDataSet::packedCell).
    bool packedCell(StoredCell &cell) const;
    void assignStored(const QVariant &stored);
    [[noreturn]] void raiseConversion(const QString &text) const;

    TDataSet *m_dataSet;
    QString m_fieldName;
    TFieldType m_dataType;
    int m_size;
    TFieldKind m_kind;
    int m_index = -1;
    int m_displayWidth = -1;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
    QString m_displayLabel;
    TDataSet *m_lookupDataSet = nullptr;
    QString m_keyFields;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
    TFieldNotifyEvent m_onChange;
    TFieldNotifyEvent m_onValidate;
    // While OnValidate runs the field reads the value being assigned.
    const QVariant *m_validating = nullptr;
};
