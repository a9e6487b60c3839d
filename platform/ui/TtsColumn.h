#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QVariant>

class TtsCustomGrid;

// What a cell of a column shows and how it is edited.
enum class TtsControlType { ctText, ctCheck, ctPicture };
// The button a cell offers while it is edited: a drop-down list, spin buttons or a plain button.
enum class TtsButtonType { btNone, btCombo, btSpin, btNormal };

// One column of a grid: the field it shows (data grid), its heading and the way its cells are shown and
// edited. Columns are numbered from 1, as the screens address them; a change shows at once.
class PLATFORM_UI_EXPORT TtsColumn
{
public:
    TtsColumn(TtsCustomGrid *grid, const QString &fieldName = {}, const QString &heading = {});

    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    QString Heading() const { return m_heading; }
    void SetHeading(const QString &heading);
    int Width() const { return m_width; }
    void SetWidth(int width);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Longest text a cell of the column takes while it is edited; 0 for no limit.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length) { m_maxLength = length; }
    TtsControlType ControlType() const { return m_controlType; }
    void SetControlType(TtsControlType type);
    TtsButtonType ButtonType() const { return m_buttonType; }
    void SetButtonType(TtsButtonType type) { m_buttonType = type; }
    // A combo cell that also takes typed text: a row chosen from its list gives the list's value, any
    // other text stands as typed.
    bool ComboTypable() const { return m_comboTypable; }
    void SetComboTypable(bool typable) { m_comboTypable = typable; }
    // The values a check box cell stores when ticked and when not, written "checked|unchecked"
    // ("1|0", "true|false"); empty for logical values.
    QString CheckBoxValues() const { return m_checkBoxValues; }
    void SetCheckBoxValues(const QString &values) { m_checkBoxValues = values; }
    // A check box whose value is empty shows the grey state instead of "not ticked".
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool allow) { m_allowGrayed = allow; }
    // Pictures of a picture column by the text of the cell's value; a picture blob is shown as it is. The
    // caption, when given, is the cell's tooltip, so that a picture says what it stands for.
    void SetPicture(const QString &value, const QPixmap &picture, const QString &caption = QString());
    void ClearPictures()
    {
        m_pictures.clear();
        m_pictureCaptions.clear();
    }

    // The grid's column number of this column, from 1.
    int DisplayCol() const;

    // The user resized the column.
    void rememberWidth(int width) { m_width = width; }

    // A numeric field's cell goes by number (CheckBoxValues).
    Qt::CheckState checkState(const QVariant &value, bool numericField = false) const;
    QVariant checkValue(bool checked, bool numericField = false) const;
    QPixmap picture(const QVariant &value) const;
    QString pictureCaption(const QVariant &value) const { return m_pictureCaptions.value(value.toString()); }

private:
    void changed();

    TtsCustomGrid *m_grid;
    QString m_fieldName;
    QString m_heading;
    int m_width = 64;
    bool m_visible = true;
    bool m_readOnly = false;
    int m_maxLength = 0;
    TtsControlType m_controlType = TtsControlType::ctText;
    TtsButtonType m_buttonType = TtsButtonType::btNone;
    bool m_comboTypable = false;
    QString m_checkBoxValues;
    bool m_allowGrayed = false;
    QHash<QString, QPixmap> m_pictures;
    QHash<QString, QString> m_pictureCaptions;
};
