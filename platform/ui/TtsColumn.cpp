/*
 * Holds one grid column's settings and turns cell values into check states, stored check values
 * and pictures. The setters defined here call changed(), which hands the column to its grid's
 * columnChanged so the grid re-applies it at once; the setters defined in the header only store
 * the value.
 */
#include "platform/ui/TtsColumn.h"

#include "platform/document/PictureBlob.h"
#include "platform/ui/CheckBoxValues.h"
#include "platform/ui/TtsCustomGrid.h"

// An empty heading falls back to the field name, so a column given only a field is titled by that
// field.
TtsColumn::TtsColumn(TtsCustomGrid *grid, const QString &fieldName, const QString &heading)
    : m_grid(grid)
    , m_fieldName(fieldName)
    , m_heading(heading.isEmpty() ? fieldName : heading)
{
}

void TtsColumn::SetFieldName(const QString &name)
{
    m_fieldName = name;
    changed();
}

void TtsColumn::SetHeading(const QString &heading)
{
    m_heading = heading;
    changed();
}

void TtsColumn::SetWidth(int width)
{
    m_width = width;
    changed();
}

void TtsColumn::SetVisible(bool visible)
{
    m_visible = visible;
    changed();
}

void TtsColumn::SetControlType(TtsControlType type)
{
    m_controlType = type;
    changed();
}

// The picture replaces any earlier one stored under the same value text; an empty caption also
// drops an earlier caption for that value.
void TtsColumn::SetPicture(const QString &value, const QPixmap &picture, const QString &caption)
{
    m_pictures.insert(value, picture);
    if (caption.isEmpty())
        m_pictureCaptions.remove(value);
    else
        m_pictureCaptions.insert(value, caption);
    changed();
}

// Searches the grid's columns by pointer; 0 means this column is not among them, and columnChanged
// then does nothing.
int TtsColumn::DisplayCol() const
{
    for (int col = 1; col <= m_grid->Cols(); ++col)
        if (m_grid->Col(col) == this)
            return col;
    return 0;
}

Qt::CheckState TtsColumn::checkState(const QVariant &value, bool numericField) const
{
    if (m_allowGrayed && (value.isNull() || !value.isValid()))
        return Qt::PartiallyChecked;
    if ((numericField || CheckBoxValues::isNumeric(value)) && !value.isNull()) {
        const std::optional<bool> checked = CheckBoxValues::isChecked(value.toDouble(),
            { m_checkBoxValues.section(u'|', 0, 0) }, { m_checkBoxValues.section(u'|', 1, 1) });
        if (!checked)
            return m_allowGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
        return *checked ? Qt::Checked : Qt::Unchecked;
    }
    // With values "Y|N" and a text cell, "y" is ticked because case is ignored, and any other
    // text, including "N", is not ticked.
    if (!m_checkBoxValues.isEmpty()) {
        const QString checkedValue = m_checkBoxValues.section(u'|', 0, 0);
        return value.toString().compare(checkedValue, Qt::CaseInsensitive) == 0 ? Qt::Checked : Qt::Unchecked;
    }
    // With no check-box values, only the texts "true" (any case) and "1" count as ticked, after
    // trimming spaces.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1")
            ? Qt::Checked
            : Qt::Unchecked;
    }
    return value.toBool() ? Qt::Checked : Qt::Unchecked;
}

// Counterpart of checkState: with "Y|N" a tick stores "Y" and no tick stores "N"; with no values
// set, a plain bool is stored.
QVariant TtsColumn::checkValue(bool checked, bool numericField) const
{
    if (numericField)
        return CheckBoxValues::written(
            checked, { m_checkBoxValues.section(u'|', 0, 0) }, { m_checkBoxValues.section(u'|', 1, 1) });
    if (m_checkBoxValues.isEmpty())
        return checked;
    return m_checkBoxValues.section(u'|', checked ? 0 : 1, checked ? 0 : 1);
}

// A byte array or a pixmap value is the picture itself; any other value is looked up by its text,
// and an unknown key gives a null pixmap.
QPixmap TtsColumn::picture(const QVariant &value) const
{
    if (value.typeId() == QMetaType::QByteArray)
        return PictureBlob::toPixmap(value.toByteArray());
    if (value.typeId() == QMetaType::QPixmap)
        return value.value<QPixmap>();
    return m_pictures.value(value.toString());
}

void TtsColumn::changed()
{
    m_grid->columnChanged(this);
}
