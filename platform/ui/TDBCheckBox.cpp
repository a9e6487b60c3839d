/*
 * Maps a field's value to a check state and back. stateOf reads logical fields directly, numeric
 * fields through CheckBoxValues with both value lists, and any other field by matching its text
 * against the lists, where ValueChecked is tested first. updateData reverses the mapping and
 * writes null for the grey state. Changing either list resets the data link, so the box is shown
 * again under the new values.
 */
#include "platform/ui/TDBCheckBox.h"

#include "platform/db/TField.h"
#include "platform/ui/CheckBoxValues.h"

namespace {

QStringList valueList(const QString &values)
{
    // Empty entries are dropped, so "True;;Yes" gives "True" and "Yes"; entries are not trimmed.
    return values.split(u';', Qt::SkipEmptyParts);
}

bool listHolds(const QString &values, const QString &text)
{
    // Empty entries are kept and both sides are trimmed, so "Yes; Y" holds " y ". An empty text
    // matches a list such as "True;".
    const QStringList list = values.split(u';');
    return std::any_of(list.begin(), list.end(), [&](const QString &value) {
        return value.trimmed().compare(text.trimmed(), Qt::CaseInsensitive) == 0;
    });
}

} // namespace

TDBCheckBox::TDBCheckBox(QWidget *parent)
    : TDBControl(parent)
{
    // clicked comes from the user, not from setCheckState, so showing the field does not start an
    // edit.
    connect(this, &QCheckBox::clicked, this, [this] { userChanged(); });
}

void TDBCheckBox::SetValueChecked(const QString &values)
{
    m_valueChecked = values;
    m_dataLink.Reset();
}

void TDBCheckBox::SetValueUnchecked(const QString &values)
{
    m_valueUnchecked = values;
    m_dataLink.Reset();
}

Qt::CheckState TDBCheckBox::stateOf(const TField *field) const
{
    // The grey state is used only when AllowGrayed is set; otherwise an unknown value shows as
    // unticked.
    const Qt::CheckState unknown = isTristate() ? Qt::PartiallyChecked : Qt::Unchecked;
    if (!field || field->IsNull())
        return unknown;
    if (field->DataType() == TFieldType::ftBoolean)
        return field->AsBoolean() ? Qt::Checked : Qt::Unchecked;
    if (CheckBoxValues::isNumeric(field->DataType())) {
        const std::optional<bool> checked
            = CheckBoxValues::isChecked(field->AsFloat(), valueList(m_valueChecked), valueList(m_valueUnchecked));
        return checked ? (*checked ? Qt::Checked : Qt::Unchecked) : unknown;
    }
    const QString text = field->AsString();
    // A value found in both lists shows as ticked.
    if (listHolds(m_valueChecked, text))
        return Qt::Checked;
    if (listHolds(m_valueUnchecked, text))
        return Qt::Unchecked;
    return unknown;
}

void TDBCheckBox::dataChange()
{
    setCheckState(stateOf(Field()));
}

void TDBCheckBox::updateData()
{
    TField *field = Field();
    if (!field)
        return;
    if (checkState() == Qt::PartiallyChecked)
        field->Clear();
    else if (field->DataType() == TFieldType::ftBoolean)
        field->SetAsBoolean(checkState() == Qt::Checked);
    else if (CheckBoxValues::isNumeric(field->DataType()))
        field->SetValue(CheckBoxValues::written(
            checkState() == Qt::Checked, valueList(m_valueChecked), valueList(m_valueUnchecked)));
    else
        field->SetAsString(
            (checkState() == Qt::Checked ? m_valueChecked : m_valueUnchecked).section(u';', 0, 0));
}
